#pragma once
// Which controls of the timing desk window show, what they read and which
// are enabled, by event type, event type name, edition and timer type; and
// the finish list's column widths. Worked out without widgets: the window
// applies the states to its controls by object name.

#include "db/stores/finish/finishrecord.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace vm
{

struct ControlState {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<QString> caption;
};

// Control states by object name ("cmdChallenge_4" for element 4 of an array).
class ControlStates
{
public:
    void show(const QString &name, bool on = true) { states_[name].visible = on; }
    void hide(const QString &name) { show(name, false); }
    void enable(const QString &name, bool on) { states_[name].enabled = on; }
    void caption(const QString &name, const QString &text) { states_[name].caption = text; }

    // The state set for a control (visible unknown: nullopt).
    std::optional<bool> visible(const QString &name) const;
    std::optional<bool> enabled(const QString &name) const;
    std::optional<QString> captionOf(const QString &name) const;
    const QHash<QString, ControlState> &all() const { return states_; }

private:
    QHash<QString, ControlState> states_;
};

struct LayoutInputs {
    int eventType = 0;
    QString typeName; // Event_TypeName
    QString edition; // "MIRB", "Farholt" or the ordinary edition
    int timerType = 0; // TimerType code
    bool gatesCounted = false; // Event_Type 2 or Event_ShowMissedGates on
    bool readOnly = false;
    bool printTimeSlip = false;
    bool showReRunButton = false;
};

// The states the window has when it is built (its design).
ControlStates DesignStates();

// Start-up: the header frame pass, the preparation for the event and the
// button rules that follow the finish-list load.
void ApplyStartupLayout(const LayoutInputs &in, ControlStates &states);

// One layout pass (every resize): the states, and the timer type afterwards
// (RaceAmerica does not outlast it).
int ApplyLayoutPass(const LayoutInputs &in, ControlStates &states);

// Widths of the finish-list columns as fractions of the list's width; 0 hides
// a column. Column 12 in event type 1 is a fraction of the window's width.
std::array<double, FinishColumn::Count> FinishColumnWidths(int eventType);

// The hot-key help texts of the layout pass (box 0 and box 1).
QString HotKeyHelpText(int box);

} // namespace vm
