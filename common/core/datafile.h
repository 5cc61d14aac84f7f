#pragma once
// Whole-file reading and writing of the suite's stored texts.
//
// The control and template files shipped beside the programs (EventTypes.dll,
// Points.dll, the CSV layouts, the HTML and slip templates ...) are a
// 2,560-byte header followed by text enciphered with the text cipher; the
// header begins with the 16 bytes of an MZ executable header, which marks the
// kind. Settings profiles are enciphered without the header. ReadDataFile
// serves both: it drops the header when the marker is there. Deciphering is
// the caller's step (DecipherText / DecipherBytes).
//
// Files are bytes, one byte per character through Windows-1252
// (core/codepage.h): no length prefix, no byte-order mark, no added line end.
//
// WriteWholeFile replaces a file safely: it writes a temporary file in the
// same folder (".<name>.tmp<random>"; folder scans should skip names that
// start with "."), flushes it to disk and renames it over the old one, so
// readers never see half a file and a failed write leaves the old file as it
// was. A symbolic link at the path is replaced by the new file, never written
// through; the temporary file is made exclusively under a random name.
// Permissions: the new file takes the old file's permission bits less any
// write bit for group and others (a read-only file, one without the owner's
// write bit, stays read-only; an owner-only file stays owner-only); a new file
// is 0644, whatever the umask.
// FileAccess::OwnerOnly additionally clears every group and other bit (0600
// for a normal file), for files that hold passwords.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vm {

struct CipherError;

inline constexpr int kDataFileHeaderSize = 2560;
inline constexpr int kDataFileMarkerSize = 16;

// 4D 5A 90 00 03 00 00 00 04 00 00 00 FF FF 00 00
QByteArray dataFileMarker();

// True when the bytes (the characters' Windows-1252 bytes) start with the
// 16 marker bytes.
bool HasExecutableHeader(QByteArrayView bytes);
inline bool HasExecutableHeader(const QByteArray &bytes) { return HasExecutableHeader(QByteArrayView(bytes)); }
bool HasExecutableHeader(const QString &text);

enum class ReadStatus {
    Ok,        // read (possibly empty)
    Missing,   // no file at the path
    Unreadable // a file (or folder) is there but cannot be read
};

// The largest data file read (the largest shipped file is far below it).
inline constexpr qint64 kMaxDataFileSize = 16 * 1024 * 1024;

// The file's bytes, without the header when it has the marker (a marked file
// shorter than the header gives nothing). Missing or unreadable: empty bytes;
// *status and *error (when given) tell which. Nothing is shown.
// The file is opened as core/safefile.h does: a link, a folder, a pipe or
// device, a file of another user (root's excepted) and a file larger than
// `maxSize` are Unreadable, and left alone.
QByteArray ReadDataFileBytes(const QString &path, ReadStatus *status = nullptr, QString *error = nullptr,
                             qint64 maxSize = kMaxDataFileSize);
// The same as text, one character per byte.
QString ReadDataFile(const QString &path, ReadStatus *status = nullptr, QString *error = nullptr);

// ReadTextFile: the whole file as text, one character per byte, line ends
// and any header kept as they are. A missing or unreadable file (opened as
// ReadDataFileBytes opens it) gives the empty text, without a message.
QString ReadTextFile(const QString &path);

enum class FileAccess { Default, OwnerOnly };

// Writes the bytes as the whole content of the file, replacing any file there
// (see above). False and *error (when given) when the file cannot be written;
// the old file is then untouched.
bool WriteWholeFileBytes(const QByteArray &bytes, const QString &path, QString *error = nullptr,
                         FileAccess access = FileAccess::Default);
// The same for a text, one byte per character.
bool WriteWholeFile(const QString &text, const QString &path, QString *error = nullptr,
                    FileAccess access = FileAccess::Default);

// AppendToFile: the text, one byte per character, after the file's last
// byte (a missing file is made, 0644), nothing added, through
// core/safefile.h's AppendFileSafely: only a plain file of this user with one
// name is written. False and *error (when given, naming the file) when the
// file is refused or cannot be opened or written.
bool AppendToFile(const QString &text, const QString &path, QString *error = nullptr);

// Deletes the file when one is there (read-only files too). On failure shows
// "Error removing file <path>" through the message sink when `showMessage`,
// and returns false. No file: true.
bool RemoveFile(const QString &path, bool showMessage);

// A shipped control file: the header (marker, then zero bytes up to 2,560)
// followed by `plain` enciphered under the suite's pass phrase. Empty on a
// cipher failure (*error tells).
QByteArray MakeShippedDataFile(const QByteArray &plain, CipherError *error = nullptr);

// The shipped file made from its source kept in the repository (UTF-8 text,
// LF or CR LF line ends): the text as Windows-1252 with CR LF line ends,
// through MakeShippedDataFile. Empty and *error when a character is not in
// the code page or the cipher fails.
QByteArray ShippedDataFileFromSource(const QByteArray &utf8Source, QString *error = nullptr);

} // namespace vm
