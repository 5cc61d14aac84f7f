// The manual grid's commands over Driver.DR_Grid_Posn.
#include "manualgrid.h"

#include "core/codepage.h"
#include "core/csvtext.h"
#include "core/numformat.h"
#include "core/scoredtime.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/driver/gridpositionstore.h"
#include "io/comport.h"
#include "io/csvreader.h"

#include <algorithm>
#include <utility>

namespace vm::grids {

namespace {

constexpr double kManualNoTimeFrom = kVoidTime - 0.0005;

// A cell the CSV writer marked as text ("'=..."), read back as written.
QString UnmarkedCell(const QString &cell)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (cell.size() >= 2 && cell.front() == QLatin1Char('\'') && formulaStarts.contains(cell.at(1)))
        return cell.mid(1);
    return cell;
}

} // namespace

QString ManualGridTimeText(double value)
{
    // A time that stands for no time shows its code (9999.997) as the
    // officials know it from the event's own tables.
    return FormatNumber(value, QStringLiteral("#00.000"));
}

ManualGrid::ManualGrid(DbConnection &conn, ManualGridContext context) : conn_(conn), ctx_(std::move(context)) {}

bool ManualGrid::unit(const std::function<bool(QString *)> &work)
{
    QString err;
    const TxResult tx = RunInTransaction(conn_, [&] {
        err.clear();
        return work(&err);
    });
    if (!tx.committed()) {
        error_ = err.isEmpty() ? tx.describe() : err;
        return false;
    }
    error_.clear();
    return true;
}

ManualGridRow ManualGrid::rowOf(const db::ManualGridEntry &e, bool added) const
{
    ManualGridRow row;
    row.position = QString::number(e.position);
    row.number = e.number;
    row.classDes = e.classDes;
    row.name = e.name + QLatin1Char(' ') + e.lastName;
    row.car = e.carYear + QLatin1Char(' ') + e.carMake + QLatin1Char(' ') + e.carColor;
    if (ctx_.family == 5) {
        row.time = ManualGridTimeText(ctx_.bestCourse2 ? ctx_.bestCourse2(e.memberId) : kVoidTime);
    } else if (added && (ctx_.family == 0 || ctx_.family == 2)) {
        row.time = e.carColor; // shown until the list is filled again
    } else {
        const double total = e.total.value_or(0.0);
        // A total that stands for no time keeps its code: halved it would
        // read as a time (9999.997 / 2 = 4999.999).
        row.time = ManualGridTimeText(total >= kManualNoTimeFrom ? total : (ctx_.style == 1 ? total / 2 : total));
    }
    return row;
}

bool ManualGrid::fill()
{
    std::vector<db::ManualGridEntry> entries;
    if (!unit([&](QString *err) { return db::GridPositionStore(conn_).onGrid(&entries, err); }))
        return false;
    rows_.clear();
    rows_.reserve(entries.size());
    for (const db::ManualGridEntry &e : entries)
        rows_.push_back(rowOf(e, false));
    return true;
}

ManualGrid::AddOutcome ManualGrid::add(const QString &answer)
{
    QString text = answer.trimmed();
    const bool share = text.startsWith(QLatin1Char('+'));
    if (share)
        text = text.mid(1).trimmed();
    QString number, classDes;
    SplitNumberAndClass(text, number, classDes);
    classDes = classDes.toUpper();
    if (number.isEmpty() || classDes.isEmpty())
        return AddOutcome::NotFound;
    std::optional<db::ManualGridEntry> found;
    int position = 0;
    const bool ok = unit([&](QString *err) {
        db::GridPositionStore store(conn_);
        if (!store.find(number, classDes, &found, err))
            return false;
        if (!found)
            return true;
        int highest = 0;
        if (!store.maxPosition(&highest, err))
            return false;
        // "+" shares the last position; on an empty grid there is none to
        // share, and the car starts the grid.
        position = share ? std::max(highest, 1) : highest + 1;
        return store.setPosition(number, classDes, position, nullptr, err);
    });
    if (!ok)
        return AddOutcome::Failed;
    if (!found)
        return AddOutcome::NotFound;
    found->position = position;
    rows_.push_back(rowOf(*found, true));
    return AddOutcome::Added;
}

bool ManualGrid::remove(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return true;
    const ManualGridRow gone = rows_[size_t(row)];
    const int p = gone.position.trimmed().toInt();
    if (!unit([&](QString *err) { return db::GridPositionStore(conn_).removeAndCloseGap(gone.number, gone.classDes, p, err); }))
        return false;
    rows_.erase(rows_.begin() + row);
    for (size_t i = size_t(row); i < rows_.size(); ++i) {
        bool numeric = false;
        const int v = rows_[i].position.trimmed().toInt(&numeric);
        if (numeric)
            rows_[i].position = QString::number(v - 1);
    }
    return true;
}

int ManualGrid::moveUp(int row)
{
    if (row < 1 || row >= int(rows_.size()))
        return row;
    return moveDown(row - 1) < 0 ? -1 : row - 1;
}

int ManualGrid::moveDown(int row)
{
    if (row < 0 || row + 1 >= int(rows_.size()))
        return row;
    ManualGridRow &a = rows_[size_t(row)];
    ManualGridRow &b = rows_[size_t(row) + 1];
    // Each car takes the position shown in the row it moves to.
    const int posA = a.position.trimmed().toInt();
    const int posB = b.position.trimmed().toInt();
    const bool ok = unit([&](QString *err) {
        db::GridPositionStore store(conn_);
        return store.setPosition(a.number, a.classDes, posB, nullptr, err)
               && store.setPosition(b.number, b.classDes, posA, nullptr, err);
    });
    if (!ok)
        return -1;
    std::swap(a.number, b.number);
    std::swap(a.classDes, b.classDes);
    std::swap(a.name, b.name);
    std::swap(a.car, b.car);
    std::swap(a.time, b.time);
    return row + 1;
}

bool ManualGrid::invert()
{
    if (rows_.empty())
        return true;
    int m = -1;
    for (const ManualGridRow &r : rows_) {
        bool numeric = false;
        const int v = r.position.trimmed().toInt(&numeric);
        if (numeric)
            m = std::max(m, v);
    }
    const bool ok = unit([&](QString *err) {
        db::GridPositionStore store(conn_);
        for (const ManualGridRow &r : rows_) {
            const int v = (m + 1) - r.position.trimmed().toInt();
            if (!store.setPosition(r.number, r.classDes, v, nullptr, err))
                return false;
        }
        return true;
    });
    return ok && fill();
}

bool ManualGrid::clear()
{
    return unit([&](QString *err) { return db::DriverStore(conn_).clearGridPositions(err); }) && fill();
}

QByteArray ManualGrid::saveText() const
{
    QString text;
    for (const ManualGridRow &r : rows_) {
        text += CsvCell(r.position) + QLatin1Char(',') + CsvCell(r.number) + QLatin1Char(',') + CsvCell(r.classDes)
                + QLatin1Char(',') + CsvCell(r.name) + QLatin1Char(',') + CsvCell(r.car) + QStringLiteral("\r\n");
    }
    return toCp1252(text);
}

bool ParseGridFile(const QByteArray &text, std::vector<ManualGridRow> *rows, QString *error)
{
    rows->clear();
    const CsvReadResult read = ReadCsvRecords(fromCp1252(text));
    if (!read.ok) {
        *error = read.error;
        return false;
    }
    int line = 0;
    for (const QStringList &record : read.records) {
        ++line;
        if (record.isEmpty() || (record.size() == 1 && record.front().trimmed().isEmpty()))
            continue;
        auto bad = [&](const QString &why) {
            *error = QStringLiteral("Line %1: ").arg(line) + why;
            rows->clear();
            return false;
        };
        if (record.size() != 5)
            return bad(QStringLiteral("%1 fields, 5 expected").arg(record.size()));
        ManualGridRow r;
        r.position = record.at(0).trimmed();
        r.number = UnmarkedCell(record.at(1)).trimmed();
        r.classDes = UnmarkedCell(record.at(2)).trimmed();
        r.name = UnmarkedCell(record.at(3));
        r.car = UnmarkedCell(record.at(4));
        bool numeric = false;
        const int position = r.position.toInt(&numeric);
        if (!numeric || position < 0)
            return bad(QStringLiteral("the grid position is not a whole number"));
        if (r.number.isEmpty() || r.classDes.isEmpty())
            return bad(QStringLiteral("no car number or class"));
        rows->push_back(std::move(r));
    }
    return true;
}

bool ManualGrid::load(const QByteArray &text, QString *error)
{
    std::vector<ManualGridRow> read;
    if (!ParseGridFile(text, &read, error))
        return false;
    const bool ok = unit([&](QString *err) {
        if (!db::DriverStore(conn_).clearGridPositions(err))
            return false;
        db::GridPositionStore store(conn_);
        for (const ManualGridRow &r : read) {
            if (!store.setPosition(r.number, r.classDes, r.position.toInt(), nullptr, err))
                return false;
        }
        return true;
    });
    if (!ok) {
        *error = error_;
        return false;
    }
    rows_ = std::move(read);
    return true;
}

} // namespace vm::grids
