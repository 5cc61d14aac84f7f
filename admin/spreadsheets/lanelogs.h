#pragma once
// The two-lane program's files beside the event, read as data: the lane run
// file (one run line per lane run: plain ".DAT" or line-by-line enciphered
// ".edt") and the tree log (".elg", every entry enciphered). Each record is
// taken only when it matches its line grammar; anything else is counted as
// unreadable and left out, never guessed at. The files are read only from
// the event's own folder (the data folder for a server event), never
// through a link, and nothing in them names another file.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vm::spreadsheets {

// A run line: time stamp, lane, car (number and class), time, RT, red
// light, dial-in, breakout, 60 ft, win/lose, "by" text or run mark.
struct LaneRunRecord {
    QString stamp;  // as written: "mm/dd/yyyy  HH:MM:SS"
    QDateTime when; // the stamp read
    QString lane;   // "Left  Lane" / "Right Lane"
    QString car;    // the car number ("" for a bye)
    QString classDes;
    QStringList values; // time, RT, red light, dial-in, breakout, 60 ft, win/lose, by
};

// A tree log entry: "MM/DD/YYYY hh:mm:ss.hh" and the text.
struct TreeLogEntry {
    QString stamp;
    QDateTime when; // to the hundredth
    QString text;
};

// The grammars, for one line each. False when the line is not of its kind.
bool ParseLaneRunLine(const QString &line, LaneRunRecord *out);
bool ParseTreeLogEntry(const QString &line, TreeLogEntry *out);

// Records of a file whose every line was enciphered on its own and ended by
// CR LF (an enciphered line may itself hold CR LF): a line ends at the first
// CR LF after which the next line's start deciphers to `startPattern` (or
// the file ends). *unreadable counts the lines that do not.
QStringList SplitEncipheredLines(const QByteArray &file, const QString &startPattern, int *unreadable);

// The file beside the event with that extension (".DAT", ".edt", ".elg"),
// as the two-lane program names it.
QString LaneFilePath(const QString &eventFile, const QString &extension);

struct LaneRunFile {
    QString path;
    std::vector<LaneRunRecord> runs; // in file order
    int unreadable = 0;
};
struct TreeLogFile {
    QString path;
    std::vector<TreeLogEntry> entries; // in file order
    int unreadable = 0;
};
// The run file (".DAT" when there is one, else ".edt") and the tree log of
// the event. False with *error when there is no such file beside the event
// or it cannot be read.
bool ReadLaneRunFile(const QString &eventFile, LaneRunFile *out, QString *error);
bool ReadTreeLog(const QString &eventFile, TreeLogFile *out, QString *error);

} // namespace vm::spreadsheets
