#pragma once
// The audit logs of an event (core/auditlog.h writes the lines): where they
// lie, the entrant block of a Driver row, and writing to the logs of the
// program's open event.
//
// A log's name is the event's base name with the log's extension, in the
// event's folder (a server event: in the data folder), so it is never the
// event file itself.

#include "core/auditlog.h"

#include <QString>
#include <QStringList>

namespace vm {

// The log (kTimeLog or kEntrantLog) of an event name (a file path or a "!"
// server name); empty for an empty name.
QString EventLogPath(const QString &eventName, int kind);

// The fields of a saved entrant that its entrant block shows, as texts (a
// null column is an empty text).
struct EntrantLogFields {
    QString classDes, number, indexClass, name, lastName;
    QString address, city, state, zip, homePhone, workPhone, email;
    QString dsq;
    QString region, division, memberId, workStr, skipChallenge, comments;
    QString carYear, carMake, carModel, carColor, otherNumber, sponsor;
};

// The texts of the entrant block of a saved entrant: a rule of 71 hyphens,
// "Updated " + the window caption, and one "Label     = value" line per
// field (maker lines only for a chosen position above 0).
QStringList DriverChangeLines(const EntrantLogFields &entrant, const QString &windowCaption, const MakerChoice &tires,
                              const MakerChoice &car);
// Writes that block to the entrant log `logPath`, source "UPDATE DRIVER
// INFO". False at the first line that cannot be written.
bool WriteDriverChanges(const QString &logPath, const EntrantLogFields &entrant, const QString &windowCaption,
                        const MakerChoice &tires, const MakerChoice &car, QString *error = nullptr);

// Appends one line to the open event's log. With no event open nothing is
// written and the result is true. False (and *error) when the log cannot be
// written; lines written before stay.
bool AppendEventLog(int kind, const QString &source, const QString &text, QString *error = nullptr);

// Writes the entrant block of a saved entrant (DriverChangeLines) to the open
// event's entrant log. False at the first line that cannot be written.
bool LogDriverChanges(const EntrantLogFields &entrant, const QString &windowCaption, const MakerChoice &tires,
                      const MakerChoice &car, QString *error = nullptr);

} // namespace vm
