#pragma once
// The desk's profile file: read at start-up into DeskSettings (bad lines are
// skipped and reported in one message, "Error reading <path> (line=<first bad
// line>)" and their count), written back on the options dialog's OK and at
// program end. A profile that could not be read (a link, a pipe, a folder,
// another user's file, one larger than kMaxProfileSize) is reported once and
// never overwritten; the desk goes on with the defaults.

#include "desksettings.h"

#include "core/profile.h"

namespace vm {

class DeskProfile {
public:
    explicit DeskProfile(const QString &path) : file_(path) {}

    // False when the file is missing (the start-up then ends the program).
    bool load(DeskSettings &settings);
    // WriteTimerConfig; false (after a message) when the file cannot be written.
    bool save(const DeskSettings &settings);

    const QString &text() const { return file_.text(); }
    const ProfileParseResult &parsed() const { return parsed_; }

private:
    SettingsProfile file_;
    ProfileParseResult parsed_;
};

} // namespace vm
