#include "points/pointsexport.h"

#include "core/codepage.h"
#include "core/csvtext.h"
#include "core/datafile.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "net/pagelogo.h"
#include "results/pagecontext.h"

namespace vm::seasonpoints {

namespace {

// The grid's rows as the exports read them: the heading row, the spacer
// row, then the table's rows.
class GridRows {
public:
    explicit GridRows(const PointsExportView &v) : v_(v) {}
    int count() const { return 2 + int(v_.table->rows().size()); }
    int columns() const { return kFirstEventColumn + v_.table->eventCount(); }
    QString cell(int row, int column) const
    {
        if (row == 0) {
            if (column < kFirstEventColumn)
                return SeasonTable::fixedHeadings().value(column);
            return v_.table->eventHeadings().value(column - kFirstEventColumn);
        }
        if (row == 1)
            return column == 0 ? QStringLiteral(" ") : QString();
        return v_.table->rows()[size_t(row - 2)].cell(column);
    }
    // A class line or heading goes in front of the row.
    bool startsClass(int row) const
    {
        if (!v_.groupClasses || row < 2)
            return false;
        const QString cls = cell(row, 2);
        return !cls.isEmpty() && cls != cell(row - 1, 2);
    }

private:
    const PointsExportView &v_;
};

bool readsAsNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// The text in the format when it reads as a number, else unchanged.
QString formatted(const QString &text, const char *mask)
{
    return readsAsNumber(text) ? FormatNumber(Val(text), QString::fromLatin1(mask)) : text;
}

// Page text: escaped, and every character beyond the page's character set
// as a character reference.
QString pageText(const QString &text)
{
    const QString escaped = HtmlEscape(text);
    QString out;
    out.reserve(escaped.size());
    for (const QChar c : escaped) {
        if (c.unicode() > 0xFF)
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else
            out += c;
    }
    return out;
}

} // namespace

QString PointsCsvText(const PointsExportView &v)
{
    const GridRows g(v);
    QString out;
    for (int row = 0; row < g.count(); ++row) {
        if (g.startsClass(row))
            out += QStringLiteral("\r\n") + CsvCell(QStringLiteral("Class: ") + g.cell(row, 2)) + QStringLiteral("\r\n");
        QString line;
        for (int c = 2; c < g.columns(); ++c) {
            QString value = g.cell(row, c);
            if (c >= kFirstEventColumn && !v.pointsAreWhole && row >= 2)
                value = formatted(value, "##00.000");
            line += CsvCell(value) + QLatin1Char(',');
        }
        const QString total = g.cell(row, 1);
        line += CsvCell(v.pointsAreWhole ? total : formatted(total, "##00.000"));
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

QString GetClassHeadingRow(const PointsExportView &v, const QString &designation)
{
    QString name;
    if (v.classTable) {
        int seen = 0;
        for (const auto &[des, className] : *v.classTable) {
            if (des.isEmpty() || ++seen > 250)
                break;
            if (des == designation) {
                name = className;
                break;
            }
        }
    }
    return QStringLiteral("<TR ALIGN='center' VALIGN='middle'><Th colspan=%1><B>").arg(v.listedEvents + 9) + pageText(name)
           + QStringLiteral("</B></Th></TR>");
}

QString PointsHtmlText(const PointsExportView &v)
{
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>")
      << QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1' />")
      << QStringLiteral("<title>Velmar Timing System</title>") << QStringLiteral("<style type='text/css'>")
      << QStringLiteral("</style>") << QStringLiteral("<style>");
    const QStringList font = {QStringLiteral("  font-family: 'Trebuchet MS', Arial, Helvetica, sans-serif;"),
                              QStringLiteral("  border-collapse: collapse;"), QStringLiteral("  width: 100%;")};
    l << QStringLiteral("#tbl01 {") << font << QStringLiteral("}") << QStringLiteral("#tblHeader {") << font
      << QStringLiteral("}") << QString() << QStringLiteral("#tbl01 td, #tbl01 th {")
      << QStringLiteral("  border: 1px solid #ddd;") << QStringLiteral("  padding: 8px;") << QStringLiteral("}")
      << QString() << QStringLiteral("#tbl01 tr:nth-child(even){background-color: #f2f2f2;}") << QString()
      << QStringLiteral("#tbl01 tr:hover {background-color: #ddd;}") << QString() << QStringLiteral("#tbl01 th {")
      << QStringLiteral("  padding-top: 5px;") << QStringLiteral("  padding-bottom: 5px;")
      << QStringLiteral("  text-align: left;") << QStringLiteral("  background-color: #636772;")
      << QStringLiteral("  color: white;") << QStringLiteral("}") << QStringLiteral("</style>")
      << QStringLiteral("</head>") << QStringLiteral("<body>");
    l << QStringLiteral("<Table align='center' style='width:65%' id='tblHeader'>")
      << QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>")
      << QStringLiteral("<TR><TD align='center'><img src='") + pageText(QString::fromLatin1(kPageLogoFile))
             + QStringLiteral("' width='183' height='92'></img></TD></TR>")
      << QStringLiteral("<TR><TD align='center'><b><A HREF='") + pageText(QString::fromLatin1(pages::kMakerSite))
             + QStringLiteral("'>") + pageText(QString::fromLatin1(pages::kMakerHost)) + QStringLiteral("</A></TD></TR>")
      << QStringLiteral("<TR><TD><b>&nbsp;</TD></TR>") << QStringLiteral("</Table>");
    l << QStringLiteral("<Table align='center' style='width:65%' id='tbl01'>") << QStringLiteral("<TR>")
      << QStringLiteral("    <Th colspan=%1>").arg(v.listedEvents + 9)
      << (v.classPoints ? QStringLiteral("    <b><font size=+1>Season Class Points</font></b>")
                        : QStringLiteral("    <b><font size=+1>Season ZDX Points</font></b>"))
      << QStringLiteral("    </Th>") << QStringLiteral("</TR>") << QString();
    const GridRows g(v);
    int position = 1;
    for (int row = 0; row < g.count(); ++row) {
        if (g.startsClass(row)) {
            l << GetClassHeadingRow(v, g.cell(row, 2));
            position = 1;
        }
        bool blank = true;
        for (int c = 0; c <= 7 && blank; ++c)
            blank = g.cell(row, c).trimmed().isEmpty();
        if (blank)
            continue;
        QString line = QStringLiteral("<TR>");
        if (row < 2)
            line += QStringLiteral("<td>Pos</td>");
        else
            line += QStringLiteral("<td>") + FormatNumber(position++, QStringLiteral("##0")) + QStringLiteral("</td>");
        for (int c = 2; c <= 8; ++c)
            line += QStringLiteral("<td>") + pageText(g.cell(row, c)) + QStringLiteral("</td>");
        const char *mask = v.pointsAreWhole ? "###0" : "##00.000";
        for (int c = kFirstEventColumn; c < g.columns(); ++c) {
            const QString value = row < 2 ? g.cell(row, c) : formatted(g.cell(row, c), mask);
            line += QStringLiteral("<td align='center'>") + pageText(value) + QStringLiteral("</td>");
        }
        line += QStringLiteral("<td align='center'>") + pageText(formatted(g.cell(row, 1), mask)) + QStringLiteral("</td>");
        l << line << QStringLiteral("</tr>") << QString();
    }
    l << QStringLiteral("</Table>");
    return pages::CrLfLines(l);
}

namespace {

// The message of a written (or refused) export file.
bool exportMessage(bool ok, const QString &error, const QString &path, QString *message)
{
    if (ok) {
        *message = QStringLiteral("Exported to ") + path;
        return true;
    }
    *message = QStringLiteral("Error creating export file ") + path;
    if (error.toUpper().contains(QLatin1String("PERMISSION DENIED")))
        *message += QStringLiteral(" (check to see if it is not opened in Excel)");
    return false;
}

} // namespace

bool WritePointsCsv(const PointsExportView &view, const QString &path, QString *message)
{
    QString error;
    const bool ok = WriteWholeFileBytes(toCp1252(PointsCsvText(view) + QStringLiteral("\r\n")), path, &error);
    return exportMessage(ok, error, path, message);
}

bool WritePointsHtml(const PointsExportView &view, const QString &path, QString *message)
{
    QString error;
    const bool ok = WritePageFile(path, (PointsHtmlText(view) + QStringLiteral("\r\n")).toLatin1(), &error);
    return exportMessage(ok, error, path, message);
}

} // namespace vm::seasonpoints
