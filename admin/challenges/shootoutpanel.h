#pragma once
// The shootout control panel of a match series (dlgOzmShootOut) without its
// window: the current heat and knockout round that the announcer and live
// programs read from VarName, the announcer's view, seeding and clearing the
// shootouts, Clear All Shootouts, the timer audit list and the holder of the
// boxes that qualification, the lookups and seeding read (`boxes`).
//
// The printed reports (class, knockout and index results, the final
// positions) are run by the report printer of the program (`printReport`,
// `printFinalPositions`), on the screen, with the panel's boxes.

#include "challenges/shootout.h"
#include "db/connection.h"

#include <QDate>
#include <QString>

#include <functional>

namespace vm::challenges {

class ShootoutPanel {
public:
    ShootoutPanel(DbConnection &conn, PairingTables pairings);

    // Form_Load: the Castovar Challenge face, the announcer's view and the
    // heat and round boxes from VarName.
    void load();
    bool castovar() const { return castovar_; }
    const QString &caption() const { return caption_; }
    // The announcer option chosen: 0 Super Shootout ("Saturday"), 1 LCQ
    // ("Sunday"), -1 none; whether the knockout round box shows.
    int announcerView() const { return announcer_; }
    bool roundVisible() const { return roundVisible_; }

    ShootoutBoxes boxes;
    QString status; // lbStatus

    // tbCurrentHeat_Change / tbCurrentKnockOutRound_Change.
    void setCurrentHeat(const QString &text);
    void setCurrentRound(const QString &text);
    // opOzmAnnounce_Click: asks first; false when declined.
    bool chooseAnnouncerView(int option);

    // cmdSeedChallenge_Click(n) and cmdClearChallenge_Click(n).
    void seedShootout(int compType);
    void clearShootout(int compType);
    // cmdClear_Click: "Clear ALL challenge records?".
    void clearAll();
    // The index report of competition n (122, 121, 124): the LCQ's knockout
    // run number is checked first. False when it stopped there.
    bool PrintIndexResults(int compType);
    // One report of the report printer on the screen (119 to 124; 123 is
    // none and prints nothing), through `printReport`.
    void PrintPanelReport(int reportNumber);
    // cmdCalcFinalPositions_Click: the places computed and written into the
    // report table, then printed through `printFinalPositions`. False (after
    // a message) when they could not be made.
    bool CalcFinalPositions();
    // cmdGenerateAudit_Click.
    void generateAudit(const QString &eventName, const QDate &today, const QString &start, const QString &end);

    // The prompts the lookups may need (an input box).
    std::function<QString(const QString &prompt)> ask;
    // The report printer: a numbered report on the screen, read with the
    // panel's boxes (the override heat, the LCQ heat and round).
    std::function<void(int reportNumber, const ShootoutBoxes &boxes)> printReport;
    // The final positions report over the report table.
    std::function<void()> printFinalPositions;

private:
    ShootoutContext context();
    int runsPerCourse();

    DbConnection &conn_;
    PairingTables pairings_;
    bool castovar_ = false;
    QString caption_ = QStringLiteral("Brenmark Control Panel");
    int announcer_ = -1;
    bool roundVisible_ = true;
};

} // namespace vm::challenges
