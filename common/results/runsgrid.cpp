#include "results/runsgrid.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"


namespace vm {

RunsGridModel::RunsGridModel(Layout layout, QObject *parent)
    : QAbstractTableModel(parent), layout_(layout)
{
}

QStringList RunsGridModel::headers() const
{
    if (layout_ == Layout::MultiTest)
        return {QStringLiteral("ID"), QStringLiteral("O"), QStringLiteral("TIME"), QStringLiteral("PENALTY"),
                QStringLiteral("CORRECTED"), QStringLiteral("TEST"), QStringLiteral("TIMESTAMP")};
    return {QStringLiteral("ID"), QStringLiteral("O"), QStringLiteral("TIME"), QStringLiteral("PENALTY"),
            QStringLiteral("CORRECTED"), QStringLiteral("TIMESTAMP")};
}

int RunsGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int RunsGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(headers().size()); }

QVariant RunsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return cell(index.row(), index.column());
}

bool RunsGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.row(), index.column(), value.toString());
    current_ = index.row();
    return true;
}

QVariant RunsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    const QStringList h = headers();
    return section >= 0 && section < h.size() ? QVariant(h.at(section)) : QVariant();
}

Qt::ItemFlags RunsGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColTime || index.column() == ColPenalty)
        f |= Qt::ItemIsEditable;
    return f;
}

QString RunsGridModel::cell(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= rows_[size_t(row)].size())
        return QString();
    return rows_[size_t(row)].at(column);
}

void RunsGridModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columnCount())
        return;
    rows_[size_t(row)][column] = text;
    const QModelIndex i = this->index(row, column);
    Q_EMIT dataChanged(i, i);
}

int RunsGridModel::appendRow()
{
    insertRunRow(int(rows_.size()));
    return int(rows_.size()) - 1;
}

void RunsGridModel::insertRunRow(int at)
{
    at = qBound(0, at, int(rows_.size()));
    beginInsertRows(QModelIndex(), at, at);
    QStringList empty;
    for (int c = 0; c < columnCount(); ++c)
        empty << QString();
    rows_.insert(rows_.begin() + at, empty);
    endInsertRows();
    current_ = at;
}

void RunsGridModel::removeRunRow(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
}

void RunsGridModel::clearRuns()
{
    beginResetModel();
    rows_.clear();
    current_ = -1;
    endResetModel();
}

QStringList RunsGridModel::valueCells(int row) const
{
    QStringList cells{cell(row, ColTime), cell(row, ColPenalty)};
    if (layout_ == Layout::MultiTest)
        cells << cell(row, testColumn());
    return cells;
}

void RunsGridModel::setValueCells(int row, const QStringList &cells)
{
    setCell(row, ColTime, cells.value(0));
    setCell(row, ColPenalty, cells.value(1));
    if (layout_ == Layout::MultiTest)
        setCell(row, testColumn(), cells.value(2));
}

// ---------------------------------------------------------------- helpers

double GetRunRawTime(const RunsGridModel &grid, int row)
{
    const QString t = grid.cell(row, RunsGridModel::ColTime);
    return t.trimmed().isEmpty() ? 0.0 : Val(t);
}

int GetRunStatus(const RunsGridModel &grid, int row)
{
    const QString p = grid.cell(row, RunsGridModel::ColPenalty);
    if (p == QLatin1String("DNF"))
        return StatDnf;
    if (p == QLatin1String("DSQ"))
        return StatDsq;
    if (p == QLatin1String("RL") || p == QLatin1String("RRN"))
        return StatRerun;
    if (p == QLatin1String("DNS"))
        return StatDns;
    return StatClean;
}

int GetCones(const ScoringRules &rules, const RunsGridModel &grid, int row)
{
    if (GetRunStatus(grid, row) != StatClean)
        return 0;
    const QString p = grid.cell(row, RunsGridModel::ColPenalty);
    if (!rules.gatesCounted())
        return int(ValWhole(p));
    if (p.isEmpty())
        return 0;
    if (!p.contains(QLatin1Char('+')))
        return int(ValWhole(p));
    const QStringList parts = p.split(QLatin1Char('+'));
    if (parts.size() > 3) {
        showMessage(QStringLiteral("Error parsing Cone Penalty (GetCones)"));
        return 0;
    }
    if (parts.size() == 3)
        return int(ValWhole(parts.at(1))) + 100 * int(ValWhole(parts.at(2)));
    return int(ValWhole(parts.at(0).isEmpty() ? parts.at(1) : parts.at(0)));
}

QString FormatRunTime(const ScoringRules &rules, const RunsGridModel &grid, int row)
{
    const int status = GetRunStatus(grid, row);
    const double raw = GetRunRawTime(grid, row);
    const int cones = GetCones(rules, grid, row);
    QString text;
    switch (status) {
    case StatDnf:
        // A DNF keeps its time only as a display (penalties of the row's
        // cell are not counted: a status row has no cones).
        text = rules.showDnfTimes ? FormatTimeEdit(raw) + QStringLiteral("+DNF") : QStringLiteral("DNF");
        break;
    case StatDsq:
        text = QStringLiteral("DSQ");
        break;
    case StatRerun:
        text = rules.family == 1 ? QStringLiteral("RL") : QStringLiteral("RRN");
        break;
    case StatDns:
        text = QStringLiteral("DNS");
        break;
    default:
        text = FormatTimeEdit(FromMs(PenalisedTimeMs(rules, raw, cones)));
        break;
    }
    if (cones > 0)
        text += ConeSuffix(rules, cones, rules.family == 9 ? SuffixForm::Plus : SuffixForm::ConesFirst);
    return text;
}

QString GetCombTimesStatusText(DbConnection &conn, const ScoringRules &rules, qint64 ctId)
{
    const std::optional<int> status = db::RunStore(conn).status(ctId);
    if (!status)
        return QString();
    return StatusWord(rules, *status);
}

QString PenaltyCellText(const ScoringRules &rules, int coneField, int status)
{
    // A run that is not clean shows its status word even when cones were
    // stored with it: the window reads the status back from this cell.
    if (status != StatClean && (status & 15) != StatClean)
        return StatusWord(rules, status);
    if (coneField <= 0)
        return QString();
    if (coneField > 99 && rules.gatesCounted())
        return QStringLiteral("+%1+%2").arg(coneField % 100).arg(coneField / 100);
    return QLatin1Char('+') + QString::number(coneField);
}

QString RawTimeCellText(double time)
{
    if (time == 0)
        return QStringLiteral("0");
    return FormatNumber(time, QStringLiteral("###.000"));
}

namespace {

QStringList valueCells(const ScoringRules &rules, RunsGridModel::Layout layout, double time, int cone, int status,
                       const QString &code, int test)
{
    if (layout == RunsGridModel::Layout::Course)
        return {RawTimeCellText(time), PenaltyCellText(rules, cone, status)};
    QString penalty;
    if (cone > 0) {
        penalty = rules.showMissedGates && cone > 99 ? QStringLiteral("+%1+%2").arg(cone % 100).arg(cone / 100)
                                                     : QLatin1Char('+') + QString::number(cone);
    } else if (status == StatClean) {
        penalty = code;
    } else {
        penalty = StatusWord(rules, status);
    }
    return {RawTimeCellText(time), penalty, QString::number(test)};
}

} // namespace

QStringList StoredRunValueCells(const ScoringRules &rules, RunsGridModel::Layout layout, const RunRecord &run)
{
    return valueCells(rules, layout, run.time, run.cone, run.status, run.penalty, run.effectiveCourse());
}

QStringList RowRunValueCells(const ScoringRules &rules, const RunsGridModel &grid, int row)
{
    return valueCells(rules, grid.layout(), GetRunRawTime(grid, row), GetCones(rules, grid, row),
                      GetRunStatus(grid, row), grid.cell(row, RunsGridModel::ColPenalty),
                      grid.layout() == RunsGridModel::Layout::MultiTest ? grid.cell(row, grid.testColumn()).toInt() : 0);
}

bool FillRunsGrid(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                  const QString &carNumber, const std::vector<RunsGridModel *> &grids, bool load)
{
    for (size_t k = 1; k < grids.size() && k <= 2; ++k) {
        if (grids[k])
            grids[k]->clearRuns();
    }
    if (classDes.trimmed().isEmpty() || carNumber.trimmed().isEmpty())
        return false;
    if (!load)
        return true;
    std::vector<RunRecord> runs;
    if (!db::RunStore(conn).entrantRunsForGrid(classDes, carNumber, rules.family == 6, &runs))
        return false;
    std::vector<QSet<qint64>> loaded(grids.size());
    for (const RunRecord &run : runs) {
        const int course = run.effectiveCourse();
        if (course >= int(grids.size()) || !grids[size_t(course)])
            return false;
        loaded[size_t(course)].insert(run.id);
        RunsGridModel &g = *grids[size_t(course)];
        const int row = g.appendRow();
        const int status = run.status;
        if ((status & 15) == StatPlaceholder)
            continue;
        g.setCell(row, RunsGridModel::ColId, QString::number(run.id));
        g.setCell(row, RunsGridModel::ColOrder, run.orderNull ? QString() : QString::number(run.order));
        const QStringList values = StoredRunValueCells(rules, RunsGridModel::Layout::Course, run);
        g.setValueCells(row, values);
        g.setShownValues(run.id, values);
        g.setCell(row, g.stampColumn(), run.timeStamp);
        g.setCell(row, RunsGridModel::ColCorrected, FormatRunTime(rules, g, row));
    }
    for (size_t k = 1; k < grids.size(); ++k) {
        if (grids[k]) {
            grids[k]->setCurrentRow(-1);
            grids[k]->setStoredRuns(loaded[k]);
        }
    }
    return true;
}

} // namespace vm
