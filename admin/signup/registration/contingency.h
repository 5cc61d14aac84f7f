#pragma once
// Sponsor contingency sign-ups of the entrants of the open event, kept in
// the master database ("Master Driver".DR_SignContingency, one upper-case
// letter per sponsor; letter case counts).
//
// Guarantees:
// - A tick shows a sign-up that is stored: the grid is read from the master
//   rows, and a click changes the tick only after the new sign-up text was
//   written; when the master row is missing or the write fails the tick
//   stays as it was and the message says why.
// - A click works on the stored text as it is when the click is handled
//   (not on what the grid showed), appending the letter once or removing
//   every occurrence, never reordering the other letters.

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace vm {
class DbConnection;
}

namespace vm::registration {

struct Sponsor {
    const char *header;
    QChar letter;
};
// The eight sponsors in grid order (columns 7 to 14).
const std::array<Sponsor, 8> &Sponsors();
inline constexpr int kFirstSponsorColumn = 7;
inline constexpr int kContingencyColumns = 15;
// "First", "Last", "ZOVA #", "Address", "City", "State", "Zip", then the
// sponsors' headers.
QStringList ContingencyHeaders();

// The sign-up text after a click: signing off removes every occurrence of
// the letter, signing up appends it unless it is there (case counts).
QString ToggledSignUp(const QString &signUp, QChar letter, bool signUpNow);

struct ContingencyRow {
    QString name, lastName, memberId, address, city, state, zip; // zip up to its first "-"
    std::array<bool, 8> ticks{};
};

// Every master driver (by last name, then first name) who has an entry in
// the event (member number compared as the database compares it: letter
// case ignored). False with *error on a failed read.
bool LoadContingencyRows(DbConnection &master, DbConnection &event, QVector<ContingencyRow> *out,
                         QString *error = nullptr);

enum class ToggleOutcome { Stored, NoMasterRow, Failed };
struct ToggleResult {
    ToggleOutcome outcome = ToggleOutcome::Failed;
    bool ticked = false; // the stored state afterwards (unchanged unless Stored)
    QString message;     // shown for NoMasterRow and Failed
};

// A click in a sponsor cell (sponsor 0..7) of the row of a member number
// whose cell shows `shownTicked`: signs up when it shows none, signs off
// when it shows one.
ToggleResult ToggleSignUp(DbConnection &master, const QString &memberId, int sponsor, bool shownTicked);

// Find: the first row (from the top) whose last name holds the text in any
// letter case; -1 for an empty text or no hit.
int FindContingencyRow(const QVector<ContingencyRow> &rows, const QString &text);

} // namespace vm::registration
