#include "desklayout.h"

#include "core/customerrules.h"

#include <QStringList>

namespace vm
{

namespace
{

QString challenge(int n)
{
    return QStringLiteral("cmdChallenge_") + QString::number(n);
}

bool castovar(const LayoutInputs &in)
{
    return in.eventType == 5 && in.typeName == QLatin1String("Castovar Challenge");
}

} // namespace

std::optional<bool> ControlStates::visible(const QString &name) const
{
    const auto it = states_.find(name);
    return it == states_.end() ? std::nullopt : it->visible;
}

std::optional<bool> ControlStates::enabled(const QString &name) const
{
    const auto it = states_.find(name);
    return it == states_.end() ? std::nullopt : it->enabled;
}

std::optional<QString> ControlStates::captionOf(const QString &name) const
{
    const auto it = states_.find(name);
    return it == states_.end() ? std::nullopt : it->caption;
}

ControlStates DesignStates()
{
    ControlStates s;
    for (const char *name : { "cmdReset_0", "cmdReset_1", "cmdTrip_0", "cmdTrip_1", "lbOzmStart", "lbOzmEnd",
             "cmdFakeStart", "tbFakeStart", "cmdTime", "tbJACTime", "debugBox", "cmdPrintTimeSlip",
             "cmdRAClear", "cmdShiftTimes", "lbSuperChalHeat", "UpDownSuperChalHeat", "lbDisplay_0", "lbDisplay_1",
             "lbDisplay_2", "lbDisplay_3", "lbDisplayRA_0", "lbDisplayRA_1", "lbDisplayRA_2", "lbDisplayRA_3",
             "lbDisplayOneStart", "frMultiCourse", "cmdMultiPenalty",
             "cmdClearPenalty", "tbEdit", "tbBarcodeInput", "lstdebugEvent", "cmdRL", "ckRL_0", "ckRL_1",
             "lbRALog", "tbTreeTime", "cmdTreeTime", "listTree", "tbSerialInput", "tbRawSerial", "tbDebugJAC" })
        s.hide(QString::fromLatin1(name));
    for (int i = 1; i <= 9; ++i)
        s.hide(challenge(i));
    const char *captions[] = { "Ladies", "LuckyDog", "Super", "TopDog", "Bracket B", "UnderDog", "Ladies",
        "Final 4", "Formula Jr" };
    for (int i = 1; i <= 9; ++i)
        s.caption(challenge(i), QString::fromLatin1(captions[i - 1]));
    s.caption(QStringLiteral("cmdNewHeat"), QStringLiteral("Start New Heat"));
    s.caption(QStringLiteral("lbHeat"), QStringLiteral("Heat:"));
    s.caption(QStringLiteral("lbHeatNum"), QStringLiteral("1"));
    s.caption(QStringLiteral("lblRACarsOnCourseLabel"), QStringLiteral("Cars On Course"));
    s.caption(QStringLiteral("lblRACarsOnCourse"), QStringLiteral("0"));
    return s;
}

void ApplyStartupLayout(const LayoutInputs &in, ControlStates &s)
{
    // The header frame.
    if (in.timerType == 1) {
        for (const char *name :
            { "lbOzmStart", "lbOzmEnd", "cmdReset_0", "cmdReset_1", "cmdTrip_0", "cmdTrip_1", "lbDisplayRA_0",
                "lbDisplayRA_1", "lbDisplayRA_2", "lbDisplayRA_3" })
            s.show(QString::fromLatin1(name));
    } else {
        for (const char *name : { "lbDisplay_0", "lbDisplay_1", "lbDisplay_2", "lbDisplay_3", "cmdRAClear",
                 "cmdReset_0", "cmdReset_1", "cmdTrip_0", "cmdTrip_1", "lbOzmStart", "lbOzmEnd",
                 "lbPortTreeLabel", "lbPortTree" })
            s.hide(QString::fromLatin1(name));
        if (in.printTimeSlip)
            s.show(QStringLiteral("cmdPrintTimeSlip"));
    }

    // The event.
    for (const char *name : { "cmdChallenge_1", "cmdChallenge_2", "cmdChallenge_3", "cmdRL", "ckRL_0",
             "ckRL_1", "ckPracticeMode" })
        s.hide(QString::fromLatin1(name));
    if (castovar(in)) {
        s.caption(QStringLiteral("cmdNewHeat"), QStringLiteral("Start New Round"));
        s.show(QStringLiteral("lblRACarsOnCourse"));
        s.caption(QStringLiteral("lblRACarsOnCourseLabel"), QStringLiteral("Round"));
        s.show(QStringLiteral("lblRACarsOnCourseLabel"));
    } else if (in.eventType == 5) {
        s.hide(challenge(1));
        s.hide(challenge(3));
        s.show(challenge(4));
        s.show(QStringLiteral("lbSuperChalHeat"));
        s.show(QStringLiteral("UpDownSuperChalHeat"));
        s.show(challenge(6));
        s.hide(challenge(7));
        s.show(challenge(2));
    }
    if (in.eventType == 6) {
        s.hide(QStringLiteral("cmdRestore"));
        s.hide(QStringLiteral("cmdCone"));
    }
    if (customer::IsMirbEdition(in.edition)) {
        s.caption(QStringLiteral("lbHeat"), QStringLiteral("# Runs:"));
        s.caption(QStringLiteral("lbHeatNum"), QStringLiteral("0"));
    }
    if (in.eventType == 9) {
        s.show(QStringLiteral("frMultiCourse"));
        s.hide(QStringLiteral("cmdGate"));
        s.hide(QStringLiteral("cmdDNF"));
        s.show(QStringLiteral("cmdMultiPenalty"));
        s.show(QStringLiteral("cmdClearPenalty"));
        s.caption(QStringLiteral("cmdNewHeat"), QStringLiteral("Runs Remaining"));
        s.hide(QStringLiteral("Label2"));
        s.hide(QStringLiteral("Label3"));
    }

    // After the finish list is loaded.
    s.show(QStringLiteral("cmdGate"), in.eventType == 2 || in.gatesCounted);
    if (in.timerType == 3 || in.timerType == 4)
        s.show(QStringLiteral("lbDisplayOneStart"));

    // A read-only event.
    if (in.readOnly) {
        for (const char *name : { "cmdDNF", "cmdCone", "cmdDelete", "cmdMoveUp", "cmdMoveDown" })
            s.enable(QString::fromLatin1(name), false);
    }
}

int ApplyLayoutPass(const LayoutInputs &in, ControlStates &s)
{
    // The RaceAmerica mode ends here (below), and its clock labels with it.
    for (const char *name : { "cmdReset_0", "cmdReset_1", "cmdTrip_0", "cmdTrip_1", "cmdRAClear",
             "pbRACarsOnCourse", "lblRACarsOnCourse", "lbDisplayRA_0", "lbDisplayRA_1", "lbDisplayRA_2",
             "lbDisplayRA_3" })
        s.hide(QString::fromLatin1(name));
    s.show(QStringLiteral("lbHotKeyInfo_0"));
    s.show(QStringLiteral("lbHotKeyInfo_1"));
    const int timerType = in.timerType == 1 ? 0 : in.timerType;

    if (customer::IsMirbEdition(in.edition)) {
        s.caption(challenge(4), QStringLiteral("Shootout"));
        for (int i = 1; i <= 7; ++i)
            s.hide(challenge(i));
        s.show(challenge(4));
        s.hide(QStringLiteral("lbSuperChalHeat"));
        s.hide(QStringLiteral("UpDownSuperChalHeat"));
    }
    s.hide(QStringLiteral("lbOzmStart"));
    s.hide(QStringLiteral("lbOzmEnd"));

    if (castovar(in)) {
        s.caption(QStringLiteral("cmdNewHeat"), QStringLiteral("Start New Round"));
        s.show(QStringLiteral("lblRACarsOnCourse"));
        s.caption(QStringLiteral("lblRACarsOnCourse"), QStringLiteral("1"));
        s.caption(QStringLiteral("lblRACarsOnCourseLabel"), QStringLiteral("       Round"));
        s.show(QStringLiteral("lblRACarsOnCourseLabel"));
        s.show(QStringLiteral("pbRACarsOnCourse"));
        s.hide(QStringLiteral("lbHeatNum"));
        s.hide(QStringLiteral("lbHeat"));
    }
    s.show(QStringLiteral("cmdNewHeat"), customer::IsFarholtEdition(in.edition) || in.eventType == 9);
    // ReRun follows the option at every pass: OK in the options shows or
    // hides it at once.
    s.show(QStringLiteral("cmdRRN"), in.showReRunButton);
    return timerType;
}

std::array<double, FinishColumn::Count> FinishColumnWidths(int eventType)
{
    if (eventType == 1)
        return { 0, 0.04298, 0.04298, 0.159, 0.035, 0.0478, 0.0673, 0.0602, 0.242, 0.225, 0.0576, 0.0576,
            0.057 };
    return { 0, 0.05735, 0.04178, 0.1543, 0.05947, 0.063, 0.0785, 0.07222, 0.218, 0.249, 0, 0, 0 };
}

QString HotKeyHelpText(int box)
{
    if (box == 0)
        return QStringList { QStringLiteral("HOT KEYS:"),
            QStringLiteral("Start Typing Car number to enter Car/Class at end of list"),
            QStringLiteral(" <DEL>    - Remove Time From Selected Car"),
            QStringLiteral("     <+>     - Add Cone To Selected Car"),
            QStringLiteral("     < - >    - Subtract Cone From Selected Car"),
            QStringLiteral("     < / >    - DNF Selected Car") }
            .join(QStringLiteral("\r\n"));
    return QStringList { QString(),
        QStringLiteral("Ctrl-C                      - Remove all penalities from Selected Car"),
        QStringLiteral("Ctrl-I                        - Insert Car Above Selection"),
        QStringLiteral("999Z                        - Unknown Car Number"),
        QStringLiteral("DblClick Time          - Edit Time <ENTER> to accept"),
        QStringLiteral("DblClick Car/Class - Edit Car && Class <ENTER> to accept") }
               .join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n");
}

} // namespace vm
