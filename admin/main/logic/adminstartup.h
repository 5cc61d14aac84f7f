#pragma once
// VmAdmin's title, version caption and command line.

#include "core/buildversion.h"

#include <QString>
#include <QStringList>

namespace vm::admin {

inline constexpr int kAdminVersionMajor = kBuildVersionMajor;
inline constexpr int kAdminVersionMinor = kBuildVersionMinor;
inline constexpr int kAdminVersionRevision = kBuildVersionRevision;

QString AdminTitle(); // "VmAdmin"

// CaptionVersion (core/buildversion.h) gives the caption's version text.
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
