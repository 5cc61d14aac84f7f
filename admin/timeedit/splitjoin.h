#pragma once
// Split and join of event files.
//
// Split: a copy of the open event that keeps only the entrants of chosen
// classes, under a new event name. Join: an event whose entrants and runs
// are those of several event files put together (a copy of the open event,
// or an existing event whose settings stay).
//
// The open event stays open: copies are made from a second connection. Rows
// move through two connections (no password or path in any statement). A
// split or join that fails leaves no half-made file: a new target is
// removed, an existing target keeps every row it had (its rows are replaced
// in one unit of work).

#include <QString>
#include <QStringList>

namespace vm {

// ".TMR" appended when the name (upper case) holds none / does not end with
// it; "!" server names stay as typed.
QString CompleteSplitName(const QString &name);
QString CompleteJoinName(const QString &name);

// Moves typed classes (comma list, upper case) and their ladies classes
// (name + "L") from `from` to `kept` (left-aligned in 6, cut to 6).
void MoveClassesByName(const QString &typed, QStringList *from, QStringList *kept);

// The 19 run columns a join copies.
const QStringList &JoinRunColumns();

class SplitJoin {
public:
    explicit SplitJoin(const QString &openEventName) : open_(openEventName) {}

    bool targetExists(const QString &target) const;

    // Makes the split file; false with *message the text to show.
    // `overwrite` must be set when the target exists (the window asked).
    bool split(const QString &target, const QString &newEventName, const QStringList &droppedClasses,
               bool overwrite, QString *message);
    // Makes the joined file; an existing target is kept (its entrants and
    // runs replaced).
    bool join(const QString &target, const QStringList &sources, QString *message);

private:
    QString open_;
};

} // namespace vm
