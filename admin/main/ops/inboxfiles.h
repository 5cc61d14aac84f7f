#pragma once
// Entrant inbox files: one entrant a file, as a CSV record or a JSON object,
// read with real parsers and added to the open event as a new entrant
// through the entrant records' own save (EntrantRecords::SaveEntrant), so
// the inbox is never a second writer of Driver rows.
//
// Guarantees:
// - A file is data. Its content is parsed against its format and nothing of
//   it is used as a path, a command or SQL; a file that does not match the
//   format whole adds nothing and is reported ("Error reading entrant" and
//   the file's path), never skipped in silence.
// - CSV: exactly one record of five fields (RFC 4180 quoting accepted, one
//   line end after the record allowed); the car number is a whole number.
// - JSON (RFC 8259): the object "Entrant" with every member present, each a
//   string or a number (never null); "Number" a whole number.
// - Every value of either format is cut to its column's size. A JSON
//   entrant whose class the event does not have is stored as "UD"; a CSV
//   entrant of such a class is refused (Failed, "Error reading entrant",
//   the path and ": the class is not one of this event"), so no class name
//   is ever made up from outside.
// - A file larger than kMaxEntrantFileSize is refused and reported.
// - A requested car number already held (in the class, or in any class when
//   the event asks for unique numbers) is replaced by a free random number,
//   and the status line says so ("Req #", "Assigned #"). A second PC taking
//   the same number at the same moment makes the save find it taken; a new
//   free number is drawn and the save tried again.

#include "db/stores/driver/driverstore.h"
#include "entrants/entrants.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::adminops {

enum class EntrantFileKind { Csv, Json };

struct InboxEntrant {
    QString classDes;  // trimmed
    QString number;    // as the file gives it
    qint64 numberValue = 0;
    QString memberId;
    QString name, lastName, address, city, state, zip, homePhone, workPhone, email;
    QString carYear, carMake, carModel, carColor, sponsor;
};

struct EntrantFileParse {
    bool ok = false;
    bool empty = false; // nothing in the file: adds nothing, reports nothing
    QString error;      // why the content is not an entrant file
    InboxEntrant entrant;
};

EntrantFileParse ParseCsvEntrant(const QByteArray &content);
EntrantFileParse ParseJsonEntrant(const QByteArray &content);

// The largest entrant file taken (one entrant is a few hundred bytes): a
// larger one is neither downloaded whole nor read, and is reported.
inline constexpr qint64 kMaxEntrantFileSize = 64 * 1024;

// An entrant file of the local inbox folder, opened safely (no link, a
// regular file of this user, at most kMaxEntrantFileSize bytes). Refused or
// unreadable: empty bytes and *why names the file and the reason ("" for a
// missing file).
QByteArray ReadEntrantFile(const QString &path, QString *why);

// TruncToDefinedSize: empty or blank-only values unchanged, others cut to
// their first `size` characters.
QString TruncToDefinedSize(const QString &value, int size);

enum class ImportOutcome {
    Added,     // stored; statusLine says how
    Empty,     // empty or missing file: nothing stored, nothing reported
    Malformed, // not an entrant file: statusLine "Error reading entrant<path>"
    Failed,    // the entrant could not be stored: statusLine says why
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Failed;
    db::DriverRecord stored;
    QString statusLine; // the text for the status list (AddTolstStatus)
    QString detail;     // what was wrong, for the log
};

class EntrantFileImporter {
public:
    // settings.scoreMethod: bit 1 unique car numbers in the event, bit 2 a
    // random member number for an entrant without one.
    EntrantFileImporter(DbConnection &event, EntrantSettings settings);

    // ProcessFTPEntrant / ProcessFTPEntrantJSON on a local file.
    ImportResult ImportFile(const QString &path, EntrantFileKind kind);
    // The same on content already read (path used in the texts only).
    ImportResult ImportContent(const QByteArray &content, EntrantFileKind kind, const QString &path);

    // Test seam: called with the car number just before each save, where
    // another PC could store the same number.
    std::function<void(const QString &number)> beforeSave;

private:
    DbConnection &conn_;
    EntrantSettings settings_;
};

// The kind of an inbox file by its name: "*.csv" or "*.json" (any case).
std::optional<EntrantFileKind> EntrantFileKindOf(const QString &name);

} // namespace vm::adminops
