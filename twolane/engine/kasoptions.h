#pragma once
// The options dialog without its window: what each control shows when the
// dialog opens, which controls are shown for the timer type, and what OK
// makes of the controls. The dialog edits the settings in memory; its OK
// has the desk write the profile and open changed ports again
// (KasDesk::optionsConfirmed).
//
// Controls the dialog never shows (the barcode lists, "RT/60ft Time Slips to
// Web", "Barcode Drop Zero RT", "Live Challenge Update", "VmKas Updates
// Database/Cones/DNFs", "Button Start" and the DDI tree port) carry their
// settings through unchanged: OK without a change leaves every setting as
// it was.

#include "kassettings.h"

#include <QString>

#include <array>
#include <optional>

namespace vm::twolane {

// The port lists: "NONE", then "COM1" to "COM16"; a box also takes a device
// path typed in ("/dev/ttyUSB0"), and a display box a parallel port "LPT1".
// COMn stays the name of /dev/ttyS<n-1> (io/serialport.h).
inline constexpr int kPortListSize = 17;
QString PortListEntry(int index);

struct OptionsForm {
    int timerType = 0; // opTimerType: 0 RaceAmerica, 1 FarmTek, 2 DDI, 3 RaceBox
    std::array<QString, 2> timerPort; // cbTimerPort's text, empty for none
    // tbRAByeRunRT, tbRASubZeroRT, tbRAWaitTooLongRT, tbRAByeRunET,
    // tbRASubZeroET, tbRAWaitTooLongET
    std::array<QString, 6> raCodes;
    QString startSeq;
    int chalCone = 0; // opChalCone: 0 "DNF", 1 "2 Sec"
    int treeType = 0; // opTreeType: 0 "Full Tree", 1 "Ruv Tree"
    std::array<QString, 2> barCodePort;
    bool postTimeSlip = false, carNumToolTips = false, barcodeDropZeroRT = false, printTimeSlip = false,
         treePgUpPgDnCmd = false;
    QString maxRuns, minRunTime, chalLadderSpacing;
    QString displayPrefix, displayPostfix, displayTerminator;
    bool displayReverse = false;
    std::array<QString, 2> displayPort;
    bool showChalDiff = false, chalAnnounce = false, vmKasDBUpdate = false, buttonStartsTree = false;
    int ddiPort = 0; // opDDIPort 0 to 3

    bool operator==(const OptionsForm &) const = default;
};

// Which of the controls that depend on the timer type are shown.
struct OptionsLayout {
    bool raFrame = true; // " RaceAmerica Tree Options "
    bool timerPort2 = false;
    bool testTree = false;
    bool treeType = true; // "Tree Type:" and its options
    bool startSeq = true; // "Start Seq:" and tbStartSeq
};

// The layout while the option `timerType` is selected.
OptionsLayout LayoutForTimerType(int timerType);

// The dialog's load: the settings into the controls.
OptionsForm OptionsFromSettings(const KasSettings &settings);

// OK: the controls into the settings. A box that must hold a number but
// cannot be read (Chal Ladder Space, the RaceAmerica codes, Max Runs/Side
// beyond 16 bits), or a port box whose text names no port, changes nothing
// and gives the message to show; the dialog then stays open.
std::optional<QString> ApplyOptions(const OptionsForm &form, KasSettings &settings);

} // namespace vm::twolane
