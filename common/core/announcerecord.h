#pragma once
// The announce record file: the small notice the timing desks write into the
// data folder's tmp/ for every stored run, and that the announcer and the
// live program take in. One definition for writers and readers.
//
// Bytes: one value a line in Windows-1252, every line ended by CR LF, and one
// more CR LF after the last value, which marks a complete file. Values, in
// order: action ("Update", "PrintChallenge", "DeleteGrid"), class, car
// number, course, run, raw time, status, cones, corrected time, course-1
// best, course-2 best, [course-3 best: event type 1 only], total, time stamp,
// member number. So 14 values, or 15 with the course-3 best; then, when the
// writer names the event the notice belongs to, one more line "Event=" and
// the event (two events may share a data folder, and so tmp/): the event's
// own identity, or, from older writers, the path by which that PC opened it.
//
// The reader takes only a complete file whose numbers match their grammar
// (whole numbers: an optional "-" and up to 9 digits; times: an optional "-",
// digits and at most one "." with digits after it); anything else (an empty
// or blank file, a file cut short, a stray line break, a number with text
// after it) is refused with the reason, never half read.

#include "core/runnotice.h"

#include <QByteArray>
#include <QString>

namespace vm {


// A number in the file's form: at most 15 significant digits, plain
// decimal, no trailing zeros (45.5, 45, 9999.997, 10000). Times are written
// as NoticeTimeText gives them, which is the same text for any whole
// number of milliseconds.
QString AnnounceNumberText(double value);

// A notice's best as the file and the Announce row write it: its stored
// form (StoredBest) in the notice's number form; "0" (0) when the desk had
// none.
QString NoticeBestText(std::optional<ScoredTime> best);
double NoticeBestSeconds(std::optional<ScoredTime> best);
// A best of a notice's number read back (or a desk's figure given to the
// notice): 0 or no value is none; the marks' numbers are their marks, 10000
// no time; any other value (a lane total above 10000 included) is a time of
// that many milliseconds, so it is written back as it came.
std::optional<ScoredTime> NoticeBestOf(RunTime value);

// The file's bytes (the third best only when notice.hasC3Best). Control
// characters are left out of every text value, so each value stays one line.
QByteArray AnnounceFileBytes(const RunNotice &notice);

enum class AnnounceFileStatus {
    Ok,
    Blank,     // empty, or only blanks and line ends (a writer not done yet)
    Cut,       // no closing empty line, or too few values
    Malformed, // a value out of its grammar, too many values, a stray CR or LF
    TooLarge,
    Unreadable, // not a regular file, or gone
    NotOwn,     // owned by another account
    OpenToOthers // another account may write it (group or world write bit)
};

// Largest file read; real ones are under 200 bytes.
inline constexpr qint64 kMaxAnnounceFileSize = 4096;

// Parses the bytes; *out is filled only for Ok. Times are taken to the
// nearest millisecond; a time of more than 12 whole digits is Malformed.
AnnounceFileStatus ParseAnnounceFile(const QByteArray &bytes, RunNotice *out);

// Reads a file without following a link (a regular file of this user that
// no other account may write, at most kMaxAnnounceFileSize bytes) and
// parses it.
AnnounceFileStatus ReadAnnounceFile(const QString &path, RunNotice *out);
// Whether a notice file of `owner` with `mode` (as stat tells them) is taken
// by the reader `reader`: Ok, NotOwn (any other owner, root too) or
// OpenToOthers (group or world write bit set).
AnnounceFileStatus NoticeFileTrust(uint owner, uint mode, uint reader);

QString AnnounceFileStatusText(AnnounceFileStatus status);

// The folder of the record files: <data folder>/tmp.
QString AnnounceFolder();
// The characters of a text a record file's name may hold: letters, digits,
// "-" and "_" (so the name always lies inside the folder).
QString AnnounceNameChars(const QString &text);

// The notice of an entrant whose stored runs changed after the finish (a
// cone, a status word, a corrected time; EntrantUpdateNotice) is the file
// form of the Announce row "Update" the desk and VmAdmin add for it, i.e. the
// class and the member number, no car number, no run and no time stamp. The
// announcer and the live program take it as "show that entrant's class again
// from the stored runs", never as a run.
// Its file name: "Update-" and the safe characters (letters, digits, "-",
// "_") of class and member number, so it lies inside the folder, never
// starts with "." (readers skip those) and never takes a run's name.
QString EntrantUpdateFileName(const QString &classDes, const QString &memberId);
// Writes the notice into `folder` (made when missing) under a temporary name
// and renames it into place, 0644 (only its writer may change it); a notice
// of the same entrant still waiting is replaced. Call it only once the
// change is committed: a reader that takes the file reads the stored runs at
// once.
bool WriteEntrantUpdateFile(const QString &folder, const QString &classDes, const QString &memberId,
                            const QString &event, QString *error = nullptr);

// Whether a text is an event's own identity (as an "Event=" line names it),
// not a path or database name of an older writer.
bool IsEventIdentityText(const QString &text);
// How a notice naming `noticeEvent` stands to a reader whose event has the
// identity `ownIdentity` and the older writers' key `ownPathKey`: Own when it
// names that identity, or (an older writer's notice) exactly that key;
// Unnamed when it names no event (an older writer's: the reader decides by
// its class and car); Other for any other event.
enum class NoticeEventMatch { Own, Other, Unnamed };
NoticeEventMatch MatchNoticeEvent(const QString &noticeEvent, const QString &ownIdentity, const QString &ownPathKey);

} // namespace vm
