// The desk's stored marks in VarName.
#include "db/stores/event/handovermarks.h"

#include "db/sqlexecutor.h"

namespace vm::db {

namespace {

bool run(DbConnection &conn, const QString &sql, const QVariantList &binds, QString *error, SqlResult *out = nullptr)
{
    SqlResult r = ExecuteSql(conn, sql, binds);
    if (!r.ok() && error)
        *error = r.error;
    const bool ok = r.ok();
    if (out)
        *out = std::move(r);
    return ok;
}

} // namespace

QString DropFileMarkName(const QString &batch) { return QStringLiteral("DropFileTaken,") + batch; }

QString KeptMarkName(const QString &keptId, bool car)
{
    return QStringLiteral("KeptStored,") + keptId + (car ? QStringLiteral(",C") : QStringLiteral(",T"));
}

QString KeptMarkPrefix(const QString &session) { return QStringLiteral("KeptStored,") + session + u','; }

bool SetHandOverMark(DbConnection &conn, const QString &name, const QString &value, QString *error)
{
    return run(conn, QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"), {name}, error)
           && run(conn, QStringLiteral("INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES (?, ?, ?)"),
                  {name, QString(), value}, error);
}

std::optional<QString> HandOverMark(DbConnection &conn, const QString &name, QString *error)
{
    SqlResult r;
    if (!run(conn, QStringLiteral("SELECT FieldValue FROM VarName WHERE FieldName = ?"), {name}, error, &r))
        return std::nullopt;
    return r.empty() ? QString() : r.value(r.size() - 1, 0).toString();
}

std::optional<QHash<QString, QString>> HandOverMarksStartingWith(DbConnection &conn, const QString &prefix,
                                                                 QString *error)
{
    // SUBSTR rather than LIKE: a "%" or "_" stays a plain character.
    SqlResult r;
    if (!run(conn, QStringLiteral("SELECT FieldName, FieldValue FROM VarName WHERE SUBSTR(FieldName, 1, ?) = ?"),
             {int(prefix.size()), prefix}, error, &r))
        return std::nullopt;
    QHash<QString, QString> marks;
    for (size_t i = 0; i < r.size(); ++i)
        marks.insert(r.value(i, 0).toString(), r.value(i, 1).toString());
    return marks;
}

bool ClearHandOverMark(DbConnection &conn, const QString &name, QString *error)
{
    return run(conn, QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"), {name}, error);
}

bool ClearHandOverMarksStartingWith(DbConnection &conn, const QString &prefix, QString *error)
{
    return !prefix.isEmpty()
           && run(conn, QStringLiteral("DELETE FROM VarName WHERE SUBSTR(FieldName, 1, ?) = ?"),
                  {int(prefix.size()), prefix}, error);
}

} // namespace vm::db
