#include "finishlist.h"

#include "carentry.h"
#include "finishtable.h"

#include "core/numformat.h"


#include <algorithm>

namespace vm {

QString FinishRow::cellText(int col) const
{
    using namespace FinishColumn;
    switch (col) {
    case Ms: return heldTime.hasTime() ? QString::number(heldTime.ms()) : QString();
    case Course: return FinishWholeText(course);
    case RunNum: return FinishWholeText(runNumber);
    case TimeStamp: return timeStamp;
    case Num: return number;
    case Class: return classDes;
    case Time: return FinishTimeText(time);
    case Penalty: return penalty;
    case Car: return car;
    case Name: return name;
    case RT: return rt.text();
    case SixtyFt: return sixtyFt.text();
    case Order: return order != 0 ? QString::number(order) : QString();
    default: return QString();
    }
}

void FinishRow::setCellText(int col, const QString &text)
{
    using namespace FinishColumn;
    switch (col) {
    case Ms: {
        // Whole milliseconds, as the column is written.
        const QString t = text.trimmed();
        heldTime = t.isEmpty() || Val(t) == 0 ? RunTime() : RunTime::fromMs(qRound64(Val(t)));
        break;
    }
    case Course: course = FinishWholeOfText(text); break;
    case RunNum: runNumber = FinishWholeOfText(text); break;
    case TimeStamp: timeStamp = text; break;
    case Num: number = text; break;
    case Class: classDes = text; break;
    case Time: time = FinishTimeOfText(text); break;
    case Penalty: penalty = text; break;
    case Car: car = text; break;
    case Name: name = text; break;
    case RT: rt = TreeTime::fromText(text); break;
    case SixtyFt: sixtyFt = TreeTime::fromText(text); break;
    case Order: order = FinishWholeOfText(text).value_or(0); break;
    default: break;
    }
}

void NoteRowEntrant(DbConnection &conn, FinishRow &row)
{
    if (!row.waiting() || row.number.trimmed().isEmpty() || row.classDes.trimmed().isEmpty())
        return;
    bool ok = false;
    bool found = false;
    const QString member = GetDriverMemberNo(conn, row.number, row.classDes, &ok, &found);
    if (ok && found)
        row.memberId = member;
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
        return r.cellText(index.column());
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
    if (section == FinishColumn::Course)
        return courseHeading_;
    if (section < 0 || section >= FinishColumn::Count)
        return QString();
    return QString::fromLatin1(FinishColumn::kColumns[section].heading);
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
    return rows_[size_t(r - 1)].cellText(col);
}

void FinishListModel::setCell(int r, int col, const QString &text)
{
    if (r < 1 || r > dataRowCount() || col < 0 || col >= FinishColumn::Count)
        return;
    rows_[size_t(r - 1)].setCellText(col, text);
    firstMaybeWaiting_ = std::min(firstMaybeWaiting_, size_t(r - 1));
    Q_EMIT dataChanged(index(r - 1, col), index(r - 1, col));
}

void FinishListModel::setRow(int r, const FinishRow &row)
{
    if (r < 1 || r > dataRowCount())
        return;
    rows_[size_t(r - 1)] = row;
    rowChanged(r);
}

void FinishListModel::rowChanged(int r)
{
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
        if (rows_[i].order == order)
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
    for (const db::FinishTableRow &s : stored) {
        FinishRow row;
        static_cast<db::FinishRecord &>(row) = s;
        row.synced = s;
        NoteRowEntrant(conn, row);
        rows.push_back(row);
    }
    beginResetModel();
    rows_ = std::move(rows);
    firstMaybeWaiting_ = 0;
    endResetModel();
    return true;
}

} // namespace vm

#include "moc_finishlist.cpp"
