#pragma once
// The car, class and name finders without their windows. Each reaches one
// entrant of the open event through the main window's class and driver
// tree and opens it in the entrant window or the time editor, as the
// program-wide display form says.
//
// - CarClassFinder: a car number and a class typed into two boxes; in
//   driver-entry mode a car that is not entered yet can be added.
// - CarKeyEntry: the keystroke window a digit typed on the main window
//   opens; Enter looks the typed car up.
// - NameFinder: part of a name searched in every driver node.
//
// Typed values reach the database only as bound values (DriverStore).
// A miss is told by a beep and a result line, never by an error box.

#include "entrantformhook.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm {
class ClassDriverTree;
class DbConnection;
} // namespace vm

namespace vm::entrymaster {

// What the finders need of VmAdmin's main window.
struct FinderHost {
    const ClassDriverTree *tree = nullptr;
    // The open event's connection; nullptr without one.
    std::function<DbConnection *()> event;
    // Selects a node (and makes it visible) as the current entrant selection.
    std::function<void(int node)> selectNode;
    // Expands a node (a class node found by its designation).
    std::function<void(int node)> expandNode;
    // DriverDisplayMode: 1 driver entry, 2 time entry.
    std::function<int()> displayMode;
    std::function<void(int mode)> setDisplayMode;
    // The main window's own option pair: "Driver Entry" is on.
    std::function<bool()> mainWindowDriverEntry;
    // Opens the selected node as a double-click on the tree does.
    std::function<void()> openSelectedDriver;
    // Opens the time editor for a class and car number (the key entry's
    // time-entry path).
    std::function<void(const QString &classDes, const QString &number)> openTimeEditor;
    OpenEntrantFormHook openEntrantForm;
    std::function<void()> beep;
};

// SelectClassNode: the class node whose designation equals the trimmed
// designation ("UD" also finds the unclassed drivers' node), selected and
// expanded; -1 (nothing selected) when there is none or it is empty.
int SelectClassNode(const FinderHost &host, const QString &designation);
// The driver node under a class node whose car number (trimmed text) equals
// the number; the walk ends at the first child that is no driver node. -1
// when there is none.
int FindCarUnderClass(const ClassDriverTree &tree, int classNode, const QString &number);

class CarClassFinder {
public:
    explicit CarClassFinder(FinderHost host) : host_(std::move(host)) {}

    // The window comes back: with a class typed the number box is emptied.
    void activate();
    void setNumber(const QString &number) { number_ = number; }
    void setClass(const QString &classDes) { class_ = classDes; }
    const QString &number() const { return number_; }
    const QString &classDes() const { return class_; }
    // OK: the lookup. The result line is info().
    void lookUp();
    const QString &info() const { return info_; }
    // The last lookup opened a window (the entrant or the time editor).
    bool openedWindow() const { return opened_; }
    // Cancel: both boxes emptied.
    void cancel();

    // The typed characters the boxes keep: the number box digits, "." and
    // Backspace; the class box turns a..z into capitals and keeps the rest.
    static bool numberKeyAllowed(QChar c);
    static QChar classKey(QChar c);

private:
    FinderHost host_;
    QString number_, class_, info_;
    bool opened_ = false;
};

class CarKeyEntry {
public:
    enum class Outcome { Kept, Closed, Miss, Found };
    explicit CarKeyEntry(FinderHost host) : host_(std::move(host)) {}

    // The digit that opened the window is the entry's first character.
    void start(QChar first);
    // One typed character (its code): Escape closes, Backspace removes the
    // last character, letters are taken in capitals, every other character
    // from the blank up as typed, Enter looks the entry up.
    Outcome key(QChar c);
    const QString &entry() const { return entry_; }

private:
    Outcome lookUp();
    FinderHost host_;
    QString entry_;
};

struct NameMatch {
    QString text;
    int node = -1; // -1: not a match line
};

class NameFinder {
public:
    explicit NameFinder(FinderHost host) : host_(std::move(host)) {}
    void setName(const QString &name) { name_ = name; }
    const QString &name() const { return name_; }
    // "&Search": the match lines and the count line "---<n> Matches---"; a
    // blank name appends "Enter name" instead.
    void search();
    const QVector<NameMatch> &lines() const { return lines_; }
    // A double-click on a line: a match line opens its entrant.
    bool open(int row);

private:
    FinderHost host_;
    QString name_;
    QVector<NameMatch> lines_;
};

} // namespace vm::entrymaster
