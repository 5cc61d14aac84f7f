// Split and join of event files.
#include "splitjoin.h"

#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventcopystore.h"
#include "db/eventidentity.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/runs/runscolumns.h"

#include <QFileInfo>

namespace vm {

namespace {

const QString kTmr = QStringLiteral(".TMR");

bool sameEvent(const QString &a, const QString &b)
{
    const EventLocation x = EventLocation::fromName(a), y = EventLocation::fromName(b);
    if (x.isServer() || y.isServer())
        return x.isServer() == y.isServer() && x.database.compare(y.database, Qt::CaseInsensitive) == 0;
    return QFileInfo(x.path).absoluteFilePath() == QFileInfo(y.path).absoluteFilePath();
}

QString cannotOpen(const QString &file, const QString &error)
{
    return QStringLiteral("Cannot open event ") + file + QStringLiteral(", Err=") + error;
}

} // namespace

QString CompleteSplitName(const QString &name)
{
    if (name.contains(QLatin1Char('!')) || name.toUpper().contains(kTmr))
        return name;
    return name + kTmr;
}

QString CompleteJoinName(const QString &name)
{
    if (name.contains(QLatin1Char('!')) || name.toUpper().endsWith(kTmr))
        return name;
    return name + kTmr;
}

void MoveClassesByName(const QString &typed, QStringList *from, QStringList *kept)
{
    if (typed.isEmpty())
        return;
    auto move = [&](const QString &name) {
        for (qsizetype i = 0; i < from->size(); ++i) {
            if (from->at(i) == name) {
                kept->append(name.leftJustified(6, QLatin1Char(' '), true));
                from->removeAt(i);
                return;
            }
        }
    };
    for (const QString &part : typed.toUpper().split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        move(name);
        move(name + QLatin1Char('L'));
    }
}

const QStringList &JoinRunColumns()
{
    static const QStringList columns = {
        col::CombTimes::CT_ORDER,         col::CombTimes::CT_MemberID,      QStringLiteral("CT_CLASSDES"),
        QStringLiteral("CT_DR_NUMBER"),     col::CombTimes::CT_C1_Best,       col::CombTimes::CT_C2_Best,
        col::CombTimes::CT_C3_Best,       QStringLiteral("CT_TOTAL"),         col::CombTimes::CT_Time,
        col::CombTimes::CT_Stat,          col::CombTimes::CT_Cone,          col::CombTimes::CT_RT,
        col::CombTimes::CT_60FT,          col::CombTimes::CT_CorrectedTime, col::CombTimes::CT_TimeStamp,
        col::CombTimes::CT_DateOnlyStamp, col::CombTimes::CT_TimeOnlyStamp, col::CombTimes::CT_RunNumber,
        col::CombTimes::CT_CourseNum};
    return columns;
}

bool SplitJoin::targetExists(const QString &target) const
{
    return EventDatabaseExists(EventLocation::fromName(target));
}

bool SplitJoin::split(const QString &target, const QString &newEventName, const QStringList &droppedClasses,
                      bool overwrite, QString *message)
{
    const EventLocation to = EventLocation::fromName(target);
    QString error;
    if (sameEvent(target, open_)) {
        *message = QStringLiteral("Cannot overwrite the open event ") + target;
        return false;
    }
    if (EventDatabaseExists(to)) {
        if (!overwrite || !RemoveEventDatabase(to, &error)) {
            *message = error.isEmpty() ? target + QStringLiteral(" Exists") : error;
            return false;
        }
    }
    if (!CopyEventDatabase(EventLocation::fromName(open_), to, &error)) {
        *message = QStringLiteral("Cannot copy the event to ") + target + QStringLiteral(": ") + error;
        return false;
    }
    OpenResult opened = OpenEventConnection(to);
    if (!opened.conn.isOpen()) {
        *message = cannotOpen(target, opened.error);
        return false;
    }
    const TxResult tx = RunInTransaction(opened.conn, [&] {
        return db::DriverStore(opened.conn).removeOfClasses(droppedClasses, &error)
               && db::EventCopyStore(opened.conn).setEventName(newEventName, &error)
               && RenewEventIdentity(opened.conn, &error); // another event now
    });
    opened.conn.close();
    if (!tx.committed()) {
        RemoveEventDatabase(to);
        *message = QStringLiteral("Cannot split the event into ") + target + QStringLiteral(": ")
                   + (error.isEmpty() ? tx.error : error);
        return false;
    }
    *message = QStringLiteral("Created new TMR file ") + target + QStringLiteral(" with specified classes");
    return true;
}

bool SplitJoin::join(const QString &target, const QStringList &sources, QString *message)
{
    const EventLocation to = EventLocation::fromName(target);
    QString error;
    if (sameEvent(target, open_)) {
        *message = QStringLiteral("Cannot join into the open event ") + target;
        return false;
    }
    bool createdHere = false;
    if (!EventDatabaseExists(to)) {
        if (!CopyEventDatabase(EventLocation::fromName(open_), to, &error)) {
            *message = QStringLiteral("Cannot copy the event to ") + target + QStringLiteral(": ") + error;
            return false;
        }
        createdHere = true;
    }
    auto giveUp = [&](const QString &text) {
        if (createdHere)
            RemoveEventDatabase(to);
        *message = text;
        return false;
    };
    OpenResult opened = OpenEventConnection(to);
    if (!opened.conn.isOpen())
        return giveUp(cannotOpen(target, opened.error));
    // A target made here from the open event is another event.
    if (createdHere && !RenewEventIdentity(opened.conn, &error))
        return giveUp(QStringLiteral("Cannot join into ") + target + QStringLiteral(": ") + error);
    db::EventCopyStore targetStore(opened.conn);
    const QStringList driverColumns = targetStore.columnsOf(QStringLiteral("Driver"), {}, {col::Driver::DR_ID});
    const QStringList runColumns = targetStore.columnsOf(QStringLiteral("CombTimes"), JoinRunColumns());

    // Every source is read first; the target is only touched once all of
    // them were read.
    std::vector<db::TableRows> drivers, runs;
    for (const QString &source : sources) {
        OpenResult src = OpenEventConnection(EventLocation::fromName(source), true);
        if (!src.conn.isOpen())
            return giveUp(cannotOpen(source, src.error));
        db::EventCopyStore store(src.conn);
        db::TableRows d, r;
        const bool read =
            store.readRows(QStringLiteral("Driver"), store.columnsOf(QStringLiteral("Driver"), driverColumns), &d, &error)
            && store.readRows(QStringLiteral("CombTimes"), store.columnsOf(QStringLiteral("CombTimes"), runColumns), &r,
                              &error);
        src.conn.close();
        if (!read)
            return giveUp(QStringLiteral("Cannot read event ") + source + QStringLiteral(": ") + error);
        drivers.push_back(d);
        runs.push_back(r);
    }
    const TxResult tx = RunInTransaction(opened.conn, [&]() -> bool {
        if (!targetStore.removeAll(QStringLiteral("Driver"), &error)
            || !targetStore.removeAll(QStringLiteral("CombTimes"), &error))
            return false;
        for (size_t i = 0; i < drivers.size(); ++i) {
            if (!targetStore.insertRows(QStringLiteral("Driver"), drivers[i], &error)
                || !targetStore.insertRows(QStringLiteral("CombTimes"), runs[i], &error))
                return false;
        }
        return true;
    });
    opened.conn.close();
    if (!tx.committed())
        return giveUp(QStringLiteral("Cannot join event files into ") + target + QStringLiteral(": ")
                      + (error.isEmpty() ? tx.error : error));
    *message = QStringLiteral("Timing files joined into file ") + target;
    return true;
}

} // namespace vm
