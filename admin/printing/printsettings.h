#pragma once
// The print settings every print window shares for the whole run of
// VmAdmin: what the last print chose (report, destination, window size,
// copies, printer), what the caller asks for (report kind, class scope,
// current class) and the challenge limits. A window opens with what any
// print window used last.

#include <QString>

namespace vm::printing {

struct PrintSettings {
    int kind = 0;             // PrintKind: 0 entrants, 1 results, 2 grid sheets, 3 challenge, 4 special
    int lastReportNumber = 0; // LastReportNumber
    int destination = 0;      // PrintDestination: 0 Window, 1 Printer, 2 Disk
    int windowSize = 0;       // PrintWindowSize: 0 half screen, 1 full screen
    int copies = 0;           // PrintCopies
    int classScope = 0;       // PrintClassScope: 0 all, 1 the print list, 2 the current class
    QString currentClassDes;  // CurrentClassDes
    QString driverCriteria;   // DriverCriteria: the driver selection as shown, empty for none
    bool cancelRequested = false; // PrintCancelRequested
    QString printerName;      // the printer chosen with "Printer..."; empty: the default printer
    int maxChallengePosition = 99; // MaxChallengePosition
    int minChallengeClassSize = 5; // MinChallengeClassSize
    QString knockoutRound;    // the results window's knockout round for the shootout panel
};

} // namespace vm::printing
