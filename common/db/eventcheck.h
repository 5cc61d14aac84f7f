#pragma once
// What makes a database an event of this suite, checked before a program
// writes anything to it: the tables every program reads and the Event
// columns it cannot do without.

#include <QString>
#include <QStringList>

namespace vm {

class DbConnection;

// The parts the database lacks, named for the operator ("table CombTimes",
// "column Event_NumCourses of table Event"); empty when it is an event.
QStringList MissingEventParts(DbConnection &conn);

// "Not an event file: it has no table CombTimes, no column ... of table
// Event." for the parts MissingEventParts named.
QString MissingEventPartsText(const QStringList &missing);

} // namespace vm
