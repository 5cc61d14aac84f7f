#include "challengedesk.h"

#include <QDateTime>

namespace vm {

QString ChallengeDeskHooks::timeStamp() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

ChallengeDesk::ChallengeDesk(ChallengeDeskHooks *hooks, QObject *parent)
    : QObject(parent), hooks_(hooks ? hooks : &noHooks_)
{
    colors_.fill(ChalColor::kButtonFace);
}

void ChallengeDesk::setEvent(DbConnection *conn, const ChalDeskSettings &settings, const QString &announceFolder)
{
    conn_ = conn;
    settings_ = settings;
    announceFolder_ = announceFolder;
}

} // namespace vm
