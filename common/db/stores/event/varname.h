#pragma once
// Table VarName: named values the programs hand to each other through the
// event (current heat, knockout round, announcer view, saved challenge
// rounds). One implementation serves the administration program
// (SetVarName / GetVarName) and the timing desk (SetDBVarData /
// ClearDBVarData / GetDBVarData). Keys, values and types are bound
// parameters; keys compare without regard to case.
//
// Also QuotedList, which turns a typed list of class designations into a
// list of quoted text constants.

#include <QString>

namespace vm {

class DbConnection;

// Sets the key's value in every row of that key, or inserts one row
// (FieldName, FieldType, FieldValue) when there is none; an update leaves
// FieldType as it was. Shows "Error updating VarName table" and returns false
// on a failure.
bool SetVarName(DbConnection &conn, const QString &key, const QString &value, const QString &type = QString());
bool SetVarName(const QString &key, const QString &value, const QString &type = QString());

// The value of the key's last row in the order the database returns them;
// empty when there is none. A failed read gives the empty text and sets
// *ok false (no message).
QString GetVarName(DbConnection &conn, const QString &key, bool *ok = nullptr);
QString GetVarName(const QString &key, bool *ok = nullptr);

// The announcer's readers on its event connection: the value of the
// field name's last row, empty when there is no VarName table (the read is
// then not run), no row or a null value; and whether a table can be
// counted (every failure gives false, without a message).
QString GetVarNameValue(DbConnection &conn, const QString &fieldName);
bool QueryTableExists(DbConnection &conn, const QString &table);

// Deletes every row of the key (nothing to delete is no error). Shows
// "Error Clearing VarName table" and returns false on a failure.
bool ClearVarName(DbConnection &conn, const QString &key);

// Deletes every row whose key begins with `prefix` (letter case not
// compared). Shows "Error Clearing VarName table" and returns false on a
// failure.
bool ClearVarNamesStartingWith(DbConnection &conn, const QString &prefix);

// The timing desk's names for the same operations.
bool SetDBVarData(DbConnection &conn, const QString &name, const QString &value, const QString &type);
bool ClearDBVarData(DbConnection &conn, const QString &name);
QString GetDBVarData(DbConnection &conn, const QString &name);

// A typed comma-separated list as quoted text constants for IN (...):
// blank gives ""; "X" gives 'X'; "A, B" gives 'A',' B'; "X,Y," gives
// 'X','Y',''; quotes inside an item are doubled ("O'NEIL" gives 'O''NEIL').
QString QuotedList(const QString &text);
// The same list for a statement on `conn`: on a MariaDB session where a
// backslash inside a quoted text escapes the next character (no
// NO_BACKSLASH_ESCAPES in its sql_mode), backslashes are doubled as well, so
// every item stays one text constant.
QString QuotedList(DbConnection &conn, const QString &text);

} // namespace vm
