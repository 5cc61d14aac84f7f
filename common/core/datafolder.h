#pragma once
// The data folder holds what the programs write: settings profiles, event
// files, tmp/, web/, logs, and copies of shipped files a program changes.
//
// Order of choice: $VELMAR_HOME; else the folder of the executable when it is
// writable; else $XDG_DATA_HOME/velmar (~/.local/share/velmar).
//
// Shipped files (base event files VmBase<kind>.add, the master database
// DRVRMAST.VMD, control and template .dll files) stand beside the
// executables and are read there; a copy in the data folder, put there by a
// program that writes the file, takes their place. So an empty data folder,
// or a read-only folder of executables, works from the first start.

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

    // The folder of the shipped files: beside the executables.
    static QString shippedFolder();
    // Where to read the shipped file `name` (a plain file name): the data
    // folder's copy when there is one, else the file beside the executables.
    // Names with a folder part are taken as they are, in the data folder.
    static QString shippedFilePath(const QString &name);
    // The data folder's copy of the shipped file `name`, made first when
    // missing, for a program that writes the file. Empty (and `error` set)
    // when the file is nowhere or cannot be copied.
    static QString writableCopy(const QString &name, QString *error = nullptr);
    // Replaces the folder of the shipped files for this process (tests).
    static void setShippedOverride(const QString &folder);
};

} // namespace vm
