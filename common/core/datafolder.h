#pragma once
// The data folder holds what the programs write: settings profiles, event
// files, tmp/, web/, logs, and copies of shipped files a program changes.
//
// Order of choice: $VELMAR_HOME; else the folder of the executable when it is
// writable; else $XDG_DATA_HOME/velmar (~/.local/share/velmar).
//
// Shipped files stand beside the executables and are read only there:
// programs (VmUpdate), templates and control files (the .dll, .hdd and .ctl
// files) are never taken from the data folder, which holds data. The data
// files a program of the suite edits (the base event files VmBase<kind>.add
// of the class template editor, the master database DRVRMAST.VMD) are
// read from the data folder's own copy when it is a regular file of this
// user, else from the shipped file. So an empty data folder, or a read-only
// folder of executables, works from the first start.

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
    // Where to read the shipped program, template or control file `name` (a
    // plain file name): beside the executables, never the data folder. Empty
    // for a name with a folder part.
    static QString shippedFilePath(const QString &name);
    // Where to read the shipped data file `name` that a program edits (a
    // base event file): the data folder's copy when it is a regular file of
    // this user, else the file beside the executables. Names with a folder
    // part are taken as they are, in the data folder.
    static QString editableFilePath(const QString &name);
    // The data folder's copy of the shipped file `name`, made first when
    // missing (0644, through the safe layer), for a program that writes the
    // file. Empty (and `error` set, naming the file) when the file is nowhere
    // or cannot be copied, or when a link, folder or another user's file is
    // at the copy's name (left alone).
    static QString writableCopy(const QString &name, QString *error = nullptr);
    // Replaces the folder of the shipped files for this process (tests).
    static void setShippedOverride(const QString &folder);
};

} // namespace vm
