#include "resultspdf.h"

#include "renderer.h"

#include "core/datafolder.h"
#include "core/textutil.h"
#include "db/stores/readmodels/resultspdfstore.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vm::reports {

namespace {

// Tab stops of an entrant line, in points from the left margin: the place
// and the car number right-aligned, the name from 54 (72 on the page), the
// times in a row after the name, each run in a column of its own. The
// columns are as wide as the widest time of the document (48 points at
// least) and start past the widest name, so that no text runs into the
// next stop; runs that do not fit on the page's width go on under the
// first ones, in the same columns.
constexpr qreal kPlaceEnd = 26;
constexpr qreal kCarEnd = 48;
constexpr qreal kNameStart = 54;
constexpr qreal kTimesStart = 240;
constexpr qreal kTimeWidth = 48;
constexpr qreal kColumnGap = 6;
constexpr qreal kLineWidth = 576; // Letter less both margins
// A tab position is given in pixels of 96 to the inch whatever the device
// (the page's painter has 72, one a point).
constexpr qreal kTabPerPoint = 96.0 / 72.0;

QTextOption::Tab tabAt(qreal points, QTextOption::TabType type)
{
    return QTextOption::Tab(points * kTabPerPoint, type);
}

QTextCharFormat font(const QString &family, qreal size, bool bold)
{
    QTextCharFormat f;
    QFont font(family);
    font.setStyleHint(family == QLatin1String("Times") ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    f.setFont(font);
    f.setForeground(Qt::black);
    return f;
}

QTextBlockFormat plainBlock()
{
    QTextBlockFormat b;
    b.setTopMargin(0);
    b.setBottomMargin(0);
    return b;
}

// A rule across the page: a block of its own drawn as a horizontal line.
void insertRule(QTextCursor &cursor)
{
    QTextBlockFormat rule = plainBlock();
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(rule, font(QStringLiteral("Times"), 4, false));
}

// The width of `text` in points in `format`'s font.
qreal textWidth(const QTextCharFormat &format, const QString &text)
{
    // An image of 72 dots an inch: a dot is a point.
    static const QImage points = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return QFontMetricsF(format.font(), &points).horizontalAdvance(text);
}

QTextBlockFormat entrantBlock(const ResultsPdfColumns &columns)
{
    QTextBlockFormat b = plainBlock();
    QList<QTextOption::Tab> tabs;
    tabs << tabAt(kPlaceEnd, QTextOption::RightTab) << tabAt(kCarEnd, QTextOption::RightTab)
         << tabAt(kNameStart, QTextOption::LeftTab);
    for (int i = 0; i < columns.perLine; ++i)
        tabs << tabAt(columns.timesStart + i * columns.width, QTextOption::LeftTab);
    b.setTabPositions(tabs);
    return b;
}

double position(const db::ResultsPdfEntrant &e)
{
    // Entrants without a place come first, as the databases order nulls.
    return e.finPos.value_or(-1e300);
}

} // namespace

ResultsPdfColumns ResultsPdfRunColumns(const db::ResultsPdfSource &source)
{
    const QTextCharFormat line = font(QStringLiteral("Times"), 10, false);
    qreal name = 0;
    for (const db::ResultsPdfEntrant &e : source.entrants)
        name = std::max(name, textWidth(line, e.first + QLatin1Char(' ') + e.last));
    qreal time = 0;
    for (const db::ResultsPdfRun &r : source.runs)
        time = std::max(time, textWidth(line, r.corrected.trimmed()));
    ResultsPdfColumns c;
    c.width = std::max(kTimeWidth, std::ceil(time + kColumnGap));
    // A name wider than its room moves the times right, up to the room of one column.
    c.timesStart = std::min(std::max(kTimesStart, std::ceil(kNameStart + name + kColumnGap)), kLineWidth - c.width);
    c.perLine = std::max(1, int((kLineWidth - c.timesStart) / c.width));
    return c;
}

std::unique_ptr<QTextDocument> ResultsByCategoryDocument(const db::ResultsPdfSource &source,
                                                         const ResultsPdfStatus &status)
{
    // Entrants by class and runs by class and car, each read once.
    QHash<QString, std::vector<const db::ResultsPdfEntrant *>> entrantsOf;
    for (const db::ResultsPdfEntrant &e : source.entrants)
        entrantsOf[DesignationKey(e.classDes)].push_back(&e);
    for (auto &list : entrantsOf)
        std::stable_sort(list.begin(), list.end(), [](const db::ResultsPdfEntrant *a, const db::ResultsPdfEntrant *b) {
            return position(*a) < position(*b);
        });
    QHash<QString, std::vector<const db::ResultsPdfRun *>> runsOf;
    for (const db::ResultsPdfRun &r : source.runs)
        runsOf[DesignationKey(r.classDes) + QChar(0) + DesignationKey(r.number)].push_back(&r);
    for (auto &list : runsOf)
        std::stable_sort(list.begin(), list.end(),
                         [](const db::ResultsPdfRun *a, const db::ResultsPdfRun *b) { return a->order < b->order; });

    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    doc->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Results"));
    const QTextCharFormat normal12 = font(QStringLiteral("Helvetica"), 12, false);
    const QTextCharFormat category = font(QStringLiteral("Times"), 14, true);
    const QTextCharFormat className = font(QStringLiteral("Times"), 12, true);
    const QTextCharFormat trophy = font(QStringLiteral("Times"), 10, true);
    const QTextCharFormat line = font(QStringLiteral("Times"), 10, false);
    doc->setDefaultFont(normal12.font());
    const ResultsPdfColumns columns = ResultsPdfRunColumns(source);
    const QTextBlockFormat entrant = entrantBlock(columns);

    QTextCursor cursor(doc.get());
    bool first = true;
    auto block = [&](const QTextBlockFormat &format, const QTextCharFormat &chars) {
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(chars);
            cursor.setCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(format, chars);
        }
    };

    for (const db::ResultsPdfCategory &cat : source.categories) {
        block(plainBlock(), category);
        cursor.insertText(cat.name + QStringLiteral(" Category"), category);
        for (const db::ResultsPdfClass &cls : source.classes) {
            if (cls.category != cat.id)
                continue;
            if (status)
                status(QStringLiteral("Computing ") + cls.designation);
            insertRule(cursor);
            cursor.insertBlock(plainBlock(), className);
            cursor.insertText(cls.name, className);
            insertRule(cursor);
            const auto it = entrantsOf.constFind(DesignationKey(cls.designation));
            if (it == entrantsOf.constEnd())
                continue;
            const int trophies = TrophiesForEntries(qint16(std::min<size_t>(it->size(), 32767)));
            int place = 1;
            for (const db::ResultsPdfEntrant *e : *it) {
                cursor.insertBlock(entrant, line);
                if (trophies >= place)
                    cursor.insertText(QStringLiteral("T"), trophy);
                QString text = QLatin1Char('\t') + QString::number(place) + QLatin1Char('\t') + e->number.trimmed()
                               + QLatin1Char('\t') + e->first + QLatin1Char(' ') + e->last;
                const auto runs = runsOf.constFind(DesignationKey(cls.designation) + QChar(0) + DesignationKey(e->number));
                if (runs != runsOf.constEnd()) {
                    int column = 0;
                    for (const db::ResultsPdfRun *r : *runs) {
                        if (column == columns.perLine) {
                            // On under the first runs: past the place, car and name stops.
                            text += QChar(QChar::LineSeparator) + QStringLiteral("\t\t\t");
                            column = 0;
                        }
                        text += QLatin1Char('\t') + r->corrected.trimmed();
                        ++column;
                    }
                }
                cursor.insertText(text, line);
                ++place;
            }
        }
    }
    return doc;
}

QString ResultsPdfPath()
{
    return DataFolder::filePath(QStringLiteral("Results.pdf"));
}

bool WriteResultsPdf(DbConnection &event, const QString &path, const ResultsPdfStatus &status, QString *error)
{
    db::ResultsPdfSource source;
    if (!db::ResultsPdfStore(event).read(&source, error))
        return false;
    std::unique_ptr<QTextDocument> doc = ResultsByCategoryDocument(source, status);
    PdfPages pages;
    pages.size = QPageSize::Letter;
    pages.margins = QMarginsF(18, 15, 18, 15);
    pages.pageNumbers = true;
    return WriteReportFile(path, DocumentPdf(*doc, pages), error);
}

bool PrintResultsPdf(DbConnection &event, const ResultsPdfStatus &status, QString *path, QString *error)
{
    const QString file = ResultsPdfPath();
    if (!WriteResultsPdf(event, file, status, error))
        return false;
    if (path)
        *path = file;
    return true;
}

QString ResultsPdfCompleteText(const QString &path, bool viewerStarted)
{
    const QString where = QDir::toNativeSeparators(path);
    return viewerStarted
               ? QStringLiteral("Results Complete\n\nThe results are in ") + where + QLatin1Char('.')
               : QStringLiteral("Results Complete\n\nNo PDF viewer could be started; the results are in ") + where
                     + QLatin1Char('.');
}

} // namespace vm::reports
