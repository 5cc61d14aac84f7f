#pragma once
// Trace log logApi.txt: a plain-text support trace that
// every program (VmAdmin, VmEntry, VmAnnounce, VmLive ...) can write.
//
// - Off at start; switched on by the program's start-up, in VmAdmin when the
//   whole command line, in upper case, is "/LOGAPI" (SwitchApiLogFromCommandLine).
// - File: logApi.txt in the data folder (the "program folder"), or the
//   path given to setApiLogPath.
// - Line: "MM/DD/YYYY hh:mm:ss.hh: <program> - <text>" and CR LF, for example
//   "02/03/2021 14:05:09.37: VmAdmin - ENTER VelmarOnLine() called from ".
//   The program name is the name the program set with setApiLogProgram (by
//   default QCoreApplication::applicationName()), or the one given to the
//   two-argument WriteApiLog.
// - The file is opened, appended to and closed for every line, so it can be
//   read or deleted while the program runs; lines of several runs accumulate.
// - With tracing off nothing is written and no file is created.
// - Only a regular file of this user with one name is appended to: a link,
//   pipe, folder or another user's file at the name is left alone (the line
//   is not written).
//
// On purpose: the old trace took the hundredths from a
// second reading of the clock (so at a change of second they could belong to
// the neighbouring second and a stamp could go back in time). Here one reading
// gives both, and the hundredths are the milliseconds / 10, cut (never rounded
// up into the next second).
//
// Text is written as UTF-8, like SqlLog.txt.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vm
{

// Program-wide trace switch (off at start).
void setApiLogging(bool on);
bool apiLogging();

// The trace file; default logApi.txt in the data folder. An empty path
// restores the default.
void setApiLogPath(const QString &path);
QString apiLogPath();

// The program name written in every line (VmAdmin, VmEntry ...). Empty
// restores the default, QCoreApplication::applicationName().
void setApiLogProgram(const QString &name);
QString apiLogProgram();

// Start-up switch: when the whole command line (the arguments after the
// program, joined with blanks and trimmed), in upper case, is "/LOGAPI",
// switches tracing on with logApi.txt in the data folder and returns true
// (the caller then shows its trace indicator). Any other command line leaves
// the switch as it is and returns false.
bool SwitchApiLogFromCommandLine(const QString &commandLine);
bool SwitchApiLogFromCommandLine(const QStringList &argumentsAfterProgram);

// The time stamp "MM/DD/YYYY hh:mm:ss" + "." + two digits of hundredths.
QString ApiLogTimestamp();
QString ApiLogTimestamp(const QDateTime &moment);

// One line without its CR LF: stamp + ": " + program + " - " + text, the
// text as one line (OneLineText).
QString ApiLogLine(const QDateTime &moment, const QString &program, const QString &text);

// Appends one line when tracing is on (with the program name set by
// setApiLogProgram, or the one given). True when tracing is off or the line
// was written; false when the file could not be opened or written (the
// caller decides what that means; nothing is shown here).
bool WriteApiLog(const QString &text);
bool WriteApiLog(const QString &program, const QString &text);

// "ENTER " + what and "EXIT " + what, the two line forms of traced steps.
bool WriteApiEnter(const QString &what);
bool WriteApiExit(const QString &what);

// Writes "ENTER <what>" now and "EXIT <what>" when it goes out of scope
// (unless dismiss() was called, for the paths that leave without an
// EXIT line).
class ApiLogScope
{
public:
    explicit ApiLogScope(QString what);
    ~ApiLogScope();
    ApiLogScope(const ApiLogScope &) = delete;
    ApiLogScope &operator=(const ApiLogScope &) = delete;

    void dismiss() { active_ = false; }

private:
    QString what_;
    bool active_ = true;
};

} // namespace vm
