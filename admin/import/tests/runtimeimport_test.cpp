// The run-time data import on both engines.
#include "fixtures.h"
#include "importtestutil.h"
#include "import/runtimeimport.h"

using namespace vm;
using namespace vm::import;
using vm::test::joined;
using vm::test::RecordingHost;
using vm::test::tableRows;
using vm::test::writeBytes;

namespace {

class RunTimeImport : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name) VALUES ('S1', '7', 7, 'M7', 'Al')");
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name) VALUES ('S2', '9', 9, 'M9', 'Bo')");
        // The same member entered again in another class, with three runs there.
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name) VALUES ('S2', '17', 17, 'M7', 'Al')");
        addRun("S1", "7", "M7", 1, 50.0, "03/15/2024 10:05:09", 1);
        for (int run = 1; run <= 3; ++run)
            addRun("S2", "17", "M7", run, 60.0 + run, QStringLiteral("03/15/2024 11:0%1:00").arg(run), 1 + run);
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    void addRun(const QString &cls, const QString &car, const QString &member, int run, double time, const QString &stamp,
                int order)
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat,"
             " CT_Cone, CT_ORDER, CT_TimeStamp) VALUES (?, ?, ?, 1, ?, ?, 1, 0, ?, ?)",
             {cls, car, member, run, time, order, stamp});
    }
    QStringList runs()
    {
        return tableRows(db(), "SELECT CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat,"
                               " CT_Cone, CT_ORDER, CT_TimeStamp FROM CombTimes ORDER BY CT_ORDER");
    }
    bool run(const QByteArray &content, RecordingHost &host)
    {
        const QString path = folder() + QStringLiteral("/runs.csv");
        writeBytes(path, content);
        return ImportRunData(db(), path, host.host, [] { return QDateTime(QDate(2024, 3, 16), QTime(8, 0, 0)); });
    }
};

TEST_P(RunTimeImport, RunsUpdatedAddedAndEveryEntrantRecomputed)
{
    RecordingHost host;
    ASSERT_TRUE(run("TimeStamp,Id,Car,Class,Time,Status,Cones,Run,Course\r\n"
                    "\"03/15/2024 10:05:40\",x,7,S1,49.5,,1,1,1\r\n"
                    "TimeStamp,Id,Car,Class,Time,Status,Cones,Run,Course\r\n"
                    "03/15/2024 10:06:00,x,7,S1,48,,0,1,1\r\n"
                    "\r\n"
                    ",x,7,S1,51.2,DNF,2.5,,\r\n"
                    ",x,9,,47,DNS,,,,extra\r\n"
                    ",x,99,,46,,,,\r\n",
                    host))
        << joined(messages_.messages);
    EXPECT_EQ(joined(runs()), joined({
                                  "S1 | 7 | M7 | 1 | 1 | 49.5 | 1 | 1 | 1 | 03/15/2024 10:05:09",
                                  "S2 | 17 | M7 | 1 | 1 | 61 | 1 | 0 | 2 | 03/15/2024 11:01:00",
                                  "S2 | 17 | M7 | 1 | 2 | 62 | 1 | 0 | 3 | 03/15/2024 11:02:00",
                                  "S2 | 17 | M7 | 1 | 3 | 63 | 1 | 0 | 4 | 03/15/2024 11:03:00",
                                  // the entrant's next run (class and car), not the member's
                                  "S1 | 7 | M7 | 1 | 2 | 51.2 | 2 | 2 | 5 | 03/16/2024 08:00:00",
                                  "S2 | 9 | M9 | 1 | 1 | 47 | 8 | 0 | 6 | 03/16/2024 08:00:00",
                                  "UD | 99 |  | 1 | 1 | 46 | 1 | 0 | 7 | 03/16/2024 08:00:00",
                              }));
    EXPECT_EQ(joined(host.imported), joined({
                                         "03/16/2024 08:00:00: Updating 7 S1, Course #1, Run #1 with time of 49.5",
                                         "03/16/2024 08:00:00: Adding 7 S1, Course #, Run # with time of 51.2",
                                         "03/16/2024 08:00:00: Adding 9 , Course #, Run # with time of 47",
                                         "03/16/2024 08:00:00: Adding 99 , Course #, Run # with time of 46",
                                     }));
    EXPECT_EQ(joined(host.logLines()),
              joined({"03/16/2024 08:00:00: DID NOT Update (timestamp mismatch) 7 S1, Course #1, Run #1 with time of 48",
                      "03/16/2024 08:00:00: 3 rows Added", "03/16/2024 08:00:00: 1 rows Updated",
                      "03/16/2024 08:00:00: Done"}));
    EXPECT_TRUE(host.ended);
    // Every entrant recomputed: the best of S1 7 is its updated first run
    // with its cone.
    const QStringList totals = tableRows(db(), "SELECT DR_Number, DR_BestCourse1 FROM Driver ORDER BY DR_Number_Int");
    EXPECT_EQ(totals.value(0), QStringLiteral("7 | 51.5"));
    EXPECT_EQ(totals.value(2), QStringLiteral("17 | 61"));
}

// A file written with LF line ends alone is read line by line, as one with
// CR LF: its runs are not lost as one long heading line.
TEST_P(RunTimeImport, LineFeedLinesAreReadAsLines)
{
    RecordingHost host;
    ASSERT_TRUE(run("TimeStamp,Id,Car,Class,Time,Status,Cones,Run,Course\n,x,9,S2,47.5,,0,,\n", host))
        << joined(messages_.messages);
    EXPECT_EQ(runs().last(), QStringLiteral("S2 | 9 | M9 | 1 | 1 | 47.5 | 1 | 0 | 5 | 03/16/2024 08:00:00"));
    EXPECT_TRUE(host.log.contains(QStringLiteral("1 rows Added"))) << host.log.toStdString();
}

// A line that breaks the file's form fails the whole file: the runs of the
// lines before it are not stored either.
TEST_P(RunTimeImport, BadFileStoresNothing)
{
    const QStringList before = runs();
    const struct {
        const char *content;
        const char *message;
    } cases[] = {
        {"h\r\n,x,7,S1,51,,,,\r\n,x,7,S1,52,,,,\r\n,x,7,S1,53,,,,\r\n,x,7,S1,54,,,\r\n", "Invalid import file. Error on line 5"},
        {"h\r\n,x,7,S1,51,,,,\r\n,x,7,S1,fast,,,,\r\n", "Invalid import file. Error on line 3"},
        {"h\r\n,x,7,S1,51,,,two,1\r\n", "Invalid import file. Error on line 2"},
        {"h\r\n13/45/2024 10:00:00,x,7,S1,51,,,,\r\n", "Invalid import file. Error on line 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        messages_.messages.clear();
        RecordingHost host;
        EXPECT_FALSE(run(c.content, host));
        EXPECT_EQ(messages_.messages.value(0), QLatin1String(c.message));
        EXPECT_EQ(runs(), before);
        EXPECT_TRUE(host.imported.isEmpty());
    }
    RecordingHost host;
    EXPECT_FALSE(ImportRunData(db(), folder() + QStringLiteral("/none.csv"), host.host));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Cannot find import file ") + folder() + QStringLiteral("/none.csv"));
}

VM_INSTANTIATE_ENGINES(RunTimeImport);

} // namespace
