#include "heatchange.h"

#include "deskevent.h"

#include "core/messages.h"
#include "db/sqlexecutor.h"
#include "db/stores/runs/archivestore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/finish/finishtablestore.h"
#include "db/stores/runs/runstore.h"
#include "results/bests.h"
#include "timerlink/deskhooks.h"


namespace vm {

namespace {

bool castovar(const DeskEvent &ev)
{
    return ev.eventType() == 5 && ev.typeName == QLatin1String("Castovar Challenge");
}

bool archive(DbConnection &conn, const QString &source, const QString &target, QString *error)
{
    return db::ArchiveStore(conn).copy(source, target, error);
}

} // namespace

bool IsArchiveTableName(const QString &table)
{
    return db::ArchiveStore::isArchiveName(table);
}

int FindArchiveNumber(DbConnection &conn)
{
    return db::ArchiveStore(conn).nextArchiveNumber();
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
    const TxResult tx = RunInTransaction(conn, [&] {
        error.clear();
        return db::FinishTableStore(conn).clear(QStringLiteral("Finish"), &error)
               && (!castovar(ev) || db::RunStore(conn).removeAll(&error))
               && db::EventRowStore(conn).setCurrentHeat(n + 1, &error);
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
