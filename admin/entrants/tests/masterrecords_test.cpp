// Master database search, registration, entry, removal and carry-over on
// a small master fixture, with the event on both engines.
#include "db/classtable.h"
#include "entrants/entrants.h"
#include "entrants/masterrecords.h"
#include "mastertestutil.h"

#include <QRandomGenerator>

#include <set>

using namespace vm;
using vm::test::addEntrant;
using vm::test::printTable;
using vm::test::rows;

namespace {

class Master : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        QString error;
        master_ = test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        db::MasterStore store(master_);
        auto driver = [&](const char *last, const char *first, const QVariant &member) {
            db::MasterDriverRecord d;
            d.lastName = last ? QString(last) : QString();
            d.name = first;
            d.memberId = member.isNull() ? QString() : member.toString();
            d.kasMember = -1;
            EXPECT_TRUE(store.insertDriver(d));
            return d.key;
        };
        auto car = [&](qint64 owner, const char *cls, const char *number, const char *year, const char *make,
                       const char *model, const char *colour) {
            db::MasterCarRecord c;
            c.driverKey = owner;
            c.classDes = cls;
            c.number = number;
            c.numberInt = QString(number).toDouble();
            c.carYear = year;
            c.carMake = make;
            c.carModel = model;
            c.carColor = colour;
            c.makers[0] = 0;
            c.makers[1] = 2;
            EXPECT_TRUE(store.insertCar(c));
            return c.key;
        };
        xyz_ = driver("Xyz", "Q", "12345");
        xyzCar_ = car(xyz_, "ES", "7", "1999", "Rera", "Roadster", "Red");
        doe_ = driver("Doe", "Jan", "777");
        doeS1_ = car(doe_, "S1", "12", "2001", "Mazda", "Miata", "Blue");
        doeS2_ = car(doe_, "S2", "12", "2005", "Honda", "S2000", "White");
        dover_ = driver("Dover", "Ben", QVariant());
        doverCar_ = car(dover_, "S1", "5", "1990", "Ford", "Escort", "Green");
        ClassTable::program().reset();
        LoadClassTable(db(), ClassTable::program());
    }
    void TearDown() override
    {
        master_.close();
        test::EventTest::TearDown();
    }
    QStringList masterRows()
    {
        return rows(master_, "SELECT d.Dr_ZOVA_No, d.Dr_LName, c.DR_ClassDes, c.DR_Number, c.DR_Car_Color, c.Event_Type"
                             " FROM \"Master Driver\" d INNER JOIN \"Master Car\" c ON d.\"Key\" = c.MCR_MDR_KEY"
                             " ORDER BY d.\"Key\", c.MCR_Key");
    }
    DbConnection master_;
    qint64 xyz_ = 0, xyzCar_ = 0, doe_ = 0, doeS1_ = 0, doeS2_ = 0, dover_ = 0, doverCar_ = 0;
};

TEST_P(Master, SearchLinesAndKeys)
{
    struct Case {
        bool byLastName;
        const char *text;
        int lines;
        const char *closing;
    } cases[] = {
        {true, "Do", 4, "* * * 3 matching records * * *"},
        {true, "do", 4, "* * * 3 matching records * * *"},
        {false, "77", 3, "* * * 2 matching records * * *"},
        {true, "%", 1, "* * * 0 matching records * * *"},
        {true, "Q' OR '1'='1", 1, "* * * 0 matching records * * *"},
        {true, "   ", 0, nullptr},
    };
    for (const Case &c : cases) {
        const QVector<MasterResultLine> lines = SearchMasterDatabase(master_, c.byLastName, c.text);
        ASSERT_EQ(lines.size(), c.lines) << c.text;
        if (c.closing) {
            EXPECT_EQ(lines.back().text, c.closing) << c.text;
        }
    }
    const QVector<MasterResultLine> x = SearchMasterDatabase(master_, true, "Xyz");
    ASSERT_EQ(x.size(), 2);
    const QString keys = QString::number(xyz_) + "," + QString::number(xyzCar_);
    EXPECT_EQ(x[0].text, "Xyz, Q\t(12345)\t" + QString(10, ' ') + "\tES #7 Rera Roadster Red \t\t" + keys);
    EXPECT_EQ(x[0].itemValue, keys.size());
    qint64 d = 0, c = 0;
    ParseMasterResultKeys(x[0], &d, &c);
    EXPECT_EQ(d, xyz_);
    EXPECT_EQ(c, xyzCar_);
    ParseMasterResultKeys(x[1], &d, &c);
    EXPECT_EQ(d, 0);
    const QVector<MasterResultLine> dover = SearchMasterDatabase(master_, true, "Dover");
    EXPECT_TRUE(dover[0].text.startsWith("Dover, Ben\t" + QString(14, ' ') + "\tS1 #5 Ford Escort Green \t\t"));
    for (const MasterResultLine &l : SearchMasterDatabase(master_, true, "Do"))
        std::cout << "    " << QString(l.text).replace('\t', "<tab>").toStdString() << "\n";
}

// A result line: the names and the member number (its first nine
// characters) cut at 25 places or padded to them, a blank member number and
// a missing name or car part left out, the other parts trimmed.
TEST_P(Master, SearchLineCutsOrPadsTheNamesAndLeavesOutWhatIsMissing)
{
    db::MasterStore store(master_);
    db::MasterDriverRecord longName;
    longName.lastName = "Montgomery-Smithers ";
    longName.name = "  Alexandra ";
    longName.memberId = "123456789012";
    longName.kasMember = -1;
    ASSERT_TRUE(store.insertDriver(longName));
    db::MasterCarRecord longCar;
    longCar.driverKey = longName.key;
    longCar.classDes = " S1 ";
    longCar.number = " 12";
    longCar.carMake = "Mazda";
    longCar.carModel = "Miata ";
    longCar.carColor = "Blue";
    ASSERT_TRUE(store.insertCar(longCar));
    db::MasterDriverRecord bare;
    bare.lastName = "Zed";
    bare.memberId = "   ";
    bare.kasMember = -1;
    ASSERT_TRUE(store.insertDriver(bare));
    db::MasterCarRecord bareCar;
    bareCar.driverKey = bare.key;
    bareCar.classDes = "GS";
    bareCar.number = "3";
    bareCar.carColor = "Red";
    ASSERT_TRUE(store.insertCar(bareCar));

    struct Case {
        bool byLastName;
        const char *text;
        QString line;
    } cases[] = {
        // "Montgomery-Smithers, Alexandra\t(123456789)\t" cut at 25.
        {true, "montgomery", QString("Montgomery-Smithers, Alex\tS1 #12 Mazda Miata Blue \t\t%1,%2")
                                     .arg(longName.key)
                                     .arg(longCar.key)},
        {false, "1234567890", QString("Montgomery-Smithers, Alex\tS1 #12 Mazda Miata Blue \t\t%1,%2")
                                      .arg(longName.key)
                                      .arg(longCar.key)},
        // "Zed, \t" (6 places) padded with 19 blanks; no make, no model.
        {true, "Zed", "Zed, \t" + QString(19, ' ') + QString("\tGS #3 Red \t\t%1,%2").arg(bare.key).arg(bareCar.key)},
    };
    for (const Case &c : cases) {
        const QVector<MasterResultLine> lines = SearchMasterDatabase(master_, c.byLastName, c.text);
        ASSERT_EQ(lines.size(), 2) << c.text;
        EXPECT_EQ(lines[0].text, c.line) << c.text;
        EXPECT_EQ(lines[1].text, "* * * 1 matching records * * *") << c.text;
        qint64 d = 0, k = 0;
        ParseMasterResultKeys(lines[0], &d, &k);
        EXPECT_EQ(d, c.line.contains("Zed") ? bare.key : longName.key) << c.text;
        EXPECT_EQ(k, c.line.contains("Zed") ? bareCar.key : longCar.key) << c.text;
    }
}

// The search lists exactly the drivers whose last name (or member number)
// begins with the typed text, letter case ignored for ASCII letters, the
// wildcard characters of a pattern matching themselves: random names of
// letters of both cases, digits, the characters on either side of the
// capitals and small letters ("@", "[", "`", "{"), LIKE's "%", "_" and "!",
// blanks and, on SQLite, accented letters and a character beyond the
// 16-bit range, searched by random texts and by beginnings of the names.
TEST_P(Master, PrefixSearchListsExactlyTheNamesThatBeginWithTheText)
{
    QStringList pool = {"a", "b", "s", "A", "B", "S", "z", "Z", "0", "1", "9", "@", "[", "`", "{", "%", "_", "!", " "};
    if (engine() == DbEngine::Sqlite)
        pool << QString::fromUtf8("é") << QString::fromUtf8("É") << QString::fromUtf8("\xF0\x9F\x98\x80");
    const quint32 seed = 20261228;
    QRandomGenerator random(seed);
    auto text = [&](int shortest, int longest) {
        QString t;
        const int n = shortest + int(random.bounded(longest - shortest + 1));
        for (int i = 0; i < n; ++i)
            t += pool[int(random.bounded(qsizetype(pool.size())))];
        return t;
    };
    auto fold = [](const QString &t) {
        QString f = t;
        for (QChar &c : f) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        }
        return f;
    };
    db::MasterStore store(master_);
    struct Named {
        qint64 key;
        QString lastName, member;
        size_t cars;
    };
    // The fixture's drivers (Dover without a member number, Doe with two cars).
    std::vector<Named> named = {{xyz_, "Xyz", "12345", 1}, {doe_, "Doe", "777", 2}, {dover_, "Dover", QString(), 1}};
    for (int i = 0; i < 150; ++i) {
        db::MasterDriverRecord d;
        d.lastName = text(1, 5);
        d.name = QStringLiteral("F");
        d.memberId = text(1, 4);
        d.kasMember = -1;
        ASSERT_TRUE(store.insertDriver(d));
        db::MasterCarRecord c;
        c.driverKey = d.key;
        c.classDes = QStringLiteral("S1");
        c.number = QString::number(i + 1);
        ASSERT_TRUE(store.insertCar(c));
        named.push_back({d.key, d.lastName, d.memberId, 1});
    }
    std::vector<QString> prefixes;
    for (int i = 0; i < 60; ++i)
        prefixes.push_back(text(1, 3));
    for (int i = 0; i < 60; ++i) {
        const Named &n = named[3 + size_t(random.bounded(int(named.size()) - 3))];
        const QString &whole = i % 2 ? n.lastName : n.member;
        prefixes.push_back(whole.left(1 + int(random.bounded(qsizetype(whole.size())))));
    }
    for (bool byLastName : {true, false}) {
        for (const QString &prefix : prefixes) {
            std::set<qint64> expected;
            size_t pairs = 0;
            for (const Named &n : named) {
                const QString &whole = byLastName ? n.lastName : n.member;
                if (!whole.isNull() && fold(whole).startsWith(fold(prefix))) {
                    expected.insert(n.key);
                    pairs += n.cars;
                }
            }
            QVector<db::MasterPair> found;
            ASSERT_TRUE(store.search(byLastName, prefix, 1000, &found));
            std::set<qint64> keys;
            for (const db::MasterPair &p : found)
                keys.insert(p.driver.key);
            EXPECT_EQ(keys, expected) << "seed " << seed << (byLastName ? ", last name " : ", member ")
                                      << prefix.toStdString();
            EXPECT_EQ(size_t(found.size()), pairs) << prefix.toStdString();
        }
    }
}

TEST_P(Master, RegisterIntoTheEvent)
{
    addEntrant(db(), "S1", "12", "M1", "Taken");
    EntrantForm form;
    form.comments = "kept";
    EntrantContext ctx;
    messages_.answers = {Answer::Yes};
    ASSERT_TRUE(RegisterFromMaster(master_, db(), ClassTable::program(), doe_, doeS1_, &form, &ctx));
    EXPECT_EQ(messages_.messages, QStringList({"Car number 12 already in use this event. Would you like to register "
                                               "this driver and supply a new car number?"}));
    EXPECT_TRUE(ctx.masterRegistration);
    EXPECT_TRUE(masterRegistration().active);
    EXPECT_FALSE(ctx.editMode);
    EXPECT_EQ(ctx.selectedClass, "S1");
    EXPECT_EQ(form.number, "");
    EXPECT_EQ(form.lastName, "Doe");
    EXPECT_EQ(form.carModel, "Miata");
    EXPECT_EQ(form.comments, "kept");
    EXPECT_EQ(form.makers[0].code, 0);
    EXPECT_EQ(form.makers[1].code, 2);
    EXPECT_EQ(form.kasMember, 1);
    EXPECT_EQ(SetEntryCaption(ctx), "Enter new S1 Driver");
    // The window saves it as a new entrant, then the registration ends.
    form.number = "21";
    EntrantRecords records(db(), ReadEntrantSettings(db(), false, event().name()));
    const SaveResult r = records.SaveEntrant(form, ctx);
    EXPECT_EQ(r.outcome, SaveOutcome::Saved) << r.message.toStdString();
    FinishMasterRegistration(&ctx);
    EXPECT_FALSE(masterRegistration().active);
    EXPECT_EQ(rows(db(), "SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Car_Model, DR_Manuf_1 FROM Driver WHERE DR_Number = '21'"),
              QStringList({"S1 | 21 | 777 | Miata | 0"}));

    // A class the event lacks: No registers nothing; Yes takes the first class.
    messages_.messages.clear();
    messages_.answers = {Answer::No};
    EXPECT_FALSE(RegisterFromMaster(master_, db(), ClassTable::program(), xyz_, xyzCar_, &form, &ctx));
    EXPECT_FALSE(ctx.masterRegistration);
    EXPECT_EQ(messages_.messages, QStringList({"Invalid class for this event. Enter entrant in new class?"}));
    messages_.answers = {Answer::Yes};
    ASSERT_TRUE(RegisterFromMaster(master_, db(), ClassTable::program(), xyz_, xyzCar_, &form, &ctx));
    EXPECT_EQ(ctx.selectedClass, "S1");
    EXPECT_EQ(form.number, "7");
    FinishMasterRegistration(&ctx);
    messages_.messages.clear();
    EXPECT_FALSE(RegisterFromMaster(master_, db(), ClassTable::program(), 999, xyzCar_, &form, &ctx));
    EXPECT_EQ(messages_.messages, QStringList({"Cannot locate driver in master database"}));
    EXPECT_FALSE(RegisterFromMaster(master_, db(), ClassTable::program(), 0, xyzCar_, &form, &ctx));
    EXPECT_FALSE(masterRegistration().active);
}

TEST_P(Master, EditSaveAndRemove)
{
    MasterEntryForm f;
    ASSERT_TRUE(EditMasterRecord(master_, doe_, doeS2_, &f));
    EXPECT_EQ(f.classDes, "S2");
    EXPECT_EQ(f.carColor, "White");
    f.carColor = "Black";
    f.tireDiameter = "0";
    f.makers[0] = {0, 5, "Acme"}; // list position 0: its code is kept
    f.makers[1] = {-1, -1, ""};
    f.kasMember = 0;
    ASSERT_TRUE(SaveMasterEntry(master_, f));
    EXPECT_EQ(rows(master_, "SELECT DR_Car_Color, DR_Manuf_1, Dr_Manuf_2 FROM \"Master Car\" WHERE MCR_Key = ?", {doeS2_}),
              QStringList({"Black | 5 | -1"}));
    EXPECT_EQ(rows(master_, "SELECT Dr_Kas_Member FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_}), QStringList({"0"}));
    EXPECT_FALSE(EditMasterRecord(master_, 0, doeS2_, &f));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_FALSE(EditMasterRecord(master_, doe_, 4242, &f));
    EXPECT_EQ(messages_.messages, QStringList({"Cannot locate driver's car in master database"}));

    // One of two cars: the driver stays. The last car: the driver goes.
    EXPECT_TRUE(DeleteMasterRecord(master_, doe_, doeS2_));
    EXPECT_EQ(rows(master_, "SELECT COUNT(*) FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_}), QStringList({"1"}));
    EXPECT_TRUE(DeleteMasterRecord(master_, doe_, doeS1_));
    EXPECT_EQ(rows(master_, "SELECT COUNT(*) FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_}), QStringList({"0"}));
    messages_.messages.clear();
    EXPECT_FALSE(DeleteMasterRecord(master_, doe_, doeS1_));
    EXPECT_EQ(messages_.messages, QStringList({"Cannot locate driver's car in master database"}));
    EXPECT_FALSE(DeleteMasterRecord(master_, -1, 1));
}

// The carry-over finds drivers by member number and cars by class and
// description; entrants without a member number never touch a master driver.
TEST_P(Master, UpdateFromEvent)
{
    ExecuteSql(db(), "UPDATE Event SET Event_Type = 0");
    addEntrant(db(), "S1", "12", "777", "Jan", "Doe");
    ExecuteSql(db(), "UPDATE Driver SET DR_Car_Year = '2001', DR_Car_Make = 'Mazda', DR_Car_Model = 'Miata',"
                     " DR_Car_Color = 'Blue' WHERE DR_Number = '12'");
    addEntrant(db(), "S2", "30", "900", "New", "Person");
    addEntrant(db(), "S2", "31", "", "No", "Member");
    addEntrant(db(), "M1", "32", "", "Also", "Nobody");
    printTable("master before (member | last | class | number | colour | event type)", masterRows());

    QStringList progress;
    CarryOverResult r = UpdateMasterFromEvent(db(), master_, 0, [&](const QString &c) { progress << c; });
    printTable("master after the carry-over", masterRows());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.carried, 2);
    EXPECT_EQ(r.withoutMember, 2);
    EXPECT_EQ(r.driversAdded, 1);
    EXPECT_EQ(r.carsAdded, 1);
    EXPECT_EQ(progress, QStringList({"M1", "S1", "S2"}));
    const QStringList once = masterRows();
    EXPECT_TRUE(once.contains("777 | Doe | S1 | 12 | Blue | 0"));
    EXPECT_TRUE(once.contains("900 | Person | S2 | 30 | - | 0"));
    EXPECT_EQ(rows(master_, "SELECT COUNT(*) FROM \"Master Driver\" WHERE Dr_ZOVA_No IS NULL OR Dr_ZOVA_No = ''"),
              QStringList({"1"})); // Dover only, untouched

    // Again: nothing new. A new colour: a second car in the class.
    r = UpdateMasterFromEvent(db(), master_, 0);
    EXPECT_EQ(r.driversAdded + r.carsAdded, 0);
    EXPECT_EQ(masterRows(), once);
    ExecuteSql(db(), "UPDATE Driver SET DR_Car_Color = 'Red' WHERE DR_Number = '12'");
    r = UpdateMasterFromEvent(db(), master_, 0);
    EXPECT_EQ(r.carsAdded, 1);
    EXPECT_TRUE(MasterCarExists(master_, doe_, "S1", "2001 Mazda Miata Blue"));
    EXPECT_TRUE(MasterCarExists(master_, doe_, "S1", "2001 Mazda Miata Red"));
    EXPECT_FALSE(MasterCarExists(master_, doe_, "S1", "2001 mazda Miata Red"));

    ExecuteSql(db(), "DELETE FROM Driver");
    EXPECT_FALSE(UpdateMasterFromEvent(db(), master_, 0).ok);
}

VM_INSTANTIATE_ENGINES(Master);

} // namespace
