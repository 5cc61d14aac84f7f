#pragma once
// The entry defaults of the running administration program ("Set Entry
// Defaults"): in which window a chosen entrant opens, which course's time
// box the time editor fills first, and which page the entrant form shows
// first. They live while the program runs and are never stored.

#include <QString>
#include <QStringList>

namespace vm::entrantform {

struct EntryDefaults {
    int driverDisplayMode = 1;    // 1 "Driver Entry", 2 "Time entry"
    int firstTimeEntryCourse = 0; // 0 course 1, 1 course 2
    int firstEntryPanel = 0;      // 0..5, the panel options in order
};

// The six panel options, in order ("Run Information" names no page of the
// entrant form, which then opens on its first page).
QStringList EntryPanelCaptions();

// What the "Set Entry Defaults" window shows and hands back.
class EntryDefaultsModel {
public:
    // Activation: the two course lines (the event's names, else "Course 1"
    // and "Course 2"); the line of firstTimeEntryCourse shown only in an
    // event of two courses added together (eventStyle 1), else the first.
    void activate(const EntryDefaults &current, const QString &course1, const QString &course2, int eventStyle);

    const QStringList &courses() const { return courses_; }
    int courseIndex() const { return courseIndex_; }
    bool driverEntry() const { return driverEntry_; }
    int panel() const { return panel_; }
    // Only the frame of the chosen mode shows: the course frame for "Time
    // entry", the panel frame for "Driver Entry".
    bool courseFrameVisible() const { return !driverEntry_; }
    bool panelFrameVisible() const { return driverEntry_; }

    void setCourseIndex(int index) { courseIndex_ = index; }
    void setDriverEntry(bool on) { driverEntry_ = on; }
    void setPanel(int panel) { panel_ = panel; }

    // OK: the defaults as chosen (the course by its line).
    EntryDefaults ok() const;

private:
    QStringList courses_;
    int courseIndex_ = 0;
    bool driverEntry_ = true;
    int panel_ = 0;
};

} // namespace vm::entrantform
