#pragma once
// The edit session behind the time editors: the runs of one entrant (one car
// number in one class) in one list per course, or, for a Motorkhana event,
// every test in one list; each committed change, insert and delete stored at
// once through the scoring library's run saves (which recompute the
// entrant's bests and total and post the member's "Update" notice), and every
// step written as a "TIME EDIT" line of the event's time log (.TLG).
//
// Guarantees:
// - runs are loaded and saved by the same key, class and car number;
// - a run is inserted only after its typed text was read as a time or a
//   status word; nothing is stored for an unreadable text;
// - a save refused (locked event, another PC changed the car's runs, a
//   database error) reports false and leaves the edits in the lists, still
//   marked unsaved;
// - a run another PC stored for the car after the lists were loaded is never
//   removed or overwritten: the save refuses and the official reloads;
// - a save writes only the runs the official changed: a cone or time another
//   PC stored on another run meanwhile stays (and the list shows it), and a
//   run changed on both sides refuses the save and shows its stored values.

#include "results/runsgrid.h"
#include "results/scoringrules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace vm {

class DbConnection;

// What a time editor is opened with: the open event's connection, its
// scoring settings (with the read-only state of the event lock) and its name
// (the file path or "!" name; the time log lies beside it).
struct TimeEditContext {
    DbConnection *conn = nullptr;
    ScoringRules rules;
    QString eventName;
    // The course chosen for time entry in the entry defaults: 0 course 1,
    // 1 course 2 (used only by two-course added events).
    int timeEntryCourse = 0;
};

class TimeEditSession {
public:
    enum class Mode { Courses, MultiTest };
    enum class SaveOutcome { Closed, ZeroTime, Failed };

    explicit TimeEditSession(const TimeEditContext &context, Mode mode = Mode::Courses);

    Mode mode() const { return mode_; }
    const ScoringRules &rules() const { return ctx_.rules; }
    // The list of course 1 or 2 (Courses); the one list is course 1 (MultiTest).
    RunsGridModel &grid(int course);
    bool showsSecondCourse() const;

    // Loads the entrant's runs; false (lists empty) for an unknown entrant.
    bool load(const QString &classDes, const QString &carNumber);
    bool reload() { return load(classDes_, carNumber_); }
    const QString &classDes() const { return classDes_; }
    const QString &carNumber() const { return carNumber_; }
    // "<class> #<car>", and that followed by " - " name and car text.
    QString caption() const;
    QString driverLine() const { return driverLine_; }
    bool addEnabled() const { return !ctx_.rules.readOnly; }
    bool runsChanged() const { return runsChanged_; }

    // The window became active: "Load driver ..." line.
    void activated();
    // A run row became current: its "Run # n" label (MultiTest: the stored run
    // number) and the text for the typing box.
    // MultiTest: a row without a run id only becomes the current row; no
    // label, box text or audit line (empty result).
    QString selectRow(int course, int row, QString *boxText);
    // Whether selecting the row shows a run: a row of the list, and in the
    // multi-test list one that holds a run id.
    bool rowShowsRun(int course, int row) const;
    // Double-click or Enter on a row.
    void editRow(int course);

    // Enter or "*" in the typing box: commits the box into the current row
    // when it was typed, then stores the course. False when the store failed.
    bool commitBox(int course, const QString &boxText, bool typed);
    // Insert: a row for the typed text, appended (mouseRow -1) or in front of
    // the current row, then stored. Refused with "Invalid Time" for a text
    // that is neither a time above 0 nor a status word; ignored when locked.
    bool insertRun(int course, const QString &boxText, int mouseRow);
    // Delete: asks, removes the current row, stores. Ignored when locked.
    bool deleteRun(int course);
    // Add (answer of the "Enter Time" prompt): D, S, R, Q or a time; false
    // after "Invalid Time" (the prompt is asked again) or a failed store.
    bool addRun(int course, const QString &answer, bool *invalid = nullptr);
    // Motorkhana penalty menu on the typing box's text.
    static QString ReplacePenaltyFromTxtTimeBox(const QString &boxText, const QString &tag);

    // Save, Return. lastBoxCourse 0 when no typing box had the focus. On
    // ZeroTime *badCourse/*badRow name the offending row. boxTexts holds the
    // text of every typing box (course 1 first): each is committed into its
    // list's current row before the stores, so a time typed without Enter in
    // the other course's box is kept too.
    SaveOutcome saveReturn(int lastBoxCourse, const QString &boxText, int *badCourse = nullptr,
                           int *badRow = nullptr, const QStringList &boxTexts = {});
    // The course whose typing box takes the focus when an entrant is loaded:
    // 2 when the courses are added together and the entry defaults chose the
    // second course, otherwise 1.
    int firstFocusCourse() const;
    // Cancel, Return: writes its line; true when "Save time changes?" must be
    // asked (unsaved runs).
    bool cancelReturn();

    // Previous / next entrant of the class (car-number order).
    bool hasPrevious() const;
    bool hasNext() const;
    bool movePrevious() { return move(-1); }
    bool moveNext() { return move(1); }

    // The "Enter Time" prompt of Add.
    QString addPrompt() const;

    // The time log this session writes.
    QString logPath() const;

    // The event lock changed while the window is open.
    void setReadOnly(bool readOnly) { ctx_.rules.readOnly = readOnly; }

private:
    // The multi-test list: every test of the entrant in one list, by test
    // and list order, with the corrected time of each run.
    bool GetMultiCombTimeData(DbConnection &conn, const QString &classDes, const QString &carNumber);
    // Stores the list of a course (MultiTest: of a test, by default the test
    // of the current row); "Can't save times!!!" when that fails.
    bool StoreEditedRuns(int course, int test = 0);
    bool commitAndStore(int course, const QString &boxText, bool typed);
    bool move(int step);
    void audit(const QString &text) const;
    int testOfRow(int row) const;
    QString rowText(int course, int row) const;
    QString courseText(int course, int row) const;

    TimeEditContext ctx_;
    Mode mode_;
    std::array<std::unique_ptr<RunsGridModel>, 3> grids_;
    QString classDes_;
    QString carNumber_;
    QString memberId_;
    QString driverName_;
    QString carText_;
    QString driverLine_;
    QStringList classCars_;
    bool runsChanged_ = false;
};

} // namespace vm
