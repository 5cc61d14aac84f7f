// VmKas's settings profile: reading the key=value lines, writing them back,
// and the file round trip.
#include "engine/kassettings.h"

#include "core/profile.h"
#include "fixtures.h"
#include "golden.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

KasSettings Read(const QString &text, std::optional<QString> *bad = nullptr)
{
    KasSettings s;
    const std::optional<QString> b = LoadSettings(text, s);
    if (bad)
        *bad = b;
    return s;
}

} // namespace

TEST(KasSettingsRead, TimerTypeWordsAndTheirLineEnds)
{
    struct Case {
        QString line;
        KasTimerType type;
        QString lineEnd;
    };
    const Case cases[] = {
        {QStringLiteral("TimerType=RA"), KasTimerType::RaceAmerica, QStringLiteral("\r")},
        {QStringLiteral("TimerType=JAC"), KasTimerType::FarmTek, QStringLiteral("\r\n")},
        {QStringLiteral("TimerType=DDI"), KasTimerType::Ddi, QStringLiteral("\r")},
        {QStringLiteral("TimerType=RACEBOX"), KasTimerType::RaceBox, QStringLiteral("\r\n")},
        {QStringLiteral("TimerType=racebox"), KasTimerType::RaceBox, QStringLiteral("\r\n")},
        {QStringLiteral("TimerType=X"), KasTimerType::RaceBox, QStringLiteral("\r\n")},
        {QStringLiteral("TimerType=ra"), KasTimerType::RaceBox, QStringLiteral("\r\n")}, // letter case counts
        {QStringLiteral("TimerType = RA"), KasTimerType::RaceAmerica, QStringLiteral("\r")}, // another key
    };
    for (const Case &c : cases) {
        const KasSettings s = Read(QStringLiteral("X=1\r\n") + c.line + QStringLiteral("\r\n"));
        EXPECT_EQ(s.timerType, c.type) << c.line.toStdString();
        EXPECT_EQ(s.lineEnd, c.lineEnd) << c.line.toStdString();
    }
}

TEST(KasSettingsRead, ValuesKindsAndLists)
{
    const KasSettings s = Read(QStringLiteral("PrintTimeSlips=TRUE\r\nDisplayReverse=True\r\nStartSeq=21=5\r\n"
                                              "Map=A-B\r\nMaxRuns=3\r\nMap=C-D\r\nMaxRuns=4\r\nDDIPort=LPT4\r\n"
                                              "'MinRunTime=99\r\nTreeType=RUV\r\nChalCone=2SEC\r\n"));
    EXPECT_FALSE(s.printTimeSlips);
    EXPECT_TRUE(s.displayReverse);
    // The value ends at the next "=".
    EXPECT_EQ(s.startSeq, QStringLiteral("21"));
    EXPECT_EQ(s.map, (QStringList{QStringLiteral("A-B"), QStringLiteral("C-D")}));
    EXPECT_EQ(s.maxRuns, 4);
    EXPECT_EQ(s.ddiPort, 2);
    EXPECT_EQ(s.minRunTime, QStringLiteral("15")); // a comment line sets nothing
    EXPECT_FALSE(s.fullTree);
    EXPECT_FALSE(s.chalConeDnf);
    EXPECT_EQ(SettingsValues(s)[4].second, QStringLiteral("LPT3"));
}

TEST(KasSettingsRead, WithoutMaxRunsTheLimitIsSix)
{
    EXPECT_EQ(Read(QStringLiteral("TimerType=RA\r\n")).maxRuns, 6);
    EXPECT_EQ(Read(QString()).maxRuns, 6);
}

TEST(KasSettingsRead, AnUnreadableLineStopsTheParse)
{
    for (const QString &bad : {QStringLiteral("ChalLadderSpacing=x"), QStringLiteral("MaxRuns=40000")}) {
        std::optional<QString> line;
        const KasSettings s =
            Read(QStringLiteral("StartSeq=1\r\n") + bad + QStringLiteral("\r\nMinRunTime=20\r\n"), &line);
        ASSERT_TRUE(line.has_value()) << bad.toStdString();
        EXPECT_EQ(*line, bad);
        EXPECT_EQ(s.startSeq, QStringLiteral("1"));
        EXPECT_EQ(s.minRunTime, QStringLiteral("15"));
    }
    EXPECT_EQ(SettingsReadError(QStringLiteral("/data"), QStringLiteral("ChalLadderSpacing=x")),
              QStringLiteral("Error reading /data/VmKas.ini (line=ChalLadderSpacing=x)"));
}

TEST(KasSettingsWrite, ValueWithEqualsIsWrittenWholeAndARepeatedKeyBecomesOneLine)
{
    const QString text = QStringLiteral("StartSeq=1=2\r\nMap=A-B\r\nStartSeq=3\r\nTimerPort1=COM1\r\n");
    const QString out = SetProfileValue(text, QStringLiteral("StartSeq"), QStringLiteral("21=5"));
    EXPECT_EQ(out, QStringLiteral("StartSeq=21=5\r\nMap=A-B\r\nTimerPort1=COM1\r\n"));
    // Read back, the value ends at its second "=".
    EXPECT_EQ(Read(out).startSeq, QStringLiteral("21"));
}

TEST(KasSettingsWrite, AKeyIsMatchedWholeNotAsPartOfAnother)
{
    // "Display" is part of the key "DisplayPort1" but another key.
    const QString out = SetProfileValue(QStringLiteral("Display=x\r\n"), QStringLiteral("DisplayPort1"),
                                         QStringLiteral("COM2"));
    EXPECT_EQ(out, QStringLiteral("Display=x\r\nDisplayPort1=COM2\r\n"));
    EXPECT_EQ(SetProfileValue(QStringLiteral("A=1"), QStringLiteral("B"), QStringLiteral("2")),
              QStringLiteral("A=1\r\nB=2\r\n"));
    EXPECT_EQ(SetProfileValue(QString(), QStringLiteral("B"), QStringLiteral("2")), QStringLiteral("B=2\r\n"));
}

TEST(KasSettingsWrite, SaveKeepsOtherLinesAndRoundTrips)
{
    KasSettings s;
    s.timerType = KasTimerType::FarmTek;
    s.lineEnd = TimerLineEnd(s.timerType);
    s.timerPort1 = QStringLiteral("COM3");
    s.timerPort2 = QStringLiteral("NONE");
    s.maxRuns = 9;
    s.ddiPort = 1;
    s.fullTree = false;
    s.chalConeDnf = false;
    s.displayPrefix = QStringLiteral("2h65h");
    s.displayTerminator = QStringLiteral("<CR><LF>");
    s.minRunTime = QStringLiteral("12.5");
    s.chalLadderSpacing = 300;
    s.startSeq = QStringLiteral("2111");
    s.barCodeDropZeroRT = false;
    s.vmKasUpdateDB = false;
    s.chalAnnounce = true;
    s.treePgUpPgDnCmd = true;
    const QString before = QStringLiteral("Map=A-B\r\nEdition=Club\r\nOther=1\r\nMap=C-D\r\n");
    const QString after = SaveSettingsText(before, s);
    EXPECT_TRUE(after.startsWith(before));
    KasSettings back;
    ASSERT_FALSE(LoadSettings(after, back).has_value());
    s.map = {QStringLiteral("A-B"), QStringLiteral("C-D")};
    s.edition = QStringLiteral("Club");
    EXPECT_EQ(back, s);
    // Written again unchanged, the text stays the same.
    EXPECT_EQ(SaveSettingsText(after, back), after);
}

// VmKas's profile as Save writes it: the lines of the file it was read from
// kept, then every setting of a FarmTek desk (the rest their defaults);
// compared whole.
TEST(GoldenKasProfile, SavedOverAProfileWithMapLines)
{
    KasSettings s;
    s.timerType = KasTimerType::FarmTek;
    s.lineEnd = TimerLineEnd(s.timerType);
    s.timerPort1 = QStringLiteral("COM3");
    s.maxRuns = 9;
    s.minRunTime = QStringLiteral("12.5");
    s.printTimeSlips = true;
    s.timeSlipWebAddress = QStringLiteral("www.example.org");
    vm::test::ExpectGolden(QStringLiteral("twolane/VmKas.ECF.txt"),
                           SaveSettingsText(QStringLiteral("Map=A-B\r\nEdition=Club\r\n"), s));
}

class KasProfileFile : public vm::test::TempDataFolder {};

TEST_F(KasProfileFile, ReadWriteRoundTripThroughTheEncipheredFile)
{
    const QString path = dataPath(QStringLiteral("VmKas.ECF"));
    KasSettings first;
    KasProfile missing(path);
    missing.read(first);
    EXPECT_EQ(first, KasSettings());
    first.timerType = KasTimerType::Ddi;
    first.displayPort2 = QStringLiteral("COM7");
    first.postTimeSlips = true;
    ASSERT_TRUE(missing.save(first));

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("DisplayPort2")); // enciphered

    KasSettings second;
    KasProfile again(path);
    again.read(second);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(KasProfileFile, ParseErrorIsShownOnce)
{
    const QString path = dataPath(QStringLiteral("VmKas.ECF"));
    ASSERT_TRUE(vm::SaveProfileText(QStringLiteral("ChalLadderSpacing=x\r\n"), path));
    KasSettings s;
    KasProfile(path).read(s);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Error reading ")));
    EXPECT_TRUE(messages_.messages[0].endsWith(QStringLiteral("VmKas.ini (line=ChalLadderSpacing=x)")));
}
