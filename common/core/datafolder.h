#pragma once
// The data folder holds what the programs keep "beside the programs": settings
// profiles, control and template files, base event files, tmp/, web/, logs.
//
// Order of choice: $VELMAR_HOME; else the folder of the executable when it is
// writable; else $XDG_DATA_HOME/velmar (~/.local/share/velmar).

#include <QString>

namespace vm {

class DataFolder {
public:
    // The folder, without a trailing slash. Created when missing.
    static QString path();
    // path() + "/" + name.
    static QString filePath(const QString &name);
    // Replaces the folder for this process (tests, tools given a folder).
    static void setOverride(const QString &folder);
};

} // namespace vm
