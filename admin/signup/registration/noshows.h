#pragma once
// Moving or removing the entries of drivers who did not show up: those not
// checked in, or those whose car has no run.
//
// Guarantees:
// - "Checked in" is read from the event's configured check-in column (the
//   setting RegistrationCheckin, checked against the schema as the check-in
//   desk checks it): 'R' alone counts, exactly as the desk writes it.
// - Entries are listed and processed by their row, class and car number;
//   the runs test is by class and car number, as runs are stored. Entries
//   that share a member number, or have none, are each handled on their own.
// - Each entry is one unit of work: a move takes its free car number under
//   the Event row's lock, so a move never gives two entries one class and
//   car number; an entry that another PC changed or removed since it was
//   listed is left alone and its status line says so.
// - Only Driver rows change; runs, work assignments, challenge and Announce
//   rows stay as they are.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::registration {

// The option buttons opMoveFrom(0..3).
enum class NoShowMode { MoveNotCheckedIn = 0, MoveNoRuns = 1, RemoveNotCheckedIn = 2, RemoveNoRuns = 3 };

inline bool IsRemoval(NoShowMode m) { return m == NoShowMode::RemoveNotCheckedIn || m == NoShowMode::RemoveNoRuns; }

struct NoShowItem {
    qint64 id = 0;
    QString classDes, number, memberId, name, lastName;
};

// Classes offered as the target: every class except index-only ones, in
// class order; empty (with *error) on a failed read.
QStringList NoShowTargetClasses(DbConnection &event, QString *error = nullptr);

struct NoShowPlan {
    QString refusal;         // a refusal message; empty when there is work
    QVector<NoShowItem> items;
    QString readyQuestion;   // "Ready to move <n> Drivers to <class>" / "Ready to remove <n> Drivers"
};

// The entries a mode would touch. Entries already in the target class are
// left out in every mode but "Remove Drivers Not Checked In".
NoShowPlan PlanNoShows(DbConnection &event, const QString &checkInColumn, NoShowMode mode, const QString &targetClass);

struct NoShowStep {
    bool ok = false;
    QString status; // the status line ("Moved ..." / "Removed ..." or why not)
};

// The car number an entrant moved to the target class keeps: its own when
// no other entrant of that class has it, else a number no entrant of any
// class has. nullopt (with *why) when the numbers cannot be read. Runs
// inside the move's unit of work, under the Event row's lock.
std::optional<QString> GetFreeCarNumber(DbConnection &event, const QString &targetClass, const NoShowItem &item,
                                        QString *why);

// Moves or removes one listed entry in its own unit of work.
NoShowStep ProcessNoShow(DbConnection &event, NoShowMode mode, const NoShowItem &item, const QString &targetClass);

// The dialog's OK from question to last status line. ask: the Yes/No
// question "Confirm ..." (true: Yes), and the OK/Cancel question "Ready
// to ..." too unless askReady is given (true: OK); message: refusals;
// status: one line per processed entry, as it is done; listed (may be
// empty): the entries about to be asked for, before the "Ready ..."
// question. Returns the change state: 0 nothing written, 1 entries moved,
// 2 entries removed.
int RunNoShows(DbConnection &event, const QString &checkInColumn, NoShowMode mode, const QString &targetClass,
               const std::function<bool(const QString &)> &ask, const std::function<void(const QString &)> &message,
               const std::function<void(const QString &)> &status,
               const std::function<void(const QVector<NoShowItem> &)> &listed = {},
               const std::function<bool(const QString &)> &askReady = {});

} // namespace vm::registration
