#pragma once
// The bonus challenge list (DlgBonusChallenge) without its window. Outside
// match series it is the one bonus list, seeded as the bracket "BONUS"; in a
// match series (event-type family 5) it is the random pick list, eight lists
// seeded as "BONUS" and "BONUS2" to "BONUS8" with the source "RANDOM". The
// list lives in the entrants' places (DR_Chal_ListPlace): every edit is
// written at once, and only OK seeds the bracket. The family is asked afresh
// by every operation.
//
// Seeding places the list into the block of its size, a bye in every other
// slot of the block, so the bracket never waits for a car.

#include "db/connection.h"

#include <QString>

#include <vector>

namespace vm::challenges {

// A row of lstBonus: "Seed", "Num", "Class", "Name", "Car", "DialIn".
struct BonusRow {
    int seed = 0;
    QString number;
    QString classDes;
    QString name;
    QString car;
    double dialIn = 0;
};

// The dial-in as the list shows it ("#00.000").
QString BonusDialInText(double dialIn);

class BonusList {
public:
    explicit BonusList(DbConnection &conn);

    bool matchSeries();

    // Form_Load: captions by family, then list 1.
    void load();
    const QString &windowCaption() const { return windowCaption_; }
    const QString &okCaption() const { return okCaption_; }
    const QString &title() const { return title_; }       // lbBonusTitle
    bool arrowsVisible() const { return arrows_; }
    QString listNumberText;                               // tbChalNum
    QString typeText;                                     // tbChalType

    const std::vector<BonusRow> &rows() const { return rows_; }
    // The selected entrant row, from 0; -1 for none.
    int selected = -1;

    // PopulateBonusList.
    void populate(int list, bool clearCurrent);
    // cmdAdd_Click with the answer to "Enter Car and Class".
    void add(const QString &answer);
    void removeSelected();
    void moveUp();
    void moveDown();
    // cmdClear_Click (asks first) and cmdClearChal_Click.
    void clearList();
    void clearChallenge(bool askFirst);
    void nextList();
    void previousList();
    // OKButton_Click: true when the dialog closes.
    bool seed();

private:
    int listNumber() const; // k: the value of tbChalNum, 1 when not above 0
    int storedPlace(int seed) const;
    void move(int to);
    QString bracket();

    DbConnection &conn_;
    std::vector<BonusRow> rows_;
    QString windowCaption_ = QStringLiteral("Bonus Challenge");
    QString okCaption_ = QStringLiteral("OK");
    QString title_ = QStringLiteral("Bonus Challenge");
    bool arrows_ = false;
    bool family5_ = false;
};

} // namespace vm::challenges
