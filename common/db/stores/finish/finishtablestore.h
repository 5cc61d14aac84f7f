#pragma once
// The finish tables: the desks' persistent queue of cars on course ("Finish",
// or "Finish1".."Finish15" per course). Rows carry the orders 1, 2, 3 ...
// without gaps: a row goes in at the end or at a place (the later rows move
// down), a removed row closes its gap. Orders are taken under the Event row's
// lock (MariaDB), so two desks never give two rows one order.
//
// A table name is checked against the finish-table pattern before it reaches
// a statement; every value is bound. The store runs inside the caller's
// transaction: it opens none of its own.

#include "db/stores/finish/finishrecord.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

enum class FinishUpdate { Written, NoRow, Failed };

class FinishTableStore {
public:
    explicit FinishTableStore(DbConnection &conn) : conn_(conn) {}

    // "Finish", "Finish1".."Finish15" (any letter case).
    static bool isTableName(const QString &table);

    // How many tables exist in a row from Finish1 up (0..15).
    int countCourseTables();

    // The largest FN_Order, 0 for an empty table. With `lock`, inside a write
    // transaction, the Event row's lock makes desks on MariaDB take orders in
    // turn (a MAX() read through an index locks no row there).
    int maxOrder(const QString &table, bool lock = false, bool *ok = nullptr, QString *error = nullptr);
    // The number of rows; -1 on a failed read.
    int count(const QString &table, QString *error = nullptr);

    // Inserts one row as given: FN_TimeStamp, FN_RT, FN_60ft and FN_Time only
    // when given, FN_CourseNum only `withCourse`; empty car number, class,
    // name and car are stored as " ", name and car cut to 25 characters.
    bool insert(const QString &table, const FinishRecord &rec, bool withCourse, QString *error = nullptr);

    // Places a new row at `position` (the later rows move down) or, when
    // `position` is below 1 or past the end, at the end; rec.order is not
    // read. The order it took goes to *order, the largest order before it to
    // *maxBefore (a caller whose list held fewer rows reloads it). The one way
    // a row is added to a finish table.
    bool place(const QString &table, const FinishRecord &rec, bool withCourse, int position, int *order,
               int *maxBefore = nullptr, QString *error = nullptr);

    // Rewrites the row with that FN_Order. A row whose time, run number and
    // time stamp are blank is reset to waiting (time, time stamp, run and
    // course cleared); `dragRace` writes RT and 60-ft (null when empty).
    FinishUpdate update(const QString &table, const FinishRecord &rec, bool dragRace, QString *error = nullptr);
    // FN_Penalty of one row.
    bool setPenalty(const QString &table, int order, const QString &penalty, QString *error = nullptr);
    // The row's time, time stamp and run number cleared (the row waits again).
    bool clearTime(const QString &table, int order, QString *error = nullptr);
    // One column of a row: FN_<field>, when the table has that column.
    bool setField(const QString &table, const QString &field, int order, const QString &value);

    // Removes the row with that order and closes the gap, under the order
    // lock. *removed: rows deleted (0 when another desk removed it first:
    // then nothing moves).
    bool removeAndCloseGap(const QString &table, int order, int *removed, QString *error = nullptr);
    // The same, only when the row with that order still holds that car
    // number and class.
    bool removeCarAndCloseGap(const QString &table, int order, const QString &number, const QString &classDes,
                              int *removed, QString *error = nullptr);

    // Rows in FN_Order order with an order above `afterOrder`.
    bool rows(const QString &table, std::vector<FinishTableRow> *out, QString *error = nullptr, int afterOrder = 0);

    // Every row deleted (the heat change).
    bool clear(const QString &table, QString *error = nullptr);

private:
    bool removeRow(const QString &table, int order, const QString *number, const QString *classDes, int *removed,
                   QString *error);
    DbConnection &conn_;
};

} // namespace vm::db
