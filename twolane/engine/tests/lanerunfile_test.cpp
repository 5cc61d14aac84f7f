// The lane run file: the run line of a pair, byte for byte, the enciphered
// form, and the DAT list and replay lines built from it; the run file, its
// DAT list and the tree log as written, compared whole with golden files.
#include "engine/tests/panecaptions.h"
#include "qtprint.h"
#include "engine/kastreelog.h"
#include "engine/lanerunfile.h"
#include "golden.h"
#include "plants.h"

#include "core/textcipher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

const QString kStamp = QStringLiteral("06/14/2025  13:05:09");

PaneRecord paneOf(const char *carNo, const char *time, const char *rt, const char *rl, const char *sixtyFt,
                  const char *inDb, const char *carClass)
{
    PaneRecord p;
    p.carNo = QString::fromLatin1(carNo);
    p.carClass = QString::fromLatin1(carClass);
    p.time = ReadPaneClock(QString::fromLatin1(time));
    p.rt = ReadPaneFigure(QString::fromLatin1(rt));
    p.rl = ReadPaneLight(QString::fromLatin1(rl));
    p.sixtyFt = ReadPaneFigure(QString::fromLatin1(sixtyFt));
    p.inDb = QString::fromLatin1(inDb);
    return p;
}

PaneRecord leftPane() { return paneOf("12", "32.345\r\n+2 +1oc", "0.512", "NO", "2.101", "3L", "SS"); }
PaneRecord rightPane() { return paneOf("7", "31.002", "0.45", "YES", "2", "1R", "AS"); }

TEST(LaneRunFile, LinesOfAPairByteForByte)
{
    const RunLineContext ra;
    EXPECT_EQ(LaneRunLine(leftPane(), 0, kStamp, ra),
              QStringLiteral("06/14/2025  13:05:09,Left  Lane, 12 SS   ,32.345+2+1,0.512,NO ,0.000, ,2.101, ,3L,"));
    EXPECT_EQ(LaneRunLine(rightPane(), 1, kStamp, ra),
              QStringLiteral("06/14/2025  13:05:09,Right Lane,  7 AS   ,31.002    ,0.450,YES,0.000, ,2.000, ,1R,"));

    PaneRecord bye;
    EXPECT_EQ(LaneRunLine(bye, 1, kStamp, ra),
              QStringLiteral("06/14/2025  13:05:09,Right Lane,BYE      ,00.000    ,0.000,NO ,0.000, ,0.000, ,,"));
    PaneRecord dnf = leftPane();
    dnf.dnf = true;
    EXPECT_EQ(LaneRunLine(dnf, 0, kStamp, ra).section(u',', 3, 3), QStringLiteral("32.345+DNF"));

    RunLineContext raceBox;
    raceBox.timer = KasTimerType::RaceBox;
    EXPECT_EQ(LaneRunLine(rightPane(), 1, kStamp, raceBox),
              QStringLiteral("06/14/2025  13:05:09,Right Lane,  7 AS   ,31.002    ,1.500,NO ,0.000, ,0.000, , ,"));

    // A car number longer than its field is written whole.
    PaneRecord wide = rightPane();
    wide.carNo = QStringLiteral("1234");
    wide.carClass = QStringLiteral("STREET");
    EXPECT_EQ(LaneRunLine(wide, 1, kStamp, ra).section(u',', 2, 2), QStringLiteral("1234 STREET"));

    RunLineContext ladder;
    ladder.ladderLoaded = true;
    PaneRecord chal = leftPane();
    chal.chalDialIn = QStringLiteral("12.500");
    chal.breakout = QStringLiteral("Breakout: 0.120");
    chal.info = QStringLiteral("WON by 0.031");
    EXPECT_EQ(LaneRunLine(chal, 0, kStamp, ladder),
              QStringLiteral("06/14/2025  13:05:09,Left  Lane, 12 SS   ,32.345+2+1,0.512,NO ,12.500,YES,2.101,WIN ,by 0.031,"));
}

TEST(LaneRunFile, PlainAndEncipheredFiles)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("a.DAT")), ciphered = dir.filePath(QStringLiteral("a.edt"));
    const QString l = LaneRunLine(leftPane(), 0, kStamp, {}), r = LaneRunLine(rightPane(), 1, kStamp, {});
    ASSERT_TRUE(AppendRunLine(plain, l, true));
    ASSERT_TRUE(AppendRunLine(plain, r, true));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (l + QStringLiteral("\r\n") + r + QStringLiteral("\r\n")).toLatin1());

    ASSERT_TRUE(AppendRunLine(ciphered, l, false));
    QFile g(ciphered);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    ASSERT_EQ(bytes.size(), l.size() + 2);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(vm::DecipherBytes(bytes.chopped(2)), l.toLatin1());

    EXPECT_FALSE(AppendRunLine(dir.filePath(QStringLiteral("missing/x.DAT")), l, true));
}

TEST(LaneRunFile, DatListAndReplayLines)
{
    const QString l = LaneRunLine(leftPane(), 0, kStamp, {}), r = LaneRunLine(rightPane(), 1, kStamp, {});
    const QStringList rows = DatListRows({l, r, l});
    ASSERT_EQ(rows.size(), 1); // the third line has no partner
    const QString row = rows[0];
    EXPECT_EQ(row, QStringLiteral("3323453100200000000000512045002101020000000000000..12 SS     7 AS      ") + kStamp);
    EXPECT_EQ(ReplayStartLine(row), QStringLiteral("70512045000"));
    EXPECT_EQ(ReplayFinishLine(row, false),
              QStringLiteral("332345310020000000000051204500210102000000000000000"));
    EXPECT_EQ(ReplayFinishLine(row, false).size(), 51);
    EXPECT_EQ(ReplayLeftCar(row), QStringLiteral("12 SS"));
    EXPECT_EQ(ReplayRightCar(row), QStringLiteral("7 AS"));

    // An RT of 0.000 counts as 9.999; a time above 99.999 as 99.999.
    PaneRecord slow = leftPane();
    slow.rt = {};
    slow.time = ReadPaneClock(QStringLiteral("123.456"));
    const QString row2 = DatListRow(LaneRunLine(slow, 0, kStamp, {}), r);
    EXPECT_EQ(row2.mid(21, 4), QStringLiteral("9999"));
    EXPECT_EQ(row2.mid(1, 5), QStringLiteral("99999"));
    // Double clicks: with Send RT Only the start line first (the row marked
    // "**"), then the finish line (the row removed).
    const ReplayStep first = ReplayDoubleClick(row, true, false, false);
    EXPECT_TRUE(first.cars);
    EXPECT_EQ(first.lines, QStringList{ReplayStartLine(row)});
    ASSERT_TRUE(first.row);
    EXPECT_EQ(first.row->mid(49, 2), QStringLiteral("**"));
    const ReplayStep second = ReplayDoubleClick(*first.row, true, false, false);
    EXPECT_FALSE(second.cars);
    EXPECT_EQ(second.lines, QStringList{ReplayFinishLine(row, false)});
    EXPECT_FALSE(second.row);
    const ReplayStep both = ReplayDoubleClick(row, false, true, false);
    EXPECT_EQ(both.lines, (QStringList{ReplayStartLine(row), ReplayFinishLine(row, false)}));
    EXPECT_FALSE(both.row);
    EXPECT_EQ(ReplayDoubleClick(row, false, false, false).lines, QStringList{ReplayFinishLine(row, false)});
    // Lines with fewer than ten fields are skipped.
    EXPECT_TRUE(DatListRows({QStringLiteral("a,b"), r}).isEmpty());
}

// The files of a pair: the plain run file (both lanes' lines), the
// enciphered one, the DAT list rows the replay window saves as kas.log, and
// the tree log of two entries; each whole, the enciphered ones as their
// bytes (and read back to the lines they hold).
TEST(GoldenLaneLogs, RunFilesDatListAndTreeLogOfAPair)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("Spring.DAT")), ciphered = dir.filePath(QStringLiteral("Spring.edt"));
    const QString l = LaneRunLine(leftPane(), 0, kStamp, {}), r = LaneRunLine(rightPane(), 1, kStamp, {});
    for (const QString &path : {plain, ciphered}) {
        ASSERT_TRUE(AppendRunLine(path, l, path == plain));
        ASSERT_TRUE(AppendRunLine(path, r, path == plain));
    }
    auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    vm::test::ExpectGolden(QStringLiteral("twolane/lane-runs.DAT"), bytesOf(plain));
    const QByteArray runs = bytesOf(ciphered);
    ASSERT_EQ(runs.size(), l.size() + 2 + r.size() + 2);
    EXPECT_EQ(vm::DecipherBytes(runs.left(l.size())), l.toLatin1());
    EXPECT_EQ(vm::DecipherBytes(runs.mid(l.size() + 2, r.size())), r.toLatin1());
    vm::test::ExpectGolden(QStringLiteral("twolane/lane-runs.edt"), runs);

    QString rows;
    for (const QString &row : DatListRows({l, r}))
        rows += row + QStringLiteral("\r\n");
    vm::test::ExpectGolden(QStringLiteral("twolane/kas.log"), rows.toLatin1());

    const QDateTime at(QDate(2025, 6, 14), QTime(13, 5, 9, 374));
    TreeLog log(dir.filePath(QStringLiteral("Spring.elg")), [&] { return at; });
    ASSERT_TRUE(log.LogTree(QStringLiteral("Tree armed")));
    ASSERT_TRUE(log.LogTree(QStringLiteral("Green both lanes")));
    const QByteArray tree = bytesOf(log.path());
    const QByteArray one = "06/14/2025 13:05:09.37 Tree armed", two = "06/14/2025 13:05:09.37 Green both lanes";
    ASSERT_EQ(tree.size(), one.size() + 2 + two.size() + 2);
    EXPECT_EQ(vm::DecipherBytes(tree.left(one.size())), one);
    EXPECT_EQ(vm::DecipherBytes(tree.mid(one.size() + 2, two.size())), two);
    vm::test::ExpectGolden(QStringLiteral("twolane/tree-log.elg"), tree);
}

// The run file (<event>.edt) and the tree log (<event>.elg) beside an event
// kept in a folder other accounts may write to: a link, a dangling link, a
// folder or another user's file at the name is refused with a message naming
// the file, whatever it points to left alone; a new log is 0644 whatever the
// umask.
TEST(LaneLogs, ThePlantedNamesOfTheRunFileAndTreeLogAreRefused)
{
    QTemporaryDir dir;
    const QString runFile = dir.filePath(QStringLiteral("event.edt"));
    const QString treeLog = dir.filePath(QStringLiteral("event.elg"));
    TreeLog log(treeLog);
    vm::test::checkOutputPlants(
        {{QStringLiteral("run file (.edt)"), runFile,
          [&](QString *m) { return AppendRunLine(runFile, QStringLiteral("1,2,3"), true, m); }},
         {QStringLiteral("tree log (.elg)"), treeLog, [&](QString *m) { return log.LogTree(QStringLiteral("Find Tree"), m); }}},
        dir.filePath(QStringLiteral("victims")));
}

} // namespace
