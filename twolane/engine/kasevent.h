#pragma once
// What VmKas takes from the open event at start-up: the Event row's values
// and the paths of the files kept beside the event file.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

struct KasEvent {
    QString eventFilePath; // EventFilePath
    QString runFilePath;   // RunFilePath
    QString treeLogPath;   // TreeLogPath
    QString eventName;     // Event_Name, each CR LF one blank
    QString eventDate;     // Event_Date
    double conePenalty = 2;  // Event_ConePenality; 2 without the column
    double gatePenalty = 10; // Event_GatePenality; 10 without the column
    bool showDnfTimes = false;    // Event_ShowDNFTimes = 1
    bool showMissedGates = false; // Event_ShowMissedGates = 1
    bool uniqueCarNumbers = false; // bit 1 of Event_Score_Method
};

// The event's unique-car-numbers rule: bit 1 of its score method.
inline bool HasUniqueCarNumbers(int scoreMethod) { return (scoreMethod & 1) != 0; }

// The run file: ".TMR" (any case) replaced by ".DAT" for a plain run file,
// else by ".edt"; the event path followed by ".DAT" when it holds no ".TMR".
// A server event's files lie in the data folder under the database's name.
QString RunFilePathFor(const QString &eventPath, bool plainRunFile);
// The tree log: ".TMR" (any case) replaced by ".elg", or ".elg" appended.
QString TreeLogPathFor(const QString &eventPath);

// Reads the Event row into *out (paths from eventPath). False with the
// reason when the row cannot be read.
bool ReadKasEvent(DbConnection &conn, const QString &eventPath, bool plainRunFile, KasEvent *out,
                  QString *error = nullptr);

// The main window's caption: "VmKas", the build's caption version, " - ",
// the event name trimmed, " - " and the event date.
QString KasWindowCaption(const KasEvent &event);

} // namespace vm::twolane
