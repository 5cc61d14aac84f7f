// Grid sheet pages from typed rows.
#include "gridsheets.h"
#include "core/textutil.h"

#include "core/codepage.h"
#include "core/csvtext.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/scoredtime.h"
#include "core/safefile.h"
#include "db/classtable.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace vm::grids {

namespace {

constexpr double kNoTimeFrom = kVoidTime - 0.0005;

QString carText(const db::GridSheetDriver &d)
{
    return d.carYear.trimmed() + QLatin1Char(' ') + d.carMake.trimmed() + QLatin1Char(' ') + d.carModel.trimmed()
           + QLatin1Char(' ') + d.carColor.trimmed();
}

QString fullName(const db::GridSheetDriver &d) { return d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed(); }

QString className(const db::GridSheetSource &s, const QString &classDes)
{
    const auto it = s.classNames.constFind(db::GridSheetClassKey(classDes));
    return it == s.classNames.constEnd() ? classDes : it.value();
}

QVector<db::DriverGridEntry> gridEntriesOf(const db::GridSheetSource &s)
{
    QVector<db::DriverGridEntry> out;
    out.reserve(qsizetype(s.drivers.size()));
    for (const db::GridSheetDriver &d : s.drivers)
        out.append(d.grid);
    return out;
}

// Entrants placed by `positions`, in position order (ties in row order).
std::vector<const db::GridSheetDriver *> placed(const db::GridSheetSource &s, const QHash<qint64, int> &positions)
{
    std::vector<std::pair<int, const db::GridSheetDriver *>> v;
    v.reserve(size_t(positions.size()));
    for (const db::GridSheetDriver &d : s.drivers) {
        const auto it = positions.constFind(d.grid.id);
        if (it != positions.constEnd() && it.value() > 0)
            v.emplace_back(it.value(), &d);
    }
    std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const db::GridSheetDriver *> out;
    out.reserve(v.size());
    for (const auto &p : v)
        out.push_back(p.second);
    return out;
}

QString cell(const QString &text) { return QStringLiteral("<TD>") + HtmlEscape(text) + QStringLiteral("</TD>"); }

} // namespace

QString GridSheetHeatText(const QString &caption)
{
    // The words go whatever their letter case; the heat keeps its own.
    return QString(caption).remove(QStringLiteral("RUN HEAT:"), Qt::CaseInsensitive).trimmed();
}

QString GridSheetsPageName(const QString &heatText)
{
    return PageFileName(QStringLiteral("GridSheets") + heatText, QStringLiteral(".html"));
}

QString GridSheetsCsvName(const QString &heatText)
{
    return PageFileName(QStringLiteral("GridSheets") + heatText, QStringLiteral(".csv"));
}

QString GridSheetTimeText(const std::optional<double> &value)
{
    if (!value || *value >= kNoTimeFrom)
        return QStringLiteral("No Time");
    return NumberText(*value);
}

QString GridSheetsPageHead(const QString &heatText, const QString &eventName, const QString &eventDate,
                           const QString &styleSheet, bool twoLane)
{
    QStringList p;
    p << QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>")
      << QStringLiteral("<html xmlns='http://www.w3.org/1999/xhtml'>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1' />")
      << QStringLiteral("<title>Velmar Timing System Live Timing</title>") << QStringLiteral("<style type='text/css'>")
      << QStringLiteral("</style>")
      << QStringLiteral("<link rel='stylesheet' href='") + HtmlEscape(styleSheet) + QStringLiteral("'>")
      << QStringLiteral("</head>") << QStringLiteral("<body>")
      << QStringLiteral("<Table align='center' style='width:65%' id='tblHeader' class='w3-table w3-centered'>")
      << QStringLiteral("<TR><TD><b>Grid Sheets</b></TD></TR>")
      << QStringLiteral("<TR><TD><b>") + (twoLane ? QStringLiteral("Group: ") : QStringLiteral("Heat: "))
             + HtmlEscape(heatText) + QStringLiteral("</b></TD></TR>")
      << QStringLiteral("<TR><TD><FONT SIZE=-1>") + HtmlEscape(eventName) + QStringLiteral("</FONT></TD></TR>")
      << QStringLiteral("<TR><TD><FONT SIZE=-1>") + HtmlEscape(eventDate) + QStringLiteral("</FONT></TD></TR>")
      << QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>") << QStringLiteral("<TR><TD><b>&nbsp;</b></TD></TR>")
      << QStringLiteral("</Table>") << QStringLiteral("&nbsp;<br><br>")
      << QStringLiteral("<Table align='center' style='width:65%' id='tbl01' class='w3-table w3-striped w3-border "
                        "w3-bordered'>")
      << QStringLiteral("<TR class='w3-black' ALIGN='center' VALIGN='middle'>");
    if (twoLane) {
        for (int half = 0; half < 2; ++half) {
            p << QStringLiteral("<TD><b>Grid #</b></font></TD>") << QStringLiteral("<TD><b>Car #</b></font></TD>")
              << QStringLiteral("<TD><b>Name</b></font></TD>") << QStringLiteral("<TD><b>Left</b></font></TD>")
              << QStringLiteral("<TD><b>Right</b></font></TD>");
        }
    } else {
        p << QStringLiteral("<TD><b>Grid #</b></font></TD>") << QStringLiteral("<TD><b>Car #</b></font></TD>")
          << QStringLiteral("<TD colspan=2><b>Name</b></font></TD>")
          << QStringLiteral("<TD colspan=2><b>Car</b></font></TD>");
    }
    p << QStringLiteral("</TR>");
    return p.join(kCrLf) + kCrLf;
}

QString KasGridSheetsPageHead(const QString &heatText, const QString &eventName, const QString &eventDate,
                              const QString &styleSheet)
{
    return GridSheetsPageHead(heatText, eventName, eventDate, styleSheet, true);
}

bool CreateCSVGridData(const QString &path, const std::vector<KasGridLine> &lines, int heat, const QString &eventName,
                       const QString &eventDate, const QDate &today, QString *error)
{
    return ReplaceFileSafely(path, KasGridCsvText(lines, heat, eventName, eventDate, today), 0644, error);
}

SingleGridSheet SingleGridSheetLines(const db::GridSheetSource &source, int heat)
{
    SingleGridSheet sheet;
    const QHash<qint64, int> positions =
        AuditGridPositions(gridEntriesOf(source), source.heats, QString::number(heat), 0, &sheet.noRunOrder);
    // The entrants of the page: on the grid, their class running in the heat.
    std::vector<const db::GridSheetDriver *> rows;
    for (const db::GridSheetDriver *d : placed(source, positions)) {
        const auto rh = source.classRunHeats.constFind(db::GridSheetClassKey(d->grid.classDes));
        if (rh != source.classRunHeats.constEnd() && rh.value() == heat)
            rows.push_back(d);
    }
    // Every entrant of the event by class and car number, for the co-driver lines.
    QHash<QString, const db::GridSheetDriver *> byCar;
    byCar.reserve(qsizetype(source.drivers.size()));
    for (const db::GridSheetDriver &d : source.drivers) {
        const QString k = db::GridSheetClassKey(d.grid.classDes) + QChar(0) + d.grid.number.trimmed();
        if (!byCar.contains(k))
            byCar.insert(k, &d);
    }
    QString lastClass;
    int n = 1;
    bool first = true;
    for (const db::GridSheetDriver *d : rows) {
        // A car of 100 or more is a shared car's second driver: it is only
        // ever shown as its partner's co-driver line.
        if (Val(d->grid.number) >= 100)
            continue;
        GridSheetLine line;
        line.gridNumber = n++;
        line.classDes = d->grid.classDes;
        line.className = className(source, d->grid.classDes).trimmed();
        line.opensClass = first || d->grid.classDes != lastClass;
        first = false;
        lastClass = d->grid.classDes;
        line.number = d->grid.number.trimmed();
        line.name = fullName(*d);
        line.car = carText(*d);
        const QString co = d->grid.otherNumber ? d->grid.otherNumber->trimmed() : QString();
        if (!co.isEmpty()) {
            line.hasCoDriver = true;
            line.coNumber = co;
            const auto it = byCar.constFind(db::GridSheetClassKey(d->grid.classDes) + QChar(0) + co);
            if (it != byCar.constEnd()) {
                line.coFound = true;
                line.coName = fullName(*it.value());
            }
        }
        sheet.lines.push_back(std::move(line));
    }
    return sheet;
}

QString BuildGridSheetsPage(const SingleGridSheet &sheet, const QString &heatText, const QString &eventName,
                             const QString &eventDate, const QString &styleSheet)
{
    QString page = GridSheetsPageHead(heatText, eventName, eventDate, styleSheet, false);
    page.reserve(page.size() + qsizetype(sheet.lines.size()) * 300);
    // Appended piece by piece: no temporary texts for a long page.
    auto line = [&page](QLatin1StringView text) {
        page += text;
        page += kCrLf;
    };
    auto wrapped = [&page](QLatin1StringView open, const QString &text, QLatin1StringView close) {
        page += open;
        page += HtmlEscape(text);
        page += close;
        page += kCrLf;
    };
    for (const GridSheetLine &l : sheet.lines) {
        line("<TR>"_L1);
        if (l.opensClass) {
            wrapped("<TD colspan=6 class='w3-gray'><B>"_L1, l.className, "</B></TD></TR>"_L1);
            line("<TR>"_L1);
        }
        wrapped("<TD>"_L1, QString::number(l.gridNumber), "</TD>"_L1);
        wrapped("<TD>"_L1, l.number, "</TD>"_L1);
        wrapped("<TD colspan=2>"_L1, l.name, "</TD>"_L1);
        wrapped("<TD colspan=2>"_L1, l.car, "</TD>"_L1);
        line("</TR>"_L1);
        if (l.hasCoDriver) {
            line("<TR>"_L1);
            line("<TD>&nbsp;</TD>"_L1);
            wrapped("<TD>"_L1, l.coNumber, "</TD>"_L1);
            if (l.coFound) {
                wrapped("<TD colspan=2>"_L1, l.coName, "</TD>"_L1);
                wrapped("<TD colspan=2>"_L1, l.car, "</TD>"_L1);
            }
            line("</TR>"_L1);
        }
    }
    line("</Table>"_L1);
    return page;
}

std::vector<KasGridLine> KasGridLines(const db::GridSheetSource &source, int heat, const HeatGridOptions &options,
                                      const ClassTable &classes, int categories)
{
    const QHash<qint64, int> positions =
        HeatGridPositions(gridEntriesOf(source), source.heats, heat, options, classes, categories);
    std::vector<KasGridLine> out;
    QString lastClass;
    bool first = true;
    for (const db::GridSheetDriver *d : placed(source, positions)) {
        KasGridLine l;
        l.position = positions.value(d->grid.id);
        l.classDes = d->grid.classDes;
        l.className = className(source, d->grid.classDes);
        l.number = d->grid.number;
        l.name = d->name + QLatin1Char(' ') + d->lastName;
        l.best1 = d->best1;
        l.best2 = d->best2;
        l.opensClass = first || d->grid.classDes != lastClass;
        first = false;
        lastClass = d->grid.classDes;
        out.push_back(std::move(l));
    }
    return out;
}

QByteArray KasGridCsvText(const std::vector<KasGridLine> &lines, int heat, const QString &eventName,
                          const QString &eventDate, const QDate &today)
{
    const QString g = QString::number(heat);
    QStringList fixed{QStringLiteral("Grid Sheets"), QStringLiteral("Group: ") + g, QString(), eventName, eventDate,
                      QString(), QStringLiteral("Best Times"), QStringLiteral("Best Times")};
    for (int half = 0; half < 2; ++half)
        fixed << QStringLiteral("Posn") << QStringLiteral("Nbr") << QStringLiteral("Name") << QStringLiteral("Left")
              << QStringLiteral("Right");
    QString head;
    for (const QString &f : std::as_const(fixed))
        head += CsvCell(f) + QLatin1Char(',');
    const QString tail = QLatin1Char(',') + CsvCell(QStringLiteral("Group:") + g) + QLatin1Char(',')
                         + CsvCell(today.toString(QStringLiteral("MM/dd/yyyy"))) + QLatin1Char(',')
                         + CsvCell(QStringLiteral("Velmar Timing System")) + QStringLiteral(",1\r\n");
    QString text;
    for (const KasGridLine &l : lines) {
        text += head;
        if (l.opensClass)
            text += CsvCell(l.className) + QLatin1Char(',');
        text += CsvCell(QString::number(l.position)) + QLatin1Char(',') + CsvCell(l.number) + QLatin1Char(',')
                + CsvCell(l.name) + QLatin1Char(',') + CsvCell(GridSheetTimeText(l.best1)) + QLatin1Char(',')
                + CsvCell(GridSheetTimeText(l.best2)) + tail;
    }
    text += QStringLiteral("\r\n");
    return toCp1252(text);
}

QString BuildKasGridSheetsPage(const std::vector<KasGridLine> &lines, const QString &heatText, const QString &eventName,
                          const QString &eventDate, const QString &styleSheet)
{
    QString page = KasGridSheetsPageHead(heatText, eventName, eventDate, styleSheet);
    auto cells = [](const KasGridLine &l) {
        return QStringLiteral("<TD style='text-align:center'><B>") + QString::number(l.position)
               + QStringLiteral("</B></TD>") + kCrLf + cell(l.number.trimmed()) + kCrLf + cell(l.name.trimmed()) + kCrLf
               + cell(GridSheetTimeText(l.best1)) + kCrLf + cell(GridSheetTimeText(l.best2));
    };
    bool rowOpen = false;
    auto closeRow = [&] {
        if (rowOpen)
            page += QStringLiteral("</TR>") + kCrLf;
        rowOpen = false;
    };
    for (const KasGridLine &l : lines) {
        if (l.opensClass) {
            closeRow();
            page += QStringLiteral("<TR><TD colspan=10 class='w3-gray'><B>") + HtmlEscape(l.className.trimmed())
                    + QStringLiteral("</B></TD></TR>") + kCrLf;
        }
        if (l.position % 2 != 0) {
            // A left-lane position opens the pair's row.
            closeRow();
            page += QStringLiteral("<TR>") + kCrLf + cells(l) + kCrLf;
            rowOpen = true;
        } else {
            if (!rowOpen) {
                // A right-lane car without its left partner: the left half stays empty.
                page += QStringLiteral("<TR>") + kCrLf + QStringLiteral("<TD colspan=5>&nbsp;</TD>") + kCrLf;
            }
            page += cells(l) + kCrLf + QStringLiteral("</TR>") + kCrLf;
            rowOpen = false;
        }
    }
    closeRow();
    page += QStringLiteral("</Table>") + kCrLf;
    return page;
}

QByteArray GridSheetPageBytes(const QString &page)
{
    bool wide = false;
    for (const QChar c : page) {
        if (c.unicode() > 0xFF) {
            wide = true;
            break;
        }
    }
    if (!wide)
        return page.toLatin1();
    QByteArray out;
    out.reserve(page.size());
    // Characters the page's code page has no byte for are character references.
    for (const char32_t u : page.toUcs4()) {
        if (u <= 0xFF)
            out.append(char(u));
        else
            out.append("&#" + QByteArray::number(uint(u)) + ';');
    }
    return out;
}

} // namespace vm::grids
