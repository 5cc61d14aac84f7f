#include "db/eventdatabase.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/recentevents.h"
#include "core/safefile.h"
#include "db/eventcheck.h"
#include "db/eventfile.h"
#include "db/eventupgrade.h"
#include "db/schema.h"
#include "db/serversettings.h"
#include "db/sqlexecutor.h"
#include "db/eventidentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace vm {

namespace {
// Read from the suite's settings the first time a program needs it.
ServerSettings &serverSettings()
{
    static ServerSettings s = LoadEventServerSettings();
    return s;
}
} // namespace

void setEventServer(const ServerSettings &server) { serverSettings() = server; }
const ServerSettings &eventServer() { return serverSettings(); }

EventLocation EventLocation::fromName(const QString &chosen)
{
    EventLocation l;
    l.path = chosen;
    if (chosen.contains(QLatin1Char('!'))) {
        l.engine = DbEngine::MariaDb;
        QString last = chosen;
        const int slash = qMax(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\')));
        if (slash >= 0)
            last = last.mid(slash + 1);
        last.replace(QRegularExpression(QStringLiteral("\\.tmr"), QRegularExpression::CaseInsensitiveOption),
                     QString());
        last.remove(QLatin1Char('!'));
        l.database = last;
    }
    return l;
}

bool EventLocation::hasValidDatabaseName() const
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return ok.match(database).hasMatch();
}

QString EventLocation::sidePath(const QString &extension) const
{
    if (isServer())
        return DataFolder::filePath(database + extension);
    const QFileInfo fi(path);
    return fi.dir().filePath(fi.completeBaseName() + extension);
}

EventDatabase &EventDatabase::current()
{
    static EventDatabase db;
    return db;
}

QString EventDatabase::displayTextFor(const QString &path)
{
    return RecentEventNameOnClose(path, DataFolder::path());
}

bool EventDatabase::OpenEventDatabase(const QString &path)
{
    // The new file is opened and checked before the open event is closed, so
    // a file that does not open leaves the open event open.
    OpenResult r = OpenEventConnection(EventLocation::fromName(path), readOnly_);
    refusedAsNotAnEvent_ = false;
    // A file that is not an event: one message names the file and why.
    const auto refuse = [this, &path](const QString &why) {
        showMessage(QStringLiteral("Cannot open event ") + path + QStringLiteral(": ") + why);
        refusedAsNotAnEvent_ = true;
        return false;
    };
    if (r.notAnEvent)
        return refuse(r.error);
    if (!r.conn.isOpen()) {
        // The opener reports a plain failure as none; a failure after a repair
        // carries the engine's text.
        const QString err = r.raised ? r.error : QString();
        showMessage(QStringLiteral("Cannot open event ") + path + QStringLiteral(", Err=")
                        + QStringLiteral("0") + err,
                    MessageIcon::None);
        return false;
    }

    // The event row must be there (its tables are checked by the opener).
    const SqlResult ev = ExecuteSql(r.conn, QStringLiteral("SELECT Event_Score_Method FROM Event"));
    if (!ev.ok())
        return false;
    if (ev.empty())
        return refuse(QStringLiteral("Not an event file: its table Event has no row."));
    if (!CloseEventDatabase())
        return false;
    conn_ = std::move(r.conn);
    hasClassStatuses_ = ConnectionTableExists(conn_, QStringLiteral("ClassStatuses"));
    currentFile_ = path;
    return true;
}

bool EventDatabase::CloseEventDatabase()
{
    if (!conn_.isOpen())
        return true;
    const QString record = recordOnClose_.isEmpty() ? currentFile_ : recordOnClose_;
    conn_.close();
    hasClassStatuses_ = false;
    // Recorded once: the next close records the event it closes.
    recordOnClose_.clear();
    if (!record.isEmpty()) {
        if (recorder_)
            recorder_(record, displayTextFor(record));
        else
            AddRecentEvent(displayTextFor(record), record);
    }
    return true;
}

bool EventDatabase::TableExists(const QString &table)
{
    return conn_.isOpen() && ConnectionTableExists(conn_, table);
}

int &repairsDoneThisRun()
{
    static int n = 0;
    return n;
}

namespace {

// The file was read and does not begin as every database file of the
// embedded engine does. A file that cannot be read is not known to lack it.
bool LacksDatabaseHeader(const QString &path)
{
    static const QByteArray magic("SQLite format 3", 16); // with its closing NUL
    SafeFile f = SafeFile::openForReading(path, -1);
    if (!f.isOpen())
        return false;
    char head[16];
    qint64 got = 0;
    while (got < qint64(sizeof head)) {
        const ssize_t n = ::read(f.fd(), head + got, sizeof head - size_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return QByteArray(head, int(got)) != magic;
}

OpenResult openJet(const QString &path, bool readOnly, bool writeAheadLog)
{
    OpenResult r;
    ConnectionOptions opt;
    opt.readOnly = readOnly;
    opt.writeAheadLog = writeAheadLog;
    OpenError why = OpenError::None;
    r.conn = DbConnection::openSqlite(path, opt, &why, &r.error);
    if (r.conn.isOpen() || why != OpenError::NotADatabase)
        return r;
    // A file that is no database at all (a text, a picture, a workbook) is
    // refused as it is: no repair, no backup copy beside it.
    if (LacksDatabaseHeader(path)) {
        r.error = NotADatabaseText();
        r.notAnEvent = true;
        return r;
    }
    if (repairsDoneThisRun() >= 2)
        return r;
    ++repairsDoneThisRun();
    BackupEventDatabase(path, false);
    r.conn = DbConnection::openSqlite(path, opt, &why, &r.error);
    if (!r.conn.isOpen())
        r.raised = true;
    return r;
}

OpenResult openServerEvent(const EventLocation &where, bool readOnly)
{
    OpenResult r;
    if (!where.hasValidDatabaseName()) {
        r.error = QStringLiteral("Not a valid event database name: ") + where.database;
        return r;
    }
    ConnectionOptions opt;
    opt.readOnly = readOnly;
    r.conn = DbConnection::openMariaDb(eventServer(), where.database, opt, nullptr, &r.error);
    return r;
}

} // namespace

OpenResult OpenJetConnection(const QString &path, bool readOnly)
{
    return openJet(path, readOnly, true);
}

OpenResult OpenEventConnection(const EventLocation &where, bool readOnly)
{
    OpenResult r = where.isServer() ? openServerEvent(where, readOnly) : openJet(where.path, readOnly, false);
    if (!r.conn.isOpen())
        return r;
    const auto refuse = [&r](const QString &why) {
        r.conn.close();
        r.error = why;
        r.notAnEvent = true;
        return std::move(r);
    };
    const QStringList missing = MissingEventParts(r.conn);
    if (!missing.isEmpty())
        return refuse(MissingEventPartsText(missing));
    // The schema version: a newer file is refused, an older one brought up
    // to this program's (unless opened for reading only: it is read as it is).
    int version = 0;
    bool hasRow = false;
    QString error;
    if (!ReadEventSchemaVersion(r.conn, &version, &hasRow, &error))
        return refuse(error);
    const int current = SchemaCatalog::event().version();
    if (hasRow && version > current)
        return refuse(NewerEventSchemaText(version, current));
    if (hasRow && version < current && !readOnly && !UpgradeEventSchema(r.conn, version, &error))
        return refuse(error);
    r.conn.useWriteAheadLog();
    // The event's identity for its notices: an older event gets one at its
    // first open by a program that may write it.
    EnsureEventIdentity(r.conn);
    return r;
}

bool BackupEventDatabase(const QString &path, bool reopenAsEvent)
{
    EventDatabase &ev = EventDatabase::current();
    const bool isTheEvent = ev.isOpen() && QFileInfo(ev.currentEventFile()) == QFileInfo(path);
    if ((isTheEvent || reopenAsEvent) && !ev.CloseEventDatabase())
        return false;
    if (!RepairEventFile(path))
        return false;
    if (!reopenAsEvent)
        return true;
    ev.setCurrentEventFile(path);
    if (!ev.OpenEventDatabase(path)) {
        showMessage(QStringLiteral("Cannot reopen current database after backup. Reopen database from menu."));
        return false;
    }
    return true;
}

} // namespace vm
