#pragma once
// The finish table: the desk's persistent queue of cars on course ("Finish",
// or "Finish1".."Finish15" per course in multi-course events). Every value is
// bound; table names are built here and checked against the finish-table
// pattern before they reach a statement.

#include "db/stores/finish/finishtablestore.h"

#include <QString>

namespace vm {

class DbConnection;
struct DeskEvent;

// "Finish", "Finish1".."Finish15".
bool IsFinishTableName(const QString &table);

// GetFinishTableName: "Finish", or in event type 9 "Finish" + the course
// selector's number (1 when below 1).
QString GetFinishTableName(const DeskEvent &ev, int courseSelector);

// CountCourseFinishTables: how many tables exist in a row from Finish1 up.
int CountCourseFinishTables(DbConnection &conn);

// GetMaxFinishTableOrder: the largest FN_Order, 0 for an empty table. Inside
// a write transaction `lock` makes desks on MariaDB take orders in turn (the
// Event row's lock), so two desks never take the same order.
int GetMaxFinishTableOrder(DbConnection &conn, const QString &table, bool lock = false, bool *ok = nullptr,
                           QString *error = nullptr);

// One finish-table row as the desk writes it (cells of a finish-list row).
using FinishRecord = db::FinishRecord;
using FinishUpdate = db::FinishUpdate;

// The finish record of a car put on the list to wait for its time: the car's
// number, class, name and car text, FN_RunNum 0, and no time stamp, time,
// penalty, RT or 60-ft (those stay null until the car is timed). Every way
// a car is put on the list stores this record (db::FinishTableStore::place).
FinishRecord WaitingFinishRecord(const QString &number, const QString &classDes, const QString &name,
                                 const QString &car);

// AddFinishRecord: inserts one row (time stamp, RT, 60-ft and time only when
// given; the course in event type 9).
bool AddFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table, const FinishRecord &rec,
                     QString *error = nullptr);

// The table part of UpdateFinishRecord: rewrites the row with that FN_Order.
// The run of the row is written by the caller.
FinishUpdate WriteFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table,
                               const FinishRecord &rec, QString *error = nullptr);

// FN_Penalty of one row (the FELLMARK figure).
bool SetFinishPenalty(DbConnection &conn, const QString &table, int order, const QString &penalty,
                      QString *error = nullptr);

} // namespace vm
