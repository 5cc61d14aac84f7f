// Trace log logApi.txt.
#include "core/tracelog.h"

#include "fixtures.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>

using namespace vm;

namespace
{

class TraceLogTest : public vm::test::TempDataFolder
{
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        reset();
    }
    void TearDown() override
    {
        reset();
        TempDataFolder::TearDown();
    }
    static void reset()
    {
        setApiLogging(false);
        setApiLogPath(QString());
        setApiLogProgram(QString());
    }
    QByteArray readLog() const
    {
        QFile f(dataPath(QStringLiteral("logApi.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }
};

struct StampCase {
    int msec;
    const char *expected;
};

const StampCase kStampCases[] = {
    { 370, "02/03/2021 14:05:09.37" }, { 0, "02/03/2021 14:05:09.00" }, { 5, "02/03/2021 14:05:09.00" },
    { 99, "02/03/2021 14:05:09.09" },
    { 999, "02/03/2021 14:05:09.99" }, // never rounded up into the next second
};

class ApiLogTimestampTable : public ::testing::TestWithParam<StampCase>
{
};

TEST_P(ApiLogTimestampTable, StampsDateTimeAndHundredths)
{
    const QDateTime m(QDate(2021, 2, 3), QTime(14, 5, 9, GetParam().msec));
    EXPECT_EQ(ApiLogTimestamp(m).toStdString(), std::string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ApiLogTimestampTable, ::testing::ValuesIn(kStampCases));

TEST(ApiLogLine, IsStampProgramAndText)
{
    const QDateTime m(QDate(2021, 2, 3), QTime(14, 5, 9, 370));
    EXPECT_EQ(ApiLogLine(m, QStringLiteral("VmAdmin"), QStringLiteral("ENTER VelmarOnLine() called from ")),
        QStringLiteral("02/03/2021 14:05:09.37: VmAdmin - ENTER VelmarOnLine() called from "));
    EXPECT_EQ(ApiLogLine(
                  QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59, 10)), QStringLiteral("VmLive"), QString()),
        QStringLiteral("12/31/2009 23:59:59.01: VmLive - "));
}

TEST_F(TraceLogTest, OffWritesNothingAndCreatesNoFile)
{
    EXPECT_FALSE(apiLogging());
    EXPECT_TRUE(WriteApiLog(QStringLiteral("hello")));
    EXPECT_TRUE(WriteApiLog(QStringLiteral("VmAdmin"), QStringLiteral("hello")));
    {
        ApiLogScope scope(QStringLiteral("X"));
    }
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("logApi.txt"))));
}

TEST_F(TraceLogTest, DefaultPathIsLogApiInTheDataFolder)
{
    EXPECT_EQ(apiLogPath(), dataPath(QStringLiteral("logApi.txt")));
}

TEST_F(TraceLogTest, WritesOneCrLfLinePerCallAndAppends)
{
    setApiLogProgram(QStringLiteral("VmAdmin"));
    setApiLogging(true);
    ASSERT_TRUE(WriteApiLog(QStringLiteral("first")));
    ASSERT_TRUE(WriteApiLog(QStringLiteral("second")));
    const QString text = QString::fromUtf8(readLog());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines.at(2).isEmpty());
    const QRegularExpression re(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d: VmAdmin - (first|second)$"));
    EXPECT_TRUE(re.match(lines.at(0)).hasMatch()) << lines.at(0).toStdString();
    EXPECT_TRUE(re.match(lines.at(1)).hasMatch()) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("first")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("second")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
}

TEST_F(TraceLogTest, LinesOfSeveralRunsAccumulate)
{
    QFile f(dataPath(QStringLiteral("logApi.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old line\r\n");
    f.close();
    setApiLogging(true);
    ASSERT_TRUE(WriteApiLog(QStringLiteral("VmEntry"), QStringLiteral("new")));
    const QByteArray data = readLog();
    EXPECT_TRUE(data.startsWith("old line\r\n"));
    EXPECT_TRUE(data.endsWith(": VmEntry - new\r\n")) << data.toStdString();
}

TEST_F(TraceLogTest, FileMayBeDeletedWhileTracing)
{
    setApiLogging(true);
    ASSERT_TRUE(WriteApiLog(QStringLiteral("one")));
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("logApi.txt"))));
    ASSERT_TRUE(WriteApiLog(QStringLiteral("two")));
    const QByteArray data = readLog();
    EXPECT_FALSE(data.contains("one"));
    EXPECT_TRUE(data.contains(" - two\r\n"));
}

TEST_F(TraceLogTest, ProgramNameIsAParameter)
{
    setApiLogging(true);
    setApiLogProgram(QStringLiteral("VmAnnounce"));
    EXPECT_EQ(apiLogProgram(), QStringLiteral("VmAnnounce"));
    ASSERT_TRUE(WriteApiLog(QStringLiteral("a")));
    ASSERT_TRUE(WriteApiLog(QStringLiteral("VmLive"), QStringLiteral("b")));
    const QByteArray data = readLog();
    EXPECT_TRUE(data.contains(": VmAnnounce - a\r\n"));
    EXPECT_TRUE(data.contains(": VmLive - b\r\n"));
}

TEST_F(TraceLogTest, EnterAndExitLines)
{
    setApiLogging(true);
    setApiLogProgram(QStringLiteral("VmAdmin"));
    ASSERT_TRUE(WriteApiEnter(QStringLiteral("CheckForUpdate")));
    ASSERT_TRUE(WriteApiExit(QStringLiteral("CheckForUpdate")));
    {
        ApiLogScope scope(QStringLiteral("VelmarOnLine() called from Main"));
        WriteApiLog(QStringLiteral("VelmarOnLine(): Ping 1.2.3.4"));
    }
    {
        ApiLogScope scope(QStringLiteral("VelmarOnLineByURL() called from "));
        scope.dismiss(); // the offline-marker path leaves without an EXIT line
    }
    const QStringList lines = QString::fromUtf8(readLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(": VmAdmin - ENTER CheckForUpdate")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(": VmAdmin - EXIT CheckForUpdate")));
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(" - ENTER VelmarOnLine() called from Main")));
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(" - VelmarOnLine(): Ping 1.2.3.4")));
    EXPECT_TRUE(lines.at(4).endsWith(QStringLiteral(" - EXIT VelmarOnLine() called from Main")));
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral(" - ENTER VelmarOnLineByURL() called from ")));
}

TEST_F(TraceLogTest, AFileThatCannotBeOpenedIsReportedToTheCaller)
{
    setApiLogging(true);
    setApiLogPath(dataPath(QStringLiteral("no/such/folder/logApi.txt")));
    EXPECT_FALSE(WriteApiLog(QStringLiteral("x")));
}

struct SwitchCase {
    const char *commandLine;
    bool on;
};

const SwitchCase kSwitchCases[] = {
    { "/LOGAPI", true },
    { "/logapi", true },
    { "/LogApi", true },
    { " /LOGAPI ", true },
    { "", false },
    { "/ONLINE", false },
    { "/LOGAPI C:\\x.TMR", false },
    { "/home/x/Day1.TMR", false },
    { "LOGAPI", false },
};

class ApiLogSwitchTable : public vm::test::TempDataFolder, public ::testing::WithParamInterface<SwitchCase>
{
protected:
    void TearDown() override
    {
        setApiLogging(false);
        setApiLogPath(QString());
        TempDataFolder::TearDown();
    }
};

TEST_P(ApiLogSwitchTable, OnlyTheWholeCommandLineSwitchesTracingOn)
{
    setApiLogging(false);
    setApiLogPath(dataPath(QStringLiteral("elsewhere.txt")));
    const bool result = SwitchApiLogFromCommandLine(QString::fromUtf8(GetParam().commandLine));
    EXPECT_EQ(result, GetParam().on);
    EXPECT_EQ(apiLogging(), GetParam().on);
    if (GetParam().on) {
        EXPECT_EQ(apiLogPath(), dataPath(QStringLiteral("logApi.txt")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ApiLogSwitchTable, ::testing::ValuesIn(kSwitchCases));

TEST_F(TraceLogTest, SwitchFromArgumentList)
{
    EXPECT_FALSE(
        SwitchApiLogFromCommandLine(QStringList { QStringLiteral("/LOGAPI"), QStringLiteral("x.TMR") }));
    EXPECT_FALSE(apiLogging());
    EXPECT_TRUE(SwitchApiLogFromCommandLine(QStringList { QStringLiteral("/logapi") }));
    EXPECT_TRUE(apiLogging());
}

} // namespace
