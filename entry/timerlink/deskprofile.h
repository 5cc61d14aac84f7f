#pragma once
// The desk's profile file: read at start-up into DeskSettings (bad lines are
// reported with "Error reading <path> (line=<line>)" and skipped), written
// back on the options dialog's OK and at program end. A profile that could
// not be read is never overwritten.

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
