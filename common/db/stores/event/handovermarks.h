#pragma once
// The desk's marks of what it has stored, in table VarName, written in the
// same transaction as what they mark, so that a desk started again after a
// kill knows what it already stored:
//   "DropFileTaken," + working-file name   the lines of that drop file
//                                           handed over (their count)
//   "KeptStored," + kept item + ",C"/",T"   a car or time kept while the
//                                           server was away is stored
// A mark goes once nothing can ask for it any more. Bound values only; no
// message here: the caller's transaction fails with the error.

#include <QHash>
#include <QString>

#include <optional>

namespace vm {

class DbConnection;

namespace db {

QString DropFileMarkName(const QString &batch);
QString KeptMarkName(const QString &keptId, bool car);
QString KeptMarkPrefix(const QString &session);

// The mark's value set (its rows replaced by one).
bool SetHandOverMark(DbConnection &conn, const QString &name, const QString &value, QString *error);
// The mark's value: empty when there is none; nullopt (and *error) when it
// cannot be read.
std::optional<QString> HandOverMark(DbConnection &conn, const QString &name, QString *error);
// The marks whose names begin with `prefix` (letter case counts), name to
// value; nullopt when they cannot be read.
std::optional<QHash<QString, QString>> HandOverMarksStartingWith(DbConnection &conn, const QString &prefix,
                                                                 QString *error);
bool ClearHandOverMark(DbConnection &conn, const QString &name, QString *error);
bool ClearHandOverMarksStartingWith(DbConnection &conn, const QString &prefix, QString *error);

} // namespace db
} // namespace vm
