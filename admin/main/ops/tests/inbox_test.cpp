// The entrant inbox: CSV and JSON files parsed (a table of good and bad
// files), entrants added with their car-number clashes resolved, and whole
// passes against a real local FTP server on both engines: a remote file is
// deleted only after its entrant is stored, a malformed file is reported and
// kept on the server, and a pass is never re-entered.
#include "ops/entrantinbox.h"
#include "fixtures.h"
#include "localservers.h"
#include "plants.h"
#include "threadclock.h"

#include "db/sqlexecutor.h"
#include "net/ftpclient.h"
#include "net/ftpworker.h"

#include <QDir>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace vm;
using namespace vm::adminops;

namespace {

QByteArray fullJson(const char *number = "12", const char *cls = "S1", const char *member = "5551")
{
    return QByteArray("{\"Entrant\":{\"MemberID\":\"") + member + "\",\"Number\":" + number + ",\"Class\":\" " + cls
           + " \",\"FirstName\":\"Jo\",\"LastName\":\"Park\",\"Address\":\"1 Main\",\"City\":\"Town\",\"State\":\"KS\","
             "\"Zip\":\"66000\",\"Phone1\":\"555\",\"Phone2\":\"556\",\"Email\":\"jo@example.org\",\"Year\":2019,"
             "\"Make\":\"Mazda\",\"Model\":\"MX-5\",\"Color\":\"Red\",\"Sponsor\":\"Acme\",\"Extra\":[1,2]}}";
}

TEST(InboxFileParse, ReadsCsvRecordsWhole)
{
    struct Case {
        const char *content;
        bool ok;
        bool empty;
        const char *cls, *number, *last, *member;
    } cases[] = {
        {"STS,12,Ann,Lee,12345", true, false, "STS", "12", "Lee", "12345"},
        {" STS ,12,Ann,Lee,12345\r\n", true, false, "STS", "12", "Lee", "12345"},
        {"STS,012,Ann,\"Lee, Jr.\",", true, false, "STS", "012", "Lee, Jr.", ""},
        {"", false, true, "", "", "", ""},
        {"STS,12,Ann,Lee", false, false, "", "", "", ""},
        {"STS,12,Ann,Lee,1,2", false, false, "", "", "", ""},
        {"STS,12,Ann,Lee,1\r\nSTS,13,Bob,Ray,2", false, false, "", "", "", ""},
        {"STS,12a,Ann,Lee,1", false, false, "", "", "", ""},
        {"STS,,Ann,Lee,1", false, false, "", "", "", ""},
        {",12,Ann,Lee,1", false, false, "", "", "", ""},
        {"STS,12,An\"n,Lee,1", false, false, "", "", "", ""},
        {"STS,12,\"Ann,Lee,1", false, false, "", "", "", ""},
    };
    for (const Case &c : cases) {
        const EntrantFileParse p = ParseCsvEntrant(QByteArray(c.content));
        EXPECT_EQ(p.ok, c.ok) << c.content << " " << p.error.toStdString();
        EXPECT_EQ(p.empty, c.empty) << c.content;
        if (p.ok) {
            EXPECT_EQ(p.entrant.classDes, QString::fromUtf8(c.cls));
            EXPECT_EQ(p.entrant.number, QString::fromUtf8(c.number));
            EXPECT_EQ(p.entrant.lastName, QString::fromUtf8(c.last));
            EXPECT_EQ(p.entrant.memberId, QString::fromUtf8(c.member));
        }
    }
}

TEST(InboxFileParse, ReadsJsonEntrantsWithEveryMember)
{
    EntrantFileParse p = ParseJsonEntrant(fullJson());
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_EQ(p.entrant.classDes, QStringLiteral("S1"));
    EXPECT_EQ(p.entrant.numberValue, 12);
    EXPECT_EQ(p.entrant.carYear, QStringLiteral("2019"));
    EXPECT_EQ(p.entrant.sponsor, QStringLiteral("Acme"));

    struct Case {
        QByteArray content;
        bool ok;
    } cases[] = {
        {fullJson("\"14\""), true},
        {fullJson("12.5"), false},
        {fullJson("\"12b\""), false},
        {fullJson("null"), false},
        {fullJson().replace("\"Sponsor\"", "\"sponsor\""), false},
        {fullJson().replace("\"Acme\"", "null"), false},
        {fullJson().replace("\"Acme\"", "true"), false},
        {fullJson().left(40), false},
        {"[1,2,3]", false},
        {"{\"Entrant\":3}", false},
        {"not json", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseJsonEntrant(c.content).ok, c.ok) << c.content.constData();
    EXPECT_TRUE(ParseJsonEntrant("  \r\n").empty);
}

TEST(InboxFileParse, CutsValuesButLeavesBlanks)
{
    EXPECT_EQ(TruncToDefinedSize(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(TruncToDefinedSize(QStringLiteral("ab"), 3), QStringLiteral("ab"));
    EXPECT_EQ(TruncToDefinedSize(QStringLiteral("      "), 3), QStringLiteral("      "));
    EXPECT_EQ(TruncToDefinedSize(QString(), 3), QString());
}

class InboxDb : public vm::test::EventTest {
protected:
    void addDriver(const QString &cls, const QString &number, const QString &member = QString())
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No,"
                                                    " DR_Name, DR_LName) VALUES (?, ?, ?, ?, 'Old', 'Entrant')"),
                               {cls, number, number.toInt(), member})
                        .ok());
    }
    void setScoreMethod(int m)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Score_Method = ?"), {m}).ok());
    }
    EntrantSettings settings() { return ReadEntrantSettings(db(), false, QString()); }
    bool classOfEvent(const QString &cls)
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT Class_Designation FROM Classes WHERE Class_Designation = ?"),
                                       {cls});
        return cls.compare(QStringLiteral("UD"), Qt::CaseInsensitive) == 0 || (r.ok() && r.size() > 0);
    }
    QStringList rows()
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No"
                                                            " FROM Driver ORDER BY DR_ID"));
        for (const QSqlRecord &row : r.rows)
            out << QStringList{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                               row.value(3).toString(), row.value(4).toString()}
                       .join(u'|');
        return out;
    }
};

TEST_P(InboxDb, AddsEntrantsAndResolvesTakenNumbers)
{
    addDriver(QStringLiteral("S1"), QStringLiteral("12"));
    addDriver(QStringLiteral("S2"), QStringLiteral("14"));
    EntrantFileImporter per(db(), settings());
    const QString path = QStringLiteral("/inbox/a.csv");

    // Free in its class: registered as asked.
    ImportResult r = per.ImportContent("S2,12,Ann,Lee,12345", EntrantFileKind::Csv, path);
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(r.statusLine, QStringLiteral("Ann Lee, Registered as #12"));
    // Taken in its class: a free random number instead.
    r = per.ImportContent("S1,12,Bob,Ray,777", EntrantFileKind::Csv, path);
    ASSERT_EQ(r.outcome, ImportOutcome::Added);
    const int assigned = r.stored.number.toInt();
    EXPECT_GE(assigned, 1);
    EXPECT_LE(assigned, 999);
    EXPECT_NE(assigned, 12);
    EXPECT_EQ(r.statusLine, QStringLiteral("Bob Ray, Req #12, Assigned #") + r.stored.number);

    // Unique numbers in the event: 14 is held by S2, so an S1 entrant asking
    // for 14 gets another; random member numbers for an empty one.
    setScoreMethod(3);
    EntrantFileImporter unique(db(), settings());
    r = unique.ImportContent("S1,014,Cy,Doe,", EntrantFileKind::Csv, path);
    ASSERT_EQ(r.outcome, ImportOutcome::Added);
    EXPECT_NE(r.stored.number, QStringLiteral("14"));
    EXPECT_TRUE(r.statusLine.startsWith(QStringLiteral("Cy Doe, Req #014, Assigned #"))) << r.statusLine.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^F[1-9][0-9]{5}$")).match(r.stored.memberId).hasMatch())
        << r.stored.memberId.toStdString();

    // JSON: an unknown class becomes UD, long values are cut, J members. The
    // number asked is one the random numbers above did not take (they fall
    // anywhere in 1 to 999, so a fixed 31 was taken now and then).
    const QString cyNumber = r.stored.number;
    int asked = 31;
    while (QString::number(asked) == QString::number(assigned) || QString::number(asked) == cyNumber)
        ++asked;
    const QString askedText = QString::number(asked);
    const QByteArray askedJson = "\"" + askedText.toLatin1() + "\"";
    QByteArray json = fullJson(askedJson.constData(), "ZZTOP", "0");
    json.replace("\"Park\"", "\"" + QByteArray(40, 'p') + "\"");
    r = unique.ImportContent(json, EntrantFileKind::Json, QStringLiteral("/inbox/b.json"));
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(r.stored.classDes, QStringLiteral("UD"));
    EXPECT_EQ(r.stored.number, askedText);
    EXPECT_EQ(r.stored.lastName, QString(30, u'p'));
    EXPECT_TRUE(r.stored.memberId.startsWith(u'J'));
    EXPECT_EQ(r.statusLine, QStringLiteral("Jo ") + QString(40, u'p') + QStringLiteral(", Registered as #") + askedText);

    // Malformed: reported with the path, nothing stored.
    const int before = rows().size();
    r = unique.ImportContent(fullJson().replace("\"Sponsor\"", "\"sponsor\""), EntrantFileKind::Json,
                             QStringLiteral("/inbox/c.json"));
    EXPECT_EQ(r.outcome, ImportOutcome::Malformed);
    EXPECT_EQ(r.statusLine, QStringLiteral("Error reading entrant/inbox/c.json"));
    EXPECT_EQ(rows().size(), before);
}

// A free number written with a leading zero is stored as the whole number;
// the CSV line compares the numbers' values, the JSON line the "Number"
// text with the stored number.
TEST_P(InboxDb, TheStatusLineOfANumberWithALeadingZero)
{
    EntrantFileImporter im(db(), settings());
    ImportResult r = im.ImportContent("S1,012,Ann,Lee,1", EntrantFileKind::Csv, QStringLiteral("/inbox/a.csv"));
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(r.stored.number, QStringLiteral("12"));
    EXPECT_EQ(r.statusLine, QStringLiteral("Ann Lee, Registered as #12"));

    r = im.ImportContent(fullJson("\"013\""), EntrantFileKind::Json, QStringLiteral("/inbox/b.json"));
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(r.stored.number, QStringLiteral("13"));
    EXPECT_EQ(r.statusLine, QStringLiteral("Jo Park, Req #013, Assigned #13"));
    r = im.ImportContent(fullJson("14"), EntrantFileKind::Json, QStringLiteral("/inbox/c.json"));
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(r.statusLine, QStringLiteral("Jo Park, Registered as #14"));
}

// A CSV entrant of a class the event lacks (the inbox is public: a class
// such as S1,=1+1,x would otherwise become a class of the event and reach
// every export) is refused and reported with its path; nothing is stored.
TEST_P(InboxDb, ACsvEntrantOfAClassTheEventLacksIsRefused)
{
    EntrantFileImporter im(db(), settings());
    const int before = rows().size();
    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"unknown class", "S9,5,Eve,Nix,1"},
        {"formula in a quoted class", "\"S1,=1+1,x\",5,Eve,Nix,1"},
        {"formula as the class", "=1+1,5,Eve,Nix,1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = im.ImportContent(c.content, EntrantFileKind::Csv, QStringLiteral("/inbox/x.csv"));
        EXPECT_EQ(r.outcome, ImportOutcome::Failed);
        EXPECT_EQ(r.statusLine, QStringLiteral("Error reading entrant/inbox/x.csv: the class is not one of this event"));
        EXPECT_EQ(rows().size(), before);
    }
    // A class of the event, in any letter case, and the unclassed entrants.
    for (const QByteArray &ok : {QByteArray("s1,5,Eve,Nix,1"), QByteArray("UD,6,Al,Fox,2")}) {
        const ImportResult r = im.ImportContent(ok, EntrantFileKind::Csv, QStringLiteral("/inbox/y.csv"));
        EXPECT_EQ(r.outcome, ImportOutcome::Added) << ok.toStdString() << " " << r.detail.toStdString();
    }
}

// Two PCs: the other stores the requested number between the look-up and
// the save. The inbox's entrant still arrives, under another number, and no
// two entrants of the class share one.
TEST_P(InboxDb, ANumberTakenMeanwhileIsReplaced)
{
    DbConnection other = event().open();
    ASSERT_TRUE(other.isOpen());
    EntrantFileImporter im(db(), settings());
    int saves = 0;
    im.beforeSave = [&](const QString &number) {
        if (saves++ == 0) {
            ASSERT_TRUE(ExecuteSql(other, QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name,"
                                                         " DR_LName) VALUES ('S1', ?, ?, 'Other', 'PC')"),
                                   {number, number.toInt()})
                            .ok());
        }
    };
    const ImportResult r = im.ImportContent("S1,12,Ann,Lee,1", EntrantFileKind::Csv, QStringLiteral("a.csv"));
    ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
    EXPECT_EQ(saves, 2);
    EXPECT_NE(r.stored.number, QStringLiteral("12"));
    EXPECT_TRUE(r.statusLine.startsWith(QStringLiteral("Ann Lee, Req #12, Assigned #"))) << r.statusLine.toStdString();
    const SqlResult dup = ExecuteSql(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = 'S1'"
                                                          " GROUP BY DR_Number HAVING COUNT(*) > 1"));
    ASSERT_TRUE(dup.ok());
    EXPECT_EQ(dup.size(), 0u);
    EXPECT_EQ(rows().size(), 2);
}

// Noise files around valid ones: only the valid files' entrants arrive.
TEST_P(InboxDb, NoiseFilesAddNothing)
{
    EntrantFileImporter im(db(), settings());
    QRandomGenerator rng(77);
    const QByteArray valid = "S1,21,Val,Id,999";
    int added = 0;
    for (int i = 0; i < 120; ++i) {
        QByteArray noise = valid;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const char pool[] = ",\"\r\nxZ9 ;{}";
            noise.insert(int(rng.bounded(noise.size() + 1)), pool[rng.bounded(int(sizeof pool) - 1)]);
        }
        const EntrantFileParse p = ParseCsvEntrant(noise);
        const ImportResult r = im.ImportContent(noise, EntrantFileKind::Csv, QStringLiteral("n.csv"));
        if (!p.ok || !classOfEvent(p.entrant.classDes)) {
            EXPECT_NE(r.outcome, ImportOutcome::Added) << noise.constData();
            continue;
        }
        // A mutation that still parses, of a class of the event, adds
        // exactly the entrant it reads.
        ASSERT_EQ(r.outcome, ImportOutcome::Added) << noise.constData();
        EXPECT_EQ(r.stored.classDes, p.entrant.classDes);
        EXPECT_EQ(r.stored.lastName, p.entrant.lastName);
        ++added;
    }
    EXPECT_EQ(rows().size(), added);
    // JSON noise: anything but a parse adds nothing.
    const int before = rows().size();
    for (int i = 0; i < 60; ++i) {
        QByteArray noise = fullJson("\"40\"");
        noise.remove(int(rng.bounded(noise.size())), 1 + int(rng.bounded(3)));
        const EntrantFileParse p = ParseJsonEntrant(noise);
        const ImportResult r = im.ImportContent(noise, EntrantFileKind::Json, QStringLiteral("n.json"));
        EXPECT_EQ(r.outcome == ImportOutcome::Added, p.ok) << noise.constData();
        if (p.ok)
            ++added;
    }
    EXPECT_EQ(rows().size(), added);
    EXPECT_GE(rows().size(), before);
}

// CSV values are cut to their columns as JSON values are: nothing longer
// than its column reaches the Driver row, whatever the engine.
TEST_P(InboxDb, CsvValuesAreCutToTheirColumns)
{
    // A class of the event with a designation as long as its column.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                                                " Class_Category, Class_CategoryName, Class_Scoring, Class_Index)"
                                                " VALUES (40, 'LONGCLASSN', 'Long', 0, 'Street', 0, 1.0)"))
                    .ok());
    EntrantFileImporter importer(db(), settings());
    struct Case {
        QByteArray csv;
        QString cls, name, lastName, member;
    } cases[] = {
        {"S1," "21," + QByteArray(60, 'a') + "," + QByteArray(40, 'b') + "," + QByteArray(20, '7'), "S1",
         QString(50, u'a'), QString(30, u'b'), QString(15, u'7')},
        {"LONGCLASSNAME1,22,Ann,Lee,1", "LONGCLASSN", "Ann", "Lee", "1"},
        {"S1,23,\"" + QByteArray(70, 'q') + "\",Lee,2", "S1", QString(50, u'q'), "Lee", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.csv.left(40).toStdString());
        const ImportResult r = importer.ImportContent(c.csv, EntrantFileKind::Csv, QStringLiteral("/inbox/a.csv"));
        ASSERT_EQ(r.outcome, ImportOutcome::Added) << r.detail.toStdString();
        EXPECT_EQ(r.stored.classDes, c.cls);
        EXPECT_EQ(r.stored.name, c.name);
        EXPECT_EQ(r.stored.lastName, c.lastName);
        EXPECT_EQ(r.stored.memberId, c.member);
    }
    // What the rows hold, read back from the engine.
    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], QStringLiteral("S1|21|") + QString(50, u'a') + u'|' + QString(30, u'b') + u'|' + QString(15, u'7'));
    EXPECT_EQ(stored[1], QStringLiteral("LONGCLASSN|22|Ann|Lee|1"));
}

VM_INSTANTIATE_ENGINES(InboxDb);

// Whole passes against the local FTP server.
class InboxPassTest : public InboxDb {
protected:
    static void SetUpTestSuite() { server_ = new vm::test::LocalFtpServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        InboxDb::SetUp();
        ASSERT_TRUE(server_->ready()) << "the local FTP server (python3-pyftpdlib) did not start: "
                                      << server_->output().toStdString();
        inboxDir_ = QDir(server_->root()).filePath(QStringLiteral("incoming"));
        QDir(inboxDir_).removeRecursively();
        QDir().mkpath(inboxDir_);
        ftp_.setTimeouts(5, 10);
        settings_.ftp.site = server_->site();
        settings_.ftp.user = QString::fromLatin1(vm::test::LocalFtpServer::kUser);
        settings_.ftp.password = QString::fromLatin1(vm::test::LocalFtpServer::kPassword);
        settings_.entryDir = QStringLiteral("incoming/");
        settings_.localFolder = dataPath(QStringLiteral("Entrant"));
        hooks_.status = [this](const QString &s) { status_ << s; };
        hooks_.entrantAdded = [this](const db::DriverRecord &r) { added_ << r.classDes + u'#' + r.number; };
    }
    void put(const QString &name, const QByteArray &content)
    {
        QFile f(QDir(inboxDir_).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList onServer()
    {
        QStringList l = QDir(inboxDir_).entryList(QDir::Files);
        l.sort();
        return l;
    }
    // One whole pass: started, and waited for (its hooks run meanwhile).
    static InboxPassResult pass(EntrantInbox &inbox, const InboxSettings &settings, InboxHooks hooks)
    {
        std::optional<InboxPassResult> got;
        QEventLoop loop;
        hooks.finished = [&](const InboxPassResult &r) {
            got = r;
            loop.quit();
        };
        const InboxPass started = inbox.DownloadFTPEntrants(settings, hooks);
        if (started != InboxPass::Started) {
            InboxPassResult r;
            r.outcome = started;
            return r;
        }
        if (!got) {
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!got)
            ADD_FAILURE() << "the inbox pass did not end within 60 s";
        return got.value_or(InboxPassResult{});
    }
    static vm::test::LocalFtpServer *server_;
    QString inboxDir_;
    FtpWorker ftp_;
    InboxSettings settings_;
    InboxHooks hooks_;
    QStringList status_, added_;
};
vm::test::LocalFtpServer *InboxPassTest::server_ = nullptr;

TEST_P(InboxPassTest, ImportsCsvThenJsonAndKeepsTheMalformedOnTheServer)
{
    addDriver(QStringLiteral("S1"), QStringLiteral("12"));
    put(QStringLiteral("a.csv"), "S1,12,Ann,Lee,12345");
    put(QStringLiteral("b.csv"), "S2,7,Bob,Ray,222\r\n");
    put(QStringLiteral("c.json"), fullJson("7", "S2", "333"));
    put(QStringLiteral("d.json"), fullJson().replace("\"Sponsor\"", "\"sponsor\""));
    put(QStringLiteral("e.csv"), "S1,1,Two,Lines,1\r\nS1,2,Two,Lines,2\r\n");
    put(QStringLiteral("notes.txt"), "not an entrant");
    // A name that is a pattern: never fetched, never used to delete.
    put(QStringLiteral("b*.csv"), "S2,9,Wild,Card,1");

    EntrantInbox inbox(db(), ftp_, settings());
    InboxPassResult r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.outcome, InboxPass::Done);
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(r.reported, 3);
    EXPECT_TRUE(status_.contains(QStringLiteral("Cannot use the inbox file name (b*.csv).")));
    EXPECT_FALSE(QFileInfo::exists(QDir(settings_.localFolder).filePath(QStringLiteral("b*.csv"))));
    // CSV files first (in the server's order), then JSON. The clashes got
    // other numbers.
    ASSERT_EQ(added_.size(), 3);
    const QStringList csv = {added_[0], added_[1]};
    EXPECT_TRUE(csv.contains(QStringLiteral("S2#7"))) << added_.join(u' ').toStdString();
    const QString a = csv.contains(QStringLiteral("S2#7")) ? csv[csv.indexOf(QStringLiteral("S2#7")) ^ 1] : QString();
    EXPECT_TRUE(a.startsWith(QStringLiteral("S1#")));
    EXPECT_NE(a, QStringLiteral("S1#12"));
    EXPECT_TRUE(added_[2].startsWith(QStringLiteral("S2#")));
    EXPECT_NE(added_[2], QStringLiteral("S2#7"));
    EXPECT_EQ(status_.first(), QStringLiteral("Checking for Entrants..."));
    EXPECT_TRUE(status_.contains(QStringLiteral("Bob Ray, Registered as #7")));
    const QString local = QDir(settings_.localFolder).filePath(QStringLiteral("d.json"));
    EXPECT_TRUE(status_.contains(QStringLiteral("Error reading entrant") + local)) << status_.join(u'\n').toStdString();
    // Stored entrants' files are gone from the server; the malformed ones stay.
    EXPECT_EQ(onServer(), QStringList({"b*.csv", "d.json", "e.csv", "notes.txt"}));
    EXPECT_TRUE(QFileInfo::exists(local));
    for (const QString &s : std::as_const(status_))
        EXPECT_FALSE(s.contains(settings_.ftp.password));

    // A second pass adds nothing and does not report the same files again.
    status_.clear();
    r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.reported, 0);
    EXPECT_EQ(status_, QStringList({"Checking for Entrants..."}));
    EXPECT_EQ(rows().size(), 4);
    // A mended file is imported and removed.
    put(QStringLiteral("d.json"), fullJson("8", "S2", "444"));
    r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(onServer(), QStringList({"b*.csv", "e.csv", "notes.txt"}));
}

// FTPEntryDir empty: the inbox is the log-in folder and each file is
// taken at "/" + its name. A file that cannot be fetched (here a folder
// under a file's name) stays on the server at every pass: a CSV one
// without a status line, a JSON one with "Cannot Get Entrant Data on FTP
// Site (<name>).".
TEST_P(InboxPassTest, AnEmptyFolderIsTheLogInFolderAndUnfetchedFilesStay)
{
    const QDir root(server_->root());
    auto cleanUp = [&] {
        QFile::remove(root.filePath(QStringLiteral("r.csv")));
        root.rmdir(QStringLiteral("x.csv"));
        root.rmdir(QStringLiteral("y.json"));
    };
    cleanUp();
    const auto done = qScopeGuard(cleanUp);
    {
        QFile f(root.filePath(QStringLiteral("r.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("S2,7,Bob,Ray,222\r\n");
    }
    ASSERT_TRUE(root.mkdir(QStringLiteral("x.csv")));
    ASSERT_TRUE(root.mkdir(QStringLiteral("y.json")));
    settings_.entryDir = QString();
    EntrantInbox inbox(db(), ftp_, settings());
    InboxPassResult r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.outcome, InboxPass::Done);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(added_, QStringList({"S2#7"}));
    EXPECT_EQ(status_, QStringList({"Checking for Entrants...", "Bob Ray, Registered as #7",
                                    "Cannot Get Entrant Data on FTP Site (y.json)."}));
    EXPECT_FALSE(root.exists(QStringLiteral("r.csv")));
    EXPECT_TRUE(root.exists(QStringLiteral("x.csv")));
    EXPECT_TRUE(root.exists(QStringLiteral("y.json")));
    status_.clear();
    r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(status_, QStringList({"Checking for Entrants...", "Cannot Get Entrant Data on FTP Site (y.json)."}));
}

TEST_P(InboxPassTest, KeepsTheFileWhenTheEntrantCannotBeStored)
{
    put(QStringLiteral("a.csv"), "S1,12,Ann,Lee,12345");
    // A read-only connection: every save fails.
    DbConnection readOnly = event().open(true);
    ASSERT_TRUE(readOnly.isOpen());
    EntrantInbox inbox(readOnly, ftp_, settings());
    const InboxPassResult r = pass(inbox, settings_, hooks_);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.reported, 1);
    EXPECT_EQ(onServer(), QStringList({"a.csv"}));
    EXPECT_TRUE(rows().isEmpty());
    // Writable again: the next pass stores it once and removes it.
    EntrantInbox writable(db(), ftp_, settings());
    EXPECT_EQ(pass(writable, settings_, hooks_).added, 1);
    EXPECT_EQ(pass(writable, settings_, hooks_).added, 0);
    EXPECT_TRUE(onServer().isEmpty());
    EXPECT_EQ(rows().size(), 1);
}

TEST_P(InboxPassTest, IsNeverReEnteredAndNamesTheFailedLogin)
{
    put(QStringLiteral("a.csv"), "S1,12,Ann,Lee,12345");
    EntrantInbox inbox(db(), ftp_, settings());
    std::optional<InboxPass> inner;
    InboxHooks hooks = hooks_;
    hooks.status = [&](const QString &s) {
        status_ << s;
        if (!inner)
            inner = inbox.DownloadFTPEntrants(settings_, hooks_); // a tick during the pass
    };
    EXPECT_EQ(pass(inbox, settings_, hooks).outcome, InboxPass::Done);
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, InboxPass::Busy);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_FALSE(inbox.running());

    status_.clear();
    InboxSettings wrong = settings_;
    wrong.ftp.password = QStringLiteral("wrong-secret");
    EXPECT_EQ(pass(inbox, wrong, hooks_).outcome, InboxPass::NoConnection);
    EXPECT_EQ(status_, QStringList({"Checking for Entrants...", "Cannot connect to FTP Site",
                                    " Site: " + wrong.ftp.site + ",User:user,Dir:incoming"}));
}

// Another account on the PC leaves something at the name a download is to
// take in the Entrant folder: the download is refused and reported, the
// plant and the file a link points to stay as they were, nothing is stored,
// and the file waits on the server.
TEST_P(InboxPassTest, PlantsAtTheLocalNameAreRefusedReportedAndKeptOnTheServer)
{
    using namespace vm::test;
    put(QStringLiteral("reg1.csv"), "S1,12,Ann,Lee,12345");
    const QList<Plant> plants = {Plant::LinkToVictim, Plant::ForeignFile, Plant::Pipe, Plant::Folder};
    int round = 0;
    for (const Plant p : plants) {
        SCOPED_TRACE(plantName(p));
        settings_.localFolder = dataPath(QStringLiteral("Entrant") + QString::number(++round));
        QDir().mkpath(settings_.localFolder);
        const QString local = QDir(settings_.localFolder).filePath(QStringLiteral("reg1.csv"));
        const QString victim = makeVictim(dataPath(QStringLiteral("victims") + QString::number(round)));
        if (!plant(p, local, victim))
            continue; // a foreign file needs root
        const FileState victimBefore = stateOf(victim);
        const FileState plantBefore = stateOf(local);
        status_.clear();
        EntrantInbox inbox(db(), ftp_, settings());
        InboxPassResult r;
        r = pass(inbox, settings_, hooks_);
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(r.reported, 1);
        EXPECT_EQ(stateOf(victim), victimBefore);
        EXPECT_EQ(stateOf(local), plantBefore);
        EXPECT_EQ(onServer(), QStringList({"reg1.csv"}));
        EXPECT_TRUE(rows().isEmpty());
        ASSERT_EQ(status_.size(), 2) << status_.join(u'\n').toStdString();
        EXPECT_TRUE(status_[1].contains(local)) << status_[1].toStdString();
        // Reported once: the next pass says nothing new.
        status_.clear();
        EXPECT_EQ(pass(inbox, settings_, hooks_).reported, 0);
    }
}

// A hostile registration channel leaves a huge file: it is neither fetched
// whole nor read, it is reported once and kept on the server; a small file
// beside it arrives. Under umask 000 the Entrant folder is the operator's
// own (0700) and a fetched file owner-only.
TEST_P(InboxPassTest, AFileOverTheCapIsRefusedAndReportedAndTheFolderIsPrivate)
{
    put(QStringLiteral("big.csv"), "S1,12,Ann" + QByteArray(2 * 1024 * 1024, 'x') + ",Lee,1"); // a 2 MB name
    put(QStringLiteral("small.csv"), "S1,14,Bob,Ray,2");
    settings_.localFolder = dataPath(QStringLiteral("data/Entrant"));
    const mode_t saved = ::umask(0);
    EntrantInbox inbox(db(), ftp_, settings());
    const InboxPassResult r = pass(inbox, settings_, hooks_);
    ::umask(saved);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.reported, 1);
    EXPECT_EQ(onServer(), QStringList({"big.csv"}));
    EXPECT_EQ(rows().size(), 1);
    const QString big = QDir(settings_.localFolder).filePath(QStringLiteral("big.csv"));
    EXPECT_FALSE(QFileInfo::exists(big));
    EXPECT_TRUE(status_.contains(QStringLiteral("The download for ") + big + QStringLiteral(" is too large; it is not kept")))
        << status_.join(u'\n').toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(settings_.localFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(QDir(settings_.localFolder).filePath(QStringLiteral("small.csv"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    status_.clear();
    EXPECT_EQ(pass(inbox, settings_, hooks_).reported, 0);
    // A local file over the cap is not read either.
    const QString local = dataPath(QStringLiteral("huge.csv"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(64 * 1024 * 1024));
    }
    EntrantFileImporter importer(db(), settings());
    const ImportResult read = importer.ImportFile(local, EntrantFileKind::Csv);
    EXPECT_EQ(read.outcome, ImportOutcome::Malformed);
    EXPECT_TRUE(read.statusLine.contains(local)) << read.statusLine.toStdString();
    EXPECT_EQ(rows().size(), 1);
}

TEST(InboxTimer, CountsMinutesAtTheMinuteInterval)
{
    struct Case {
        int interval, minutes;
        QVector<bool> due;
    } cases[] = {
        {30000, 3, {true, true, true}},
        {60000, 3, {false, false, true, false, false, true}},
        {60000, 1, {true, true}},
        {60000, 0, {true, true}},
    };
    for (const Case &c : cases) {
        DbConnection none;
        FtpWorker ftp;
        EntrantInbox inbox(none, ftp, EntrantSettings{});
        for (int i = 0; i < c.due.size(); ++i)
            EXPECT_EQ(inbox.TickDue(c.interval, c.minutes), c.due[i]) << c.interval << "/" << c.minutes << " tick " << i;
    }
}

// The window never waits on the inbox's site: a site that takes the
// connection and never says a word leaves the starting thread free, the pass
// shows as running meanwhile, and nothing is stored.
TEST_P(InboxPassTest, TheWindowNeverWaitsOnTheSite)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    InboxSettings quiet = settings_;
    quiet.ftp.site = QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort());
    EntrantInbox inbox(db(), ftp_, settings());
    QList<bool> busy;
    InboxHooks hooks = hooks_;
    hooks.busy = [&](bool running) { busy << running; };
    vm::test::ThreadClock clock;
    QElapsedTimer asked;
    asked.start();
    EXPECT_EQ(inbox.DownloadFTPEntrants(quiet, hooks), InboxPass::Started);
    EXPECT_LT(asked.elapsed(), 500) << "the window waited on the site";
    EXPECT_EQ(inbox.DownloadFTPEntrants(quiet, hooks), InboxPass::Busy);
    vm::test::ThreadClock::runFor(1000);
    EXPECT_GE(clock.ticks(), 20) << "the window thread was held";
    EXPECT_EQ(busy, QList<bool>({true}));
    EXPECT_TRUE(inbox.running());
    EXPECT_TRUE(rows().isEmpty());
}

VM_INSTANTIATE_ENGINES(InboxPassTest);

} // namespace
