// VarName key/value access and quoted value lists.
#include "db/stores/event/varname.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"

#include <QStringList>

namespace vm {

namespace {

DbConnection &varNameEvent() { return EventDatabase::current().connection(); }

// Rows of the key; -1 when the count cannot be read.
qint64 countRows(DbConnection &conn, const QString &key)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName = ?"), {key});
    if (!r.ok() || r.empty())
        return -1;
    return RoundToInteger(Val(r.scalar().toString()));
}

QString quoted(QString item, bool doubleBackslashes = false)
{
    if (doubleBackslashes)
        item.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('\'') + item.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString quotedList(const QString &text, bool doubleBackslashes)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return QString();
    if (!trimmed.contains(QLatin1Char(',')))
        return quoted(text, doubleBackslashes);
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(',')))
        items << quoted(item, doubleBackslashes);
    return items.join(QLatin1Char(','));
}

} // namespace

bool SetVarName(DbConnection &conn, const QString &key, const QString &value, const QString &type)
{
    const qint64 count = conn.isOpen() ? countRows(conn, key) : -1;
    bool ok = count >= 0;
    if (ok && count > 0) {
        ok = ExecuteSql(conn, QStringLiteral("UPDATE VarName SET FieldValue = ? WHERE FieldName = ?"), {value, key}).ok();
    } else if (ok) {
        ok = ExecuteSql(conn, QStringLiteral("INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES (?, ?, ?)"),
                        {key, type, value})
                 .ok();
    }
    if (!ok)
        showMessage(QStringLiteral("Error updating VarName table"));
    return ok;
}

bool SetVarName(const QString &key, const QString &value, const QString &type)
{
    return SetVarName(varNameEvent(), key, value, type);
}

QString GetVarName(DbConnection &conn, const QString &key, bool *ok)
{
    if (ok)
        *ok = false;
    if (!conn.isOpen())
        return QString();
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT FieldValue FROM VarName WHERE FieldName = ?"), {key});
    if (!r.ok())
        return QString();
    if (ok)
        *ok = true;
    return r.empty() ? QString() : r.value(r.size() - 1, 0).toString();
}

QString GetVarName(const QString &key, bool *ok) { return GetVarName(varNameEvent(), key, ok); }

bool QueryTableExists(DbConnection &conn, const QString &table)
{
    return conn.isOpen() && ConnectionTableExists(conn, table);
}

QString GetVarNameValue(DbConnection &conn, const QString &fieldName)
{
    if (!QueryTableExists(conn, QStringLiteral("VarName")))
        return QString();
    return GetVarName(conn, fieldName);
}

bool ClearVarName(DbConnection &conn, const QString &key)
{
    const qint64 count = conn.isOpen() ? countRows(conn, key) : -1;
    bool ok = count >= 0;
    if (ok && count != 0)
        ok = ExecuteSql(conn, QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"), {key}).ok();
    if (!ok)
        showMessage(QStringLiteral("Error Clearing VarName table"));
    return ok;
}

bool ClearVarNamesStartingWith(DbConnection &conn, const QString &prefix)
{
    // SUBSTR rather than LIKE: a "%" or "_" in the prefix stays a plain character.
    const bool ok = !prefix.isEmpty()
                     && ExecuteSql(conn, QStringLiteral("DELETE FROM VarName WHERE UPPER(SUBSTR(FieldName, 1, ?)) = UPPER(?)"),
                                   {int(prefix.size()), prefix})
                            .ok();
    if (!ok)
        showMessage(QStringLiteral("Error Clearing VarName table"));
    return ok;
}

bool SetDBVarData(DbConnection &conn, const QString &name, const QString &value, const QString &type)
{
    return SetVarName(conn, name, value, type);
}

bool ClearDBVarData(DbConnection &conn, const QString &name) { return ClearVarName(conn, name); }

QString GetDBVarData(DbConnection &conn, const QString &name) { return GetVarName(conn, name); }

QString QuotedList(const QString &text) { return quotedList(text, false); }

QString QuotedList(DbConnection &conn, const QString &text)
{
    bool backslashEscapes = false;
    if (conn.engine() == DbEngine::MariaDb) {
        const SqlResult mode = ExecuteSql(conn, QStringLiteral("SELECT @@SESSION.sql_mode"));
        backslashEscapes = !mode.ok() || !mode.scalar().toString().contains(QLatin1String("NO_BACKSLASH_ESCAPES"),
                                                                            Qt::CaseInsensitive);
    }
    return quotedList(text, backslashEscapes);
}

} // namespace vm
