// What every store shares: the failure of a statement handed to the caller,
// and the readers that turn a stored value into text or a number. Each
// reader is written once here; the stores pick the one whose treatment of a
// null, a blank text or a fraction they need.
#pragma once

#include "db/sqlexecutor.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QSqlRecord;

namespace vm::db {

// True when the statement failed; its error text then goes to *error (when
// given).
bool Failed(const SqlResult &r, QString *error);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Runs a SELECT and hands each row to `visit` as the row function `RowOf`
// takes it: in place as a const SqlRowRef & (as the engine hands it over,
// no record built) when it can, else as a const QSqlRecord &. False when
// the statement fails (its error then goes to *error), which may come after
// rows were handed over: the readers below fill their output only once the
// statement has succeeded. A row taken in place is handed over while its
// statement is still being stepped: its function runs no statement of its
// own (read what it needs first, or take the record form).
template <typename RowOf, typename Visit>
bool VisitRows(DbConnection &conn, const QString &sql, const QVariantList &binds, QString *error, Visit visit)
{
    if constexpr (std::is_invocable_v<RowOf &, const SqlRowRef &>) {
        return !Failed(ExecuteSqlRowsTyped(conn, sql, binds, [&](const SqlRowRef &row) { visit(row); }), error);
    } else {
        const SqlResult r = ExecuteSql(conn, sql, binds);
        if (Failed(r, error))
            return false;
        for (const auto &row : r.rows)
            visit(row);
        return true;
    }
}

// Runs a SELECT and turns each row into a T through `rowOf` (a function of a
// const QSqlRecord &, or of a const SqlRowRef &: the row as the engine hands
// it over, read in place without building a record of it), in the order the
// statement gives. `Rows` is a std::vector or a QList (QVector, QStringList).
// A `rowOf` that gives a std::optional of the element leaves out the rows it
// gives no value for. *out is replaced when the statement succeeds and left
// as it was when it fails (the statement's error then goes to *error).
template <typename Rows, typename RowOf>
bool ReadRows(DbConnection &conn, const QString &sql, const QVariantList &binds, Rows *out, QString *error,
              RowOf rowOf)
{
    Rows rows;
    const bool read = VisitRows<RowOf>(conn, sql, binds, error, [&](const auto &row) {
        using Given = decltype(rowOf(row));
        if constexpr (IsOptional<Given>::value && !std::is_same_v<Given, typename Rows::value_type>) {
            if (auto value = rowOf(row))
                rows.push_back(std::move(*value));
        } else {
            rows.push_back(rowOf(row));
        }
    });
    if (read)
        *out = std::move(rows);
    return read;
}

// Runs a SELECT and turns its first row into *out through `rowOf` (as
// ReadRows: a function of the record or of the row in place); *out is empty
// when there is no row. A `rowOf` that gives a std::optional passes over the
// rows it gives no value for: *out is the first value given. *out is left as
// it was when the statement fails.
template <typename T, typename RowOf>
bool ReadRow(DbConnection &conn, const QString &sql, const QVariantList &binds, std::optional<T> *out, QString *error,
             RowOf rowOf)
{
    std::optional<T> first;
    const bool read = VisitRows<RowOf>(conn, sql, binds, error, [&](const auto &row) {
        if (!first)
            first = rowOf(row);
    });
    if (read)
        *out = std::move(first);
    return read;
}

// Which row of a key a map read by ReadMap keeps.
enum class RepeatedKey { FirstCounts, LastCounts };

// Runs a SELECT and files each row in *out (a QHash, QMap or std::map) under
// a key: `entryOf` (a function of the record or of the row in place, as
// ReadRows) gives the key and the value as a std::pair. A key that comes
// again keeps its first or its last row's value, as `repeated` says. *out is
// replaced when the statement succeeds and left as it was when it fails.
template <typename Map, typename EntryOf>
bool ReadMap(DbConnection &conn, const QString &sql, const QVariantList &binds, Map *out, QString *error,
             RepeatedKey repeated, EntryOf entryOf)
{
    Map map;
    const bool read = VisitRows<EntryOf>(conn, sql, binds, error, [&](const auto &row) {
        auto entry = entryOf(row);
        if (repeated == RepeatedKey::LastCounts || !map.contains(entry.first))
            map[std::move(entry.first)] = std::move(entry.second);
    });
    if (read)
        *out = std::move(map);
    return read;
}

// The text of a value; a null value reads as a null text.
QString TextOf(const QVariant &v);
// The text of a record's column; a null value or a column that is not there
// (a negative index) reads as a null text.
QString TextAt(const QSqlRecord &r, int i);
// A record's column as a double, absent when null or not there.
std::optional<double> RealAt(const QSqlRecord &r, int i);
// As RealAt, rounded to a whole number.
std::optional<int> RoundedRealAt(const QSqlRecord &r, int i);

// True for a value held as a number (never blank).
bool IsNumeric(const QVariant &v);
// True for a null value or a text of blanks only.
bool IsBlank(const QVariant &v);

// The number of a value: null reads as 0, a text reads as its leading number.
double NumberOf(const QVariant &v);
// As NumberOf, but absent when null or a blank text.
std::optional<double> OptionalNumberOf(const QVariant &v);
// The value as a double, absent when null.
std::optional<double> RealOf(const QVariant &v);
// The number a value is held as, absent when null or not held as a number
// (a text): what a comparison with a number in a statement agrees with.
std::optional<double> HeldNumberOf(const QVariant &v);
// The whole number of a value: whole numbers read as they are, anything
// else as NumberOf rounded.
int WholeOf(const QVariant &v);
// The leading number of the value's text rounded, 0 when null.
int RoundedWholeOf(const QVariant &v);
// The value as an int (toInt), absent when null or a blank text.
std::optional<int> OptionalIntOf(const QVariant &v);
// The value as a double rounded, absent when null or a blank text.
std::optional<int> OptionalRoundedOf(const QVariant &v);
// The value's trimmed text read as a whole number, absent when null, blank
// or not a whole number.
std::optional<int> OptionalParsedIntOf(const QVariant &v);

} // namespace vm::db
