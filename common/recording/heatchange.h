#pragma once
// The heat change of the desk: the finish table is copied into the archive
// "Finish_<n>" of the heat that ended and emptied, Event_CurHeat becomes
// n + 1. In the "Castovar Challenge" type of event type 5 a heat is a round:
// the run rows are archived ("CombTimes_<n>") and emptied too and every
// entry's bests and total are reset.
//
// The archive is made first (CREATE TABLE ... AS SELECT, both engines); when
// it cannot be made nothing is emptied, so no finish row is ever lost.

#include <QString>

namespace vm {

class AuditSink;
class DbConnection;
struct DeskEvent;

// "Finish_<n>" / "CombTimes_<n>" with n from 1 to 99.
bool IsArchiveTableName(const QString &table);

// The lowest n from 1 to 98 without a table "Finish_<n>"; 99 when all exist.
int FindArchiveNumber(DbConnection &conn);

enum class HeatChange {
    NoCars,   // "No cars ran this heat, do not need to advance to next heat"
    Declined, // the operator answered No
    Done,
    Failed, // message shown; nothing emptied
};

struct HeatChangeOutcome {
    HeatChange result = HeatChange::Failed;
    int newHeat = 0;
    QString error;
};

// cmdNewHeat's heat change once the button and keys have been checked:
// finishRows is the number of data rows of the finish list. Asks "Are you
// sure you want to End this Heat and start the next?" and writes the
// "NEW HEAT - " audit line. The caller clears the list and shows newHeat.
HeatChangeOutcome StartNewHeat(DbConnection &conn, const DeskEvent &ev, int finishRows, AuditSink *audit);

} // namespace vm
