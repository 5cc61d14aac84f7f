#include "points/seasontable.h"

#include "core/numformat.h"
#include "db/stores/readmodels/seasonpointsstore.h"

#include <algorithm>
#include <cmath>

namespace vm::seasonpoints {

SeasonEntry ReadDriverRecord(const db::SeasonEntrant &d, bool trimmed)
{
    SeasonEntry e;
    e.classDes = trimmed ? d.classDes.trimmed() : d.classDes;
    e.indexClass = d.indexClass;
    e.name = d.firstName.trimmed() + QLatin1Char(' ') + d.lastName.trimmed();
    e.memberId = d.memberId;
    e.carYear = d.carYear;
    e.carMake = d.carMake;
    e.carModel = d.carModel;
    e.classPosition = d.classOrder;
    e.pointsText = !d.firstRunTotal || *d.firstRunTotal > 9999 ? QStringLiteral("0") : d.pointsText;
    return e;
}

QString PointsCellText(double value)
{
    return FormatNumber(value, QStringLiteral("##00.000"));
}

bool IsIndexFiledClass(const QString &designation)
{
    const QString d = designation.trimmed();
    return d == QLatin1String("B1") || d == QLatin1String("B2");
}

bool IsIndexMatchedClass(const QString &designation)
{
    const QString d = designation.trimmed();
    return d == QLatin1String("L1") || d == QLatin1String("L2") || d == QLatin1String("P1") || d == QLatin1String("M1");
}

QString SeasonRow::cell(int column) const
{
    switch (column) {
    case 0: return arrPos;
    case 1: return total;
    case 2: return classCell;
    case 3: return classIdx;
    case 4: return name;
    case 5: return memberId;
    case 6: return carYear;
    case 7: return carMake;
    case 8: return carModel;
    default: {
        const int e = column - kFirstEventColumn;
        return e >= 0 && e < events.size() ? events[e] : QString();
    }
    }
}

QStringList SeasonTable::fixedHeadings()
{
    return {QStringLiteral("ArrPos"), QStringLiteral("Total Points"), QStringLiteral("Class"),
            QStringLiteral("Class Idx"), QStringLiteral("Name"), QStringLiteral("Member #"),
            QStringLiteral("Year"), QStringLiteral("Make"), QStringLiteral("Model")};
}

void SeasonTable::reset(int eventCount)
{
    eventCount_ = eventCount;
    rows_.clear();
    rowsOfClass_.clear();
    headings_ = QStringList();
    for (int i = 0; i < eventCount; ++i)
        headings_ << QString();
}

void SeasonTable::index(int row)
{
    rowsOfClass_[rows_[size_t(row)].classCell.trimmed()].push_back(row);
}

void SeasonTable::AddSeasonRow(const SeasonEntry &e, int event)
{
    SeasonRow r;
    r.arrPos = QString::number(1000 - e.classPosition);
    const bool filed = IsIndexFiledClass(e.classDes);
    r.classCell = filed ? e.indexClass : e.classDes;
    r.classIdx = filed ? e.classDes : e.indexClass;
    r.name = e.name;
    r.memberId = e.memberId;
    r.carYear = e.carYear;
    r.carMake = e.carMake;
    r.carModel = e.carModel;
    for (int i = 0; i < eventCount_; ++i)
        r.events << QString();
    if (event >= 0 && event < eventCount_)
        r.events[event] = e.pointsText.isEmpty() ? QString() : PointsCellText(Val(e.pointsText));
    rows_.push_back(std::move(r));
    index(int(rows_.size()) - 1);
}

bool SeasonTable::samePerson(const SeasonRow &row, const SeasonEntry &e, bool matchByMember) const
{
    if (matchByMember) {
        const QString member = e.memberId.trimmed();
        if (member.isEmpty())
            return false; // no number: nobody to match
        if (row.memberId.trimmed() != member)
            return false;
    } else if (row.name.trimmed().compare(e.name.trimmed(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    return !IsIndexMatchedClass(e.classDes) || row.classIdx.trimmed() == e.indexClass.trimmed();
}

void SeasonTable::MergeClassPoints(const SeasonEntry &e, int event, bool matchByMember)
{
    const QString cls = e.classDes.trimmed();
    if (cls.isEmpty())
        return;
    for (int r : rowsOfClass_.value(cls)) {
        SeasonRow &row = rows_[size_t(r)];
        if (samePerson(row, e, matchByMember)) {
            row.events[event] = e.pointsText;
            return;
        }
    }
    AddSeasonRow(e, event);
}

void SeasonTable::MergeZdxPoints(const SeasonEntry &e, int event, bool matchByMember)
{
    if (e.classDes.trimmed().isEmpty())
        return;
    for (SeasonRow &row : rows_) {
        if (samePerson(row, e, matchByMember)) {
            row.events[event] = IsIndexMatchedClass(e.classDes) || e.pointsText.isEmpty()
                                    ? e.pointsText
                                    : PointsCellText(Val(e.pointsText));
            return;
        }
    }
    AddSeasonRow(e, event);
}

void SeasonTable::applyMinimumEvents(int minimum)
{
    std::vector<SeasonRow> kept;
    kept.reserve(rows_.size());
    for (SeasonRow &row : rows_) {
        int attended = 0;
        for (const QString &c : row.events)
            if (!c.trimmed().isEmpty())
                ++attended;
        if (attended >= minimum)
            kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    rowsOfClass_.clear();
    for (int r = 0; r < int(rows_.size()); ++r)
        index(r);
}

bool SeasonTable::computeTotals(int bestN)
{
    bool whole = true;
    for (SeasonRow &row : rows_) {
        if (row.name.trimmed().isEmpty())
            continue;
        std::vector<double> values;
        values.reserve(size_t(row.events.size()));
        for (const QString &c : row.events) {
            const double v = Val(c);
            if (v != std::floor(v))
                whole = false;
            values.push_back(v);
        }
        if (bestN > 0 && bestN < int(values.size())) {
            std::sort(values.begin(), values.end(), std::greater<double>());
            values.resize(size_t(bestN));
        }
        double total = 0;
        for (double v : values)
            total += v;
        row.total = PointsCellText(total);
    }
    return whole;
}

void SeasonTable::sort(SeasonMode mode)
{
    std::stable_sort(rows_.begin(), rows_.end(), [mode](const SeasonRow &a, const SeasonRow &b) {
        if (mode == SeasonMode::Class) {
            const double ka = Val(a.arrPos), kb = Val(b.arrPos);
            if (ka != kb)
                return ka > kb;
        }
        return Val(a.total) > Val(b.total);
    });
    rowsOfClass_.clear();
    for (int r = 0; r < int(rows_.size()); ++r)
        index(r);
}

int SeasonTable::personRowCount() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const SeasonRow &r) { return !r.name.trimmed().isEmpty(); }));
}

void SeasonTableModel::setTable(const SeasonTable *table)
{
    beginResetModel();
    table_ = table;
    cells_.clear();
    minRows_ = minColumns_ = 0;
    endResetModel();
}

void SeasonTableModel::SetPointsCell(QChar columnLetter, int row, const QString &value)
{
    const int column = columnLetter.unicode() - 'A';
    if (column < 0 || row < 1)
        return;
    beginResetModel();
    cells_[{row - 1, column}] = value;
    minRows_ = std::max(minRows_, row);
    minColumns_ = std::max(minColumns_, column + 1);
    endResetModel();
}

int SeasonTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const int rows = table_ ? int(table_->rows().size()) : 0;
    return std::max(rows, minRows_);
}

int SeasonTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const int columns = table_ ? kFirstEventColumn + table_->eventCount() : 0;
    return std::max(columns, minColumns_);
}

QVariant SeasonTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    const auto written = cells_.constFind({index.row(), index.column()});
    if (written != cells_.constEnd())
        return *written;
    if (!table_ || size_t(index.row()) >= table_->rows().size())
        return QVariant();
    return table_->rows()[size_t(index.row())].cell(index.column());
}

QVariant SeasonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!table_ || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < kFirstEventColumn)
        return SeasonTable::fixedHeadings().value(section);
    return table_->eventHeadings().value(section - kFirstEventColumn);
}

} // namespace vm::seasonpoints
