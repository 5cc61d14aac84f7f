#pragma once
// Opening files in folders that other users and programs can write to (the
// data folder, tmp/, VmMon/, an event's folder).
//
// Every opening here:
// - never follows a symbolic link at the name (O_NOFOLLOW) and never takes a
//   terminal as its controlling one;
// - opens readers non-blocking, so a pipe or device planted at the name cannot
//   hang the program, and clears the flag once the file is known to be a
//   regular file;
// - checks what it opened on the descriptor (fstat), never on the name: a
//   regular file, of an accepted owner, within the size cap, and for writers
//   with one name only (no hard link to another file);
// - creates new files exclusively (O_EXCL) under an unpredictable name (a
//   suffix from the system's random source), so no existing file is ever cut
//   or reused;
// - gives a file it creates exactly the mode asked for, whatever the umask
//   (0600 or 0644 for the suite's files), and folders it creates 0700 or 0755;
// - changes permissions on the descriptor (fchmod), never through a name.
// A refused file is left exactly as it was.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vm {

enum class SafeFileError {
    None,
    Missing,     // nothing at the name
    Link,        // a symbolic link at the name
    NotAFile,    // a folder, pipe, device or socket at the name
    ForeignFile, // a file of another user
    HardLinked,  // a file with more than one name (writers only)
    TooLarge,    // larger than the cap
    System       // any other failure (see the text)
};

// Whose files are taken: this user's only, or also root's (files installed
// with the programs).
enum class SafeOwner { ThisUser, ThisUserOrRoot };

// An open descriptor that closes itself; move-only.
class SafeFile {
public:
    SafeFile() = default;
    ~SafeFile();
    SafeFile(SafeFile &&other) noexcept;
    SafeFile &operator=(SafeFile &&other) noexcept;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // An existing regular file for reading. maxSize < 0: no cap.
    static SafeFile openForReading(const QString &path, qint64 maxSize, SafeOwner owner = SafeOwner::ThisUserOrRoot);
    // A file for appending (created exclusively with exactly `mode` when
    // missing): only a regular file of this user with one name is taken.
    static SafeFile openForAppend(const QString &path, mode_t mode = 0644, qint64 maxSize = -1);
    // A new file in `folder` named prefix + 16 random hexadecimal digits,
    // made exclusively with exactly `mode`; path() tells its name.
    static SafeFile createTemporary(const QString &folder, const QString &prefix, mode_t mode = 0600);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int release();
    void close();

    // The name it was opened or created under.
    const QString &path() const { return path_; }
    SafeFileError error() const { return error_; }
    int systemError() const { return errno_; }
    // Why the file was refused or could not be used, with its name.
    QString errorText() const;

    // What fstat told at the opening.
    qint64 size() const { return size_; }
    uint owner() const { return owner_; }
    mode_t mode() const { return mode_; }
    quint64 device() const { return dev_; }
    quint64 inode() const { return ino_; }
    // Its number of names (hard links).
    quint64 links() const { return nlink_; }

    // The whole content from the current position; more than maxSize bytes
    // (when maxSize >= 0): empty, error() TooLarge.
    QByteArray readAll(qint64 maxSize, bool *ok = nullptr);
    bool writeAll(const QByteArray &bytes);
    bool sync();
    // fchmod on the descriptor.
    bool setMode(mode_t mode);

private:
    SafeFile &fail(SafeFileError error, int err = 0);
    bool checkOpened(qint64 maxSize, SafeOwner owner, bool writer);

    int fd_ = -1;
    QString path_;
    SafeFileError error_ = SafeFileError::None;
    int errno_ = 0;
    qint64 size_ = 0;
    uint owner_ = 0;
    mode_t mode_ = 0;
    quint64 dev_ = 0;
    quint64 ino_ = 0;
    quint64 nlink_ = 0;
};

// A file fetched from the network landing at `path`, a plain name in its
// folder: the bytes go to a new file made exclusively (exactly `mode`) beside
// the name, through the folder opened once without following a link, and the
// file is renamed to the name only when the whole download arrived and the
// name holds nothing or a regular file of this user with one name. A link, a
// folder, a pipe or device, another user's file or a file with a second name
// there is refused and left exactly as it was; nothing is ever written
// through a name. A download that does not land leaves no file behind.
class DownloadLanding {
public:
    // maxSize >= 0: more bytes than that end the download (TooLarge).
    explicit DownloadLanding(const QString &path, qint64 maxSize = -1, mode_t mode = 0600);
    ~DownloadLanding();
    DownloadLanding(const DownloadLanding &) = delete;
    DownloadLanding &operator=(const DownloadLanding &) = delete;

    // False when the temporary file could not be made (see error()).
    bool isOpen() const { return fd_ >= 0; }
    // Appends bytes; false past the cap or on a failed write.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    qint64 written() const { return written_; }
    // Puts the file at its name (see above). False: nothing changed there.
    bool commit();
    // Drops what was written.
    void cancel();

    const QString &path() const { return path_; }
    SafeFileError error() const { return error_; }
    int systemError() const { return errno_; }
    // Why the download did not land, with the name.
    QString errorText() const;
    // The text of a download over its cap.
    static QString tooLargeText(const QString &path);

private:
    bool fail(SafeFileError error, int err = 0);

    QString path_;
    QByteArray name_;
    QByteArray tempName_;
    int dirFd_ = -1;
    int fd_ = -1;
    qint64 maxSize_ = -1;
    qint64 written_ = 0;
    SafeFileError error_ = SafeFileError::None;
    int errno_ = 0;
};

// The whole of `bytes` landed at `path` through DownloadLanding. False and
// *error (the name and why) when it did not land.
bool LandDownload(const QString &path, const QByteArray &bytes, QString *error = nullptr, mode_t mode = 0600);

// A file the suite makes for the user (a document, a workbook, an export)
// written whole at `path` the same way as LandDownload: a new file made
// exclusively with exactly `mode` beside the name, written, flushed and
// renamed to the name, which may hold nothing or a plain file of this user
// with one name. A link (dangling or not), a folder, a pipe or device,
// another user's file or a file with a second name there is refused and left
// exactly as it was: false, and *error names the file and why.
bool WriteOutputFile(const QString &path, const QByteArray &bytes, QString *error = nullptr, mode_t mode = 0644);

// Appends `bytes` to the log at `path` through SafeFile::openForAppend (a
// missing log is made exclusively with exactly `mode`): only a plain file of
// this user with one name is written; a link, folder, pipe or another user's
// file there is left alone: false, and *error names the file and why.
bool AppendFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr, mode_t mode = 0644);

// Makes the folder and every missing folder above it, each created with
// exactly `mode` (0755, or 0700 for a folder of private files) whatever the
// umask; folders already there are left as they are. False when the path
// cannot be a folder (a file or a broken link on the way).
bool MakeFolder(const QString &path, mode_t mode = 0755);

// A folder of this program's private files (a queue): made with MakeFolder
// (0700) when missing; one already there is taken only when it is a folder
// (not a link) of this user, and is then set to 0700. False and *error
// (naming the folder and why) otherwise; it is left as it was.
bool MakePrivateFolder(const QString &path, QString *error = nullptr);

// 16 hexadecimal digits from the system's random source (getrandom).
QString RandomFileSuffix();

// The whole file through SafeFile::openForReading. Missing, refused or
// unreadable: empty bytes, *error and *why tell.
QByteArray ReadFileSafely(const QString &path, qint64 maxSize, SafeFileError *error = nullptr,
                          QString *why = nullptr, SafeOwner owner = SafeOwner::ThisUserOrRoot);

// Replaces the file at `path` whole: a new temporary file in the same folder
// (created exclusively with `mode`, so it never has looser permissions than
// that), written, flushed to disk and renamed over the name; the folder is
// flushed after. A link at the name is replaced, never followed; a folder at
// the name is refused. `finalMode` >= 0: set on the descriptor before the
// rename (bits the umask would have cleared). False and *error: the old file
// is untouched.
bool ReplaceFileSafely(const QString &path, const QByteArray &bytes, mode_t mode, QString *error = nullptr,
                       int finalMode = -1);

// ReplaceFileSafely without the two flushes to disk: the same exclusive
// temporary file beside the name and the same rename, so a reader sees the
// old file or the whole new one, never half of it; after a power cut the
// name may hold the old content (or, on some file systems, an empty file).
// For files that are rebuilt from the event database on the next run and
// never read back as a source of truth (result pages): a flush per page
// costs more than building it.
bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode, QString *error = nullptr);

// ReplaceFileAtomically for a file replaced often and read by others at any
// moment (result pages): the finished temporary file is exchanged with the
// file at the name in one step (a reader sees the old file or the whole new
// one) and the old file, then under the temporary name, is removed. A rename
// over a file makes a journaling file system (ext4) start writing the new
// file's data to the disk and wait for that; the exchange does not, so a
// page is replaced in a tenth of the time on a busy disk. Nothing at the name,
// or a file system without the exchange: the same rename as
// ReplaceFileAtomically. A link at the name is replaced, never followed; a
// folder at the name is refused. Killed between the exchange and the
// removal, the old file stays under the hidden temporary name.
bool ExchangeFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode, QString *error = nullptr);

// FileExistsOnDisk: true when a file (not a folder) is at the path, a link
// followed to its target; false for a missing name or a broken link.
bool FileExistsOnDisk(const QString &path);

// MakeTempFileName: a new, empty file of this user's alone (0600) in the
// temporary folder, named after the first three characters of the prefix,
// a unique part and ".TMP"; its full path, or an empty text when none could
// be made. The caller writes it and removes it.
QString MakeTempFileName(const QString &prefix);

// Removes the name when it is not a folder, without following a link and
// without changing any permission. No file: true.
bool RemoveNameSafely(const QString &path);

// A new folder of this user's alone (exactly 0700) in `parent`, named prefix
// + 16 random hexadecimal digits, made exclusively (never an existing one).
// For libraries that insist on writing a file by name: nobody else can put
// a link or anything else into it. Its path, or empty and *error.
QString MakePrivateFolder(const QString &parent, const QString &prefix, QString *error = nullptr);
// Removes a folder made by MakePrivateFolder with the plain files in it; only
// a folder of this user (not a link to one) is touched. True when it is gone.
bool RemovePrivateFolder(const QString &path);
// The private folders of this user in `parent` whose names are prefix + 16
// hexadecimal digits (left by a program that was ended before it removed
// them).
QStringList PrivateFoldersLeft(const QString &parent, const QString &prefix);

// The regular files of this user in `folder` whose names are exactly one of
// `prefixes` + 16 hexadecimal digits (names, sorted).
QStringList OwnFilesWithRandomNames(const QString &folder, const QStringList &prefixes);
// Gives the finished file `made` (in a private folder on the same file
// system, MakePrivateFolder) the name `target`: with `replace`, in one rename
// over whatever plain file or link is there (a link is replaced, never
// followed; a folder is refused); without, only when nothing at all is at
// the name. False and *error naming the target ("Database <target> already
// exists." when something is there), *systemError the error number; `made`
// is then left where it is.
bool LandFinishedFile(const QString &made, const QString &target, bool replace, QString *error = nullptr,
                      int *systemError = nullptr);

// Removes, in `folder`, the regular files of this user whose whole names
// match `names` (a temporary name with its random part): the temporary files
// a program killed while writing left behind. Links, folders and other
// users' files are left alone. The names removed.
QStringList RemoveTemporariesLeft(const QString &folder, const QRegularExpression &names);

// The text of a refusal, e.g. "is a link" (for messages).
QString SafeFileErrorText(SafeFileError error);

} // namespace vm
