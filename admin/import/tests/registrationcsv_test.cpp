// The registration CSV import on both engines: control-file keywords to
// stored rows, numbering by the event's score method, time slots, and input
// that stores nothing.
#include "fixtures.h"
#include "importtestutil.h"
#include "import/controlfile.h"
#include "import/registrationcsv.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

using namespace vm;
using namespace vm::import;
using vm::test::RecordingHost;
using vm::test::tableRows;
using vm::test::joined;
using vm::test::writeBytes;
using vm::test::writeControlFile;

namespace {

class RegistrationCsv : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        paths_.controlFolder = folder() + QStringLiteral("/ctl");
        paths_.listFolder = folder() + QStringLiteral("/ctl");
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    void addClass(const QString &designation, int scoring)
    {
        exec(QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Scoring)"
                            " VALUES (?, ?, ?, ?)"),
             {50 + designation.size() * 7 + scoring + int(designation.at(0).unicode()), designation, designation, scoring});
    }
    void setScoreMethod(int method) { exec(QStringLiteral("UPDATE Event SET Event_Score_Method = ?"), {method}); }
    // Runs the import of `csv` under the standard control file `control`.
    bool import(const QStringList &control, const QByteArray &csv, RecordingHost &host)
    {
        writeControlFile(paths_.controlFolder + QStringLiteral("/CSVImport.dll"), control);
        csvPath_ = folder() + QStringLiteral("/entrants.csv");
        writeBytes(csvPath_, csv);
        return ImportRegistrationCsv(db(), csvPath_, host.host, QString(), paths_);
    }
    int driverCount()
    {
        return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(-1).toInt();
    }
    CsvImportPaths paths_;
    QString csvPath_;
};

// Each keyword of a control file, and its translations, as the stored rows
// show them.
TEST_P(RegistrationCsv, ControlFileKeywordsToStoredRows)
{
    addClass(QStringLiteral("X"), 1);
    addClass(QStringLiteral("STS"), 0);
    exec(QStringLiteral("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (3, 'Rera')"));
    struct Case {
        const char *what;
        QStringList control;
        const char *csv;
        const char *columns;
        QStringList rows;
    };
    const Case cases[] = {
        {"plain columns, translations, NULL, SKIP, DOB, COMPANY",
         {"DR_Number,FULLNAME,DR_ClassDes,SKIP,DOB,COMPANY,DR_ZOVA_No", "DR_ClassDes>Street=S1", "dr_classdes>GONE=null",
          "SET RNDMEMBERIDPREFIX=Q"},
         "num,name,class,x,dob,co,member\r\n12,Ann Lee,street,x,1990,N/A,M1\r\n14,Bo Van Dyke,S2,,,Acme,M2\r\n"
         "15,Cy O'Neil,gone,,,,M3\r\n",
         "DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_ZOVA_No, DR_Sponsor",
         {"12 | S1 | Ann | Lee | M1 | ", "14 | S2 | Bo | Van Dyke | M2 | Acme", "15 | UD | Cy | ONeil | M3 | "}},
        {"car descriptions",
         {"DR_Number,DR_ClassDes,FULLCARCOLOR"},
         "n,c,car\n1,S1,2004 Rera Roadster/Red\n2,S1,Rera Roadster GT\n3,S1,K2 Coupe\n4,S1,Roadster\n",
         "DR_Number, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color",
         {"1 | 2004 | Rera | Roadster | Red", "2 | - | Rera | Roadster GT | -", "3 | K2 | Coupe | - | -",
          "4 | - | - | Roadster | -"}},
        {"combined classes",
         {"DR_Number,COMBCLASS"},
         "n,comb\n1,XSTS\n2,KASSTS\n3,S2\n",
         "DR_Number, DR_ClassDes, DR_ClassInxDes",
         {"1 | X | STS", "2 | X | STS", "3 | S2 | "}},
        {"category classes",
         {"DR_Number,CATCLASS"},
         "n,cat\n4,PAXS1\n5,OPENS2\n",
         "DR_Number, DR_ClassDes, DR_ClassInxDes",
         {"4 | PAX | S1", "5 | S2 | "}},
        {"session numbers in blocks of 20",
         {"FULLNAME,SESSION_20"},
         "name,session\nAl Bee,S1\nCy Dee,s1\nEd Fay,S2\n",
         "DR_Number, DR_Number_Int, DR_ClassDes, DR_ZOVA_No",
         {"1 | 1 | S1 | 000001", "2 | 2 | S1 | 000002", "21 | 21 | S2 | 000021"}},
        {"yes/no, number flags, tire maker, unique id, work assignment",
         {"DR_Number,DR_ClassDes,%NUM-YESNO-DR_Rookie,NUM-DR_Club,DR_MANUF_1,9-UNIQUEID,WORKASSIGN,DR_COMMENTS,Dr_Pay_Amt"},
         "n,c,rookie,club,tire,id,work,comments,paid\n1,S1,Yes,1,rera ,77,OTHER,Flagging,$25.50\n"
         "2,S1,no,2,Acme,78,Timing,,\n",
         "DR_Number, DR_Rookie, DR_Club, DR_Manuf_1, DR_ZOVA_No, Dr_Work_Str, Dr_Comments, Dr_Pay_Amt",
         {"1 | 1 | 1 | 3 | 977 | Flagging | Flagging | 25.5", "2 | 0 | 0 | -1 | 978 | Timing |  | -"}},
        // A number is stored whole, never cut to its column's width in bytes.
        {"numbers whole",
         {"DR_Number,DR_ClassDes,Dr_Pay_Amt,DR_Club"},
         "n,c,paid,club\n1,S1,123456.75,12345\n",
         "DR_Number, Dr_Pay_Amt, DR_Club",
         {"1 | 123456.75 | 12345"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM Driver"));
        RecordingHost host;
        host.host.randomMemberNumbers = false;
        ASSERT_TRUE(import(c.control, QByteArray(c.csv), host)) << messages_.messages.join(u'\n').toStdString();
        EXPECT_EQ(joined(tableRows(db(), QStringLiteral("SELECT %1 FROM Driver ORDER BY DR_Number_Int")
                                              .arg(QLatin1String(c.columns)))),
                  joined(c.rows));
        EXPECT_TRUE(host.ended);
        EXPECT_FALSE(host.busy);
    }
}

// Car numbers by the bits of the event's score method: 1 unique in the
// whole event, 4 letters allowed; "*" stands for a drawn free number.
TEST_P(RegistrationCsv, NumberingPerScoreMethodBit)
{
    struct Case {
        const char *what;
        int method;
        bool random;
        const char *rows; // class,number,first name
        QStringList stored;
        QStringList logStarts;
        int registered;
    };
    const Case cases[] = {
        {"numbers unique in the event", 1, true, "S1,7,Al\nS2,7,Bo\nS1,,Cy\nS1,0,Di\n",
         {"S1 | 7 | Al", "S2 | * | Bo", "S1 | * | Cy", "S1 | * | Di"},
         {"Duplicate Car Number:Bo Roe(S2 7) , New Car Num=", "Missing Car Number:Cy Roe(S1) , New Car Num=",
          "Duplicate Car Number:Di Roe(S1 0) , New Car Num="},
         4},
        {"letters allowed", 5, true, "S1,7,Al\nS1,7A,Bo\nS2,,Cy\nS2,7A,Di\n",
         {"S1 | 7 | Al", "S1 | 7A | Bo", "S2 | * | Cy", "S2 | * | Di"},
         {"Duplicate Car Number:Di Roe(S2 7A) , New Car Num="},
         4},
        {"numbers unique in a class", 0, true, "S1,7,Al\nS2,7,Bo\nS1,7,Cy\n",
         {"S1 | 7 | Al", "S2 | 7 | Bo", "S1 | * | Cy"},
         {"WARNING: Another Driver already registered as 7 S1.  Cy Roe is registered as "},
         2},
        {"no drawing without the option", 1, false, "S1,,Al\nS1,8,Bo\n",
         {"S1 | 8 | Bo"},
         {"ERROR:   Al Roe does not have a car number, Cannot register"},
         1},
        {"numbers in sequence for blanks without the option", 0, false, "S1, ,Al\nS1, ,Bo\n",
         {"S1 | 1 | Al", "S1 | 2 | Bo"},
         {},
         2},
        {"letters allowed, blanks in sequence without the option", 5, false, "S1, ,Al\nS2, ,Bo\n",
         {"S1 | 1 | Al", "S2 | 2 | Bo"},
         {},
         2},
        {"numbers unique in the event, a blank drawn even without the option", 1, false, "S1, ,Al\n",
         {"S1 | * | Al"},
         {"Missing Car Number:Al Roe(S1) , New Car Num="},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM Driver"));
        setScoreMethod(c.method);
        RecordingHost host;
        host.host.randomCarNumbers = c.random;
        ASSERT_TRUE(import({"DR_ClassDes,DR_Number,DR_Name,DR_LName"},
                           QByteArray("class,number,first,last\n") + QByteArray(c.rows).replace("\n", ",Roe\n"), host));
        const QStringList stored =
            tableRows(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Name FROM Driver ORDER BY DR_Name"));
        ASSERT_EQ(stored.size(), c.stored.size()) << stored.join(u'\n').toStdString();
        QSet<QString> numbers;
        for (int i = 0; i < stored.size(); ++i) {
            const QStringList got = stored[i].split(QStringLiteral(" | "));
            const QStringList want = c.stored[i].split(QStringLiteral(" | "));
            EXPECT_EQ(got[0], want[0]);
            EXPECT_EQ(got[2], want[2]);
            if (want[1] == QLatin1String("*")) {
                const int n = got[1].toInt();
                EXPECT_TRUE(n >= 1 && n <= 999) << got[1].toStdString();
            } else {
                EXPECT_EQ(got[1], want[1]);
            }
            if (c.method & 1) {
                EXPECT_FALSE(numbers.contains(got[1])) << "number given twice: " << got[1].toStdString();
            }
            numbers.insert(got[1]);
        }
        QStringList lines = host.logLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast(), QStringLiteral("%1 Drivers Registered").arg(c.registered));
        ASSERT_EQ(lines.size(), c.logStarts.size()) << host.log.toStdString();
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.logStarts[i])) << lines[i].toStdString();
    }
}

// An empty member number matches the empty first entry of the numbers met,
// so without the option it is generated with the "Duplicate Member ID:"
// line; a repeated number is replaced the same way.
TEST_P(RegistrationCsv, EmptyMemberNumberIsGeneratedAsADuplicate)
{
    RecordingHost host;
    host.host.randomMemberNumbers = false;
    ASSERT_TRUE(import({"DR_Number,DR_ClassDes,DR_Name,DR_ZOVA_No"},
                       "n,c,name,member\n1,S1,Al,\n2,S1,Bo, \n3,S1,Cy,M_7\n4,S1,Di,M-7\n", host));
    const QStringList stored = tableRows(db(), QStringLiteral("SELECT DR_Name, DR_ZOVA_No FROM Driver ORDER BY DR_Name"));
    ASSERT_EQ(stored.size(), 4);
    const QRegularExpression drawn(QStringLiteral("^[A-Za-z]+ \\| [0-9]{6}$"));
    EXPECT_TRUE(drawn.match(stored[0]).hasMatch()) << stored[0].toStdString();
    EXPECT_TRUE(drawn.match(stored[1]).hasMatch()) << stored[1].toStdString();
    EXPECT_NE(stored[0].section(u'|', 1), stored[1].section(u'|', 1));
    EXPECT_EQ(stored[2], QStringLiteral("Cy | M-7"));
    EXPECT_TRUE(drawn.match(stored[3]).hasMatch()) << stored[3].toStdString();
    const QStringList lines = host.logLines();
    ASSERT_EQ(lines.size(), 4) << host.log.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Duplicate Member ID:Al (S1 1) , New ID=") + stored[0].section(QStringLiteral(" | "), 1));
    EXPECT_EQ(lines[1], QStringLiteral("Duplicate Member ID:Bo (S1 2)  , New ID=") + stored[1].section(QStringLiteral(" | "), 1));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Duplicate Member ID:Di (S1 4) M-7, New ID=")));
    EXPECT_EQ(lines[3], QStringLiteral("4 Drivers Registered"));

    // With the option, each empty number gets a generated one of its own.
    exec(QStringLiteral("DELETE FROM Driver"));
    RecordingHost generating;
    ASSERT_TRUE(import({"DR_Number,DR_ClassDes,DR_Name,DR_ZOVA_No", "SET RNDMEMBERIDPREFIX=E"},
                       "n,c,name,member\n1,S1,Al,\n2,S1,Bo,\n", generating));
    const QStringList members = tableRows(db(), QStringLiteral("SELECT DR_ZOVA_No FROM Driver ORDER BY DR_Number"));
    ASSERT_EQ(members.size(), 2);
    EXPECT_NE(members[0], members[1]);
    for (const QString &m : members)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^E[0-9]{6}$")).match(m).hasMatch()) << m.toStdString();
    EXPECT_EQ(generating.logLines(), QStringList{QStringLiteral("2 Drivers Registered")});
}

// A column list without a car number: with the option unticked the rows are
// not refused but numbered, in sequence, or drawn where an empty number
// counts as taken (numbers unique in the event).
TEST_P(RegistrationCsv, RowsWithoutACarNumberColumnAreNumbered)
{
    const struct {
        int method;
        QStringList numbers; // "*" a drawn number
        int missingLines;
    } cases[] = {{0, {"1", "2"}, 0}, {5, {"1", "2"}, 0}, {1, {"*", "*"}, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        exec(QStringLiteral("DELETE FROM Driver"));
        setScoreMethod(c.method);
        RecordingHost host;
        host.host.randomCarNumbers = false;
        ASSERT_TRUE(import({"DR_ClassDes,DR_Name"}, "c,name\nS1,Al\nS1,Bo\n", host));
        const QStringList got = tableRows(db(), QStringLiteral("SELECT DR_Number FROM Driver ORDER BY DR_Name"));
        ASSERT_EQ(got.size(), 2) << host.log.toStdString();
        for (int i = 0; i < 2; ++i) {
            if (c.numbers[i] == QLatin1String("*")) {
                EXPECT_TRUE(got[i].toInt() >= 1 && got[i].toInt() <= 999) << got[i].toStdString();
            } else {
                EXPECT_EQ(got[i], c.numbers[i]);
            }
        }
        EXPECT_NE(got[0], got[1]);
        EXPECT_EQ(host.log.count(QStringLiteral("Missing Car Number:")), c.missingLines) << host.log.toStdString();
        EXPECT_TRUE(host.log.endsWith(QStringLiteral("2 Drivers Registered"))) << host.log.toStdString();
    }
}

// The user's file is read, never written: quoted line breaks and LF line
// ends are read as they are.
TEST_P(RegistrationCsv, UsersFileIsNeverRewritten)
{
    const QByteArray csv = "\"n\",\"c\",\"name\",\"comments\"\n\"1\",\"S1\",\"Al\",\"first line\nsecond, line\"\n"
                           "\"2\",\"S1\",\"Bo\",\"\"\"quoted\"\"\"\n";
    RecordingHost host;
    ASSERT_TRUE(import({"DR_Number,DR_ClassDes,DR_Name,Dr_Comments"}, csv, host));
    EXPECT_EQ(test::readBytes(csvPath_), csv);
    EXPECT_FALSE(QFileInfo::exists(csvPath_ + QStringLiteral(".NEW")));
    EXPECT_EQ(tableRows(db(), QStringLiteral("SELECT DR_Name, Dr_Comments FROM Driver ORDER BY DR_Number")),
              QStringList({"Al | first line\nsecond, line", "Bo | quoted"}));
}

// A file, a control file or a value that does not fit stores nothing, even
// when earlier rows were fine, and says why.
TEST_P(RegistrationCsv, BadInputStoresNothing)
{
    struct Case {
        const char *what;
        QStringList control;
        const char *csv;
        const char *message;
    };
    const Case cases[] = {
        {"broken CSV grammar", {"DR_Number,DR_ClassDes,DR_Name"}, "n,c,name\n1,S1,Al\n2,S1,B\"o\n",
         "is not a CSV file: line 3: a quote inside an unquoted field"},
        {"keyword naming no column", {"DR_Number,DR_ClassDes,skip"}, "n,c,x\n1,S1,a\n", "Driver has no column skip"},
        {"number column given text", {"DR_Number,DR_ClassDes,Dr_Pay_Amt"}, "n,c,paid\n1,S1,12\n2,S1,12x\n",
         "line 3: the value \"12x\" cannot be stored in Dr_Pay_Amt"},
        {"whole-number column given a fraction", {"DR_Number,DR_ClassDes,DR_Rookie"}, "n,c,r\n1,S1,1.5\n",
         "cannot be stored in DR_Rookie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages_.messages.clear();
        RecordingHost host;
        EXPECT_FALSE(import(c.control, QByteArray(c.csv), host));
        EXPECT_EQ(driverCount(), 0);
        ASSERT_EQ(messages_.messages.size(), 1);
        EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("ERROR: "))) << messages_.messages[0].toStdString();
        EXPECT_TRUE(messages_.messages[0].contains(QLatin1String(c.message))) << messages_.messages[0].toStdString();
        EXPECT_TRUE(host.imported.isEmpty());
        EXPECT_FALSE(host.busy);
    }
}

// An event that has entrants takes no import, unless it is the
// registration service's import, which adds to it.
TEST_P(RegistrationCsv, EventWithEntrantsOnlyTakesTheServiceImport)
{
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES ('S1', '5', 5, 'Old')"));
    RecordingHost host;
    EXPECT_FALSE(import({"DR_Number,DR_ClassDes,DR_Name"}, "n,c,name\n6,S1,New\n", host));
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Cannot import driver list into an event that already has driver "
                                                          "data.  Create a new event, then import data."));
    EXPECT_EQ(driverCount(), 1);

    const QString saved = QDir::currentPath();
    QDir::setCurrent(folder());
    writeControlFile(folder() + u'/' + kServiceControlFile, {"DR_Number,DR_ClassDes,DR_Name"});
    RecordingHost service;
    EXPECT_TRUE(ImportRegistrationCsv(db(), csvPath_, service.host, kServiceControlFile, paths_));
    QDir::setCurrent(saved);
    EXPECT_EQ(tableRows(db(), QStringLiteral("SELECT DR_Number, DR_Name FROM Driver ORDER BY DR_Number")),
              QStringList({"5 | Old", "6 | New"}));
}

// Time slots: the first slot of a name whose class has room, the class's
// numbers drawn from the list, a person met again only adding a slot; a
// list without a free number stops the import with nothing stored.
TEST_P(RegistrationCsv, TimeSlots)
{
    addClass(QStringLiteral("A"), 0);
    addClass(QStringLiteral("B"), 0);
    writeBytes(paths_.listFolder + QStringLiteral("/FarholtTimeSlot.crl"), "name,slot,class,capacity\r\nAM,1,A,2\r\nAM,2,B,5\r\nPM,3,A,3\r\n");
    writeBytes(paths_.listFolder + QStringLiteral("/FarholtCarNumbers.crl"), "5,6,7\r\n8\r\n");
    RecordingHost host;
    ASSERT_TRUE(import({"FULLNAME,TIMESLOT"}, "name,slot\nAl Bee,am\nCy Dee,AM\nEd Fay,AM\nAl Bee,PM\n", host))
        << messages_.messages.join(u'\n').toStdString();
    const QStringList stored =
        tableRows(db(), QStringLiteral("SELECT DR_Name, DR_ClassDes, Dr_Comments, DR_Number FROM Driver ORDER BY DR_Name"));
    ASSERT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("Al | A | AM,PM | "))) << stored[0].toStdString();
    EXPECT_TRUE(stored[1].startsWith(QStringLiteral("Cy | A | AM | "))) << stored[1].toStdString();
    EXPECT_TRUE(stored[2].startsWith(QStringLiteral("Ed | B | AM | "))) << stored[2].toStdString();
    const QString a1 = stored[0].section(QStringLiteral(" | "), 3), a2 = stored[1].section(QStringLiteral(" | "), 3);
    EXPECT_NE(a1, a2);
    for (const QString &n : {a1, a2})
        EXPECT_TRUE(QStringList({"5", "6", "7", "8"}).contains(n)) << n.toStdString();

    // One number for two entrants of a class: reported, nothing stored.
    exec(QStringLiteral("DELETE FROM Driver"));
    writeBytes(paths_.listFolder + QStringLiteral("/FarholtCarNumbers.crl"), "5\r\n");
    messages_.messages.clear();
    RecordingHost exhausted;
    EXPECT_FALSE(import({"FULLNAME,TIMESLOT"}, "name,slot\nAl Bee,PM\nCy Dee,PM\n", exhausted));
    EXPECT_EQ(driverCount(), 0);
    EXPECT_EQ(messages_.messages.value(0),
              QStringLiteral("ERROR: line 3: No car number of the car-number list is left for class A"));

    // Missing lists are named.
    QFile::remove(paths_.listFolder + QStringLiteral("/FarholtTimeSlot.crl"));
    messages_.messages.clear();
    EXPECT_FALSE(import({"FULLNAME,TIMESLOT"}, "name,slot\nAl Bee,PM\n", exhausted));
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Time Slot configuration file missing.  Please contact support."));
}

// Noise in the columns the control file leaves out (SKIP, DOB), and
// apostrophes anywhere, leave the stored entrants as they were: only what
// a mapped column holds reaches them.
TEST_P(RegistrationCsv, NoiseInUnmappedColumnsLeavesTheEntrants)
{
    const QStringList control{"DR_Number,DR_ClassDes,SKIP,DR_Name,DOB,DR_LName"};
    auto csv = [](const std::function<QString()> &noise) {
        QByteArray text = "n,c,x,first,dob,last\r\n";
        const char *const names[][2] = {{"Al", "Bee"}, {"Cy", "Dee"}, {"Ed", "Fay"}, {"Gus", "Hay"}};
        for (int i = 0; i < 4; ++i) {
            auto cell = [](const QString &v) { return u'"' + QString(v).replace(u'"', QLatin1String("\"\"")) + u'"'; };
            text += (QStringList{QString::number(i + 1), QStringLiteral("S1"), cell(noise()),
                                 cell(QLatin1String(names[i][0]) + noise().remove(QRegularExpression(QStringLiteral("[^']")))),
                                 cell(noise()), QLatin1String(names[i][1])}
                         .join(u',')
                     + QStringLiteral("\r\n"))
                        .toUtf8();
        }
        return text;
    };
    RecordingHost plainHost;
    ASSERT_TRUE(import(control, csv([] { return QString(); }), plainHost));
    const QString select = QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName FROM Driver ORDER BY DR_Number_Int");
    const QStringList expected = tableRows(db(), select);
    ASSERT_EQ(expected.size(), 4);
    QRandomGenerator rng(102);
    const QString alphabet = QStringLiteral("a,\"'\r\n;=|\\ 9");
    for (int round = 0; round < 25; ++round) {
        exec(QStringLiteral("DELETE FROM Driver"));
        auto noise = [&] {
            QString v;
            for (int k = 0; k < int(rng.bounded(6)); ++k)
                v += alphabet[int(rng.bounded(alphabet.size()))];
            return v;
        };
        RecordingHost host;
        ASSERT_TRUE(import(control, csv(noise), host)) << joined(messages_.messages);
        EXPECT_EQ(joined(tableRows(db(), select)), joined(expected));
    }
}

VM_INSTANTIATE_ENGINES(RegistrationCsv);

} // namespace
