// VmUtils's commands on both engines: compaction keeps the event under its
// name at every moment and its rows whole, a backup is a whole copy that
// never writes over an existing one, and an export carries every table's
// rows to the other engine (a heat archive the schema does not name too)
// and leaves the source as it was.
#include "eventutils.h"

#include "core/safefile.h"
#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "eventnames.h"
#include "fixtures.h"
#include "plants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace vm::test {
namespace {

using tools::UtilsResult;

class EventUtilsTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        hooks_.ask = [this](const QString &text, const QString &, adminops::QuestionButtons) {
            asked_ << text;
            return adminops::QuestionAnswer::Yes;
        };
        hooks_.message = [this](const QString &text) { told_ << text; };
        for (int car = 1; car <= 40; ++car) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName)"
                                                        " VALUES ('STS', ?, ?, 'O''Hara')"),
                                   {QString::number(car), QStringLiteral("Ann %1").arg(car)})
                            .ok());
            for (int run = 1; run <= 3; ++run)
                ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number,"
                                                            " CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone)"
                                                            " VALUES ('STS', ?, 1, ?, ?, ?)"),
                                       {QString::number(car), run, 40.0 + car + run / 1000.0, run % 2})
                                .ok());
        }
        // A heat archive, made as the heat change makes it.
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE TABLE HeatArch1 AS SELECT * FROM CombTimes")).ok());
    }
    void TearDown() override
    {
        for (const QString &name : made_)
            RemoveEventDatabase(EventLocation::fromName(name));
        EventTest::TearDown();
    }
    // A name of the other engine (or of this one) for a new event.
    QString newName(DbEngine engine, const QString &base)
    {
        made_ << NewEventName(engine, folder(), base);
        return made_.last();
    }
    static DbEngine other(DbEngine e) { return OtherEngine(e); }
    // What the event holds, as text.
    static QStringList contents(const QString &name)
    {
        OpenResult r = OpenEventConnection(EventLocation::fromName(name), true);
        EXPECT_TRUE(r.conn.isOpen() && !r.notAnEvent) << name.toStdString() << " " << r.error.toStdString();
        if (!r.conn.isOpen())
            return {QStringLiteral("<not open>")};
        QStringList out;
        for (const char *sql :
             {"SELECT DR_ClassDes, DR_Number, DR_Name, DR_LName FROM Driver ORDER BY DR_Number",
              "SELECT CT_DR_Number, CT_RunNumber, CT_Time, CT_Cone, CT_ID FROM CombTimes ORDER BY CT_ID",
              "SELECT CT_DR_Number, CT_RunNumber, CT_Time FROM HeatArch1 ORDER BY CT_ID",
              "SELECT COUNT(*) FROM Classes", "SELECT Event_DB_Version FROM Event"}) {
            const SqlResult rows = ExecuteSql(r.conn, QString::fromLatin1(sql));
            EXPECT_TRUE(rows.ok()) << sql << " " << rows.error.toStdString();
            for (const QSqlRecord &row : rows.rows) {
                QStringList cells;
                for (int i = 0; i < row.count(); ++i)
                    cells << StoredValueText(row.value(i));
                out << cells.join(u'|');
            }
        }
        return out;
    }

    adminops::CompactHooks hooks_;
    QStringList asked_, told_, made_;
};

TEST_P(EventUtilsTest, CompactionKeepsTheEventUnderItsNameAndItsRowsWhole)
{
    const QStringList before = contents(event().name());
    std::atomic<bool> running{true};
    std::atomic<int> missing{0};
    std::thread watch;
    const QByteArray path = QFile::encodeName(event().name());
    if (engine() == DbEngine::Sqlite) {
        // A second pair of eyes on the event's name while it is compacted.
        watch = std::thread([&] {
            struct stat st;
            while (running)
                if (::stat(path.constData(), &st) != 0)
                    ++missing;
        });
    }
    db().close();
    for (int round = 0; round < 2; ++round) { // the second meets the first's .BCK and scratch-free folder
        const UtilsResult r = tools::CompactEvent(event().name(), hooks_);
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_EQ(r.text, QStringLiteral("Database Compact Complete"));
    }
    running = false;
    if (watch.joinable())
        watch.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(contents(event().name()), before);
    if (engine() == DbEngine::Sqlite) {
        EXPECT_TRUE(QFileInfo::exists(event().name() + QStringLiteral(".BCK")));
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/tmpdb.TMR")));
        EXPECT_EQ(asked_, QStringList{QStringLiteral("Backup already exists.  Overwrite?")});
    }
}

TEST_P(EventUtilsTest, ABackupIsAWholeCopyThatNeverWritesOverAnother)
{
    const QStringList before = contents(event().name());
    const QString target = newName(engine(), QStringLiteral("spring_backup"));
    UtilsResult r = tools::BackupEvent(event().name(), target);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(contents(target), before);

    // Again onto the same name: refused, the first backup as it was.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
    r = tools::BackupEvent(event().name(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Backup NOT completed!"))) << r.text.toStdString();
    EXPECT_EQ(contents(target), before);

    EXPECT_FALSE(tools::BackupEvent(event().name(), event().name()).ok);
    EXPECT_FALSE(tools::BackupEvent(event().name(), newName(other(engine()), QStringLiteral("x"))).ok);
}

TEST_P(EventUtilsTest, AnExportCarriesEveryTableToTheOtherEngine)
{
    const QStringList before = contents(event().name());
    ASSERT_GT(before.size(), 200);
    const QString target = newName(other(engine()), QStringLiteral("spring_export"));
    UtilsResult r = tools::ExportEvent(event().name(), target);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(contents(target), before);
    EXPECT_EQ(contents(event().name()), before);

    // The copy is an event the programs open for writing, with new runs
    // numbered after the copied ones.
    {
        OpenResult w = OpenEventConnection(EventLocation::fromName(target));
        ASSERT_TRUE(w.conn.isOpen() && !w.notAnEvent) << w.error.toStdString();
        ASSERT_TRUE(ExecuteSql(w.conn, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_RunNumber)"
                                                      " VALUES ('STS', '1', 4)"))
                        .ok());
        EXPECT_EQ(ExecuteSql(w.conn, QStringLiteral("SELECT MAX(CT_ID) FROM CombTimes")).scalar().toInt(), 121);
    }

    // Not over an existing one, and not back onto the same engine.
    const QStringList exported = contents(target);
    r = tools::ExportEvent(event().name(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(contents(target), exported);
    EXPECT_FALSE(tools::ExportEvent(event().name(), newName(engine(), QStringLiteral("same"))).ok);
    if (other(engine()) == DbEngine::Sqlite) {
        // No file is left behind beside a refused or finished export.
        const QStringList parts = QDir(folder()).entryList({QStringLiteral("*.part-*")}, QDir::Files);
        EXPECT_TRUE(parts.isEmpty()) << parts.join(u' ').toStdString();
    }
}

TEST_P(EventUtilsTest, AnExportOfAThingThatIsNoEventMakesNothing)
{
    const QString notEvent = folder() + QStringLiteral("/notes.TMR");
    {
        QFile f(notEvent);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    const QString target = newName(DbEngine::MariaDb, QStringLiteral("from_notes"));
    EXPECT_FALSE(tools::ExportEvent(notEvent, target).ok);
    EXPECT_FALSE(EventDatabaseExists(EventLocation::fromName(target)));
}

// The names a backup (same engine, an event file) and an export (from the
// server, to an event file) write in a folder other accounts may write to: a
// link to a victim, a dangling link, a folder or another user's file there is
// refused with a message naming the file, under umask 022 and 000; whatever
// it points to is left alone, nothing is written through it, and the event
// keeps every row. A new copy is 0644 (the engine's mode for a new database
// file, whatever the umask).
TEST_P(EventUtilsTest, PlantsAtTheBackupAndExportNamesAreRefused)
{
    const QString shared = folder() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    const QStringList before = contents(event().name());
    auto result = [](const UtilsResult &r, QString *message) {
        *message = r.text;
        return r.ok;
    };
    const QString backup = shared + QStringLiteral("/Day1 backup.TMR");
    const QString exported = shared + QStringLiteral("/Day1 export.TMR");
    const QList<OutputRow> rows = {
        engine() == DbEngine::Sqlite
            ? OutputRow{QStringLiteral("backup (VmUtils)"), backup,
                        [&](QString *m) { return result(tools::BackupEvent(event().name(), backup), m); }, 0644}
            : OutputRow{QStringLiteral("export to an event file (VmUtils)"), exported,
                        [&](QString *m) { return result(tools::ExportEvent(event().name(), exported), m); }, 0644},
    };
    checkOutputPlants(rows, folder() + QStringLiteral("/victims"));
    EXPECT_EQ(contents(event().name()), before);
    const QStringList left = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

VM_INSTANTIATE_ENGINES(EventUtilsTest);

} // namespace
} // namespace vm::test
