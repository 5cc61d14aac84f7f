// The desk's profile keys, defaults, bad lines and write-back.
#include "timerlink/deskprofile.h"
#include "timerlink/desksettings.h"
#include "golden.h"

#include "core/messages.h"
#include "core/profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vm;

TEST(DeskSettings, KeysAndDefaults)
{
    struct Case { const char *text; std::function<bool(const DeskSettings &)> check; bool bad; };
    const QList<Case> cases = {
        {"", [](const DeskSettings &s) {
             return s.timerType == 0 && s.trackStarts && s.announceRawTime && s.announceModeNotify == "FILE"
                    && s.gridPrintPageLen == 56 && s.timerInterval == 10 && s.jacComPort == "1"
                    && s.barCodeComPort == "0" && s.barCodeScanBeep && s.allowOnlyValidCarNum
                    && s.treeDisplayPort == "0" && s.map == QStringList{""} && s.baudRate == 0;
         }, false},
        {"TimerType=ONESTARTHD", [](const DeskSettings &s) { return s.timerType == 4; }, false},
        {"TimerType=ra", [](const DeskSettings &s) { return s.timerType == 0; }, false},
        {"TimerType=", [](const DeskSettings &s) { return s.timerType == 0; }, false},
        {"PrintTimeSlip=TRUE", [](const DeskSettings &s) { return !s.printTimeSlip; }, false},
        {"PrintTimeSlip=True", [](const DeskSettings &s) { return s.printTimeSlip; }, false},
        {"XtraDisplayFormat=H:MM=SS", [](const DeskSettings &s) { return s.xtraDisplayFormat == "H:MM"; }, false},
        {" TimerType=RA", [](const DeskSettings &s) { return s.timerType == 0; }, false},
        {"timertype=RA", [](const DeskSettings &s) { return s.timerType == 0; }, false},
        {"BaudRate=38400", [](const DeskSettings &s) { return s.baudRate == 38400; }, false},
        {"BaudRate=115200", [](const DeskSettings &s) { return s.timerPortSettings() == "115200,N,8,1"; }, false},
        {"BaudRate=-5", [](const DeskSettings &s) { return s.timerPortSettings() == "9600,N,8,1"; }, false},
        {"NumSkipFinishes=2.5", [](const DeskSettings &s) { return s.numSkipFinishes == 2; }, false},
        {"NumSkipFinishes=40000", [](const DeskSettings &s) { return s.numSkipFinishes == 0; }, true},
        {"TreeDisplayPort=abc", [](const DeskSettings &s) { return s.treeDisplayPort == "0"; }, true},
        {"TreeDisplayPort=3", [](const DeskSettings &s) { return s.treeDisplayPort == "3"; }, false},
        {"JACComPort=/dev/ttyUSB0", [](const DeskSettings &s) { return s.jacComPort == "/dev/ttyUSB0"; }, false},
        {"MinRunTime=12.5s", [](const DeskSettings &s) { return s.minRunTime == 12.5; }, false},
        {"TimerInterval=25", [](const DeskSettings &s) { return s.timerInterval == 25; }, false},
        {"Map=AS-BS\r\nMap=CS-DS\r\nMap=ES-FS", [](const DeskSettings &s) {
             return s.map == QStringList{"", "AS-BS", "CS-DS", "ES-FS"};
         }, false},
        {"TimerType=RA\r\nTimerType=CHRONO", [](const DeskSettings &s) { return s.timerType == 2; }, false},
        {"'comment\r\nno equals\r\nFinishBeep=True", [](const DeskSettings &s) { return s.finishBeep; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DeskSettings s;
        const ProfileParseResult r = ParseTimerConfig(QString::fromLatin1(c.text), s);
        EXPECT_TRUE(c.check(s));
        EXPECT_EQ(!r.badLines.isEmpty(), c.bad);
    }
}

TEST(DeskSettings, BadLineIsSkippedAndLaterKeysLoad)
{
    DeskSettings s;
    const auto r = ParseTimerConfig("TimerType=RA\r\nBaudRate=19200\r\nTreeDisplayPort=x\r\nFinishBeep=True", s);
    EXPECT_EQ(r.badLines, QStringList{"TreeDisplayPort=x"});
    EXPECT_EQ(s.timerType, 1);
    EXPECT_EQ(s.baudRate, 19200);
    EXPECT_TRUE(s.finishBeep); // after the bad line
    EXPECT_EQ(ProfileLineError("/p/VmEntry.ECF", r.badLines[0]), "Error reading /p/VmEntry.ECF (line=TreeDisplayPort=x)");
}

TEST(DeskSettings, SetProfileValueInText)
{
    EXPECT_EQ(SetProfileValueInText("", "TimerType", "RA"), "TimerType=RA\r\n");
    EXPECT_EQ(SetProfileValueInText("A=1", "B", "2"), "A=1\r\nB=2\r\n");
    EXPECT_EQ(SetProfileValueInText("BarCodeBaudRate=1\r\nBaudRate=2\r\n", "BaudRate", "9"),
              "BarCodeBaudRate=1\r\nBaudRate=9\r\n");
    EXPECT_EQ(SetProfileValueInText("X=1=tail\r\nX=2\r\n", "X", "5"), "X=5=tail\r\nX=2\r\n");
}

TEST(DeskSettings, WriteBackKeepsOtherLinesAndNeverStoresDefaultsOverBadLines)
{
    const QString text = "'my desk\r\nOther=1\r\nMap=AS-BS\r\nTreeDisplayPort=COMX\r\nMap=CS-DS\r\nBaudRate=38400\r\n";
    DeskSettings s;
    const auto parsed = ParseTimerConfig(text, s);
    const QString out = WriteTimerConfigText(text, s, parsed);
    EXPECT_TRUE(out.startsWith("'my desk\r\nOther=1\r\nMap=AS-BS\r\nTreeDisplayPort=COMX\r\nMap=CS-DS\r\nBaudRate=38400\r\n"));
    EXPECT_TRUE(out.contains("TimerType=JAC\r\n"));
    EXPECT_TRUE(out.contains("TimerInterval=10\r\n"));
    EXPECT_TRUE(out.contains("ShowBigDisplay=False\r\n"));
    // A changed setting of a bad line is written.
    s.treeDisplayPort = "4";
    EXPECT_TRUE(WriteTimerConfigText(text, s, parsed).contains("TreeDisplayPort=4\r\n"));
}

// VmEntry's profile as the desk writes it back: a comment line and a line
// of another program kept, every key in its order with the settings of a RA
// desk (the rest their defaults), then the Map and Bump lines read at
// start-up; compared whole.
TEST(GoldenDeskProfile, WrittenBackWithMapAndBumpLists)
{
    const QString text = "'club desk\r\nOther=1\r\nMap=AS-BS\r\nTimerType=RA\r\nBump=12-112\r\nMap=CS-DS\r\n";
    DeskSettings s;
    const auto parsed = ParseTimerConfig(text, s);
    ASSERT_TRUE(parsed.badLines.isEmpty());
    s.baudRate = 19200;
    s.printTimeSlip = true;
    s.timeSlipFontSize = 12;
    vm::test::ExpectGolden(QStringLiteral("entry/VmEntry.ECF.txt"), WriteTimerConfigText(text, s, parsed));
}

TEST(DeskSettings, ProfileFileRoundTripAndUnreadableFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VmEntry.ECF");
    ASSERT_TRUE(SaveProfileText("TimerType=RA\r\nNumSkipFinishes=99999\r\nFinishBeep=True\r\n", path));
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    DeskSettings s;
    DeskProfile profile(path);
    ASSERT_TRUE(profile.load(s));
    EXPECT_EQ(sink.messages, QStringList{"Error reading " + path + " (line=NumSkipFinishes=99999)"});
    EXPECT_TRUE(s.finishBeep);
    s.timerInterval = 20;
    ASSERT_TRUE(profile.save(s));
    ProfileLoad how;
    const QString back = LoadProfileText(path, &how);
    EXPECT_TRUE(back.contains("NumSkipFinishes=99999\r\n"));
    EXPECT_TRUE(back.contains("TimerInterval=20\r\n"));
    EXPECT_TRUE(back.startsWith("TimerType=RA\r\n"));

    DeskSettings none;
    EXPECT_FALSE(DeskProfile(dir.filePath("missing.ECF")).load(none));
}

// A profile full of bad lines gives one message (the first bad line and the
// count), and one larger than any real profile is refused with one message;
// the desk goes on with the defaults either way and never overwrites it.
TEST(DeskProfile, BadOrHugeProfilesGiveOneMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *what;
        int badLines;
        QString expectStart;
        QString expectPart;
    };
    const QString path = dir.path() + QStringLiteral("/VmEntry.ECF");
    const QList<Case> cases = {
        {"one bad line", 1, QStringLiteral("Error reading ") + path + QStringLiteral(" (line=TreeDisplayPort=x0)"), QString()},
        {"20,000 bad lines", 20000, QStringLiteral("Error reading ") + path + QStringLiteral(" (line=TreeDisplayPort=x0)\r\n"),
         QStringLiteral("20000 lines of the profile could not be read.")},
        {"200,000 bad lines (larger than any real profile)", 200000, QStringLiteral("Error reading ") + path,
         QStringLiteral("is too large")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QStringLiteral("TimerType=RA\r\n");
        for (int i = 0; i < c.badLines; ++i)
            text += QStringLiteral("TreeDisplayPort=x") + QString::number(i) + QStringLiteral("\r\n");
        ASSERT_TRUE(SaveProfileText(text, path));
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();

        RecordingMessageSink sink;
        ScopedMessageSink guard(&sink);
        DeskProfile profile(path);
        DeskSettings settings;
        EXPECT_TRUE(profile.load(settings));
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_TRUE(sink.messages[0].startsWith(c.expectStart)) << sink.messages[0].left(300).toStdString();
        EXPECT_TRUE(sink.messages[0].contains(c.expectPart)) << sink.messages[0].left(300).toStdString();
        EXPECT_EQ(settings.treeDisplayPort, QStringLiteral("0"));
        if (c.badLines > 100000) {
            EXPECT_FALSE(profile.save(settings)); // never replaced by the defaults
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), bytes);
        }
    }
}
