#pragma once
// The index factor that applies to a car, shared by VmAdmin and the timing
// desk: the class's own Class_Index, or for an indexed class (Class_Scoring
// 1) the index of the class the entrant names in DR_ClassInxDes.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::challenges {

// The index factor of a car: 1 when no class has the designation (blanks
// trimmed, letter case counting); for an indexed class the index of the
// entrant's index class (-1 when that names no class), and 1 with the message
// "ERROR in FindRealClassIndex" when the car has no Driver row; otherwise the
// class's own index.
double FindRealClassIndex(DbConnection &conn, const QString &carNumber, const QString &classDes);
// Class_Index of the first class (in table order) whose trimmed designation
// equals the trimmed argument, letter case counting; -1 when none does.
double GetClassIndexOfDesignation(DbConnection &conn, const QString &classDes);

} // namespace vm::challenges
