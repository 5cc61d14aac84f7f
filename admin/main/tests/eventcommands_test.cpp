// VmAdmin's event commands through the window: compacting and backing up
// the event file, closing registration, the entrant inbox run by its timer
// against a local FTP server, check-in by a scan on a serial port, the time
// editors opened from the tree and the heat dialogs opened from the menus.
#include "admintest.h"
#include "ui_frmmain.h"

#include "dlgregistrationcheckin.h"
#include "entrantformwindow.h"
#include "ui_frmentry.h"
#include "ui_dlgregistrationcheckin.h"
#include "heatdialogs.h"
#include "ui_dlgrunorder.h"
#include "splitjoindialog.h"
#include "timeeditors.h"
#include "reports/ui/reportwindows.h"

#include "filedialogdriver.h"
#include "golden.h"
#include "workbookreader.h"
#include "localservers.h"
#include "plants.h"

#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "io/serialport.h"
#include "ops/barcodecheckin.h"
#include "ops/updatecheck.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QSqlRecord>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace vm::admin::test {
namespace {

class EventCommands : public AdminWindowTest {
protected:
    void add(const QString &cls, const QString &number, const QString &member, const QString &last = QStringLiteral("Roe"))
    {
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, "
                            "DR_ClassInxDes) VALUES (?, ?, ?, ?, 'Pat', ?, ' ')"),
             {cls, number, number.toInt(), member, last});
    }
    // "class/number" of every entrant, sorted.
    QStringList entrants()
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number FROM Driver"));
        for (int i = 0; i < int(r.size()); ++i)
            out << r.value(i, 0).toString().trimmed() + QLatin1Char('/') + r.value(i, 1).toString().trimmed();
        out.sort();
        return out;
    }
    // The driver lines of the window's tree under a class line.
    QStringList shownUnder(const QString &cls)
    {
        QStringList out;
        QTreeWidget *tree = window_->ui().tvwClassDriver;
        for (QTreeWidgetItem *item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (item->text(0).startsWith(cls + QLatin1Char(' ')))
                for (int i = 0; i < item->childCount(); ++i)
                    out << item->child(i)->text(0).trimmed();
        return out;
    }
    bool isServer() const { return engine() == DbEngine::MariaDb; }
    // Waits (running events) until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &done, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(20);
        return done();
    }
    // A scanner on one end of a socat pty pair, the window's scanner port on
    // the other; every scan the window handles is collected.
    struct ScannerLink {
        QTemporaryDir dir;
        QProcess socat;
        SerialPort scanner;
        QList<adminops::ScanOutcome> outcomes;
    };
    void linkScanner(ScannerLink &link)
    {
        const QString scannerPath = link.dir.filePath(QStringLiteral("scanner"));
        const QString adminPath = link.dir.filePath(QStringLiteral("admin"));
        link.socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        link.socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + scannerPath,
                                                   QStringLiteral("pty,raw,echo=0,link=") + adminPath});
        ASSERT_TRUE(link.socat.waitForStarted(3000)) << "socat could not be started";
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(scannerPath) && QFileInfo::exists(adminPath); }, 3000));
        ASSERT_TRUE(window_->barcodePort().open(adminPath, QStringLiteral("9600,N,8,1")));
        ASSERT_TRUE(link.scanner.open(scannerPath, QStringLiteral("9600,N,8,1")));
        window_->connectScanner(100);
        QObject::connect(window_->scanner(), &adminops::BarcodeScannerPort::scanned,
                         [&link](adminops::ScanOutcome o) { link.outcomes << o; });
    }
};

// An event made without questions: open at once, or "error creating
// event...." and no event open.
TEST_P(EventCommands, CreateNewEventOpensTheNewEventOrSaysItWasNotMade)
{
    messages_.messages.clear();
    EXPECT_FALSE(controller_->events().CreateNewEvent(0, dataPath(QStringLiteral("no such folder/New.TMR")), QString()));
    EXPECT_TRUE(messages_.messages.contains(QStringLiteral("error creating event....")))
        << messages_.messages.join(u'|').toStdString();
    EXPECT_EQ(controller_->eventConnection(), nullptr);

    messages_.messages.clear();
    const QString path = dataPath(QStringLiteral("Made.TMR"));
    ASSERT_TRUE(controller_->events().CreateNewEvent(0, path, QString()))
        << messages_.messages.join(u'|').toStdString();
    EXPECT_NE(controller_->eventConnection(), nullptr);
    EXPECT_EQ(controller_->state().eventFile, path);
    EXPECT_FALSE(messages_.messages.contains(QStringLiteral("error creating event....")));
}

TEST_P(EventCommands, CompactEventFileKeepsTheEventAndItsTree)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    add(a, QStringLiteral("9"), QStringLiteral("M9"));
    ASSERT_TRUE(openFixtureEvent());
    const QStringList before = shownTree();
    messages_.messages.clear();
    window_->ui().mnuCompact->trigger();
    ASSERT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(shownTree(), before);
    EXPECT_TRUE(window_->ui().pnlClassDriver->isEnabled());
    if (isServer()) {
        // A server event is no file: nothing is compacted and it stays open.
        EXPECT_EQ(messages_.messages.size(), 1);
        return;
    }
    const QString file = event().name();
    EXPECT_TRUE(messages_.messages.contains(QStringLiteral("Database Compact Complete")))
        << messages_.messages.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".BCK")));
    EXPECT_EQ(EventDatabase::current().currentEventFile(), file);
    EXPECT_EQ(entrants(), QStringList({a + QStringLiteral("/5"), a + QStringLiteral("/9")}));

    // A second compaction asks about the kept copy: No leaves everything.
    messages_.answers = {Answer::No};
    window_->ui().mnuCompact->trigger();
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(shownTree(), before);
}

TEST_P(EventCommands, BackupWritesACompactedCopyAndReplacesAnOldOneOnlyWhole)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    ASSERT_TRUE(openFixtureEvent());
    const QString target = dataPath(QStringLiteral("Copy of event.TMR"));

    // Onto the event itself: refused.
    chosenFile_ = controller_->state().eventFile;
    window_->ui().mnuFileBackup->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Cannot backup on top of current event"));
    if (isServer()) {
        chosenFile_ = target;
        window_->ui().mnuFileBackup->trigger();
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("Backup NOT completed!"));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(EventDatabase::current().isOpen());
        return;
    }
    auto copyHolds = [&] {
        OpenResult copy = OpenJetConnection(target, true);
        if (!copy.conn.isOpen())
            return QStringList();
        QStringList out;
        const SqlResult r = ExecuteSql(copy.conn, QStringLiteral("SELECT DR_Number FROM Driver ORDER BY DR_Number_Int"));
        for (int i = 0; i < int(r.size()); ++i)
            out << r.value(i, 0).toString().trimmed();
        return out;
    };
    chosenFile_ = target;
    messages_.messages.clear();
    window_->ui().mnuFileBackup->trigger();
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    EXPECT_EQ(copyHolds(), QStringList({QStringLiteral("5")}));
    ASSERT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(EventDatabase::current().currentEventFile(), event().name());

    // The event changes; a backup over the old copy answered No keeps it.
    add(a, QStringLiteral("6"), QStringLiteral("M6"));
    messages_.answers = {Answer::No};
    window_->ui().mnuFileBackup->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Backup NOT completed!"));
    EXPECT_EQ(copyHolds(), QStringList({QStringLiteral("5")}));
    // Yes replaces it with the event as it is now.
    messages_.answers = {Answer::Yes};
    window_->ui().mnuFileBackup->trigger();
    EXPECT_EQ(copyHolds(), QStringList({QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_EQ(shownUnder(a).size(), 2);
}

// Every table of an event file with its columns and rows, the tables by
// name and the rows in order, one line each ("<column>=<value>" joined by
// " | "): what a copy holds, whatever the engine put where in the file.
QString EventFileContent(DbConnection &conn)
{
    QString out;
    const SqlResult tables =
        ExecuteSql(conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (int t = 0; t < int(tables.size()); ++t) {
        const QString table = tables.value(t, 0).toString();
        out += QStringLiteral("== ") + table + u'\n';
        const SqlResult rows = ExecuteSql(conn, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        QStringList lines;
        for (const QSqlRecord &row : rows.rows) {
            QStringList cells;
            for (int c = 0; c < row.count(); ++c)
                cells << row.fieldName(c) + u'=' + (row.isNull(c) ? QStringLiteral("NULL") : row.value(c).toString());
            lines << cells.join(QStringLiteral(" | "));
        }
        lines.sort();
        for (const QString &line : lines)
            out += line + u'\n';
    }
    return out;
}

// The backup File > Backup writes, compared whole as its content: every
// table and row of the event (the fixture's entrant among them), the same
// as the event file's own.
TEST_P(EventCommands, GoldenBackupHoldsEveryTableAndRowOfTheEvent)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"), QStringLiteral("Lee"));
    // A fixed identity for the event the fixture made (a new event draws one).
    exec(QStringLiteral("UPDATE VarName SET FieldValue = '0b7f4e2a-5c1d-4e8b-9a3f-6d2c8e1b4a70' "
                        "WHERE FieldName = 'EventIdentity'"));
    ASSERT_TRUE(openFixtureEvent());
    const QString target = dataPath(QStringLiteral("Backup of event.TMR"));
    chosenFile_ = target;
    messages_.messages.clear();
    window_->ui().mnuFileBackup->trigger();
    if (isServer()) { // an event on the server is no file to copy
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("Backup NOT completed!"));
        return;
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    OpenResult copy = OpenJetConnection(target, true);
    ASSERT_TRUE(copy.conn.isOpen());
    const QString content = EventFileContent(copy.conn);
    EXPECT_EQ(content, EventFileContent(db()));
    ::vm::test::ExpectGolden(QStringLiteral("admin/backup-of-event.TMR.txt"), content);
}

// File > Backup through the window's real save dialog: picking the open
// event's own file, or an old backup that is then kept, leaves that file as
// it was; only a complete new copy replaces an old backup.
TEST_P(EventCommands, BackupThroughTheSaveDialogNeverDeletesThePickedFile)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    ASSERT_TRUE(openFixtureEvent());
    window_->setFileChooser(realFileChooser_);
    QString picked;
    vm::test::FileDialogDriver driver;
    auto contentOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    if (!isServer()) {
        // The open event itself: refused, and the event file is untouched.
        picked = controller_->state().eventFile;
        driver.choose(picked);
        const QByteArray before = contentOf(picked);
        ASSERT_FALSE(before.isEmpty());
        messages_.messages.clear();
        window_->ui().mnuFileBackup->trigger();
        EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Cannot backup on top of current event")}));
        EXPECT_EQ(contentOf(picked), before);
        EXPECT_EQ(entrants(), QStringList({a + QStringLiteral("/5")}));
    }

    // An old backup answered No is kept as it was.
    picked = dataPath(QStringLiteral("Old backup.TMR"));
    driver.choose(picked);
    {
        QFile old(picked);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    messages_.messages.clear();
    messages_.answers = {Answer::No};
    window_->ui().mnuFileBackup->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Backup NOT completed!"));
    EXPECT_EQ(contentOf(picked), QByteArray("an older backup"));
    EXPECT_TRUE(EventDatabase::current().isOpen());
    if (isServer())
        return; // an event on the server is no file to copy
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Backup already exists. Overwrite?"),
                                              QStringLiteral("Backup NOT completed!")}));

    // Yes: the old backup is replaced by a whole copy of the event.
    messages_.answers = {Answer::Yes};
    window_->ui().mnuFileBackup->trigger();
    OpenResult copy = OpenJetConnection(picked, true);
    ASSERT_TRUE(copy.conn.isOpen());
    const SqlResult r = ExecuteSql(copy.conn, QStringLiteral("SELECT DR_Number FROM Driver"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.size(), 1u);
    EXPECT_TRUE(EventDatabase::current().isOpen());
}

// File > Backup to a name in a folder other accounts may write to: after
// Yes to "Backup already exists. Overwrite?", a link (to a victim or
// dangling) or another user's file there is replaced by the whole copy, never
// followed or written; a folder there is refused with a message naming the
// file. Under umask 022 and 000 the event is open again with its rows, and
// the copy is 0644 (the engine's mode for a new database file). What another
// account leaves at "<target>.part" is neither removed nor used.
TEST_P(EventCommands, BackupReplacesOrRefusesWhatIsPlantedAtItsNameNeverFollowingIt)
{
    if (isServer())
        GTEST_SKIP() << "an event on the server is no file to copy";
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    ASSERT_TRUE(openFixtureEvent());
    const QString shared = dataPath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString target = shared + QStringLiteral("/Day1 backup.TMR");
    QTemporaryDir victims;
    vm::test::checkOutputPlants(
        {{QStringLiteral("backup (VmAdmin File > Backup)"), target,
          [&](QString *m) {
              chosenFile_ = target;
              messages_.messages.clear();
              messages_.answers = {Answer::Yes};
              window_->ui().mnuFileBackup->trigger();
              *m = messages_.messages.join(u' ');
              EXPECT_TRUE(EventDatabase::current().isOpen());
              EXPECT_EQ(entrants(), QStringList({a + QStringLiteral("/5")}));
              return !messages_.messages.contains(QStringLiteral("Backup NOT completed!"));
          },
          0644, true}},
        victims.path());
    const QStringList left = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    // The name beside the target that a copy was once written under
    // ("<target>.part"), planted by another account: the backup neither
    // removes nor uses it, and the whole copy reaches the target.
    using namespace vm::test;
    const QString part = target + QStringLiteral(".part");
    const QString victim = victims.path() + QStringLiteral("/victim.txt");
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        const mode_t saved = ::umask(mask);
        for (const Plant p : {Plant::LinkToVictim, Plant::DanglingLink, Plant::Folder, Plant::ForeignFile}) {
            SCOPED_TRACE(std::string(plantName(p)) + " at <target>.part, umask " + (mask ? "022" : "000"));
            ::unlink(QFile::encodeName(victim).constData());
            makeVictim(victims.path());
            const FileState victimBefore = stateOf(victim);
            if (!plant(p, part, victim))
                continue; // another user's file needs root
            const FileState plantBefore = stateOf(part);
            ::unlink(QFile::encodeName(target).constData());
            chosenFile_ = target;
            messages_.messages.clear();
            window_->ui().mnuFileBackup->trigger();
            EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
            EXPECT_EQ(stateOf(part), plantBefore) << "the plant changed";
            EXPECT_EQ(stateOf(victim), victimBefore) << "the victim changed";
            EXPECT_FALSE(stateOf(danglingTarget(victim)).exists) << "written through a dangling link";
            OpenResult copy = OpenJetConnection(target, true);
            ASSERT_TRUE(copy.conn.isOpen()) << copy.error.toStdString();
            EXPECT_EQ(ExecuteSql(copy.conn, QStringLiteral("SELECT DR_Number FROM Driver")).scalar().toString().trimmed(),
                      QStringLiteral("5"));
            copy.conn.close();
            ::unlink(QFile::encodeName(part).constData());
            ::rmdir(QFile::encodeName(part).constData());
            ::unlink(QFile::encodeName(danglingTarget(victim)).constData());
        }
        ::umask(saved);
    }
}

TEST_P(EventCommands, CloseRegistrationFromTheMenuMovesSmallClassesAndTheTreeFollows)
{
    const QString small = plainClass(0), bump = plainClass(1), withRuns = plainClass(2);
    ASSERT_FALSE(withRuns.isEmpty());
    for (const QString &cls : {small, bump, withRuns})
        exec(QStringLiteral("UPDATE Classes SET Class_Name = ? WHERE Class_Designation = ?"),
             {QStringLiteral("Street ") + cls, cls});
    add(small, QStringLiteral("7"), QStringLiteral("M7"));
    add(small, QStringLiteral("8"), QStringLiteral("M8"));
    add(bump, QStringLiteral("7"), QStringLiteral("B7")); // car 7 is taken in the bump class
    add(withRuns, QStringLiteral("30"), QStringLiteral("R30"));
    exec(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
                        "CT_Stat, CT_Cone, CT_ORDER) VALUES (?, '30', 'R30', 1, 1, 50.5, 1, 0, 1)"),
         {withRuns});
    ASSERT_TRUE(controller_->profile().replaceText(controller_->profile().text()
                                                   + QStringLiteral("\r\n[KASBUMPCLASSMAP]\r\nBUMP01=%1-%2\r\nBUMP02=%3-%2\r\n")
                                                         .arg(small, bump, withRuns)));
    ASSERT_TRUE(openFixtureEvent());

    // No: nothing moves.
    messages_.answers = {Answer::No};
    window_->ui().mnuCloseRegistration->trigger();
    const QStringList untouched = entrants();
    EXPECT_TRUE(untouched.contains(small + QStringLiteral("/8")));

    messages_.answers = {Answer::Yes};
    window_->ui().mnuCloseRegistration->trigger();
    const QStringList now = entrants();
    // Car 8 keeps its number; car 7 clashes and gets a temporary one; the
    // entrant with runs stays where it is.
    EXPECT_FALSE(now.contains(small + QStringLiteral("/7")));
    EXPECT_FALSE(now.contains(small + QStringLiteral("/8")));
    EXPECT_TRUE(now.contains(bump + QStringLiteral("/8")));
    EXPECT_TRUE(now.contains(bump + QStringLiteral("/201"))) << now.join(u' ').toStdString();
    EXPECT_TRUE(now.contains(withRuns + QStringLiteral("/30")));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_ClassInxDes = ?"),
                         {bump, small})
                  .scalar()
                  .toInt(),
              2);
    // The tree shows the classes as stored.
    window_->ui().cmdExpand->click();
    EXPECT_EQ(shownUnder(bump).size(), 3) << shownTree().join(u'\n').toStdString();
    EXPECT_EQ(shownUnder(withRuns).size(), 1);
    EXPECT_TRUE(shownUnder(small).isEmpty());
}

TEST_P(EventCommands, ScanOnTheScannerPortChecksInAndTheWindowFollows)
{
    const QString a = plainClass(0), b = plainClass(1);
    add(a, QStringLiteral("1"), QStringLiteral("12345"), QStringLiteral("Smith"));
    add(b, QStringLiteral("2"), QStringLiteral("777"), QStringLiteral("Jones"));
    ASSERT_TRUE(openFixtureEvent());

    ScannerLink link;
    ASSERT_NO_FATAL_FAILURE(linkScanner(link));
    QProcess &socat = link.socat;
    SerialPort &scanner = link.scanner;
    QList<adminops::ScanOutcome> &outcomes = link.outcomes;
    auto checkedIn = [&] {
        return ExecuteSql(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE Dr_CheckIn = 'R'")).scalar().toString();
    };

    // A code nobody holds writes nothing.
    ASSERT_TRUE(scanner.write("*99999*\r\n"));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }, 3000));
    EXPECT_EQ(outcomes.last(), adminops::ScanOutcome::NoMatch);
    EXPECT_TRUE(checkedIn().isEmpty());

    // The member's label checks the entrant in; the window shows it.
    ASSERT_TRUE(scanner.write("*123"));
    QTimer::singleShot(30, [&] { scanner.write("45*\r\n"); });
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }, 3000));
    EXPECT_EQ(outcomes.last(), adminops::ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringLiteral("1"));
    EXPECT_EQ(controller_->selectedClass(), a);
    EXPECT_EQ(controller_->selectedCarNumber(), QStringLiteral("1"));
    QListWidget *status = window_->ui().lstStatus;
    EXPECT_TRUE(status->isVisibleTo(window_.get()));
    ASSERT_GT(status->count(), 0);
    EXPECT_TRUE(status->item(status->count() - 1)->text().contains(QStringLiteral("#1"))) << status->item(status->count() - 1)->text().toStdString();

    window_->barcodePort().close();
    scanner.close();
    socat.terminate();
    socat.waitForFinished(2000);
}

// Scans drive the check-in desk: a scan before the desk was opened loads it
// without a window and checks in; the menu then shows that desk with the row
// ticked; a scan while it is shown ticks the scanned row; the desk's own keys
// check in too; Close unloads it.
TEST_P(EventCommands, ScansAndKeysCheckInAtTheCheckInDesk)
{
    const QString a = plainClass(0), b = plainClass(1);
    add(a, QStringLiteral("1"), QStringLiteral("12345"), QStringLiteral("Smith"));
    add(b, QStringLiteral("2"), QStringLiteral("12345_1"), QStringLiteral("Jones"));
    add(b, QStringLiteral("3"), QStringLiteral("4512"), QStringLiteral("Lee"));
    ASSERT_TRUE(openFixtureEvent());

    ScannerLink link;
    ASSERT_NO_FATAL_FAILURE(linkScanner(link));
    QProcess &socat = link.socat;
    SerialPort &scanner = link.scanner;
    QList<adminops::ScanOutcome> &outcomes = link.outcomes;
    auto checkedIn = [&] {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE Dr_CheckIn = 'R' ORDER BY DR_Number"));
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString();
        return out;
    };
    auto tickedRows = [&](checkin::CheckInDesk &desk) {
        QStringList out;
        for (const checkin::GridRow &g : desk.model()->rows())
            if (g.checkedIn)
                out << g.cells[checkin::ColNumber];
        return out;
    };

    // A scan with no desk open: the desk is loaded hidden and checks in.
    ASSERT_FALSE(controller_->registration().checkInDeskLoaded());
    ASSERT_TRUE(scanner.write("*12345-1*\r\n"));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 1; }, 3000));
    EXPECT_EQ(outcomes.last(), adminops::ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringList({"2"}));
    EXPECT_TRUE(controller_->registration().checkInDeskLoaded());
    EXPECT_EQ(window_->checkInDeskWindow(), nullptr);

    // The menu shows that desk, its row ticked.
    window_->findChild<QAction *>(QStringLiteral("mnuRegistrationCheckIn"))->trigger();
    checkin::DlgRegistrationCheckin *deskWindow = window_->checkInDeskWindow();
    ASSERT_NE(deskWindow, nullptr);
    EXPECT_TRUE(deskWindow->isVisible());
    checkin::CheckInDesk &desk = deskWindow->desk();
    EXPECT_EQ(tickedRows(desk), QStringList({"2"}));

    // A scan while the desk is shown ticks the scanned row (its label
    // printed on the desk's printer with Auto Print); a code nobody holds
    // exactly changes nothing.
    QStringList labels;
    window_->setLabelPrinter([&](const QString &first, const QString &last, const QString &member,
                                 const checkin::LabelOptions &, const QString &printer) {
        labels << first + u' ' + last + u'/' + member + u'@' + printer;
    });
    deskWindow->ui().ckAutoPrintBarCode->setChecked(true);
    desk.settings().printer = QStringLiteral("Label Jet");
    ASSERT_TRUE(scanner.write("*4512*\r\n"));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 2; }, 3000));
    EXPECT_EQ(outcomes.last(), adminops::ScanOutcome::CheckedIn);
    ASSERT_TRUE(scanner.write("*1234*\r\n"));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }, 3000));
    EXPECT_EQ(outcomes.last(), adminops::ScanOutcome::NoMatch);
    EXPECT_EQ(checkedIn(), QStringList({"2", "3"}));
    EXPECT_EQ(tickedRows(desk), QStringList({"2", "3"}));
    EXPECT_EQ(controller_->selectedCarNumber(), QStringLiteral("3"));
    EXPECT_EQ(labels, QStringList({"Pat Lee/4512@Label Jet"}));
    deskWindow->ui().ckAutoPrintBarCode->setChecked(false);

    // The desk's keyboard: find by name, Space on the grid.
    QTest::keyClicks(deskWindow->ui().tbFind, QStringLiteral("smi"));
    deskWindow->ui().cmdFind->click();
    deskWindow->ui().gridRegistration->setFocus();
    QTest::keyClick(deskWindow->ui().gridRegistration, Qt::Key_Space);
    EXPECT_EQ(checkedIn(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(tickedRows(desk), QStringList({"2", "3", "1"}));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar().toInt(), 3);

    // A double-click on a name opens the entrant through the tree: the
    // entrant's node is selected and the tree's own open path opens the
    // entrant form; what Save, Return stored shows in the desk's row.
    desk.mouseUp(checkin::ColLast, true, true);
    int lee = -1;
    for (int i = 0; i < desk.model()->rowCount(); ++i)
        if (desk.model()->rows().at(i).cells[checkin::ColLast] == QStringLiteral("Lee"))
            lee = i;
    ASSERT_GE(lee, 0);
    controller_->selectNode(0);
    QString formTitle;
    hook_ = [&](QDialog &d) {
        auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
        if (!form)
            return false;
        form->show();
        formTitle = form->windowTitle();
        form->ui().txtLName->setText(QStringLiteral("Leigh"));
        form->ui().cmdSaveReturn->click();
        return form->result() == QDialog::Accepted;
    };
    desk.doubleClick(lee);
    hook_ = nullptr;
    EXPECT_EQ(controller_->selectedClass(), b);
    EXPECT_EQ(controller_->selectedCarNumber(), QStringLiteral("3"));
    EXPECT_EQ(formTitle, QStringLiteral("Info for ") + b + QStringLiteral(" #3, Pat Lee"));
    EXPECT_EQ(desk.model()->rows().at(lee).cells[checkin::ColNumber], QStringLiteral("3"));
    EXPECT_EQ(desk.model()->rows().at(lee).cells[checkin::ColLast], QStringLiteral("Leigh"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_LName FROM Driver WHERE DR_Number = '3'")).scalar().toString(),
              QStringLiteral("Leigh"));

    // Close unloads the desk; the next scan loads it again.
    deskWindow->ui().cmdClose->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller_->registration().checkInDeskLoaded());
    EXPECT_EQ(window_->checkInDeskWindow(), nullptr);

    window_->barcodePort().close();
    scanner.close();
    socat.terminate();
    socat.waitForFinished(2000);
}

// The inbox timer's pass against the local FTP server.
class InboxWindow : public EventCommands {
protected:
    static void SetUpTestSuite() { server_ = new vm::test::LocalFtpServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void put(const QString &name, const QByteArray &content)
    {
        QFile f(QDir(inboxDir_).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static vm::test::LocalFtpServer *server_;
    QString inboxDir_;
};
vm::test::LocalFtpServer *InboxWindow::server_ = nullptr;

TEST_P(InboxWindow, TimerPassImportsCsvAndJsonAndReportsTheMalformedFile)
{
    ASSERT_TRUE(server_->ready()) << "the local FTP server (python3-pyftpdlib) did not start: "
                                  << server_->output().toStdString();
    inboxDir_ = QDir(server_->root()).filePath(QStringLiteral("incoming"));
    QDir(inboxDir_).removeRecursively();
    QDir().mkpath(inboxDir_);
    const QString a = plainClass(0), b = plainClass(1);
    add(a, QStringLiteral("12"), QStringLiteral("M12"));
    put(QStringLiteral("a.csv"), (a + QStringLiteral(",12,Ann,Lee,12345")).toUtf8()); // 12 is taken
    put(QStringLiteral("b.json"),
        (QStringLiteral("{\"Entrant\":{\"MemberID\":\"333\",\"Number\":7,\"Class\":\"%1\",\"FirstName\":\"Jo\","
                        "\"LastName\":\"Park\",\"Address\":\"1 Main\",\"City\":\"Town\",\"State\":\"KS\",\"Zip\":\"66000\","
                        "\"Phone1\":\"555\",\"Phone2\":\"556\",\"Email\":\"jo@example.org\",\"Year\":2019,"
                        "\"Make\":\"Mazda\",\"Model\":\"MX-5\",\"Color\":\"Red\",\"Sponsor\":\"Acme\"}}")
             .arg(b))
            .toUtf8());
    put(QStringLiteral("c.json"), "{\"Entrant\":{\"MemberID\":\"1\",\"Number\":");

    // A tick every 300 ms.
    ASSERT_TRUE(controller_->profile().replaceText(
        QStringLiteral("[APP_SETTINGS]\r\nFTPSite=%1\r\nFTPUser=%2\r\nFTPPassword=%3\r\nFTPEntryDir=incoming/\r\n"
                       "LoadFTPEntrantsMins=0.005\r\n")
            .arg(server_->site(), QString::fromLatin1(vm::test::LocalFtpServer::kUser),
                 QString::fromLatin1(vm::test::LocalFtpServer::kPassword))));
    ASSERT_TRUE(openFixtureEvent());
    ASSERT_TRUE(window_->inboxTimer()->isActive());
    EXPECT_EQ(window_->inboxTimer()->interval(), 300);

    // The timer runs the pass; the two good files are imported and removed.
    ASSERT_TRUE(waitFor([&] { return entrants().size() == 3 && !controller_->registration().inboxRunning(); }, 15000))
        << entrants().join(u' ').toStdString();
    window_->inboxTimer()->stop();
    waitFor([&] { return !controller_->registration().inboxRunning(); }, 5000);
    const QStringList now = entrants();
    EXPECT_TRUE(now.contains(b + QStringLiteral("/7")));
    EXPECT_EQ(now.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(a) + QStringLiteral("/"))).size(), 2);
    QStringList left = QDir(inboxDir_).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({QStringLiteral("c.json")}));

    // The status list shows the pass and the malformed file; the tree the new entrants.
    QListWidget *status = window_->ui().lstStatus;
    EXPECT_TRUE(status->isVisibleTo(window_.get()));
    QStringList lines;
    for (int i = 0; i < status->count(); ++i)
        lines << status->item(i)->text();
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Checking for Entrants..."))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Error reading entrant"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Assigned #"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QString::fromLatin1(vm::test::LocalFtpServer::kPassword)));
    window_->ui().cmdExpand->click();
    EXPECT_EQ(shownUnder(a).size(), 2) << shownTree().join(u'\n').toStdString();
    EXPECT_EQ(shownUnder(b).size(), 1);
    EXPECT_TRUE(window_->ui().tvwClassDriver->isEnabled());
    EXPECT_TRUE(window_->menuBar()->isEnabled());
}

TEST_P(EventCommands, TimeEditorOpensFromTheTreeForTheSelectedEntrant)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    add(a, QStringLiteral("6"), QStringLiteral("M6"));
    exec(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
                        "CT_Stat, CT_Cone, CT_ORDER) VALUES (?, '5', 'M5', 1, 1, 50.5, 1, 0, 1)"),
         {a});
    struct Case {
        int eventType;
        bool multi;
    };
    for (const Case &c : {Case{0, false}, Case{9, true}}) {
        SCOPED_TRACE(c.eventType);
        exec(QStringLiteral("UPDATE Event SET Event_Type = ?, Event_Style = 0, Event_NumCourses = 1"), {c.eventType});
        ASSERT_TRUE(openFixtureEvent());
        controller_->state().defaultDisplayForm = 2; // a double-click opens the time entry
        window_->ui().cmdExpand->click();
        const int node = controller_->tree().find(QStringLiteral("5") + a);
        ASSERT_GE(node, 0);
        window_->clickNode(node);
        QString opened, cls, car;
        int rows = -1;
        QStringList printWindows;
        hook_ = [&](QDialog &d) {
            if (d.objectName().startsWith(QLatin1String("frmPr"))) {
                d.show(); // as the modal run shows it
                printWindows << d.objectName() + QLatin1Char('|') + d.windowTitle();
                d.hide();
                return false;
            }
            opened = d.metaObject()->className();
            if (auto *editor = qobject_cast<TimeEditorBase *>(&d)) {
                editor->LoadEntrantRuns();
                cls = editor->session().classDes();
                car = editor->session().carNumber();
                rows = editor->session().grid(1).rowCount();
                // The print buttons open the entrant and results print
                // windows for the entrant's class, modal.
                for (const char *button : {"cmdPrintEnt", "cmdPrintResults"})
                    editor->findChild<QPushButton *>(QLatin1String(button))->click();
                EXPECT_EQ(printWindows, QStringList({QStringLiteral("frmPrEnt|Print Entrants for ") + a,
                                                     QStringLiteral("frmPrRes|Print Results for ") + a}));
                EXPECT_EQ(controller_->state().print.classScope, 2);
                // N in the run list moves the tree's selection along.
                editor->show();
                QTest::keyClick(editor->findChild<QTableView *>(), Qt::Key_N);
                EXPECT_EQ(editor->session().carNumber(), QStringLiteral("6"));
            }
            return false;
        };
        emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
        hook_ = nullptr;
        EXPECT_EQ(opened, c.multi ? QStringLiteral("vm::FrmTimeMulti") : QStringLiteral("vm::FrmTime2"));
        EXPECT_EQ(cls, a);
        EXPECT_EQ(car, QStringLiteral("5"));
        EXPECT_GE(rows, 1);
        EXPECT_EQ(controller_->selectedCarNumber(), QStringLiteral("6"));
        EXPECT_EQ(window_->ui().tvwClassDriver->currentItem(),
                  window_->itemOfNode(controller_->tree().find(QStringLiteral("6") + a)));
        EXPECT_TRUE(window_->ui().tvwClassDriver->isEnabled());
    }
}

// Print and Export Excel of Grid Run Order right after Automate: the order
// last stored for the heat, not the automated one, which is stored only by
// a change of heat or OK.
TEST_P(EventCommands, GridRunOrderPrintsAndExportsTheStoredOrderRightAfterAutomate)
{
    const QString a = plainClass(0), b = plainClass(1);
    exec(QStringLiteral("UPDATE Classes SET Class_Run_Heat = 2"));
    exec(QStringLiteral("UPDATE Classes SET Class_Run_Heat = 1 WHERE Class_Designation IN (?, ?)"), {a, b});
    add(a, QStringLiteral("5"), QStringLiteral("M5"), QStringLiteral("Alder"));
    add(a, QStringLiteral("105"), QStringLiteral("M105"), QStringLiteral("Birch"));
    add(b, QStringLiteral("7"), QStringLiteral("M7"), QStringLiteral("Cedar"));
    // The stored order of heat 1: B whole, then A whole.
    exec(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder, GH_NumberCarsClass) "
                        "VALUES ('1', ?, 'ALL', 0, 1)"),
         {b});
    exec(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder, GH_NumberCarsClass) "
                        "VALUES ('1', ?, 'ALL', 1, 2)"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/GridRunOrderCl.dll"),
                            dataPath(QStringLiteral("GridRunOrderCl.dll"))));
    QString workbook, sheet;
    window_->setDocumentOpener([&workbook](const QString &path) {
        workbook = path;
        return true;
    });
    hook_ = [&](QDialog &d) {
        if (auto *order = qobject_cast<heats::DlgRunOrder *>(&d)) {
            messages_.answers = {Answer::Yes};
            order->ui().cmdAutomate->click();
            order->ui().cmdPrint->click();
            order->ui().cmdExportExcel->click();
            order->ui().cmdCancel->click();
        }
        if (auto *preview = qobject_cast<reports::FrmReportPreview *>(&d))
            sheet = preview->document()->toPlainText();
        return false;
    };
    window_->ui().mnuPrintGridRunOrder->trigger();
    // The stored order: B's car, then A's cars by number. (Automate would
    // have given A's first drivers, B's, then A's second drivers, each
    // headed "<class> 1st Drivers" or "<class> 2nd Drivers".)
    const QStringList heads = {b, a, QString()};
    auto inOrder = [&heads](const QString &text, const QStringList &cars) {
        qsizetype at = 0;
        for (int i = 0; i < heads.size(); ++i) {
            const qsizetype head = text.indexOf(heads[i], at);
            const qsizetype car = text.indexOf(cars[i], head);
            if (head < 0 || car < 0)
                return false;
            at = car;
        }
        return true;
    };
    const QStringList drivers = {QStringLiteral("Cedar"), QStringLiteral("Alder"), QStringLiteral("Birch")};
    EXPECT_TRUE(inOrder(sheet, drivers)) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral(" 1st Drivers"))) << sheet.toStdString();
    ASSERT_FALSE(workbook.isEmpty());
    QString error;
    const QString strings = vm::test::ZipPart(workbook, QStringLiteral("xl/sharedStrings.xml"), &error);
    EXPECT_TRUE(inOrder(strings, drivers)) << error.toStdString() << strings.toStdString();
    EXPECT_FALSE(strings.contains(QStringLiteral(" 1st Drivers"))) << strings.toStdString();
    // Cancel leaves the heat's stored order as it was.
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM GridHeat")).scalar(0).toInt(), 2);
}

TEST_P(EventCommands, HeatDialogsOpenFromTheirMenusAndTheLockMakesTheEventReadOnly)
{
    const QString a = plainClass(0);
    add(a, QStringLiteral("5"), QStringLiteral("M5"));
    ASSERT_TRUE(openFixtureEvent());
    // The run order sheet's layout, shipped beside the program.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VELMAR_DATA_SOURCE") + QStringLiteral("/GridRunOrderCl.dll"),
                            dataPath(QStringLiteral("GridRunOrderCl.dll"))));
    QStringList opened;
    QString sheet;
    QStringList exported;
    window_->setDocumentOpener([&exported](const QString &path) {
        exported << QFileInfo(path).fileName();
        return true;
    });
    hook_ = [&](QDialog &d) {
        opened << d.metaObject()->className();
        if (auto *order = qobject_cast<heats::DlgRunOrder *>(&d)) {
            messages_.messages.clear();
            order->ui().cmdPrint->click();
            // Export Excel: the same heat's lines as a workbook, opened.
            order->ui().cmdExportExcel->click();
            EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(exported, QStringList(QStringLiteral("Heat 1 Grid Order.xlsx")));
        }
        if (auto *preview = qobject_cast<reports::FrmReportPreview *>(&d))
            sheet = preview->document()->toPlainText();
        return false;
    };
    window_->ui().mnuPrintGridRunOrder->trigger();
    window_->ui().mnuTourEndOfDay->trigger();
    window_->ui().mnuChangeClassStatus->trigger();
    window_->ui().mnuSplitTMR->trigger();
    EXPECT_EQ(opened, QStringList({QStringLiteral("vm::heats::DlgRunOrder"), QStringLiteral("vm::reports::FrmReportPreview"),
                                   QStringLiteral("vm::heats::DlgEndOfDay"),
                                   QStringLiteral("vm::heats::DlgChangeClassStatus"), QStringLiteral("vm::FrmSplitTMR")}));
    // Print of the run order: the heat's sheet in the preview window.
    EXPECT_TRUE(sheet.contains(QStringLiteral("HEAT 1 GRID ORDER"))) << sheet.toStdString();

    // Lock: the dialog stores the lock; the event is read again and stays
    // read-only in the window until unlocked.
    hook_ = [&](QDialog &d) {
        auto *lock = qobject_cast<heats::DlgLockDatabase *>(&d);
        if (!lock)
            return false;
        lock->findChild<QLineEdit *>(QStringLiteral("tbLockPassword_0"))->setText(QStringLiteral("secret1"));
        lock->findChild<QLineEdit *>(QStringLiteral("tbLockPassword_1"))->setText(QStringLiteral("secret1"));
        lock->findChild<QPushButton *>(QStringLiteral("cmdLock"))->click();
        return true;
    };
    window_->ui().mnuLockEventFile->trigger();
    ASSERT_TRUE(EventDatabase::current().isOpen());
    EXPECT_TRUE(controller_->state().readOnly);
    window_->ui().cmdExpand->click();
    const int node = controller_->tree().find(QStringLiteral("5") + a);
    ASSERT_GE(node, 0);
    window_->clickNode(node);
    window_->deleteSelectedDrivers();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Event is Readonly.  Cannot delete driver"));

    hook_ = [&](QDialog &d) {
        auto *lock = qobject_cast<heats::DlgLockDatabase *>(&d);
        if (!lock)
            return false;
        lock->findChild<QLineEdit *>(QStringLiteral("tbUnLockPassword"))->setText(QStringLiteral("secret1"));
        lock->findChild<QPushButton *>(QStringLiteral("cmdUnlock"))->click();
        return true;
    };
    window_->ui().mnuLockEventFile->trigger();
    EXPECT_FALSE(controller_->state().readOnly);
    hook_ = nullptr;
    EXPECT_EQ(entrants(), QStringList({a + QStringLiteral("/5")}));
}

TEST_P(EventCommands, ReportSelectionIsThePrintListNarrowedByTheBoundDriverSelection)
{
    const QString a = plainClass(0), b = plainClass(1);
    add(a, QStringLiteral("5"), QStringLiteral("M5"), QStringLiteral("Lee"));
    add(a, QStringLiteral("6"), QStringLiteral("M6"), QStringLiteral("Roe"));
    add(b, QStringLiteral("7"), QStringLiteral("M7"), QStringLiteral("Lee"));
    ASSERT_TRUE(openFixtureEvent());
    const int classNode = controller_->tree().classNode(a);
    ASSERT_GE(classNode, 0);
    window_->dropOnPrintList(controller_->tree().nodes().at(classNode).key);
    controller_->state().print.classScope = 1;
    auto selected = [&] {
        QVector<db::DriverKey> keys;
        EXPECT_TRUE(db::DriverStore(db()).keysMatching(controller_->print().reportFilter(), &keys));
        QStringList out;
        for (const db::DriverKey &k : keys)
            out << k.classDes.trimmed() + u'/' + k.number.trimmed();
        out.sort();
        return out;
    };
    EXPECT_EQ(selected(), QStringList({a + QStringLiteral("/5"), a + QStringLiteral("/6")}));
    EXPECT_TRUE(controller_->print().classSelectionFormula().contains(a));

    const reportselection::DriverFilterInput lee{QStringLiteral("DR_LName"), reportselection::kTextField, reportselection::OpEqual,
                                          QStringLiteral("Lee")};
    ASSERT_TRUE(controller_->print().setDriverSelection(lee, QString()));
    EXPECT_EQ(selected(), QStringList({a + QStringLiteral("/5")}));

    // A box that is more than a filter over Driver columns is refused and the
    // selection stays as it was; the table is untouched.
    for (const QString &box : {QStringLiteral("AND DR_LName = 'x'; DROP TABLE Driver"),
                               QStringLiteral("OR 1 = 1"), QStringLiteral("AND Secret = 'x'"),
                               QStringLiteral("AND DR_LName = 'x' -- comment")}) {
        SCOPED_TRACE(box.toStdString());
        QString error;
        EXPECT_FALSE(controller_->print().setDriverSelection(lee, box, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(selected(), QStringList({a + QStringLiteral("/5")}));
    }
    EXPECT_EQ(entrants().size(), 3);
    // A quote typed into the value is part of the value.
    ASSERT_TRUE(controller_->print().setDriverSelection(lee, QStringLiteral("OR DR_LName = 'O''Roe'")));
    EXPECT_EQ(selected(), QStringList({a + QStringLiteral("/5")}));
}

TEST_P(EventCommands, StartUpUpdateCheckOffersADifferingVersionWhenOnline)
{
    vm::test::LocalHttpServer server;
    ASSERT_TRUE(server.ready()) << "python3 -m http.server did not start: " << server.output().toStdString();
    QDir().mkpath(server.root() + QStringLiteral("/Update/ED"));
    auto publish = [&](const QString &version) {
        QFile f(server.root() + QStringLiteral("/Update/ED/_filelist.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("VmEntry.exe,") + version + QStringLiteral(",a,b,c,d\r\n")).toLatin1());
    };
    ASSERT_TRUE(controller_->profile().replaceText(QStringLiteral("[APP_SETTINGS]\r\nUpdateSite=%1\r\n").arg(server.baseUrl())));
    controller_->state().edition = QStringLiteral("ED");
    QStringList started;
    window_->setProgramStarter([&](const QString &program, const QStringList &arguments) {
        started << QFileInfo(program).fileName() + u' ' + arguments.join(u' ');
        return true;
    });
    const QString question = QStringLiteral("Newer version of VmEntry.exe exists.  Do you wish to update?");
    struct Case {
        bool online;
        QString version;
        bool asked;
    };
    const Case cases[] = {
        {true, QStringLiteral("99.0.0.0"), true},
        {false, QStringLiteral("99.0.0.0"), false},
        {true, adminops::SuiteVersionText(), false},
        {true, QStringLiteral("0.0.0.1"), true}, // an earlier version is offered too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.toStdString() + (c.online ? " online" : " offline"));
        publish(c.version);
        controller_->state().online = c.online;
        messages_.messages.clear();
        started.clear();
        messages_.answers = {Answer::Yes};
        window_->checkForUpdateAtStartUp();
        // The check goes on without the window waiting.
        ASSERT_TRUE(waitFor([&] { return !controller_->utilities().updateCheckRunning(); }, 20000));
        EXPECT_EQ(messages_.messages.contains(question), c.asked) << messages_.messages.join(u'|').toStdString();
        EXPECT_EQ(started.size(), c.asked ? 1 : 0);
        if (c.asked && !started.isEmpty()) {
            EXPECT_TRUE(started.first().startsWith(QStringLiteral("VmUpdate")) && started.first().endsWith(QStringLiteral(" /GO")))
                << started.first().toStdString();
        }
    }
    // Nothing of the check lies in the program folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Update"))));
}

VM_INSTANTIATE_ENGINES(EventCommands);
VM_INSTANTIATE_ENGINES(InboxWindow);

} // namespace
} // namespace vm::admin::test
