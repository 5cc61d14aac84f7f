#pragma once
// The tour challenges (Super, Ladies and Bonus Challenge) without their
// windows: the candidate lists of the "Tour Challenge" window, one per run
// heat, and the "Tour Challenge List" window that ticks cars into the
// challenge and writes them as Challenge rows of the challenge's type.
//
// Without random placing new cars take the positions after the highest one
// the type had when Update began; with it every new car takes a free slot of
// the block of the chosen bracket size, drawn among the slots that are free
// (so the draw ends whatever the number of cars; a car for which no slot is
// left is named to the officials and not placed). No bye rows are written. A
// car taken out of the challenge leaves the table and the type's remaining
// rows are numbered again 1, 2, 3 ... in slot order.

#include "db/connection.h"
#include "db/stores/challenge/tourliststore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vm::challenges {

// IsTourChallengeListed: whether the winners list file (`TourChallenge.lst`,
// lines "member|anything") names the member number (blanks around it and
// letter case do not matter). A missing file lists nobody.
bool IsTourChallengeListed(const QString &listPath, const QString &member);

// A row of a candidate list: "Number", "Class", "Name", "ZOVA #", "Time",
// "Index", "Index Time" and the tick.
struct TourCandidateRow {
    QString number;
    QString classDes;
    QString name;
    QString member;
    QString time;
    QString index;
    QString indexTimeText;
    double indexTime = 0;
    bool ticked = false;
    bool winner = false; // named in the winners list: drawn red and bold
};

// The slots of the block of a bracket size (4, 8, 16; anything else 32).
std::pair<int, int> TourBlock(int bracketSize);

class TourChallenge {
public:
    TourChallenge(DbConnection &conn, QString winnersListPath);

    // dlgTourChallenge's OK: the type ("SUPER", "LADIES", "BONUS" or empty),
    // the ranking (none: "Must specify which Days to use as Challenge sort"
    // and false) and the bracket size. Fills one list per run heat.
    bool buildLists(const QString &type, std::optional<db::TourRanking> ranking, int bracketSize,
                    const std::function<void(const QString &)> &status = {});

    const QString &type() const { return type_; }
    int bracketSize() const { return bracketSize_; }
    int listCount() const { return int(lists_.size()); }
    // List h, from 1.
    const std::vector<TourCandidateRow> &list(int heat) const { return lists_.at(size_t(heat - 1)); }
    void setTicked(int heat, int row, bool ticked);

    // The list shown and its caption ("<type> Heat: 1", then "Heat: <n>").
    int shownHeat() const { return shown_; }
    const QString &heatCaption() const { return caption_; }
    void nextHeat();
    void previousHeat();
    // ShowCheckedCounts.
    QString statusText();

    bool randomPlacing = true; // ckRandomChalPos
    // The draw: a whole number from 0 to bound - 1.
    std::function<int(int bound)> draw;

    // cmdUpdate_Click: one unit of work; then "<type> Challenge Table Updated".
    void update();
    // cmdReset_Click: asks "Confirm DELETING ALL <type> entries".
    void reset();

private:
    int highestHeat();

    DbConnection &conn_;
    QString winnersList_;
    QString type_;
    int bracketSize_ = 32;
    std::vector<std::vector<TourCandidateRow>> lists_;
    int shown_ = 1;
    QString caption_;
};

} // namespace vm::challenges
