#include "finishlist.h"

#include "finishtable.h"


#include <algorithm>

namespace vm {

FinishRecord FinishRecordOf(const FinishRow &row)
{
    using namespace FinishColumn;
    FinishRecord r;
    r.order = row.order();
    r.course = row[Course];
    r.runNum = row[RunNum];
    r.timeStamp = row[TimeStamp];
    r.number = row[Num];
    r.classDes = row[Class];
    r.name = row[Name];
    r.car = row[Car];
    r.time = row[Time];
    r.penalty = row[Penalty];
    r.rt = row[RT];
    r.sixtyFt = row[SixtyFt];
    return r;
}

FinishListModel::FinishListModel(QObject *parent) : QAbstractTableModel(parent) {}

int FinishListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int FinishListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FinishColumn::Count;
}

QVariant FinishListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const FinishRow &r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return r[index.column()];
    if (role == YellowRole)
        return r.yellow && index.column() >= 1;
    if (role == UnsavedRole)
        return r.unsaved;
    return {};
}

QVariant FinishListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FinishColumn::Course: return courseHeading_;
    case FinishColumn::RunNum: return QStringLiteral("Run#");
    case FinishColumn::TimeStamp: return QStringLiteral("TimeStamp");
    case FinishColumn::Num: return QStringLiteral("Num");
    case FinishColumn::Class: return QStringLiteral("Class");
    case FinishColumn::Time: return QStringLiteral("Time");
    case FinishColumn::Penalty: return QStringLiteral("Penalty");
    case FinishColumn::Car: return QStringLiteral("Car");
    case FinishColumn::Name: return QStringLiteral("Name");
    case FinishColumn::RT: return QStringLiteral("RT");
    case FinishColumn::SixtyFt: return QStringLiteral("60FT");
    default: return QString();
    }
}

void FinishListModel::setCourseHeading(const QString &heading)
{
    courseHeading_ = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, FinishColumn::Course, FinishColumn::Course);
}

QString FinishListModel::cell(int r, int col) const
{
    if (r < 1 || r > dataRowCount() || col < 0 || col >= FinishColumn::Count)
        return QString();
    return rows_[size_t(r - 1)][col];
}

void FinishListModel::setCell(int r, int col, const QString &text)
{
    if (r < 1 || r > dataRowCount() || col < 0 || col >= FinishColumn::Count)
        return;
    rows_[size_t(r - 1)][col] = text;
    firstMaybeWaiting_ = std::min(firstMaybeWaiting_, size_t(r - 1));
    Q_EMIT dataChanged(index(r - 1, col), index(r - 1, col));
}

void FinishListModel::setRow(int r, const FinishRow &row)
{
    if (r < 1 || r > dataRowCount())
        return;
    rows_[size_t(r - 1)] = row;
    firstMaybeWaiting_ = std::min(firstMaybeWaiting_, size_t(r - 1));
    Q_EMIT dataChanged(index(r - 1, 0), index(r - 1, FinishColumn::Count - 1));
}

int FinishListModel::appendRow(const FinishRow &row)
{
    const int at = dataRowCount();
    beginInsertRows(QModelIndex(), at, at);
    rows_.push_back(row);
    endInsertRows();
    return at + 1;
}

void FinishListModel::setRunId(int r, qint64 id)
{
    if (r >= 1 && r <= dataRowCount())
        rows_[size_t(r - 1)].runId = id;
}

void FinishListModel::setYellow(int r)
{
    if (r < 1 || r > dataRowCount())
        return;
    rows_[size_t(r - 1)].yellow = true;
    Q_EMIT dataChanged(index(r - 1, 1), index(r - 1, FinishColumn::Count - 1), {YellowRole});
}

void FinishListModel::clear()
{
    beginResetModel();
    rows_.clear();
    firstMaybeWaiting_ = 0;
    endResetModel();
}

int FinishListModel::nextWaitingRow() const
{
    for (size_t i = firstMaybeWaiting_; i < rows_.size(); ++i) {
        if (rows_[i].waiting()) {
            firstMaybeWaiting_ = i;
            return int(i) + 1;
        }
    }
    firstMaybeWaiting_ = rows_.size();
    return -1;
}

int FinishListModel::rowOfOrder(int order) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].order() == order)
            return int(i) + 1;
    }
    return 0;
}

bool FinishListModel::load(DbConnection &conn, const QString &table, QString *error)
{
    if (!IsFinishTableName(table)) {
        if (error)
            *error = QStringLiteral("Not a finish table: ") + table;
        return false;
    }
    std::vector<db::FinishTableRow> stored;
    if (!db::FinishTableStore(conn).rows(table, &stored, error))
        return false;
    std::vector<FinishRow> rows;
    rows.reserve(stored.size());
    auto nonZero = [](int v) { return v == 0 ? QString() : QString::number(v); };
    for (const db::FinishTableRow &s : stored) {
        FinishRow row;
        row[FinishColumn::Course] = nonZero(s.course);
        row[FinishColumn::RunNum] = nonZero(s.runNumber);
        row[FinishColumn::TimeStamp] = s.timeStamp;
        row[FinishColumn::Num] = s.number;
        row[FinishColumn::Class] = s.classDes;
        row[FinishColumn::Time] = s.time;
        row[FinishColumn::Penalty] = s.penalty;
        row[FinishColumn::Car] = s.car;
        row[FinishColumn::Name] = s.name;
        row[FinishColumn::RT] = s.rt;
        row[FinishColumn::SixtyFt] = s.sixtyFt;
        row[FinishColumn::Order] = QString::number(s.order);
        rows.push_back(row);
    }
    beginResetModel();
    rows_ = std::move(rows);
    firstMaybeWaiting_ = 0;
    endResetModel();
    return true;
}

} // namespace vm
