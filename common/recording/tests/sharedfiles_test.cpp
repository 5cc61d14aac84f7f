// The desk's files in shared folders: the notice of each run (one value a
// line whatever the stored texts hold; made under names no one can take
// ahead; a notice that cannot be put in place after its run was stored is
// reported) and the desk's audit log (never appended through a link or to
// another user's file).
#include "fixtures.h"
#include "plants.h"
#include "recording/announce.h"
#include "recording/announcespares.h"
#include "recording/deskauditlog.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "timerlink/desksettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

namespace {

RunNotice cleanRecord()
{
    RunNotice rec;
    rec.classDes = QStringLiteral("STR");
    rec.number = QStringLiteral("12");
    rec.course = 1;
    rec.run = 3;
    rec.raw = rec.corrected = rec.total = NoticeTimeOf(45.5);
    rec.status = 1;
    rec.c1Best = ScoredTime::ofMs(45500);
    rec.c2Best = ScoredTime();
    rec.timeStamp = QStringLiteral("07/04/2026 13:05:09");
    rec.memberId = QStringLiteral("M12");
    return rec;
}

// Noise of control characters put anywhere into the texts of a notice leaves
// exactly the notice of the clean texts: no value gains a line.
TEST(NoticeFields, ControlCharactersNeverAddLines)
{
    const QList<QChar> noise = {QChar(u'\r'), QChar(u'\n'), QChar(u'\t'), QChar(0), QChar(0x0B), QChar(0x0C),
                                QChar(0x1B), QChar(0x7F), QChar(0x85), QChar(0x2028), QChar(0x2029)};
    QRandomGenerator rng(18);
    auto noisy = [&](const QString &text) {
        QString out = text;
        const int n = int(rng.bounded(4));
        for (int i = 0; i < n; ++i)
            out.insert(qsizetype(rng.bounded(int(out.size()) + 1)), noise[int(rng.bounded(int(noise.size())))]);
        return out;
    };
    for (const bool type1 : {false, true}) {
        RunNotice clean = cleanRecord();
        if (type1)
            clean.c3Best = NoticeTimeOf(46.1);
        const QByteArray expected = AnnounceRecordBytes(clean, type1);
        EXPECT_EQ(expected.count("\r\n"), type1 ? 16 : 15);
        for (int i = 0; i < 500; ++i) {
            RunNotice rec = clean;
            rec.classDes = noisy(rec.classDes);
            rec.number = noisy(rec.number);
            rec.timeStamp = noisy(rec.timeStamp);
            rec.memberId = noisy(rec.memberId);
            ASSERT_EQ(AnnounceRecordBytes(rec, type1), expected) << i;
        }
    }
    RunNotice crlf = cleanRecord();
    crlf.memberId = QStringLiteral("M12\r\nPrintChallenge\r\n");
    EXPECT_TRUE(AnnounceRecordBytes(crlf, false).endsWith("\r\nM12PrintChallenge\r\n\r\n"));
}

class NoticePlants : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnnounceSparePool::stopProcessPool();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { AnnounceSparePool::stopProcessPool(); }
    QTemporaryDir dir_;
};

// The names a desk used to make its temporary files under (its process id and
// a counter) are all taken by links to the victim: the notices still come out
// and the victim is never written.
TEST_F(NoticePlants, SquattedTemporaryNamesAreNeverWrittenThrough)
{
    const QString folder = dir_.path() + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    const QString victim = makeVictim(dir_.path() + QStringLiteral("/victim"));
    const FileState before = stateOf(victim);
    const QString pid = QString::number(::getpid());
    for (int n = 1; n <= 64; ++n) {
        for (const QString &name : {QStringLiteral(".spare") + pid + u'-' + QString::number(n),
                                    QStringLiteral(".STR12.") + QString::number(n) + QStringLiteral(".tmp") + pid + u'-'
                                        + QString::number(n)})
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(folder + u'/' + name).constData()), 0);
    }
    for (int run = 1; run <= 20; ++run) {
        StagedAnnounceFile file;
        RunNotice rec = cleanRecord();
        rec.run = run;
        QString error;
        ASSERT_TRUE(file.stage(folder, AnnounceFileName(rec.classDes, rec.number, run), AnnounceRecordBytes(rec, false), &error))
            << error.toStdString();
        ASSERT_TRUE(file.publish(&error)) << error.toStdString();
        QFile out(folder + QStringLiteral("/STR12.") + QString::number(run));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), AnnounceRecordBytes(rec, false));
    }
    EXPECT_EQ(stateOf(victim), before);
}

// Under umask 000 the tmp/ folder a desk makes and every notice in it, the
// first one and those from the spare files, are writable by this account
// only: no other account can rewrite a time the announcer then shows.
TEST_F(NoticePlants, FolderAndNoticesKeepTheirModesUnderUmaskZero)
{
    const QString folder = dir_.path() + QStringLiteral("/data/tmp");
    const mode_t saved = ::umask(0);
    for (int run = 1; run <= 3; ++run) {
        StagedAnnounceFile file;
        RunNotice rec = cleanRecord();
        rec.run = run;
        QString error;
        ASSERT_TRUE(file.stage(folder, AnnounceFileName(rec.classDes, rec.number, run), AnnounceRecordBytes(rec, false), &error))
            << error.toStdString();
        ASSERT_TRUE(file.publish(&error)) << error.toStdString();
        AnnounceSparePool::forFolder(folder)->waitIdle(2000);
    }
    ::umask(saved);
    auto mode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    EXPECT_EQ(mode(dir_.path() + QStringLiteral("/data")), 0755u);
    EXPECT_EQ(mode(folder), 0755u);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(mode(folder + u'/' + name), 0644u) << name.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("STR12.*")}, QDir::Files).size(), 3);
}

// Plants at the notice's own name: the notice replaces the name (a link is
// replaced, not followed), a folder there makes the publishing fail with a
// message; the victim and another user's file keep their bytes.
TEST_F(NoticePlants, PlantsAtTheNoticeNameAreReplacedOrReported)
{
    QList<PlantRow> rows;
    int round = 0;
    for (const Plant p : allPlants()) {
        SCOPED_TRACE(plantName(p));
        const QString folder = dir_.path() + QStringLiteral("/t") + QString::number(++round);
        QDir().mkpath(folder);
        const QString victim = makeVictim(dir_.path() + QStringLiteral("/v") + QString::number(round));
        const QString name = folder + QStringLiteral("/STR12.3");
        if (!plant(p, name, victim, 64 * 1024 * 1024)) {
            ASSERT_EQ(p, Plant::ForeignFile);
            continue;
        }
        // A file of another user keeps its bytes: a second name shows them.
        const QString keep = folder + QStringLiteral("/keep");
        if (p == Plant::ForeignFile) {
            ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(keep).constData()), 0);
        }
        const FileState before = stateOf(victim);
        bool published = false;
        QString error;
        runBounded(
            [&] {
                StagedAnnounceFile file;
                published = file.stage(folder, QStringLiteral("STR12.3"), AnnounceRecordBytes(cleanRecord(), false), &error)
                            && file.publish(&error);
            },
            5000, std::string("notice / ") + plantName(p));
        EXPECT_EQ(published, p != Plant::Folder) << error.toStdString();
        if (published) {
            QFile out(name);
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(out.readAll(), AnnounceRecordBytes(cleanRecord(), false));
        } else {
            EXPECT_TRUE(error.contains(name)) << error.toStdString();
        }
        if (p == Plant::ForeignFile) {
            EXPECT_EQ(stateOf(keep).bytes, kForeignBytes);
        }
        rows << PlantRow{QStringLiteral("notice tmp/STR12.3"), p, stateOf(victim) == before, true,
                         published ? QStringLiteral("(the name now holds the notice)") : error};
        EXPECT_TRUE(rows.last().victimUntouched);
        AnnounceSparePool::stopProcessPool();
    }
    printPlantTable(QStringLiteral("Plants at a notice's name"), rows);
}

TEST(DeskAuditLogPlants, NeverAppendedThroughALinkOrToAnotherUsersFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<PlantRow> rows;
    int round = 0;
    for (const Plant p : allPlants()) {
        SCOPED_TRACE(plantName(p));
        const QString folder = dir.path() + QStringLiteral("/e") + QString::number(++round);
        QDir().mkpath(folder);
        const QString victim = makeVictim(dir.path() + QStringLiteral("/v") + QString::number(round));
        for (const int debug : {0, kPlainAuditLogSetting}) {
            const QString name = DeskAuditLogPath(folder + QStringLiteral("/event.TMR"), debug);
            if (!plant(p, name, victim, 64 * 1024 * 1024)) {
                ASSERT_EQ(p, Plant::ForeignFile);
                continue;
            }
            const FileState before = stateOf(victim);
            const FileState plantBefore = stateOf(name);
            DeskAuditLog log;
            log.setEventName(folder + QStringLiteral("/event.TMR"));
            log.setDebugSetting(debug);
            bool written = false;
            runBounded([&] { written = log.write(QStringLiteral("JAC TMR  - 45.123")); }, 5000,
                       std::string("desk audit log / ") + plantName(p));
            // An oversized log is this desk's own: appended (a log has no bound).
            EXPECT_EQ(written, p == Plant::Oversized) << log.lastError().toStdString();
            if (!written) {
                EXPECT_TRUE(log.lastError().contains(name)) << log.lastError().toStdString();
                EXPECT_EQ(stateOf(name), plantBefore);
            }
            rows << PlantRow{QFileInfo(name).fileName().prepend(QStringLiteral("desk audit log ")), p,
                             stateOf(victim) == before, true,
                             written ? QStringLiteral("(appended: its own log)") : log.lastError()};
            EXPECT_TRUE(rows.last().victimUntouched);
        }
    }
    printPlantTable(QStringLiteral("Plants at the desk's audit log"), rows);
}

// A run stored whose notice cannot be put in place (a folder holds its name):
// the run stays stored, and the audit log and the desk's status say so.
class NoticeNotPublished : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 4, Event_NumRunDays = 1"))
                        .ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                    " DR_LName) VALUES ('STR', '12', 'M12', 'Ann', 'Lee')"))
                        .ok());
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        AnnounceSparePool::stopProcessPool();
        EventTest::TearDown();
    }
    struct Audit : AuditSink {
        void WriteAuditLine(const QString &t) override { lines << t; }
        QStringList lines;
    } audit_;
    struct Hooks : RecorderHooks {
        void showNoticeProblem(const QString &t) override { status << t; }
        QStringList status;
    } hooks_;
    DeskEvent ev_;
    DeskSettings settings_;
    FinishListModel list_;
};

TEST_P(NoticeNotPublished, IsReportedAndTheRunStaysStored)
{
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp + QStringLiteral("/STR12.1")));
    RunRecorder recorder(db(), ev_, settings_, list_, &audit_, &hooks_);
    recorder.setAnnounceFolder(tmp);
    const int row = recorder.addCar(QStringLiteral("12"), QStringLiteral("STR"));
    ASSERT_GT(row, 0);
    ASSERT_EQ(recorder.JACTimer(QStringLiteral("45.5")), Intake::Stored) << recorder.lastError().toStdString();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '12'")).scalar().toInt(), 1);
    ASSERT_EQ(hooks_.status.size(), 1);
    EXPECT_TRUE(hooks_.status[0].startsWith(QStringLiteral("Notice of 45.5 not published: "))) << hooks_.status[0].toStdString();
    EXPECT_TRUE(hooks_.status[0].contains(QStringLiteral("STR12.1")));
    EXPECT_TRUE(audit_.lines.contains(QStringLiteral("NOTICE   - ") + hooks_.status[0])) << audit_.lines.join(u'|').toStdString();
    std::printf("\nA stored run whose notice cannot be published: status \"%s\"\n", qPrintable(hooks_.status[0]));
}

VM_INSTANTIATE_ENGINES(NoticeNotPublished);

} // namespace
