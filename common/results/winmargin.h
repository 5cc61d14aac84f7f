#pragma once
// Win margins of every class measured car by car, as the CSV results export
// refreshes them before it ranks: within a class by total, the leader gets
// the negative of its lead over the second car, every other car its distance
// behind the car directly ahead ("CUMLATIVE", exact case: behind the
// leader). Margins are rounded to three decimals. A class of one car keeps
// 0; entrants without a class form a class of their own.
//
// The whole pass (the reset and every margin) is one unit of work: another
// desk never sees half the classes reset, and a lost lock runs it again
// whole.

#include <QString>

namespace vm {

class DbConnection;

bool ComputeCumulativeWinMargin(DbConnection &conn, const QString &mode, QString *error = nullptr);

} // namespace vm
