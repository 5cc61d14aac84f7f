#include "heatchange.h"

#include "deskevent.h"

#include "core/messages.h"
#include "db/sqlexecutor.h"
#include "scoring/bests.h"
#include "timerlink/deskhooks.h"

#include <QRegularExpression>

namespace vm {

namespace {

bool castovar(const DeskEvent &ev)
{
    return ev.eventType() == 5 && ev.typeName == QLatin1String("Castovar Challenge");
}

bool archive(DbConnection &conn, const QString &source, const QString &target, QString *error)
{
    if (!IsArchiveTableName(target)) {
        *error = QStringLiteral("Bad archive name ") + target;
        return false;
    }
    const SqlResult r =
        ExecuteSql(conn, QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" AS SELECT * FROM ") + source);
    if (!r.ok())
        *error = r.error;
    return r.ok();
}

} // namespace

bool IsArchiveTableName(const QString &table)
{
    static const QRegularExpression re(QStringLiteral("^(Finish|CombTimes)_([1-9]|[1-9][0-9])$"));
    return re.match(table).hasMatch();
}

int FindArchiveNumber(DbConnection &conn)
{
    for (int n = 1; n <= 98; ++n) {
        if (!ConnectionTableExists(conn, QStringLiteral("Finish_") + QString::number(n)))
            return n;
    }
    return 99;
}

HeatChangeOutcome StartNewHeat(DbConnection &conn, const DeskEvent &ev, int finishRows, AuditSink *audit)
{
    HeatChangeOutcome out;
    if (finishRows <= 0) {
        showMessage(QStringLiteral("No cars ran this heat, do not need to advance to next heat"));
        out.result = HeatChange::NoCars;
        return out;
    }
    if (askYesNo(QStringLiteral("Are you sure you want to End this Heat and start the next?")) != Answer::Yes) {
        out.result = HeatChange::Declined;
        return out;
    }
    const int n = FindArchiveNumber(conn);
    const QString suffix = u'_' + QString::number(n);
    auto failed = [&](const QString &error) {
        out.result = HeatChange::Failed;
        out.error = error;
        showMessage(QStringLiteral("Cannot start the next heat: ") + error, MessageIcon::Critical);
        return out;
    };
    QString error;
    // Archives first: on MariaDB CREATE TABLE ends any transaction.
    if (!archive(conn, QStringLiteral("Finish"), QStringLiteral("Finish") + suffix, &error))
        return failed(error);
    if (castovar(ev) && !archive(conn, QStringLiteral("CombTimes"), QStringLiteral("CombTimes") + suffix, &error))
        return failed(error);

    // One unit of work, run again whole when another desk holds the rows.
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        SqlResult r = ExecuteSql(conn, QStringLiteral("DELETE FROM Finish"));
        if (r.ok() && castovar(ev))
            r = ExecuteSql(conn, QStringLiteral("DELETE FROM CombTimes"));
        if (r.ok())
            r = ExecuteSql(conn, QStringLiteral("UPDATE Event SET Event_CurHeat = ?"), {n + 1});
        error = r.error;
        return r.ok();
    });
    if (!tx.committed())
        return failed(tx.error.isEmpty() ? error : tx.error);
    // Every entry of a new round starts without runs.
    if (castovar(ev) && !UpdateAllBestTimes(conn, ev.rules, false, &error))
        return failed(error);

    if (audit)
        audit->WriteAuditLine(QStringLiteral("NEW HEAT - ")
                              + (castovar(ev) ? QStringLiteral("Round is now ") : QStringLiteral("Heat is now "))
                              + QString::number(n + 1));
    out.result = HeatChange::Done;
    out.newHeat = n + 1;
    return out;
}

} // namespace vm
