#pragma once
// The finish list of cars on course (lstFinish) as a headless table model:
// the columns of db/stores/finish/finishrecord.h, data rows numbered from 1 in the
// API (Qt rows from 0), each row mirroring one finish-table row whose
// FN_Order it keeps. A row also remembers the CT_ID of the run it stored, so
// a later change of the row rewrites exactly that run even when the car ran
// twice in one second.
//
// Rows hold typed values; the cells' texts are made and read only here
// (cell, setCell and the model's data), as the window shows them.

#include "db/stores/finish/finishrecord.h"

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

namespace vm {

class DbConnection;

// One finish-list row: the finish-table row and what only the list keeps.
struct FinishRow : db::FinishRecord {
    // The time the row last received (the hidden column Ms): Restore puts it
    // back after the time was cleared.
    RunTime heldTime;
    qint64 runId = 0;   // CT_ID of the row's run; 0 when unknown
    bool yellow = false; // HighlightGridRowYellow
    // The row holds a time whose run could not be stored (the operator was
    // told); it is kept so the time is never lost.
    bool unsaved = false;
    // The row as the finish table and its run last held it here (loaded, or
    // stored by this desk); none for a row this desk has not seen stored. A
    // write-back whose run was changed elsewhere since (a time corrected in
    // VmAdmin) is refused against it instead of undoing that change.
    std::optional<db::FinishRecord> synced;
    // The member number of the row's entrant when the car was put on the list
    // (or the list loaded): finds the entrant again when its class or number
    // was changed while the car waited.
    QString memberId;
    // The desk's own key of a row it keeps while the server is away (a car
    // put on the list, or a time taken, that the finish table does not hold
    // yet): a number of its own for each, never the time stamp. 0: none.
    qint64 keptKey = 0;

    // Waiting for a time.
    bool waiting() const { return time.isNone(); }

    // The text of one column's cell, and the value of a cell's text.
    QString cellText(int col) const;
    void setCellText(int col, const QString &text);
};

using FinishRecord = db::FinishRecord;
// The finish-table row (recording/finishtable.h) of a finish-list row.
inline const FinishRecord &FinishRecordOf(const FinishRow &row) { return row; }

// A waiting row's entrant: FinishRow::memberId from the Driver row of its
// car number and class (left empty when there is none).
void NoteRowEntrant(DbConnection &conn, FinishRow &row);

class FinishListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // True for the cells painted yellow (columns 1 on of a marked row); the
    // window paints them (this library does not link the GUI module).
    static constexpr int YellowRole = Qt::UserRole + 1;
    // True for every cell of a row whose time is not stored (FinishRow::unsaved).
    static constexpr int UnsavedRole = Qt::UserRole + 2;

    explicit FinishListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Event type 9 heads column 1 "Test".
    void setCourseHeading(const QString &heading);

    // Data rows, numbered from 1.
    int dataRowCount() const { return int(rows_.size()); }
    const FinishRow &row(int r) const { return rows_[size_t(r - 1)]; }
    // The cell's text as the window shows it, and a text put into a cell
    // (the window's editor, the timer link's cells).
    QString cell(int r, int col) const;
    void setCell(int r, int col, const QString &text);
    void setRow(int r, const FinishRow &row);
    // Changes row r in place through `change(FinishRow &)`.
    template <class Change>
    void changeRow(int r, Change &&change)
    {
        if (r < 1 || r > dataRowCount())
            return;
        change(rows_[size_t(r - 1)]);
        rowChanged(r);
    }
    int appendRow(const FinishRow &row); // the new row's number
    void setRunId(int r, qint64 id);
    void setYellow(int r);
    void clear(); // only the heading stays

    // GetNextEmptyFinishRowNum: the first waiting row from the top; -1 none.
    int nextWaitingRow() const;
    // The row holding FN_Order `order`; 0 none.
    int rowOfOrder(int order) const;

    // LoadFinishList: one row per finish-table row in FN_Order order; Course
    // and Run# blank for 0. The table name must be a finish table's. Each
    // row is in step with the table (FinishRow::synced); a waiting row knows
    // its entrant's member number.
    bool load(DbConnection &conn, const QString &table, QString *error = nullptr);

private:
    void rowChanged(int r);
    std::vector<FinishRow> rows_;
    // Every row before this index has a time: nextWaitingRow() starts here.
    mutable size_t firstMaybeWaiting_ = 0;
    QString courseHeading_ = QStringLiteral("Course");
};

} // namespace vm
