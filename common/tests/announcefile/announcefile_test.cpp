// The announce record file: what the writer makes the reader takes back
// whole; cut, blank and malformed files are refused, never half read; and
// the watched-folder intake hands on exactly the complete records, one at a
// time, in time order.
#include "core/announcerecord.h"
#include "core/safefile.h"
#include "core/watchfolder.h"

#include "fixtures.h"
#include "golden.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <utility>
#include <vector>

using namespace vm;

namespace {

RunNotice sample()
{
    RunNotice r;
    r.classDes = QStringLiteral("STR");
    r.number = QStringLiteral("12");
    r.course = 1;
    r.run = 3;
    r.raw = NoticeTimeOf(45.5);
    r.status = 1;
    r.cones = 2;
    r.corrected = NoticeTimeOf(49.5);
    r.c1Best = ScoredTime::ofMs(45500);
    r.c2Best = ScoredTime();
    r.total = NoticeTimeOf(45.5);
    r.timeStamp = QStringLiteral("07/04/2026 13:05:09");
    r.memberId = QStringLiteral("M12");
    return r;
}

void expectSame(const RunNotice &a, const RunNotice &b)
{
    EXPECT_EQ(a.action, b.action);
    EXPECT_EQ(a.classDes, b.classDes);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.course, b.course);
    EXPECT_EQ(a.run, b.run);
    EXPECT_EQ(a.raw, b.raw);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.cones, b.cones);
    EXPECT_EQ(a.corrected, b.corrected);
    EXPECT_EQ(a.c1Best, b.c1Best);
    EXPECT_EQ(a.c2Best, b.c2Best);
    EXPECT_EQ(a.hasC3Best, b.hasC3Best);
    EXPECT_EQ(a.c3Best, b.c3Best);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.timeStamp, b.timeStamp);
    EXPECT_EQ(a.memberId, b.memberId);
    EXPECT_EQ(a.event, b.event);
}

TEST(AnnounceFile, WrittenBytesAreTheDesksFormat)
{
    EXPECT_EQ(AnnounceFileBytes(sample()),
              QByteArray("Update\r\nSTR\r\n12\r\n1\r\n3\r\n45.5\r\n1\r\n2\r\n49.5\r\n45.5\r\n10000\r\n45.5\r\n"
                         "07/04/2026 13:05:09\r\nM12\r\n\r\n"));
}

// Each form a car's best takes in a notice is one line of the file, and the
// line read back is the same best: none "0", no time "10000", the void, DNS
// and DSQ marks, a time, a lane's 999 and a lane total above 10000.
TEST(AnnounceFile, EveryFormOfABestIsOneLineReadBackAsItself)
{
    using Mark = ScoredTime::Mark;
    const struct {
        std::optional<ScoredTime> best;
        const char *line;
    } cases[] = {
        {std::nullopt, "0"},
        {ScoredTime(), "10000"},
        {ScoredTime::marked(Mark::Void), "9999.997"},
        {ScoredTime::marked(Mark::Dns), "9999.998"},
        {ScoredTime::marked(Mark::Dsq), "9999.999"},
        {ScoredTime::ofMs(45123), "45.123"},
        {ScoredTime::ofMs(999000), "999"},
        {ScoredTime::ofMs(10032345), "10032.345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool second : {false, true}) {
            RunNotice r = sample();
            (second ? r.c2Best : r.c1Best) = c.best;
            const QList<QByteArray> lines = AnnounceFileBytes(r).split('\n');
            ASSERT_GT(lines.size(), 10);
            EXPECT_EQ(lines[second ? 10 : 9], QByteArray(c.line) + '\r');
            RunNotice back;
            ASSERT_EQ(ParseAnnounceFile(AnnounceFileBytes(r), &back), AnnounceFileStatus::Ok);
            EXPECT_EQ(second ? back.c2Best : back.c1Best, c.best);
            EXPECT_EQ(AnnounceFileBytes(back), AnnounceFileBytes(r));
        }
    }
}

TEST(AnnounceFile, WhatIsWrittenIsReadBack)
{
    std::vector<RunNotice> cases;
    cases.push_back(sample());
    RunNotice dnf = sample();
    dnf.status = 2;
    dnf.raw = NoticeTimeOf(9999.997);
    dnf.corrected = NoticeTimeOf(9999.997);
    cases.push_back(dnf);
    RunNotice twoLane = sample();
    twoLane.hasC3Best = true;
    twoLane.c3Best = NoticeTimeOf(44.25);
    cases.push_back(twoLane);
    RunNotice emptyThird = twoLane;
    emptyThird.c3Best = RunTime();
    cases.push_back(emptyThird);
    RunNotice blanks = sample();
    blanks.classDes.clear();
    blanks.memberId.clear();
    blanks.action = QStringLiteral("DeleteGrid");
    blanks.raw = NoticeTimeOf(0.25);
    blanks.total = NoticeTimeOf(-1);
    cases.push_back(blanks);
    RunNotice accents = sample();
    accents.timeStamp = QStringLiteral("Zoë ±");
    cases.push_back(accents);
    // A notice that names its event, with and without the third best.
    RunNotice named = sample();
    named.event = QStringLiteral("/events/club day.TMR");
    cases.push_back(named);
    RunNotice namedThree = twoLane;
    namedThree.event = QStringLiteral("db:vm_club");
    cases.push_back(namedThree);
    for (const RunNotice &c : cases) {
        RunNotice back;
        ASSERT_EQ(ParseAnnounceFile(AnnounceFileBytes(c), &back), AnnounceFileStatus::Ok)
            << AnnounceFileBytes(c).toStdString();
        expectSame(back, c);
    }
}

TEST(AnnounceFile, TheEventIsTheLastLine)
{
    RunNotice r = sample();
    r.event = QStringLiteral("db:vm_club");
    EXPECT_EQ(AnnounceFileBytes(r),
              QByteArray("Update\r\nSTR\r\n12\r\n1\r\n3\r\n45.5\r\n1\r\n2\r\n49.5\r\n45.5\r\n10000\r\n45.5\r\n"
                         "07/04/2026 13:05:09\r\nM12\r\nEvent=db:vm_club\r\n\r\n"));
    // An event line with no event, or one too many values before it.
    RunNotice back;
    EXPECT_EQ(ParseAnnounceFile(AnnounceFileBytes(sample()).chopped(2) + "Event=\r\n\r\n", &back),
              AnnounceFileStatus::Malformed);
    RunNotice three = r;
    three.hasC3Best = true;
    EXPECT_EQ(ParseAnnounceFile(AnnounceFileBytes(three).replace("M12\r\n", "M12\r\nX\r\n"), &back),
              AnnounceFileStatus::Malformed);

    // Which notices a reader takes: its identity (any letter case), or an
    // older writer's path exactly as the reader's own; another identity, a
    // path spelled otherwise or another database is another event's; a
    // notice that names none is left to the reader's class-and-car check.
    const QString id = QStringLiteral("6f1c2a4e-93b7-4d15-a0c2-5e8f7d9b1a34");
    const QString otherId = QStringLiteral("0b9d3f52-7a1e-4c86-b4d0-2f6e8a1c5d77");
    const struct {
        QString notice, identity, pathKey;
        NoticeEventMatch match;
    } cases[] = {
        {id, id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Own},
        {id.toUpper(), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Own},
        {id, id, QStringLiteral("db:club"), NoticeEventMatch::Own},
        {otherId, id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {id, QString(), QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {QStringLiteral("/e/a.TMR"), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Own},
        {QStringLiteral("/e/a.TMR"), QString(), QStringLiteral("/e/a.TMR"), NoticeEventMatch::Own},
        {QStringLiteral("/E/A.tmr"), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {QStringLiteral("/e/../e/a.TMR"), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {QStringLiteral("/e/b.TMR"), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {QStringLiteral("db:club"), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {QStringLiteral("db:club"), id, QStringLiteral("db:CLUB"), NoticeEventMatch::Other},
        {QStringLiteral("db:club"), id, QStringLiteral("db:club"), NoticeEventMatch::Own},
        {QString(), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Unnamed},
        {QString(), QString(), QString(), NoticeEventMatch::Unnamed},
        // Not an identity: a brace form or a cut one is read as an older key.
        {QLatin1Char('{') + id + QLatin1Char('}'), id, QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
        {id.chopped(1), id.chopped(1), QStringLiteral("/e/a.TMR"), NoticeEventMatch::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchNoticeEvent(c.notice, c.identity, c.pathKey), c.match)
            << c.notice.toStdString() << " / " << c.identity.toStdString() << " / " << c.pathKey.toStdString();
}

// A notice file is taken only from its reader's own account, and only when
// no other account may write it: the decision on what stat tells.
TEST(AnnounceFile, OnlyTheReadersOwnUnsharedFilesAreTaken)
{
    const uint me = 1000;
    const struct {
        uint owner, mode;
        AnnounceFileStatus status;
    } cases[] = {
        {me, 0100644, AnnounceFileStatus::Ok},           {me, 0100600, AnnounceFileStatus::Ok},
        {me, 0100444, AnnounceFileStatus::Ok},           {me, 0100664, AnnounceFileStatus::OpenToOthers},
        {me, 0100646, AnnounceFileStatus::OpenToOthers}, {me, 0100666, AnnounceFileStatus::OpenToOthers},
        {me, 0100620, AnnounceFileStatus::OpenToOthers}, {1001, 0100644, AnnounceFileStatus::NotOwn},
        {0, 0100644, AnnounceFileStatus::NotOwn},        {1001, 0100666, AnnounceFileStatus::NotOwn},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoticeFileTrust(c.owner, c.mode, me), c.status) << c.owner << " " << std::oct << c.mode;

    // On disk: the same notice, opened to others by its mode, is refused
    // until only its owner may write it again.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/STR12.3");
    ASSERT_TRUE(ReplaceFileAtomically(path, AnnounceFileBytes(sample()), 0644));
    RunNotice back;
    for (const auto &[mode, status] : std::vector<std::pair<mode_t, AnnounceFileStatus>>{
             {0666, AnnounceFileStatus::OpenToOthers},
             {0664, AnnounceFileStatus::OpenToOthers},
             {0602, AnnounceFileStatus::OpenToOthers},
             {0644, AnnounceFileStatus::Ok}}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        EXPECT_EQ(ReadAnnounceFile(path, &back), status) << std::oct << mode;
    }
    // Run by root, the suite can hand the file to another account (nobody).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        EXPECT_EQ(ReadAnnounceFile(path, &back), AnnounceFileStatus::NotOwn);
    }
}

// The entrant's update notice is written for its writer alone to change,
// whatever the umask.
TEST(AnnounceFile, TheEntrantUpdateNoticeIsTheWritersAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const mode_t before = ::umask(0);
    const bool written = WriteEntrantUpdateFile(folder.path(), QStringLiteral("STR"), QStringLiteral("1001"),
                                                QStringLiteral("6f1c2a4e-93b7-4d15-a0c2-5e8f7d9b1a34"));
    ::umask(before);
    ASSERT_TRUE(written);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder.path() + QStringLiteral("/Update-STR-1001")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    RunNotice back;
    EXPECT_EQ(ReadAnnounceFile(folder.path() + QStringLiteral("/Update-STR-1001"), &back), AnnounceFileStatus::Ok);
}

// The notice VmAdmin's time edit (and a desk) leaves for the announcer and
// the live program when an entrant's stored runs change, compared whole:
// "Update", the class trimmed, no car number, the course, run, status,
// cones and every time 0, no time stamp, the member number and the event's
// identity, one line each with CR LF, then an empty line.
TEST(AnnounceFileGolden, TheEntrantUpdateNotice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WriteEntrantUpdateFile(folder.path(), QStringLiteral(" STR "), QStringLiteral("1001"),
                                       QStringLiteral("6f1c2a4e-93b7-4d15-a0c2-5e8f7d9b1a34")));
    QFile f(folder.path() + QStringLiteral("/Update-STR-1001"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("notices/Update-STR-1001"), f.readAll());
}

TEST(AnnounceFile, EveryCutOfACompleteFileIsRefused)
{
    for (bool three : {false, true}) {
        RunNotice r = sample();
        r.hasC3Best = three;
        r.c3Best = NoticeTimeOf(1);
        const QByteArray whole = AnnounceFileBytes(r);
        for (qsizetype n = 0; n < whole.size(); ++n) {
            RunNotice out;
            out.classDes = QStringLiteral("untouched");
            const AnnounceFileStatus s = ParseAnnounceFile(whole.left(n), &out);
            EXPECT_TRUE(s == AnnounceFileStatus::Cut || s == AnnounceFileStatus::Blank) << n;
            EXPECT_EQ(out.classDes, QStringLiteral("untouched"));
        }
    }
}

TEST(AnnounceFile, MalformedFilesAreRefused)
{
    const QByteArray good = AnnounceFileBytes(sample());
    struct Case {
        const char *name;
        QByteArray bytes;
        AnnounceFileStatus status;
    };
    QByteArray lines16 = good;
    lines16.insert(good.size() - 2, "x\r\n\r\n"); // two more values
    const Case cases[] = {
        {"empty", "", AnnounceFileStatus::Blank},
        {"blank lines", "  \r\n\r\n \r\n", AnnounceFileStatus::Blank},
        {"time with text after", QByteArray(good).replace("\r\n45.5\r\n1\r\n", "\r\n45.5x\r\n1\r\n"),
         AnnounceFileStatus::Malformed},
        {"run not a number", QByteArray(good).replace("\r\n1\r\n3\r\n", "\r\n1\r\nthree\r\n"),
         AnnounceFileStatus::Malformed},
        {"stray line feed", QByteArray(good).replace("STR", "S\nTR"), AnnounceFileStatus::Malformed},
        {"no action", QByteArray(good).replace("Update", ""), AnnounceFileStatus::Malformed},
        {"too many values", lines16, AnnounceFileStatus::Malformed},
        {"huge", QByteArray(5000, 'x') + "\r\n\r\n", AnnounceFileStatus::TooLarge},
        {"lf only", QByteArray(good).replace("\r\n", "\n"), AnnounceFileStatus::Cut},
    };
    for (const Case &c : cases) {
        RunNotice out;
        EXPECT_EQ(ParseAnnounceFile(c.bytes, &out), c.status) << c.name;
    }
}

// Noise: random bytes put into a complete file never give a record other than
// the file's own (a change the grammar allows, like a digit for a digit, gives
// a record whose bytes are the noisy file's).
TEST(AnnounceFile, NoiseNeverGivesAHalfReadRecord)
{
    const QByteArray good = AnnounceFileBytes(sample());
    QRandomGenerator rng(26);
    for (int i = 0; i < 3000; ++i) {
        QByteArray noisy = good;
        const int changes = 1 + int(rng.bounded(3));
        for (int k = 0; k < changes; ++k) {
            const int at = int(rng.bounded(noisy.size()));
            const char byte = char(rng.bounded(256));
            switch (rng.bounded(3)) {
            case 0:
                noisy[at] = byte;
                break;
            case 1:
                noisy.insert(at, byte);
                break;
            default:
                noisy.remove(at, 1);
            }
        }
        RunNotice out;
        if (ParseAnnounceFile(noisy, &out) == AnnounceFileStatus::Ok) {
            // Whatever was taken is exactly what the bytes say.
            RunNotice again;
            ASSERT_EQ(ParseAnnounceFile(AnnounceFileBytes(out), &again), AnnounceFileStatus::Ok);
            expectSame(again, out);
            EXPECT_TRUE(noisy.endsWith("\r\n\r\n"));
        }
    }
}

// ------------------------------------------------------------ the intake

class IntakeTest : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        folder_ = folder() + QStringLiteral("/tmp");
        QDir().mkpath(folder_);
        intake_.setPauseAfterRecord(0);
        intake_.setScanInterval(20);
        intake_.setBlankRetry(30, 6);
        intake_.setHandler([this](const QString &path, RunNotice &rec) {
            handled_ << QFileInfo(path).fileName() + u':' + rec.number;
            if (removeAfter_)
                QFile::remove(path);
        });
    }
    void write(const QString &name, const QByteArray &bytes, qint64 mtimeSec = 0)
    {
        QFile f(folder_ + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // A desk's notice: its writer's alone, whatever the umask.
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        if (mtimeSec) {
            struct utimbuf t{time_t(mtimeSec), time_t(mtimeSec)};
            ::utime(QFile::encodeName(f.fileName()).constData(), &t);
        }
    }
    QByteArray record(const QString &number)
    {
        RunNotice r = sample();
        r.number = number;
        return AnnounceFileBytes(r);
    }
    void runFor(int ms)
    {
        QDeadlineTimer d(ms);
        while (!d.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }
    bool waitFor(int count, int ms = 3000)
    {
        QDeadlineTimer d(ms);
        while (handled_.size() < count && !d.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return handled_.size() >= count;
    }

    QString folder_;
    WatchFolderIntake intake_;
    QStringList handled_;
    bool removeAfter_ = true;
};

TEST_F(IntakeTest, FilesAreTakenOneAtATimeInTimeOrder)
{
    // Names against their times: the times decide.
    write(QStringLiteral("A1.1"), record(QStringLiteral("3")), 1700000300);
    write(QStringLiteral("B2.1"), record(QStringLiteral("1")), 1700000100);
    write(QStringLiteral("C3.1"), record(QStringLiteral("2")), 1700000200);
    intake_.WatchDirectory(folder_);
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(handled_, QStringList({QStringLiteral("B2.1:1"), QStringLiteral("C3.1:2"), QStringLiteral("A1.1:3")}));
    EXPECT_TRUE(QDir(folder_).isEmpty());
}

TEST_F(IntakeTest, NoiseAroundARecordLeavesOnlyTheRecord)
{
    QRandomGenerator rng(7);
    intake_.WatchDirectory(folder_);
    for (int i = 0; i < 20; ++i) {
        QByteArray junk;
        for (int k = 0, n = int(rng.bounded(300)); k < n; ++k)
            junk.append(char(rng.bounded(256)));
        write(QStringLiteral("junk%1").arg(i), junk);
    }
    write(QStringLiteral(".STR12.9.tmp1-abc"), record(QStringLiteral("99"))); // a writer's staged file
    write(QStringLiteral("STR12.1"), record(QStringLiteral("12")));
    ASSERT_TRUE(waitFor(1));
    runFor(400); // every junk file read its six times
    EXPECT_EQ(handled_, QStringList({QStringLiteral("STR12.1:12")}));
}

TEST_F(IntakeTest, ABlankFileIsReadAgainAndSkippedWhenItStaysBlank)
{
    intake_.WatchDirectory(folder_);
    write(QStringLiteral("late.1"), QByteArray());
    QTimer::singleShot(70, [&] { write(QStringLiteral("late.1"), record(QStringLiteral("5"))); });
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(handled_.value(0), QStringLiteral("late.1:5"));

    // Still blank after six reads: skipped, never handled as a run...
    QStringList skipped;
    QObject::connect(&intake_, &WatchFolderIntake::fileSkipped, [&](const QString &p, const QString &) { skipped << p; });
    write(QStringLiteral("never.1"), QByteArray("\r\n\r\n"));
    runFor(500);
    EXPECT_EQ(handled_.size(), 1);
    EXPECT_EQ(skipped.size(), 1);
    // ... and taken once it changes.
    write(QStringLiteral("never.1"), record(QStringLiteral("6")));
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(handled_.value(1), QStringLiteral("never.1:6"));
}

// Two events share the data folder: each reader takes its own event's
// notices and those that name none, and leaves the other event's in place.
TEST_F(IntakeTest, AnotherEventsNoticeIsLeftForItsOwnReaders)
{
    auto named = [&](const QString &number, const QString &event) {
        RunNotice r = sample();
        r.number = number;
        r.event = event;
        return AnnounceFileBytes(r);
    };
    intake_.setEventFilter([](const RunNotice &r) {
        return MatchNoticeEvent(r.event, QString(), QStringLiteral("/events/two-lane.TMR")) != NoticeEventMatch::Other;
    });
    write(QStringLiteral("S11.1"), named(QStringLiteral("1"), QStringLiteral("/events/one-car.TMR")), 1700000100);
    write(QStringLiteral("STR2.1"), named(QStringLiteral("2"), QStringLiteral("/events/two-lane.TMR")), 1700000200);
    write(QStringLiteral("STR3.1"), record(QStringLiteral("3")), 1700000300);
    write(QStringLiteral("SUPER1.0"), named(QStringLiteral("4"), QStringLiteral("db:other")), 1700000400);
    intake_.WatchDirectory(folder_);
    ASSERT_TRUE(waitFor(2));
    runFor(300);
    EXPECT_EQ(handled_, QStringList({QStringLiteral("STR2.1:2"), QStringLiteral("STR3.1:3")}));
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("S11.1"), QStringLiteral("SUPER1.0")}));
}

TEST_F(IntakeTest, AFileLeftInPlaceIsTakenAgainOnlyWhenRewritten)
{
    removeAfter_ = false; // a read-only announcer
    write(QStringLiteral("STR12.1"), record(QStringLiteral("12")), 1700000000);
    intake_.WatchDirectory(folder_);
    ASSERT_TRUE(waitFor(1));
    runFor(300);
    EXPECT_EQ(handled_.size(), 1);
    write(QStringLiteral("STR12.1"), record(QStringLiteral("13")), 1700000050);
    ASSERT_TRUE(waitFor(2));
    runFor(200);
    EXPECT_EQ(handled_, QStringList({QStringLiteral("STR12.1:12"), QStringLiteral("STR12.1:13")}));
}

TEST_F(IntakeTest, AHandlerThatLetsEventsRunIsNotEnteredTwice)
{
    int depth = 0, deepest = 0;
    intake_.setHandler([&](const QString &path, RunNotice &rec) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Scans and ticks arrive meanwhile.
        runFor(80);
        handled_ << rec.number;
        QFile::remove(path);
        --depth;
    });
    write(QStringLiteral("a.1"), record(QStringLiteral("1")), 1700000001);
    write(QStringLiteral("b.1"), record(QStringLiteral("2")), 1700000002);
    write(QStringLiteral("c.1"), record(QStringLiteral("3")), 1700000003);
    intake_.WatchDirectory(folder_);
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(handled_, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(IntakeTest, AFolderMadeLaterIsFollowed)
{
    const QString later = folder() + QStringLiteral("/later/tmp");
    intake_.WatchDirectory(later);
    runFor(60);
    QDir().mkpath(later);
    folder_ = later;
    write(QStringLiteral("x.1"), record(QStringLiteral("8")));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(handled_.value(0), QStringLiteral("x.1:8"));
}

} // namespace
