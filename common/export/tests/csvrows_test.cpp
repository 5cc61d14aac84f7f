// Layouts to rows over event data held in memory: the placeholder families,
// %CAT(, the run forms, the qualifier mode and the points pre-passes, on
// event-type families 0 and 1.

#include "export/csvexport.h"
#include "points/pointstable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vm::csvexport {
namespace {

using Values = std::initializer_list<std::pair<const char *, const char *>>;

class Event {
public:
    Event()
    {
        data.drivers.columns = {"DR_ID", "DR_ClassDes", "DR_Number", "DR_ClassInxDes", "DR_ZOVA_No", "Dr_Prize_Amount",
                                "DR_Name", "DR_LName", "DR_Total", "DR_Win_Margin", "DR_RunToUp", "DR_Rookie",
                                "DR_Points", "DR_Manuf_1", "DR_Car_Make", "DR_Fin_Pos", "Dr_Skip_Challenge",
                                "DR_Chal_Pos", "DR_Grid_Posn", "Dr_Kas_Exp", "DR_Sponsor", "DR_CurrPos",
                                "DR_Car_Year", "DR_Car_Model"};
        data.classes.columns = {"Class_Designation", "Class_Index", "Cl_Array_Position", "Class_Name"};
        data.hasClassMap = true;
        data.hasTireMakers = true;
        data.hasEventRow = true;
        data.eventName = QStringLiteral("Spring Sprint");
        data.eventDate = QStringLiteral("04/12/2026");
    }
    Event &driver(Values values)
    {
        QStringList row;
        for (int i = 0; i < data.drivers.columns.size(); ++i)
            row << QString();
        row[0] = QString::number(data.drivers.rows.size() + 1);
        for (const auto &[column, value] : values)
            row[data.drivers.column(QString::fromLatin1(column))] = QString::fromUtf8(value);
        data.drivers.rows.push_back(row);
        return *this;
    }
    Event &klass(const char *des, const char *index, int order)
    {
        data.classes.rows.push_back({QString::fromLatin1(des), QString::fromLatin1(index), QString::number(order),
                                     QStringLiteral("Class ") + QString::fromLatin1(des)});
        return *this;
    }
    Event &run(const char *member, const char *time, const char *cone, const char *stat, const char *corrected,
               int course = 1, const char *stamp = "")
    {
        db::CsvRun r;
        r.memberId = QString::fromLatin1(member);
        r.time = QString::fromLatin1(time);
        r.cone = QString::fromLatin1(cone);
        r.stat = QString::fromLatin1(stat);
        r.correctedTime = QString::fromLatin1(corrected);
        r.courseNum = QString::number(course);
        r.timeStamp = QString::fromLatin1(stamp);
        r.runNumber = QString::number(data.runs.size() + 1);
        r.order = double(data.runs.size());
        data.runs.push_back(r);
        return *this;
    }

    // The body of a layout of `header` and `fields` (CR LF lines), or the
    // error prefixed by "ERROR ".
    QString rows(const QString &fields, int family = 0, bool gates = false, const PointsTables &tables = {},
                 std::vector<StoredPoints> *stored = nullptr, const QString &directive = QString())
    {
        db::CsvExportData copy = data;
        const LayoutParse p = ParseCsvLayout((directive.isEmpty() ? QString() : directive + QStringLiteral("\r\n"))
                                                 + QStringLiteral("T\r\n") + fields,
                                             ColumnsFor(copy, family));
        if (!p.ok)
            return QStringLiteral("ERROR ") + p.message;
        PointsTables t = tables;
        if (t.classPoints.empty())
            t.classPoints = points::DefaultClassPointsTable();
        const BuildResult r = BuildCsvRows(copy, p.layout, EngineSettings{family, gates}, std::nullopt, t,
                                           [&](const std::vector<StoredPoints> &s, QString *) {
                                               if (stored)
                                                   *stored = s;
                                               return true;
                                           });
        lastMessage = r.message;
        return r.ok ? r.body : QStringLiteral("ERROR ") + r.error;
    }

    db::CsvExportData data;
    QString lastMessage;
};

// Two classes, a timed entrant, one without a time and one in an index class.
Event standardEvent()
{
    Event e;
    e.klass("A", "1", 2).klass("B", "0.9", 1).klass("PX", "0.85", 3);
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "7"}, {"DR_ZOVA_No", "M7"}, {"DR_Name", "Ann"}, {"DR_LName", "Lee"},
              {"DR_Total", "50.5"}, {"DR_Win_Margin", "-1.25"}, {"DR_RunToUp", "0"}, {"DR_Rookie", "1"},
              {"DR_Points", "20"}, {"DR_Manuf_1", "2"}, {"DR_Car_Make", "*Mazda*"}, {"DR_ClassInxDes", " "}});
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "9"}, {"DR_ZOVA_No", "M9"}, {"DR_Name", "Bo"}, {"DR_LName", "O'Neil, \"Jr\""},
              {"DR_Total", "9999.997"}, {"DR_Win_Margin", "0.25"}, {"DR_RunToUp", "3"}, {"DR_Rookie", "0"},
              {"DR_Points", "0"}, {"DR_Manuf_1", ""}, {"DR_Car_Make", ""}});
    e.driver({{"DR_ClassDes", "B"}, {"DR_Number", "3"}, {"DR_ZOVA_No", "M3"}, {"DR_Name", "=HYPERLINK(1)"}, {"DR_LName", "@x"},
              {"DR_Total", "48"}, {"DR_Win_Margin", "1.5"}, {"DR_ClassInxDes", "PX"}, {"DR_RunToUp", "47.75"},
              {"DR_Points", "16"}});
    e.data.tireMakers = {{"1", "Alpha"}, {"2", " *Bravo* "}, {"02", "Charlie"}};
    e.run("M7", "45.123", "2", "1", "49.123").run("M7", "44.5", "0", "2", "DNF").run("M7", "46", "", "4", "DNF", 2);
    e.run("M3", "", "1", "8", "DNS", 2);
    return e;
}

struct RowCase {
    const char *fields;
    int family;
    const char *expected; // the body
};

TEST(CsvRows, ControlLinesToRows)
{
    const RowCase cases[] = {
        // Column names, trimmed; classes by their order, entrants by total.
        {"DR_Number,DR_Name,Class_Name", 0,
         "\"3\",\"'=HYPERLINK(1)\",\"Class B\"\r\n\"7\",\"Ann\",\"Class A\"\r\n\"9\",\"Bo\",\"Class A\"\r\n"},
        {"%TOTAL%,%WINMARGIN%,%DIFFFROMUP%", 0,
         "\"48\",\"1.500\",\".25\"\r\n\"50.5\",\"-1.250\",\"50.5\"\r\n\"DNF\",\"999\",\" - \"\r\n"},
        {"%CAT(DR_LName|$COMMA$|DR_Name)%,%Y%,%BLANK%", 0,
         "\"'@x ,=HYPERLINK(1) \",\"Y\",\"\" \r\n\"Lee ,Ann \",\"Y\",\"\" \r\n"
         "\"O'Neil, \"\"Jr\"\" ,Bo \",\"Y\",\"\" \r\n"},
        // %BLANK% before another field: the blank stands before the separator.
        {"DR_Number,%BLANK%,%Y%", 0, "\"3\",\"\" ,\"Y\"\r\n\"7\",\"\" ,\"Y\"\r\n\"9\",\"\" ,\"Y\"\r\n"},
        {"DR_Number,%CLASSINDEX%,%ZDXCLASS%,%ZDXINDEX%,%ROOKIE%", 0,
         "\"3\",\"0.85\",\"PX\",\"0.85\",\"\"\r\n\"7\",\"\",\"A\",\"1\",\"N\"\r\n\"9\",\"\",\"A\",\"1\",\"\"\r\n"},
        {"DR_Number,%TIRES%,%CLEANTIRES%,%CLEANCARMAKE%", 0,
         "\"3\",\"\",\"\",\"\"\r\n\"7\",\"Charlie\",\"Charlie\",\"Mazda\"\r\n\"9\",\"\",\"\",\"\"\r\n"},
        {"DR_Number,%EVENTNAME%,%EVENTNAMEDATE%", 0,
         "\"3\",\"Spring Sprint\",\"Spring Sprint\",\"04/12/2026\"\r\n\"7\",\"Spring Sprint\",\"Spring Sprint\",\"04/12/2026\"\r\n"
         "\"9\",\"Spring Sprint\",\"Spring Sprint\",\"04/12/2026\"\r\n"},
        {"DR_Number,%RUNS%,%TOTALCONES%", 0,
         "\"3\",\"DNS\",\"1\"\r\n\"7\",\"49.123\",\"DNF\",\"DNF\",\"2\"\r\n\"9\",\"0\"\r\n"},
        {"DR_Number,%EXPANDRUNS2%", 0,
         "\"3\",\"0\",\"1\",\"DNS\",\"0\",\"0\",\"\"\r\n\"7\",\"45.123\",\"2\",\"\",\"44.5\",\"0\",\"DNF\"\r\n"
         "\"9\",\"0\",\"0\",\"\",\"0\",\"0\",\"\"\r\n"},
        {"DR_Number,%EXPANDRUNS%", 0, "\"3\",\"0\",\"1\",\"DNS\"\r\n\"7\",\"45.123\",\"2\",\"\",\"44.5\",\"0\",\"DNF\",\"46\",\"0\",\"DNF\"\r\n\"9\"\r\n"},
        {"DR_Number,%EXPANDRUNSCORRECTED-COURSE1%", 0, "\"3\"\r\n\"7\",\"49.123\",\"2\",\"\",\"0\",\"0\",\"DNF\"\r\n\"9\"\r\n"},
        {"DR_Number,%EXPANDRUNS+CONE%", 0, "\"3\",\"DNS\"\r\n\"7\",\"45.123+2\",\"DNF\",\"DNF\"\r\n\"9\"\r\n"},
        {"DR_Number,%EXPANDRUNS&PENALTY-COURSE1%", 0, "\"3\"\r\n\"7\",\"45.123\",\"2\",\"44.5\",\"DNF\"\r\n\"9\"\r\n"},
        {"DR_Number,%TIMESTAMP%,DR_Name", 0,
         "\"3\",\"\",\"3\",\"\",\"DNS\"\r\n\"'=HYPERLINK(1)\"\r\n\"7\",\"\",\"7\",\"45.123\",\"\"\r\n\"\",\"7\",\"44.5\",\"DNF\"\r\n"
         "\"\",\"7\",\"46\",\"RRN\"\r\n\"Ann\"\r\n\"9\",\"Bo\"\r\n"},
        // Two-lane events: every entrant, by points class, then position; a
        // margin is written with its sign turned; a rerun is a red light.
        {"DR_Number,%WINMARGIN%,%EXPANDRUNS+CONE%", 1,
         "\"9\",\"999\"\r\n\"7\",\"1.25\",\"45.123+2\",\"DNF\",\"46\"\r\n\"3\",\"-1.5\",\"DNS\"\r\n"},
    };
    Event e = standardEvent();
    for (const RowCase &c : cases)
        EXPECT_EQ(e.rows(QString::fromLatin1(c.fields), c.family).toStdString(), std::string(c.expected)) << c.fields;
}

TEST(CsvRows, SeparatorsJoinCellsAndNeverEndARow)
{
    Event e = standardEvent();
    EXPECT_EQ(e.rows("DR_Number,%CAT(DR_Name|$COMMA$)%", 0, false, {}, nullptr, "#SEPARATOR=TAB"),
              QStringLiteral("\"3\"\t\"'=HYPERLINK(1) ,\"\r\n\"7\"\t\"Ann ,\"\r\n\"9\"\t\"Bo ,\"\r\n"));
    EXPECT_EQ(e.rows("DR_Number,DR_Name", 0, false, {}, nullptr, "#SEPARATOR=;;"),
              QStringLiteral("\"3\";;\"'=HYPERLINK(1)\"\r\n\"7\";;\"Ann\"\r\n\"9\";;\"Bo\"\r\n"));
}

TEST(CsvRows, TotalConesCountsConesNotGates)
{
    Event e;
    e.klass("A", "1", 1);
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "1"}, {"DR_ZOVA_No", "M1"}, {"DR_Total", "50"}});
    e.run("M1", "50", "203", "1", "").run("M1", "51", "1", "1", "");
    EXPECT_EQ(e.rows("%TOTALCONES%", 0, true), QStringLiteral("\"4\"\r\n"));
    EXPECT_EQ(e.rows("%TOTALCONES%", 0, false), QStringLiteral("\"204\"\r\n"));
}

TEST(CsvRows, ClassPosIsEachRowsPlace)
{
    Event e = standardEvent();
    EXPECT_EQ(e.rows("DR_Number,%CLASSPOS%"), QStringLiteral("\"3\",\"1\"\r\n\"7\",\"1\"\r\n\"9\",\"2\"\r\n"));
    // With the class points pass: the place that pass gave the row.
    EXPECT_EQ(e.rows("DR_Number,%CLASSPOS%,%CLASSPOINTS-NODNF%"),
              QStringLiteral("\"3\",\"1\",\"15\"\r\n\"7\",\"1\",\"15\"\r\n\"9\",\"2\",\"12\"\r\n"));
}

TEST(CsvRows, AStatusThatIsNoNumberStopsTheRows)
{
    Event e = standardEvent();
    e.data.runs[0].stat = QString();
    EXPECT_TRUE(e.rows("DR_Number,%EXPANDRUNS%").startsWith(QLatin1String("ERROR ")));
    // A tire code that is no 16-bit number.
    Event t = standardEvent();
    t.data.drivers.rows[0][t.data.drivers.column("DR_Manuf_1")] = QStringLiteral("70000");
    EXPECT_TRUE(t.rows("%TIRES%").startsWith(QLatin1String("ERROR ")));
}

TEST(CsvRows, KasClassPositionAndRealClass)
{
    Event e;
    e.klass("L2", "1", 1).klass("LS", "1", 2).klass("LX", "1", 3);
    e.data.classMap.insert(QStringLiteral("LS"), db::CsvPointsClass{QStringLiteral("SP"), QStringLiteral("SL")});
    e.driver({{"DR_ClassDes", "L2"}, {"DR_Number", "1"}, {"DR_ZOVA_No", "A"}, {"DR_ClassInxDes", "LS"}, {"DR_Win_Margin", "3"}, {"DR_Total", "50"}});
    e.driver({{"DR_ClassDes", "L2"}, {"DR_Number", "2"}, {"DR_ZOVA_No", "B"}, {"DR_ClassInxDes", "LS"}, {"DR_Win_Margin", "1"}, {"DR_Total", "51"}});
    e.driver({{"DR_ClassDes", "L2"}, {"DR_Number", "3"}, {"DR_ZOVA_No", "C"}, {"DR_Win_Margin", "2"}, {"DR_Total", "52"}});
    e.driver({{"DR_ClassDes", "LX"}, {"DR_Number", "4"}, {"DR_ZOVA_No", "D"}, {"DR_Total", "52"}});
    EXPECT_EQ(e.rows("DR_Number,%KASREALCLASS%,%KASCLASSPOS%"),
              QStringLiteral("\"1\",\"SL\",\"1\"\r\n\"2\",\"SL\",\"2\"\r\n\"3\",\"\",\"1\"\r\n\"4\",\"LX\",\"1\"\r\n"));
}

// ---- Challenge qualifiers ----------------------------------------------------------------------

Event qualifierEvent()
{
    Event e;
    e.klass("A", "1", 1).klass("L1", "1", 2);
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "1"}, {"DR_ZOVA_No", "M1"}, {"DR_Total", "50"}, {"DR_Win_Margin", "0.25"},
              {"Dr_Skip_Challenge", "0"}, {"DR_Name", "Ann"}});
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "2"}, {"DR_ZOVA_No", "M2"}, {"DR_Total", "9999.997"}, {"DR_Win_Margin", "2"},
              {"DR_Name", "Bo"}}); // no skip flag: qualifies
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "3"}, {"DR_ZOVA_No", "M3"}, {"DR_Total", "49"}, {"DR_Win_Margin", "5"},
              {"Dr_Skip_Challenge", "1"}, {"DR_Name", "Cy"}});
    e.driver({{"DR_ClassDes", "L1"}, {"DR_Number", "4"}, {"DR_ZOVA_No", "M4"}, {"DR_Total", "55"}, {"DR_Win_Margin", "1"},
              {"DR_Name", "Di"}, {"DR_ClassInxDes", "LS"}});
    for (int slot : {1, 33, 49})
        e.data.challenge.push_back({QStringLiteral("SUPER"), QStringLiteral("1"), QStringLiteral("A"), slot});
    e.data.challenge.push_back({QStringLiteral("Super"), QStringLiteral("2"), QStringLiteral("A"), 63});
    e.data.challenge.push_back({QStringLiteral("SUPER"), QStringLiteral("3"), QStringLiteral("A"), 61});
    e.data.challenge.push_back({QStringLiteral("LADIES"), QStringLiteral("4"), QStringLiteral("L1"), 59});
    e.data.classMap.insert(QStringLiteral("LS"), db::CsvPointsClass{QStringLiteral("SP"), QStringLiteral("SL")});
    return e;
}

TEST(CsvRows, ChallengeQualifiers)
{
    const RowCase cases[] = {
        // The first field is never read, not even a column the rows lack; a
        // missing skip flag qualifies; a placeholder the mode has no value
        // for (the mode's own among them) writes nothing, not even a
        // separator.
        {"DR_Name,%CHALQUALPOS%,%CHALFINISHPOS%,%WINMARGIN%,%CHALLENGEQUAL%,%TOTAL%", 0,
         "\"1\",\"1\",\"999\"\r\n\"2\",\"5\",\"0.250\"\r\n"},
        {"%CHALLENGEQUAL%,DR_Number,%WINMARGIN%,%EVENTNAME%", 1,
         "\"2\",\"999\",\"Spring Sprint\"\r\n\"1\",\"-0.25\",\"Spring Sprint\"\r\n"},
        {"%CHALLENGEQUALLAD%,DR_Number,%CHALFINISHPOS%,%KASREALCLASS%", 0, "\"4\",\"17\",\"SL\"\r\n"},
        {"DR_Nope,%CHALLENGEQUAL%,DR_Number", 0, "\"2\"\r\n\"1\"\r\n"},
    };
    Event e = qualifierEvent();
    for (const RowCase &c : cases)
        EXPECT_EQ(e.rows(QString::fromLatin1(c.fields), c.family).toStdString(), std::string(c.expected)) << c.fields;
    Event none;
    none.klass("A", "1", 1);
    EXPECT_EQ(none.rows("%CHALLENGEQUAL%"), QString());
}

// ---- Points ---------------------------------------------------------------------------------------

Event pointsEvent()
{
    Event e;
    e.klass("A", "1", 1).klass("P", "0.5", 2);
    const char *totals[] = {"40", "50", "60", "70"};
    const char *members[] = {"M1", "M2", "M3", ""};
    for (int i = 0; i < 4; ++i) {
        const QByteArray number = QByteArray::number(i + 1);
        e.driver({{"DR_ClassDes", "A"}, {"DR_Number", number.constData()}, {"DR_ZOVA_No", members[i]},
                  {"DR_Total", totals[i]}});
    }
    // An index class that is not in the event: ranks last.
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "5"}, {"DR_ZOVA_No", "M5"}, {"DR_Total", "10"}, {"DR_ClassInxDes", "NOPE"}});
    // Indexed: ZDX time 45 * 0.5 = 22.5, first overall.
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "6"}, {"DR_ZOVA_No", "M6"}, {"DR_Total", "45"}, {"DR_ClassInxDes", "P"}});
    return e;
}

PointsTables zdxTable(std::initializer_list<std::pair<int, const char *>> entries, const char *minimum = nullptr)
{
    PointsTables t;
    std::vector<QString> z = points::EmptyPointsTable(points::kZdxPointsSlots);
    QString text;
    for (const auto &[place, formula] : entries)
        text += QString::number(place) + QLatin1Char('=') + QString::fromLatin1(formula) + QStringLiteral("\r\n");
    if (minimum)
        text += QStringLiteral("MinPoints=") + QString::fromLatin1(minimum);
    points::FillPointsTable(text, z);
    t.zdx = z;
    t.classPoints = points::DefaultClassPointsTable();
    return t;
}

TEST(CsvRows, ZdxPointsPlacesAndTimes)
{
    Event e = pointsEvent();
    const PointsTables t = zdxTable({{1, "100"}, {2, "100*%TOPZDX%/%ZDXTIME%"}, {3, "DR_TOTAL*0"}, {4, "%ZDXTIMERND%"}, {5, "2"}}, "1");
    EXPECT_EQ(e.rows("DR_Number,%ZDXPLACE%,%OVERALLZDXPOINTS-MIN%,%OVERALLZDXTIME%", 0, false, t).toStdString(),
              QStringLiteral("\"5\",\"6\",\"1\",\"\"\r\n"             // no ZDX time: last, the minimum
                             "\"1\",\"2\",\"56.25\",\"40.000\"\r\n"
                             "\"6\",\"1\",\"100\",\"22.500\"\r\n"      // 45 x 0.5
                             "\"2\",\"3\",\"1\",\"50.000\"\r\n"        // 0, raised to the minimum
                             "\"3\",\"4\",\"60\",\"60.000\"\r\n"
                             "\"4\",\"5\",\"2\",\"70.000\"\r\n").toStdString());
    EXPECT_TRUE(e.lastMessage.isEmpty());
    // ZDX values never reach the challenge, grid or membership columns.
    for (const QStringList &row : e.data.drivers.rows) {
        EXPECT_TRUE(row[e.data.drivers.column("DR_Chal_Pos")].isNull());
        EXPECT_TRUE(row[e.data.drivers.column("DR_Grid_Posn")].isNull());
        EXPECT_TRUE(row[e.data.drivers.column("Dr_Kas_Exp")].isNull());
    }
}

TEST(CsvRows, WithoutAZdxFileTheUserIsToldAndThePointsAreEmpty)
{
    Event e = pointsEvent();
    PointsTables t;
    t.classPoints = points::DefaultClassPointsTable();
    EXPECT_TRUE(e.rows("DR_Number,%OVERALLZDXPOINTS-MIN%", 0, false, t).contains(QLatin1String("\"1\",\"0\"\r\n")));
    EXPECT_EQ(e.lastMessage, QStringLiteral("Missing Zdx Points DLL"));
}

TEST(CsvRows, ClassPointsWithTheBuiltInTableAndWithFormulas)
{
    Event e = pointsEvent();
    std::vector<StoredPoints> stored;
    // Built-in table: 15, 12, 10, 8 ...; by ZDX time within the class.
    EXPECT_EQ(e.rows("DR_Number,%CLASSPOINTS-NODNF%", 0, false, {}, &stored),
              QStringLiteral("\"5\",\"6\"\r\n\"1\",\"12\"\r\n\"6\",\"15\"\r\n\"2\",\"10\"\r\n\"3\",\"8\"\r\n\"4\",\"7\"\r\n"));
    ASSERT_EQ(stored.size(), size_t(6));
    EXPECT_EQ(stored[0].number, QStringLiteral("6"));
    EXPECT_EQ(stored[0].points, 15);
    EXPECT_EQ(stored[5].number, QStringLiteral("5")); // no ZDX time: last of the class
    EXPECT_EQ(stored[5].points, 6);

    // Formulas with the winner's total, the minimum, and a zero product.
    PointsTables t;
    t.classPoints = points::EmptyPointsTable(points::kClassPointsSlots);
    points::FillPointsTable(QStringLiteral("1=100*%1/DR_TOTAL\r\n2=100*%1/DR_TOTAL\r\n3=DR_TOTAL*0\r\nMinPoints=5"),
                            t.classPoints);
    stored.clear();
    e.rows("DR_Number,%CLASSPOINTS%", 0, false, t, &stored);
    ASSERT_EQ(stored.size(), size_t(6));
    EXPECT_EQ(stored[0].points, 100);                   // 45, the winner
    EXPECT_DOUBLE_EQ(stored[1].points, 100 * 45 / 40.0); // 40
    EXPECT_EQ(stored[2].points, 5);                     // 0, raised to the minimum
}

TEST(CsvRows, AFormulaThatCannotBeEvaluatedStopsTheExport)
{
    struct Case {
        const char *formula;
        const char *named;
    } cases[] = {{"100/(DR_TOTAL-DR_TOTAL)", "DIVIDE"}, {"10^999", "OVERFLOW"}, {"%1", "SYNTAX"}};
    for (const Case &c : cases) {
        Event e = pointsEvent();
        PointsTables t;
        t.classPoints = points::EmptyPointsTable(points::kClassPointsSlots);
        t.classPoints[1] = QString::fromLatin1(c.formula);
        const QString out = e.rows("DR_Number,%CLASSPOINTS%", 0, false, t);
        EXPECT_TRUE(out.startsWith(QLatin1String("ERROR "))) << c.formula;
        EXPECT_TRUE(out.toUpper().contains(QLatin1String(c.named))) << out.toStdString();
    }
}

TEST(CsvRows, AnEntrantWithoutMemberNumberGetsOnlyItsOwnRow)
{
    Event e;
    e.klass("A", "1", 1).klass("B", "1", 2);
    e.driver({{"DR_ClassDes", "A"}, {"DR_Number", "1"}, {"DR_ZOVA_No", ""}, {"DR_Total", "40"}});
    e.driver({{"DR_ClassDes", "B"}, {"DR_Number", "2"}, {"DR_ZOVA_No", ""}, {"DR_Total", "50"}});
    e.driver({{"DR_ClassDes", "B"}, {"DR_Number", "3"}, {"DR_ZOVA_No", "X"}, {"DR_Total", "45"}});
    EXPECT_EQ(e.rows("DR_Number,%CLASSPOINTS-NODNF%,%ZDXPLACE%", 0, false, zdxTable({{1, "3"}, {2, "2"}, {3, "1"}})),
              QStringLiteral("\"1\",\"15\",\"1\"\r\n\"3\",\"15\",\"2\"\r\n\"2\",\"12\",\"3\"\r\n"));
}

} // namespace
} // namespace vm::csvexport
