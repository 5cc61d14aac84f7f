#pragma once
// Co-drivers: two drivers sharing one car in one class are entered as cars
// n and n + 100. FixCoDriverNumbers links every such pair by writing each
// entrant's partner number into Driver.Dr_Other_Dr_Nbr.

#include <QString>
#include <QtGlobal>

namespace vm {

class DbConnection;

// The partner of a car number: its leading number v less 100 when v is above
// 99, else v plus 100 (rounded to a whole number).
qint64 CoDriverNumber(const QString &carNumber);

// Every entrant whose partner number is the car number of an entrant of the
// same class gets that number in Dr_Other_Dr_Nbr; others keep what they
// have. Read once, written in one transaction. False on a database error
// (the engine's text in *error).
bool FixCoDriverNumbers(DbConnection &conn, QString *error = nullptr);

} // namespace vm
