#pragma once
// VmAdmin's title, version caption and command line.

#include <QString>
#include <QStringList>

namespace vm::admin {

inline constexpr int kAdminVersionMajor = 0;
inline constexpr int kAdminVersionMinor = 1;
inline constexpr int kAdminVersionRevision = 0;

QString AdminTitle(); // "VmAdmin"

// The version as the caption writes it: major, ".", then the minor and
// revision numbers written one after the other, read as one number and
// written with at least two digits (13, 0, 3 give "13.03"; 3, 12, 4 give
// "3.124").
QString CaptionVersion(int major, int minor, int revision);
// "VmAdmin v" + CaptionVersion of this build.
QString AdminCaption();
// The About box's version: "Version " + major + "." + revision.
QString AboutVersion(int major, int revision);

// The command line as the start-up reads it. The arguments are joined by
// blanks into one line; "--smoke" (anywhere) is taken out first: the program
// then ends as soon as its window is ready (a check that it starts).
// The rest, upper-cased, "/LOGAPI" switches the trace log on; "/ONLINE" is
// no file; any other non-empty text is the path of an event to open.
struct AdminCommandLine {
    QString line;     // the joined arguments without "--smoke"
    bool logApi = false;
    bool online = false;
    bool smoke = false;
    QString eventPath; // empty: none
};
AdminCommandLine ParseAdminCommandLine(const QStringList &arguments);

} // namespace vm::admin
