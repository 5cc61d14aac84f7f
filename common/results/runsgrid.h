#pragma once
// The runs list of an entrant as the time-editing windows show it: a
// headless table model, one row per run, and the helpers that read a row's
// time, status, cones and display text.
//
// Course layout (one list per course): ID, O, TIME, PENALTY, CORRECTED,
// TIMESTAMP. Multi-test layout (Motorkhana, all tests in one list): ID, O,
// TIME, PENALTY, CORRECTED, TEST, TIMESTAMP. Rows are 0-based here; the
// header is the model's header, not a row.

#include "results/scoringrules.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace vm {

class RunsGridModel : public QAbstractTableModel {
public:
    enum class Layout { Course, MultiTest };
    enum Column { ColId = 0, ColOrder = 1, ColTime = 2, ColPenalty = 3, ColCorrected = 4 };

    explicit RunsGridModel(Layout layout = Layout::Course, QObject *parent = nullptr);

    Layout layout() const { return layout_; }
    int testColumn() const { return layout_ == Layout::MultiTest ? 5 : -1; }
    int stampColumn() const { return layout_ == Layout::MultiTest ? 6 : 5; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Plain access for the scoring code.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    int runCount() const { return int(rows_.size()); }
    // Appends an empty row and returns its index.
    int appendRow();
    void insertRunRow(int at);
    void removeRunRow(int row);
    void clearRuns();
    QStringList headers() const;

    // The row just edited or added; -1 none.
    int currentRow() const { return current_; }
    void setCurrentRow(int row) { current_ = row; }

    // The stored runs this list was loaded with, and those its saves stored
    // since. Once a list is loaded from the event, a save refuses when the
    // entrant holds a run outside this set (another PC stored it after the
    // load) or a listed run is gone, so an edit never removes or overwrites a
    // run it was not shown. A list never loaded tracks nothing.
    bool tracksStoredRuns() const { return tracks_; }
    const QSet<qint64> &storedRuns() const { return known_; }
    void setStoredRuns(const QSet<qint64> &ids)
    {
        known_ = ids;
        tracks_ = true;
    }
    void noteStoredRun(qint64 id) { known_.insert(id); }
    void forgetStoredRun(qint64 id)
    {
        known_.remove(id);
        shown_.remove(id);
    }

    // The value cells of a row (TIME, PENALTY and, multi-test, TEST), and
    // those each stored run was last shown with (loaded or saved). A save
    // writes only the rows whose value cells differ from what their run was
    // shown with; a run changed elsewhere since is never written over.
    QStringList valueCells(int row) const;
    void setValueCells(int row, const QStringList &cells);
    // Empty when the run was never shown by this list.
    QStringList shownValues(qint64 id) const { return shown_.value(id); }
    void setShownValues(qint64 id, const QStringList &cells) { shown_.insert(id, cells); }

private:
    Layout layout_;
    std::vector<QStringList> rows_;
    int current_ = -1;
    QSet<qint64> known_;
    QHash<qint64, QStringList> shown_;
    bool tracks_ = false;
};

// The value cells (RunsGridModel::valueCells) a stored run is shown with:
// its raw time, its penalty (course layout: cones or status word; multi-test:
// cones, the stored penalty code of a clean run, else the status word) and,
// in the multi-test layout, its test.
QStringList StoredRunValueCells(const ScoringRules &rules, RunsGridModel::Layout layout, const db::RunRecord &run);
// The same cells for the run a save stores from a row (so "45.5" typed and
// "45.500" loaded are one value).
QStringList RowRunValueCells(const ScoringRules &rules, const RunsGridModel &grid, int row);

// Raw time of a row: the number in its TIME cell; 0 for an empty cell.
double GetRunRawTime(const RunsGridModel &grid, int row);
// Status from the PENALTY cell: "DNF" 2, "DSQ" 3, "RL" or "RRN" 4, "DNS" 8,
// anything else 1.
int GetRunStatus(const RunsGridModel &grid, int row);
// Cone field of a clean row: "+c+g" gives c + 100 x g when gates are counted,
// "+c" or a number the cones; 0 for any other status. A penalty of more than
// three parts shows "Error parsing Cone Penalty (GetCones)" and gives 0.
int GetCones(const ScoringRules &rules, const RunsGridModel &grid, int row);
// The row's display text (CORRECTED): status word, or the corrected time
// "###0.000" with its cone suffix (cones first; "+n" in Motorkhana events).
QString FormatRunTime(const ScoringRules &rules, const RunsGridModel &grid, int row);
// Status word of a stored run by CT_ID: "DNF", "DSQ", "RL"/"RRN", "DNS" or "".
QString GetCombTimesStatusText(DbConnection &conn, const ScoringRules &rules, qint64 ctId);

// Penalty cell of a stored run: empty for a clean run without cones, the
// status word for any other status, "+c+g" or "+n" for cones.
QString PenaltyCellText(const ScoringRules &rules, int coneField, int status);
// TIME cell: "###.000", or "0" for no time.
QString RawTimeCellText(double time);

// Fills the course lists (grids[k] is course k; grids[0] is not used) with
// the entrant's stored runs, found by class and car number. Runs without a
// course go to course 1. False when the class or car number is empty or a
// run's course has no list.
bool FillRunsGrid(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                  const QString &carNumber, const std::vector<RunsGridModel *> &grids, bool load);

} // namespace vm
