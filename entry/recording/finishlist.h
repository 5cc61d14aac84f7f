#pragma once
// The finish list of cars on course (lstFinish) as a headless table model:
// 13 columns, data rows numbered from 1 in the API (Qt rows from 0), each row
// mirroring one finish-table row whose FN_Order is kept in the hidden column
// 12. A row also remembers the CT_ID of the run it stored, so a later change
// of the row rewrites exactly that run even when the car ran twice in one
// second.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

namespace vm {

class DbConnection;

namespace FinishColumn {
inline constexpr int Ms = 0, Course = 1, RunNum = 2, TimeStamp = 3, Num = 4, Class = 5, Time = 6,
                     Penalty = 7, Car = 8, Name = 9, RT = 10, SixtyFt = 11, Order = 12;
inline constexpr int Count = 13;
}

struct FinishRow {
    std::array<QString, FinishColumn::Count> cells;
    qint64 runId = 0;   // CT_ID of the row's run; 0 when unknown
    bool yellow = false; // HighlightGridRowYellow
    // The row holds a time whose run could not be stored (the operator was
    // told); it is kept so the time is never lost.
    bool unsaved = false;

    const QString &operator[](int col) const { return cells[size_t(col)]; }
    QString &operator[](int col) { return cells[size_t(col)]; }
    int order() const { return cells[FinishColumn::Order].toInt(); }
    // Waiting for a time: the Time cell is blank after trimming.
    bool waiting() const { return cells[FinishColumn::Time].trimmed().isEmpty(); }
};

namespace db {
struct FinishRecord;
}
using FinishRecord = db::FinishRecord;
// The finish-table row (recording/finishtable.h) of a finish-list row.
FinishRecord FinishRecordOf(const FinishRow &row);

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
    QString cell(int r, int col) const;
    void setCell(int r, int col, const QString &text);
    void setRow(int r, const FinishRow &row);
    int appendRow(const FinishRow &row); // the new row's number
    void setRunId(int r, qint64 id);
    void setYellow(int r);
    void clear(); // only the heading stays

    // GetNextEmptyFinishRowNum: the first waiting row from the top; -1 none.
    int nextWaitingRow() const;
    // The row holding FN_Order `order`; 0 none.
    int rowOfOrder(int order) const;

    // LoadFinishList: one row per finish-table row in FN_Order order; Course
    // and Run# blank for 0. The table name must be a finish table's.
    bool load(DbConnection &conn, const QString &table, QString *error = nullptr);

private:
    std::vector<FinishRow> rows_;
    // Every row before this index has a time: nextWaitingRow() starts here.
    mutable size_t firstMaybeWaiting_ = 0;
    QString courseHeading_ = QStringLiteral("Course");
};

} // namespace vm
