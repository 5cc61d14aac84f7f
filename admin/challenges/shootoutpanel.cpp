#include "challenges/shootoutpanel.h"

#include "challenges/auditlist.h"
#include "challenges/bracket.h"
#include "challenges/finalpositions.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/event/eventrow.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/event/varname.h"

#include <algorithm>

namespace vm::challenges {

ShootoutPanel::ShootoutPanel(DbConnection &conn, PairingTables pairings) : conn_(conn), pairings_(std::move(pairings))
{
}

ShootoutContext ShootoutPanel::context()
{
    return ShootoutContext{conn_, boxes, pairings_, ask, 0};
}

int ShootoutPanel::runsPerCourse()
{
    db::EventScoringValues ev;
    bool found = false;
    if (!db::EventRowStore(conn_).firstRow(&ev, &found) || !found || !ev.runsPerCourse)
        return 0;
    return int(Val(*ev.runsPerCourse));
}

void ShootoutPanel::load()
{
    castovar_ = ReadEventTypeName(conn_) == QLatin1String("Castovar Challenge");
    if (castovar_)
        caption_ = QStringLiteral("Castovar Challenge Control Panel");
    const QString view = GetVarName(conn_, kAnnounceTypeKey);
    if (view == QLatin1String("SS")) {
        announcer_ = 0;
        roundVisible_ = false;
    } else if (view == QLatin1String("LCQ")) {
        announcer_ = 1;
        roundVisible_ = true;
    }
    // The boxes take the stored values as plain numbers, and their change
    // handling runs as for a typed change.
    bool ok = false;
    const QString round = GetVarName(conn_, kCurrentRoundKey, &ok);
    if (ok && !round.isNull())
        setCurrentRound(NumberText(Val(round)));
    const QString heat = GetVarName(conn_, kCurrentHeatKey, &ok);
    if (ok && !heat.isNull())
        setCurrentHeat(NumberText(Val(heat)));
}

void ShootoutPanel::setCurrentHeat(const QString &text)
{
    boxes.currentHeat = text;
    SetVarName(conn_, kCurrentHeatKey, QString::number(ValWhole(text)));
}

void ShootoutPanel::setCurrentRound(const QString &text)
{
    boxes.currentRound = text;
    const double r = Val(text);
    if (r > 0 && r <= runsPerCourse())
        SetVarName(conn_, kCurrentRoundKey, QString::number(ValWhole(text)));
}

bool ShootoutPanel::chooseAnnouncerView(int option)
{
    const QString question = option == 0 ? QStringLiteral("Confirm Change VmAnnnounce to SuperShootout")
                                         : QStringLiteral("Confirm Change VmAnnnounce to LCQ");
    if (askYesNo(question) != Answer::Yes)
        return false;
    SetVarName(conn_, kAnnounceTypeKey, option == 0 ? QStringLiteral("SS") : QStringLiteral("LCQ"), QString());
    announcer_ = option;
    roundVisible_ = option == 1;
    return true;
}

void ShootoutPanel::seedShootout(int compType)
{
    if (compType < 1 || compType > 3)
        return;
    const QString source = SourceTag(CompTypeOf(compType));
    if (db::ChallengeStore(conn_).countOfSource(source) > 0) {
        if (askYesNo(QStringLiteral("Challenge is already seeded, do you want to clear ALL challenge seeds and "
                                    "re-seed?"))
            != Answer::Yes)
            return;
        // Declining the clearing leaves the shootout as it is: a bracket is
        // never seeded over itself.
        if (!ClearShootout(conn_, compType))
            return;
    }
    ShootoutContext ctx = context();
    const auto progress = [this](const QString &text) { status = text; };
    if (compType == 3) {
        SeedShootout(ctx, 3, progress, 0);
        return;
    }
    std::vector<db::ChallengeClassRow> classes;
    db::ChallengeStore(conn_).classes(&classes);
    int heats = 0;
    for (const auto &c : classes)
        heats = std::max(heats, c.runHeat);
    if (heats < 1)
        heats = 4;
    for (int heat = 1; heat <= heats; ++heat)
        SeedShootout(ctx, compType, progress, heat);
    if (compType == 2)
        boxes.lcqRun.clear();
}

void ShootoutPanel::clearShootout(int compType)
{
    ClearShootout(conn_, compType);
}

void ShootoutPanel::clearAll()
{
    if (askYesNo(QStringLiteral("Clear ALL challenge records?")) != Answer::Yes)
        return;
    QString error;
    const bool ok = RunChallengeUnit(
        conn_,
        [&](QString *why) {
            db::ChallengeStore store(conn_);
            return store.removeAll(why) && store.clearAllSeeded(why);
        },
        &error);
    if (!ok) {
        showMessage(error);
        return;
    }
    SetVarName(conn_, kSeedBracketKey, QStringLiteral("1,1"), QString());
    ClearVarNamesStartingWith(conn_, QStringLiteral("SaveChalRound"));
}

bool ShootoutPanel::PrintIndexResults(int compType)
{
    if (compType == 2) {
        const int runs = runsPerCourse();
        if (Val(boxes.lcqRun) > runs) {
            showMessage(QStringLiteral("Please Specify the Knockout Run Number (1 to ") + QString::number(runs)
                        + QLatin1Char(')'));
            return false;
        }
    }
    PrintPanelReport(compType == 1 ? 122 : compType == 2 ? 121 : 124);
    return true;
}

void ShootoutPanel::PrintPanelReport(int reportNumber)
{
    if (reportNumber == 123 || !printReport)
        return; // the Ladies class results: not a report of the report printer
    printReport(reportNumber, boxes);
}

bool ShootoutPanel::CalcFinalPositions()
{
    if (!challenges::CalcFinalPositions(conn_))
        return false;
    if (printFinalPositions)
        printFinalPositions();
    return true;
}

void ShootoutPanel::generateAudit(const QString &eventName, const QDate &today, const QString &start,
                                  const QString &end)
{
    const AuditListOutcome o = GenerateAuditList(AuditListRequest{eventName, today, start, end});
    if (!o.message.isEmpty())
        showMessage(o.message);
}

} // namespace vm::challenges
