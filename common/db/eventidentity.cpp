// The event's identity in table VarName, and which notices are the event's.
#include "db/eventidentity.h"

#include "core/announcerecord.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"

#include <QUuid>

namespace vm {

namespace {

const QString kIdentityKey = QStringLiteral("EventIdentity");

QString newIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool insertIdentity(DbConnection &conn, const QString &identity, QString *error)
{
    const SqlResult r
        = ExecuteSql(conn, QStringLiteral("INSERT INTO VarName (FieldName, FieldType, FieldValue) VALUES (?, ?, ?)"),
                     {kIdentityKey, QString(), identity});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

bool rowsExist(DbConnection &conn, const QString &sql, const QVariantList &binds)
{
    const SqlResult r = ExecuteSql(conn, sql, binds);
    return r.ok() && !r.empty() && r.scalar().toLongLong() > 0;
}

// An older writer's notice: its class and car are in this event.
bool entryIsInEvent(DbConnection &conn, const RunNotice &notice)
{
    const QString classDes = notice.classDes.trimmed();
    const QString number = notice.number.trimmed();
    if (classDes.isEmpty()) {
        // A run without its class: the reader finds the car by its number.
        return !number.isEmpty()
               && rowsExist(conn, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Number = ?"), {number});
    }
    if (notice.action.trimmed().compare(QLatin1String("Update"), Qt::CaseInsensitive) != 0) {
        // A bracket or grid notice: the bracket, and its car when it names one.
        if (number.isEmpty())
            return rowsExist(conn, QStringLiteral("SELECT COUNT(*) FROM Challenge WHERE UPPER(ChalType) = UPPER(?)"),
                             {classDes});
        return rowsExist(conn,
                         QStringLiteral("SELECT COUNT(*) FROM Challenge WHERE UPPER(ChalType) = UPPER(?) AND ChalCarNo = ?"),
                         {classDes, number});
    }
    if (number.isEmpty()) {
        const QString member = notice.memberId.trimmed();
        return !member.isEmpty()
               && rowsExist(conn, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_ZOVA_No = ?"),
                            {classDes, member});
    }
    return rowsExist(conn, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                     {classDes, number});
}

} // namespace

QString ReadEventIdentity(DbConnection &conn, bool *ok)
{
    if (ok)
        *ok = false;
    if (!conn.isOpen())
        return QString();
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT FieldValue FROM VarName WHERE FieldName = ?"), {kIdentityKey});
    if (!r.ok())
        return QString();
    if (ok)
        *ok = true;
    QString least;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const QString value = r.value(i, 0).toString().trimmed().toLower();
        if (IsEventIdentityText(value) && (least.isEmpty() || value < least))
            least = value;
    }
    return least;
}

bool EnsureEventIdentity(DbConnection &conn, QString *error)
{
    bool ok = false;
    QString identity = ReadEventIdentity(conn, &ok);
    if (ok && identity.isEmpty() && !conn.readOnly()) {
        // Two PCs may do this at the same moment: both read again, and the
        // least of the two is the one both take.
        ok = insertIdentity(conn, newIdentity(), error);
        if (ok)
            identity = ReadEventIdentity(conn, &ok);
    } else if (!ok && error) {
        *error = QStringLiteral("Cannot read the event's identity");
    }
    conn.setEventIdentity(identity);
    return ok && !identity.isEmpty();
}

bool RenewEventIdentity(DbConnection &conn, QString *error)
{
    const SqlResult cleared
        = ExecuteSql(conn, QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"), {kIdentityKey});
    if (!cleared.ok()) {
        if (error)
            *error = cleared.error;
        return false;
    }
    const QString identity = newIdentity();
    if (!insertIdentity(conn, identity, error))
        return false;
    conn.setEventIdentity(identity);
    return true;
}

bool NoticeIsOfEvent(DbConnection &conn, const RunNotice &notice)
{
    if (conn.eventIdentity().isEmpty() && IsEventIdentityText(notice.event))
        conn.setEventIdentity(ReadEventIdentity(conn));
    switch (MatchNoticeEvent(notice.event, conn.eventIdentity(), NoticePathKey(conn))) {
    case NoticeEventMatch::Own:
        return true;
    case NoticeEventMatch::Other:
        return false;
    case NoticeEventMatch::Unnamed:
        break;
    }
    return entryIsInEvent(conn, notice);
}

} // namespace vm
