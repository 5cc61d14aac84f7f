#pragma once
// What the results and challenge print windows add to a report run: the
// results tables the engine asks the results window for, the challenge
// window's ladder options and limits, and its reset of the skip marks.

#include "printsettings.h"
#include "reports/reportengine.h"
#include "results/ladder.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::printing {

// The results tables the results window fills before a results report
// prints (the selection as the request's bound values, the mode as the
// number of columns or runs side by side, the layout that prints them).
bool GenerateResultsTableForCR(DbConnection &event, int family, const reports::PrintRequest &selection, int mode,
                               const QString &layoutFile, QString *error);
bool GenerateResultsTableForCRMultiline(DbConnection &event, int family, const reports::PrintRequest &selection,
                                        int mode, const QString &layoutFile, QString *error);
bool GenerateResultsTableForCRKasColumn(DbConnection &event, int family, const reports::PrintRequest &selection,
                                        const QString &layoutFile, QString *error);

// The engine's fillResults over the three tables above, on the
// environment's event and family.
void AttachResultsTables(reports::ReportEnvironment &env);

// The challenge window's choices.
struct ChallengeChoice {
    int group = 0;      // optGroup: 0 Open, 1 Ladies, 2 CAM, 3 Bonus
    int count = 0;      // optCount: 0 32, 1 16, 2 8, 3 4
    bool classPositionOverride = false; // ckClassPositionOverRide
    bool tourChallenge = false;         // ckTourChallenge
    bool onlyInclude1st = false;        // ckOnlyInclude1st
};

// The ladder size of optCount: 32, 16, 8 or 4.
int LadderSizeOf(int countIndex);

// The two limit boxes taken into the settings: each a whole number
// (rounded); an empty box or one that is not a number keeps its setting.
void TakeChallengeLimits(const QString &maxPosition, const QString &minClassSize, PrintSettings &settings);

// The request's challenge options and the ladder's options of a choice.
void ApplyChallengeChoice(const ChallengeChoice &choice, const PrintSettings &settings, reports::PrintRequest &request);
LadderOptions LadderOptionsOf(const ChallengeChoice &choice, const PrintSettings &settings);

// "Reset Skip Challenge Flag": every entrant in the challenge again.
bool ResetSkipChallengeFlags(DbConnection &event, QString *error = nullptr);

} // namespace vm::printing
