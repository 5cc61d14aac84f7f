#include "kasevent.h"

#include "core/buildversion.h"
#include "core/numformat.h"
#include "db/eventdatabase.h"
#include "db/stores/event/eventrowstore.h"
#include "timerlink/treelog.h"

namespace vm::twolane {

QString RunFilePathFor(const QString &eventPath, bool plainRunFile)
{
    const EventLocation where = EventLocation::fromName(eventPath);
    if (where.isServer())
        return where.sidePath(plainRunFile ? QStringLiteral(".DAT") : QStringLiteral(".edt"));
    QString p = eventPath;
    p.replace(QLatin1String(".TMR"), plainRunFile ? QStringLiteral(".DAT") : QStringLiteral(".edt"),
              Qt::CaseInsensitive);
    return p == eventPath ? eventPath + QStringLiteral(".DAT") : p;
}

QString TreeLogPathFor(const QString &eventPath)
{
    return TreeLogPath(eventPath, TwoLaneTreeLogForm());
}

bool ReadKasEvent(DbConnection &conn, const QString &eventPath, bool plainRunFile, KasEvent *out, QString *error)
{
    db::EventRowStore store(conn);
    db::DeskEventRow row;
    db::EventScoringValues values;
    if (!store.deskRow(&row, error) || !store.scoringValues(&values, error))
        return false;
    KasEvent e;
    e.eventFilePath = eventPath;
    e.runFilePath = RunFilePathFor(eventPath, plainRunFile);
    e.treeLogPath = TreeLogPathFor(eventPath);
    e.eventName = QString(row.name).replace(QLatin1String("\r\n"), QLatin1String(" "));
    e.eventDate = row.date;
    e.conePenalty = values.conePenalty ? Val(*values.conePenalty) : 2;
    e.gatePenalty = values.gatePenalty ? Val(*values.gatePenalty) : 10;
    e.showDnfTimes = values.showDnfTimes && Val(*values.showDnfTimes) == 1;
    e.showMissedGates = values.showMissedGates && Val(*values.showMissedGates) == 1;
    e.uniqueCarNumbers = HasUniqueCarNumbers(row.scoreMethod);
    *out = e;
    return true;
}

QString KasWindowCaption(const KasEvent &event)
{
    return QStringLiteral("VmKas") + BuildCaptionVersion() + QStringLiteral(" - ") + event.eventName.trimmed() +
           QStringLiteral(" - ") + event.eventDate;
}

} // namespace vm::twolane
