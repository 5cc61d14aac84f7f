// What every store shares: the failure of a statement handed to the caller,
// and the readers that turn a stored value into text or a number. Each
// reader is written once here; the stores pick the one whose treatment of a
// null, a blank text or a fraction they need.
#pragma once

#include "db/sqlexecutor.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QSqlRecord;

namespace vm::db {

// True when the statement failed; its error text then goes to *error (when
// given).
bool Failed(const SqlResult &r, QString *error);

// Runs a SELECT and turns each row into a T through `rowOf` (a function of a
// const QSqlRecord &), in the order the statement gives; *out is cleared
// first. False, with the statement's error in *error, when it fails.
template <typename T, typename RowOf>
bool ReadRows(DbConnection &conn, const QString &sql, const QVariantList &binds, std::vector<T> *out,
              QString *error, RowOf rowOf)
{
    out->clear();
    const SqlResult r = ExecuteSql(conn, sql, binds);
    if (Failed(r, error))
        return false;
    out->reserve(r.size());
    for (const auto &row : r.rows)
        out->push_back(rowOf(row));
    return true;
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
