// The frame every paperwork report shares.
#include "reportframe.h"

#include "core/buildversion.h"
#include "core/datafolder.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/readmodels/paperworkstore.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace vm::spreadsheets {

using paper::Worksheet;

ReportContext CurrentContext(DbConnection &conn)
{
    ReportContext ctx;
    ctx.conn = &conn;
    ctx.folder = DataFolder::path();
    ctx.now = QDateTime::currentDateTime();
    ctx.versionMajor = kBuildVersionMajor;
    ctx.versionMinor = kBuildVersionMinor;
    ctx.versionRevision = kBuildVersionRevision;
    return ctx;
}

ReportOutcome ReportFailure(const QString &report, const QString &why)
{
    ReportOutcome out;
    out.kind = ReportOutcome::Kind::Failed;
    out.message = QStringLiteral("Error creating %1 spreadsheet").arg(report);
    if (!why.isEmpty())
        out.message += QLatin1Char('\n') + why;
    return out;
}

ReportOutcome FinishWorkbook(const paper::Workbook &book, const ReportContext &ctx, const QString &fileName,
                             const QString &report, const QString &closing)
{
    const QString path = QDir(ctx.folder).filePath(fileName);
    QString error;
    if (!book.save(path, &error))
        return ReportFailure(report, error);
    ReportOutcome out;
    out.kind = ReportOutcome::Kind::Written;
    out.path = path;
    out.message = closing;
    return out;
}

QString ListVersionText(int major, int minor, int revision)
{
    return QStringLiteral("Vm2007 v") + CaptionVersion(major, minor, revision);
}

bool ReadEventTitle(DbConnection &conn, EventTitle *out, QString *error)
{
    db::DeskEventRow row;
    if (!db::EventRowStore(conn).deskRow(&row, error))
        return false;
    out->name = row.name;
    out->date = row.date;
    return true;
}

namespace {

void TitleCell(Worksheet &s, int row, const QString &text, const QString &fontName, int lastCol)
{
    s.setValue(row, 0, text);
    paper::CellFormat &f = s.cell(row, 0).format;
    if (!fontName.isEmpty())
        f.fontName = fontName;
    f.fontSize = 14;
    f.bold = true;
    s.setAlignment(row, 0, row, lastCol, paper::xlCenterAcrossSelection);
}

} // namespace

void WriteEventBlock(Worksheet &s, const EventTitle &event, int lastCol)
{
    TitleCell(s, 1, event.name, QString(), lastCol);
    TitleCell(s, 2, event.date, QString(), lastCol);
}

void WriteTitleAndEventBlock(Worksheet &s, const QString &title, const EventTitle &event, int lastCol,
                             const QString &fontName)
{
    TitleCell(s, 1, title, fontName, lastCol);
    TitleCell(s, 2, event.name + QLatin1Char(' ') + event.date, fontName, lastCol);
}

void ApplyPlainStyle(Worksheet &s)
{
    s.page().printGridlines = true;
    s.page().centerHorizontally = true;
}

void ApplyListStyle(Worksheet &s, const ReportContext &ctx)
{
    paper::PageSetup &p = s.page();
    p.printTitleRows = QStringLiteral("$1:$4");
    const QString font10 = QStringLiteral("&\"Times New Roman\"&10 ");
    p.leftFooter = font10 + QLocale::c().toString(ctx.now, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    p.centerFooter = QStringLiteral("&\"Times New Roman\"&8 ") + ListVersionText(ctx.versionMajor, ctx.versionMinor, ctx.versionRevision);
    p.rightFooter = font10 + QStringLiteral("Page &P of &N");
    p.leftMargin = 0.3;
    p.rightMargin = 0.3;
    p.topMargin = 0.5;
    p.bottomMargin = 0.75;
    p.centerHorizontally = true;
}

void ApplyCompactStyle(Worksheet &s)
{
    paper::PageSetup &p = s.page();
    p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = 0.3;
}

HeatChoice ParseHeatAnswer(const QString &answer, int maxRunHeat)
{
    HeatChoice out;
    if (answer.isEmpty() || answer == QLatin1String("ALL")) {
        for (int h = 1; h <= maxRunHeat; ++h)
            out.heats << h;
        out.heading = QStringLiteral("Heat: ALL");
        return out;
    }
    out.heading = QStringLiteral("Heat: ") + answer;
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
    for (const QString &item : answer.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!whole.match(t).hasMatch()) {
            out.heats.clear();
            out.error = QStringLiteral("\"%1\" is not a heat number. Enter heat numbers separated by commas, or ALL.")
                            .arg(t);
            return out;
        }
        out.heats << t.toInt();
    }
    return out;
}

QString CarKey(const QString &classDes, const QString &number)
{
    return classDes.trimmed().toUpper() + QLatin1Char('\n') + number.trimmed().toUpper();
}

int LeadingNumber(const QString &text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*([0-9]{1,9})"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int FindCoDriverNumber(DbConnection &conn, const QString &carNumber, const QString &classDes)
{
    const int n = LeadingNumber(carNumber);
    const int partner = n < 100 ? n + 100 : n - 100;
    QStringList numbers;
    if (!db::PaperworkStore(conn).carNumbersOfClass(classDes, &numbers))
        return -1;
    for (const QString &number : numbers)
        if (LeadingNumber(number) == partner)
            return partner;
    return -1;
}

QString CarText(const QString &year, const QString &make, const QString &model, const QString &color)
{
    return year + QLatin1Char(' ') + make + QLatin1Char(' ') + model + QLatin1Char(' ') + color;
}

} // namespace vm::spreadsheets
