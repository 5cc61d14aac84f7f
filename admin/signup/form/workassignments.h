#pragma once
// Work assignments of the entrant form: the worker-position list of the
// event's family, the class's default work heat and days (Work Auto Assign),
// and the file of entrants without any work assignment (Blank).

#include <QString>
#include <QStringList>

namespace vm {
class DbConnection;
}

namespace vm::entrantform {

inline const QString kBlankWorkAssignmentsFile = QStringLiteral("BlankWorkAssignments.txt");

// "VmWorkerNT.ini" (family 0), "VmWorkerKAS.ini" (1), "VmWorkerRALLY.ini"
// (2), "VmWorkerOZM.ini" (5); empty for every other family.
QString WorkerPositionFile(int family);
// The positions of a worker-position file's text: lines split at CR LF,
// blank lines skipped, fields split at ","; a line of at least three fields
// whose first field is "POSITION" (any case) gives its second field, as
// written, once. Sorted as the list shows them.
QStringList ParseWorkerPositions(const QString &text);
// The positions of the family's file among the shipped files; empty when
// the family has none or the file is missing or unreadable.
QStringList LoadWorkerPositions(int family);

// Work Auto Assign for a class: false when the class has no WorkClass row
// (or the read failed; *error says so): nothing is to change. Otherwise
// *heats is the class's work heat and *daysText the text of its work-day
// code (empty for an unknown, empty or null code).
bool WorkAutoAssign(DbConnection &event, const QString &classDes, QString *heats, QString *daysText,
                    QString *error = nullptr);

// Blank: the lines of every entrant without a work assignment ("<number>
// <class> <first name> <last name>", values as stored), by last name,
// each ended by CR LF; false on a failed read.
bool BlankWorkAssignmentText(DbConnection &event, QString *text, QString *error = nullptr);
// The same written whole to `path` (Windows-1252), replacing an older file.
bool WriteBlankWorkAssignments(DbConnection &event, const QString &path, QString *error = nullptr);

} // namespace vm::entrantform
