#pragma once
// What every print window shares without its controls: the caption of the
// report kind and class scope, the heat labels and their up-downs, and the
// Print button's choice taken into the program-wide settings and turned
// into the report engine's typed request. The windows (printing/ui) show
// these; the tests run them without a window.

#include "printsettings.h"
#include "reports/printrequest.h"

#include <QString>

namespace vm::printing {

// The caption of Form_Activate: "Print Entrants", "Print Results", "Print
// Grid Sheets", "Print Challenge Info", "Print Special" ("Print " for any
// other kind), then ", All Classes", ", selected classes" or " for " and the
// current class by the class scope.
QString PrintCaption(int kind, int classScope, const QString &currentClassDes);
// The entrant window's caption before it is first shown.
QString EntrantLoadCaption(int classScope, const QString &currentClassDes);

// ---- Heat labels -------------------------------------------------------------------------------

enum class Heat { Run, Work };

// "Run heat: All" / "Run heat: 3" (and "Work heat: ...").
QString HeatLabelText(Heat heat, int number);
// The number a label shows: the text after "Run heat: " or "Work heat: ";
// "All" (or anything that is not a number) counts as 0.
int HeatNumberOf(const QString &label);
// How the report run reads a heat label: its last two characters as a
// number when above 0, else no heat.
int HeatFilterOf(const QString &label);

struct HeatLabels {
    QString run = HeatLabelText(Heat::Run, 0);
    QString work = HeatLabelText(Heat::Work, 0);
};

// One press of a heat's up-down: Up goes from All to 1 and on to 10, Down
// back to 1 and then All. With `exclusive` (the entrant window) a run heat
// and a work heat are never chosen together: a press that changes one
// heat to a number sets the other back to All.
HeatLabels PressHeat(HeatLabels labels, Heat heat, bool up, bool exclusive);

// ---- The Print button --------------------------------------------------------------------------

// What the frame's controls hold when Print is pressed.
struct FrameChoice {
    int reportNumber = -1;  // item data of the chosen report; -1: none chosen
    int destination = 0;    // item data of cmbDest
    int windowSize = 0;     // item data of cmbWinSize
    QString copies = QStringLiteral("1"); // txtCopies
    int diskType = 2;       // item data of cmbDestType
    HeatLabels heats;       // the window's heat labels (All when it has none)
};

// Steps 2 and 4 of Print without the save dialog: the report number and
// destination kept in the settings, then by destination the window size or
// the copies (the number the text starts with, rounded; 0 when it holds
// none); and the request for the report engine with the settings' report
// kind. The caller adds the selection and the window's own options.
reports::PrintRequest TakePrintChoice(const FrameChoice &choice, PrintSettings &settings);

} // namespace vm::printing
