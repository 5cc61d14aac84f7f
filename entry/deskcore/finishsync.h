#pragma once
// Multi-desk finish list sync: desks that share one finish table each append
// to their own list the rows that another desk added. Rows are matched by
// FN_Order: every table row whose order lies beyond the list's last order is
// appended, in order, with all its cells (course, penalty, RT and 60-ft
// included, so a later write-back of that row keeps them).

#include <QString>

namespace vm {

class DbConnection;
class FinishListModel;

class FinishListSync {
public:
    FinishListSync(DbConnection &conn, FinishListModel &list);

    // The step of the main tick: counts the table's rows and, when the count
    // differs from the one last seen (FinishTableRecs), appends the rows the
    // list lacks. True when the count changed (the window then scrolls to
    // the last row). False also on a database error (lastError()).
    bool tick(const QString &table);

    // SyncFinishListFromTable: the number of rows appended; -1 on an error.
    int appendNewRows(const QString &table);

    int lastSeenCount() const { return finishTableRecs_; }
    const QString &lastError() const { return lastError_; }

    // The Num cell of a synced row: "?" for an empty or "?" number; a number
    // of digits only without its leading zeros; any other text as stored.
    static QString carNumberCell(const QString &stored);

private:
    DbConnection &conn_;
    FinishListModel &list_;
    int finishTableRecs_ = 0;
    QString lastError_;
};

} // namespace vm
