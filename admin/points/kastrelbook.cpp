#include "points/kastrelbook.h"

#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "db/stores/readmodels/seasonpointsstore.h"
#include "paper/sheetbook.h"
#include "points/eventscoring.h"

#include <algorithm>

namespace vm::seasonpoints {

namespace {

const QString kFont = QStringLiteral("Times New Roman");

bool groupClass(const QString &cls)
{
    return IsIndexFiledClass(cls) || IsIndexMatchedClass(cls);
}

class Book {
public:
    explicit Book(const SeasonHooks &hooks) : hooks_(hooks), book_(2) {}

    paper::Workbook &workbook() { return book_; }

    void cell(int sheet, int col, int row, const QString &value, int size = 12, bool bold = false, double width = 0)
    {
        paper::SetExcelCell(book_, sheet, paper::ColumnLetters(col), QString::number(row), value, kFont, size, bold, 0,
                            false, width);
    }

    void AddKastrelPointsRow(int row, const SeasonEntry &e, int eventCol)
    {
        const QString cls = e.classDes.trimmed();
        int sheet = 1;
        QString a = e.classDes, b;
        if (IsIndexFiledClass(cls)) {
            sheet = 2;
            a = e.indexClass;
            b = e.classDes;
        } else if (IsIndexMatchedClass(cls)) {
            sheet = 2;
            b = e.indexClass;
        }
        const QString cells[] = {a, b, e.name, e.memberId, e.carYear, e.carMake, e.carModel};
        for (int c = 0; c < 7; ++c)
            cell(sheet, c, row, cells[c]);
        cell(sheet, eventCol, row, e.pointsText);
    }

    QString text(int sheet, int col, int row) const
    {
        const paper::Cell *c = book_.sheet(sheet).find(row, col);
        return c ? c->value.toString().trimmed() : QString();
    }

    void MergeKastrelClassPoints(int &counter, const SeasonEntry &e, int eventCol, const QString &eventName)
    {
        const QString cls = e.classDes.trimmed();
        if (cls.isEmpty())
            return;
        const int sheet = groupClass(cls) ? 2 : 1;
        if (cls != cachedClass_ || cachedRow_ == 0) {
            cachedRow_ = 0;
            for (int r = 2; r <= counter; ++r)
                if (text(sheet, 0, r) == cls) {
                    cachedRow_ = r;
                    cachedClass_ = cls;
                    break;
                }
        }
        if (cachedRow_ > 0) {
            for (int r = cachedRow_; text(sheet, 0, r) == cls; ++r) {
                if (hooks_.status)
                    hooks_.status(cls + QLatin1Char(' ') + e.name + QLatin1Char(' ') + e.memberId + QStringLiteral(" [")
                                  + eventName + QLatin1Char(']'));
                if (text(sheet, 3, r) == e.memberId.trimmed()
                    && (!IsIndexMatchedClass(cls) || text(sheet, 1, r) == e.indexClass.trimmed())) {
                    cell(sheet, eventCol, r, e.pointsText);
                    return;
                }
            }
        }
        ++counter;
        AddKastrelPointsRow(counter, e, eventCol);
    }

private:
    const SeasonHooks &hooks_;
    paper::Workbook book_;
    QString cachedClass_;
    int cachedRow_ = 0;
};

} // namespace

KastrelBookOutcome ComputeKastrelClassPoints(const KastrelBookRequest &request, const SeasonHooks &hooks)
{
    KastrelBookOutcome out;
    if (request.eventFiles.isEmpty())
        return out;
    auto message = [&](const QString &m) {
        if (hooks.message)
            hooks.message(m);
    };
    PointsTables tables;
    QString error;
    if (!ReadPointsTables(request.programFolder, &tables, &error)) {
        message(error);
        return out;
    }
    const QString year = request.today.toString(QStringLiteral("yyyy"));
    out.title = year + QStringLiteral(" Kastrel Points");
    Book book(hooks);
    book.cell(1, 0, 1, out.title, 14, true);
    const double widths[] = {6.5, 6.5, 21.25, 8.75, 6.75, 8.38, 17.38};
    for (int c = 0; c < 7; ++c)
        book.cell(1, c, 2, QString(), 11, true, widths[c]);
    int counter = 2;
    for (int p = 0; p < request.eventFiles.size(); ++p) {
        const QString path = request.eventFiles[p];
        const int eventCol = 9 + p;
        OpenResult opened = OpenEventConnection(EventLocation::fromName(path));
        if (!opened.conn.isOpen()) {
            message(QStringLiteral("Cannot open TMR file ") + path);
            if (p == 0)
                return out;
            continue;
        }
        db::SeasonEventData data;
        const bool read = db::ReadSeasonEvent(opened.conn, &data, &error);
        EventPointsResult points;
        if (read)
            points = ComputeDriverPoints(data, tables.classPoints);
        if (!read || !StoreEventPoints(opened.conn, data, points, &error) || !points.ok) {
            opened.conn.close();
            message(QStringLiteral("Error calculating Class Points for Event ") + data.eventName + QStringLiteral(": ")
                    + (points.error.isEmpty() ? error : points.error));
            return out;
        }
        opened.conn.close();
        if (data.hasEventRow) {
            if (p == 0)
                counter = 1;
            QString name = data.eventName;
            book.cell(1, eventCol, 1, name.remove(year), 9);
            book.cell(1, eventCol, 2, data.eventDate, 9);
            if (p == 0)
                counter = 3;
        }
        std::vector<const db::SeasonEntrant *> rows;
        for (const db::SeasonEntrant &d : data.entrants)
            rows.push_back(&d);
        std::stable_sort(rows.begin(), rows.end(), [](const db::SeasonEntrant *a, const db::SeasonEntrant *b) {
            const int c = QString::compare(a->classDes, b->classDes, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
            return Val(a->pointsText) < Val(b->pointsText);
        });
        for (const db::SeasonEntrant *d : rows) {
            if (p == 0) {
                if (hooks.status)
                    hooks.status(QString::number(counter - 2) + QStringLiteral(" of ") + QString::number(rows.size())
                                 + QStringLiteral(" - ") + d->lastName + QLatin1Char(' ') + d->memberId + QStringLiteral(" [")
                                 + data.eventName + QLatin1Char(']'));
                book.AddKastrelPointsRow(counter, ReadDriverRecord(*d, false), eventCol);
                ++counter;
            } else {
                book.MergeKastrelClassPoints(counter, ReadDriverRecord(*d, true), eventCol, data.eventName);
            }
        }
    }
    paper::Worksheet &first = book.workbook().sheet(1);
    first.setAlignment(1, 3, std::max(counter, 2), 3, paper::xlRight);
    first.setAlignment(1, 6, std::max(counter, 2), 6, paper::xlLeft);
    if (!book.workbook().save(request.outputPath, &error)) {
        message(QStringLiteral("Cannot write the workbook ") + request.outputPath + QStringLiteral(": ") + error);
        return out;
    }
    out.written = true;
    message(QStringLiteral("Done"));
    return out;
}

} // namespace vm::seasonpoints
