// The master driver editor and the registration from the master database,
// on a small master fixture (both engines), and a master file of 20,000
// drivers searched through the window's logic.
#include "masterentryeditor.h"
#include "masterregistration.h"
#include "makerkindpicker.h"
#include "mastertestutil.h"

#include "db/classtable.h"
#include "db/sqlexecutor.h"
#include "entrants/manufacturers.h"

using namespace vm;
using namespace vm::entrymaster;
using vm::test::rows;

namespace {

class MasterDesk : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        QString error;
        master_ = test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        db::MasterStore store(master_);
        auto driver = [&](const char *last, const char *first, const char *member) {
            db::MasterDriverRecord d;
            d.lastName = last;
            d.name = first;
            d.memberId = member;
            d.kasMember = 0;
            EXPECT_TRUE(store.insertDriver(d));
            return d.key;
        };
        auto car = [&](qint64 owner, const char *cls, const char *number, const char *colour) {
            db::MasterCarRecord c;
            c.driverKey = owner;
            c.classDes = cls;
            c.number = number;
            c.numberInt = QString(number).toDouble();
            c.carMake = "Mazda";
            c.carModel = "Miata";
            c.carColor = colour;
            c.tireDia = 22;
            c.makers[2] = 0;
            EXPECT_TRUE(store.insertCar(c));
            return c.key;
        };
        doe_ = driver("Doe", "Jan", "777");
        doeS1_ = car(doe_, "S1", "12", "Blue");
        doeS2_ = car(doe_, "S2", "12", "White");
        roe_ = driver("Roe", "Ann", "888");
        roeCar_ = car(roe_, "ZZ", "5", "Red");
        ClassTable::program().reset();
        LoadClassTable(db(), ClassTable::program());
        makers_.ClearManufacturerLists();
        ASSERT_TRUE(makers_.LoadManufacturerLists(&db(), &master_));
    }
    void TearDown() override
    {
        master_.close();
        test::EventTest::TearDown();
    }
    MasterEntryEditor::KindDatabase kindDb()
    {
        return [this](int kind) { return kind < 2 ? &db() : &master_; };
    }
    QStringList doeRows()
    {
        return rows(master_, "SELECT d.Dr_Name, d.Dr_LName, c.DR_ClassDes, c.DR_Number, c.Dr_Tire_Dia, c.Dr_Manuf_3"
                             " FROM \"Master Driver\" d INNER JOIN \"Master Car\" c ON d.\"Key\" = c.MCR_MDR_KEY"
                             " WHERE c.MCR_Key = ?",
                    {doeS1_});
    }
    DbConnection master_;
    ManufacturerLists makers_;
    qint64 doe_ = 0, doeS1_ = 0, doeS2_ = 0, roe_ = 0, roeCar_ = 0;
};

TEST(MakerKindPicker, AnswersColumnsAndTables)
{
    struct Case {
        int choice;
        int answer;
        const char *caption, *column, *table;
    };
    const Case cases[] = {
        {0, 1, "Tire", "Dr_Manuf_1", "Mfg_Tire"},        {1, 2, "Vehicle", "Dr_Manuf_2", "Mfg_Car"},
        {2, 3, "Shock Absorber", "Dr_Manuf_3", "Mfg_Shock"}, {3, 4, "Oil", "Dr_Manuf_4", "Mfg_Oil"},
        {4, 5, "Muffler", "Dr_Manuf_5", "Mfg_Muffler"},  {5, 6, "Spark Plug", "Dr_Manuf_6", "Mfg_Spark"},
        {6, 7, "Wheel", "Dr_Manuf_7", "Mfg_Wheel"},
    };
    for (const Case &c : cases) {
        ManufacturerKindPicker p;
        p.open();
        EXPECT_EQ(p.answer(), 0);
        p.choose(c.choice);
        p.accept();
        EXPECT_EQ(p.answer(), c.answer);
        EXPECT_EQ(ManufacturerKindCaptions().at(c.choice), c.caption);
        EXPECT_EQ(ManufacturerKindColumn(p.answer()), c.column);
        EXPECT_EQ(ManufacturerKindTable(p.answer()), c.table);
    }
    // Opening again starts with "Tire": OK at once answers 1.
    ManufacturerKindPicker p;
    p.choose(4);
    p.open();
    p.accept();
    EXPECT_EQ(p.answer(), 1);
    for (int bad : {0, 8, -1}) {
        EXPECT_EQ(ManufacturerKindColumn(bad), "");
        EXPECT_EQ(ManufacturerKindTable(bad), "");
    }
}

TEST(MasterEditorKeys, CarNumberTakesDigitsAndPoint)
{
    QString typed;
    for (QChar c : QStringLiteral("12a.5-x"))
        if (CarNumberKeyAllowed(c))
            typed += c;
    EXPECT_EQ(typed, "12.5");
    EXPECT_TRUE(CarNumberKeyAllowed(QChar(8)));
}

// Validation: the first failed check speaks, shows its page and focus, and
// nothing is written.
TEST_P(MasterDesk, ChecksBeforeTheSave)
{
    struct Case {
        const char *cls, *number, *name;
        int pageBefore;
        const char *message, *focus;
        int pageAfter;
    };
    const Case cases[] = {
        {"   ", "", "", 2, "You must select a class", "txtClass", 2},
        {"", "12", "Jan", 1, "You must select a class", "txtClass", 1},
        {"S1", " ", "Jan", 3, "You must enter a car number", "txtNumber", 3},
        {"S1", "12", "  ", 3, "You must enter a name", "txtName", 0},
    };
    const QStringList before = doeRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        MasterEntryEditor ed(master_, makers_, kindDb());
        ASSERT_TRUE(ed.load(doe_, doeS1_));
        ed.activate();
        ed.chooseTab(c.pageBefore);
        ed.form().classDes = c.cls;
        ed.form().number = c.number;
        ed.form().name = c.name;
        ed.markChanged();
        messages_.messages.clear();
        EXPECT_FALSE(ed.saveAndReturn());
        EXPECT_EQ(messages_.messages, QStringList({c.message}));
        EXPECT_EQ(ed.focusField(), c.focus);
        EXPECT_EQ(ed.page(), c.pageAfter);
    }
    EXPECT_EQ(doeRows(), before);
}

TEST_P(MasterDesk, PagesAndTheNextCounter)
{
    MasterEntryEditor ed(master_, makers_, kindDb());
    ASSERT_TRUE(ed.load(doe_, doeS1_));
    ed.activate();
    EXPECT_EQ(ed.page(), 0);
    EXPECT_EQ(ed.focusField(), "txtNumber");
    // A tab chosen by hand leaves the counter: Next then shows "Car Info".
    ed.chooseTab(2);
    EXPECT_EQ(ed.focusField(), "cmbManTires");
    ed.next();
    EXPECT_EQ(ed.page(), 1);
    EXPECT_EQ(ed.focusField(), "txtYear");
    ed.next();
    ed.next();
    EXPECT_EQ(ed.page(), 3);
    EXPECT_EQ(ed.focusField(), "txtDivision");
    ed.next();
    EXPECT_EQ(ed.page(), 0);
    // Activation shows the counter's page again.
    ed.next();
    ed.chooseTab(3);
    ed.activate();
    EXPECT_EQ(ed.page(), 1);
}

// Cancel: no question right after opening; with an edit the three answers.
TEST_P(MasterDesk, CancelAsksOnlyAfterAnEdit)
{
    int asked = 0;
    Answer answer = Answer::Cancel;
    auto ask = [&](const QString &text, const QString &title) {
        ++asked;
        EXPECT_EQ(text, "Driver has changed. Save changes?");
        EXPECT_EQ(title, "Attention");
        return answer;
    };
    {
        MasterEntryEditor ed(master_, makers_, kindDb());
        ASSERT_TRUE(ed.load(doe_, doeS1_));
        EXPECT_TRUE(ed.changed()); // the fill changed the fields
        ed.activate();
        EXPECT_TRUE(ed.cancel(ask));
        EXPECT_EQ(asked, 0);
    }
    const QStringList before = doeRows();
    struct Case {
        Answer answer;
        const char *name;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {Answer::Cancel, "Janet", false, false},
        {Answer::No, "Janet", true, false},
        {Answer::Yes, "", false, false}, // the save's checks fail: the window stays
        {Answer::Yes, "Janet", true, true},
    };
    for (const Case &c : cases) {
        MasterEntryEditor ed(master_, makers_, kindDb());
        ASSERT_TRUE(ed.load(doe_, doeS1_));
        ed.activate();
        ed.form().name = c.name;
        ed.markChanged();
        answer = c.answer;
        EXPECT_EQ(ed.cancel(ask), c.closes);
        EXPECT_EQ(doeRows() != before, c.saved);
    }
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(doeRows(), QStringList({"Janet | Doe | S1 | 12 | 22 | 0"}));
}

// The save writes both rows; a diameter of 0 or empty keeps the stored one;
// a maker chosen is stored by its code.
TEST_P(MasterDesk, SaveWritesBothRows)
{
    struct Case {
        const char *diameter;
        const char *stored;
    };
    const Case cases[] = {{"0", "22"}, {"", "22"}, {"24.5", "24.5"}};
    for (const Case &c : cases) {
        MasterEntryEditor ed(master_, makers_, kindDb());
        ASSERT_TRUE(ed.load(doe_, doeS1_));
        ed.activate();
        ed.form().tireDiameter = c.diameter;
        ed.form().number = " 14 ";
        ed.form().lastName = "Doe-Smith";
        ed.chooseMaker(2, -1);
        ASSERT_TRUE(ed.saveAndReturn());
        EXPECT_EQ(doeRows(), QStringList({QString("Jan | Doe-Smith | S1 | 14 | %1 | -1").arg(c.stored)}));
    }
    EXPECT_EQ(rows(master_, "SELECT DR_Number_Int FROM \"Master Car\" WHERE MCR_Key = ?", {doeS1_}), QStringList({"14"}));
}

// A car removed behind the window: the save fails with both messages, the
// driver row is not half written, and the form keeps what was typed.
TEST_P(MasterDesk, FailedSaveChangesNothing)
{
    MasterEntryEditor ed(master_, makers_, kindDb());
    ASSERT_TRUE(ed.load(doe_, doeS1_));
    ed.activate();
    ed.form().name = "Changed";
    ed.markChanged();
    ExecuteSql(master_, "DELETE FROM \"Master Car\" WHERE MCR_Key = ?", {doeS1_});
    const QStringList driverBefore = rows(master_, "SELECT Dr_Name FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_});
    EXPECT_FALSE(ed.saveAndReturn());
    ASSERT_EQ(messages_.messages.size(), 2);
    EXPECT_TRUE(messages_.messages[0].startsWith("Error editing Master Car record ")) << messages_.messages[0].toStdString();
    EXPECT_EQ(messages_.messages[1], "Cannot save driver Info");
    EXPECT_EQ(rows(master_, "SELECT Dr_Name FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_}), driverBefore);
    EXPECT_EQ(ed.form().name, "Changed");
    EXPECT_TRUE(ed.changed());
}

// The maker boxes: sorted names with "Add..." among them; the stored code
// selects its item; "Add..." stores a new maker and chooses it.
TEST_P(MasterDesk, MakerBoxesAndAdd)
{
    MasterEntryEditor ed(master_, makers_, kindDb());
    ASSERT_TRUE(ed.load(doe_, doeS1_));
    QVector<MakerItem> items = ed.makerItems(2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, "Add...");
    EXPECT_EQ(items[0].code, -1);
    EXPECT_EQ(items[1].text, "None");
    EXPECT_EQ(ed.makerPosition(2), 1);
    EXPECT_EQ(ed.makerPosition(3), -1);

    QString prompt;
    const int code = ed.addMaker(2, [&](const QString &p) {
        prompt = p;
        return QStringLiteral("Bilstein");
    });
    EXPECT_EQ(prompt, "Enter new Shock manufacturer");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(rows(master_, "SELECT Mfg_Desc FROM Mfg_Shock ORDER BY Mfg_Code"), QStringList({"None", "Bilstein"}));
    items = ed.makerItems(2);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[ed.makerPosition(2)].text, "Bilstein");
    // A cancelled name leaves the box with nothing chosen.
    EXPECT_EQ(ed.addMaker(2, [](const QString &) { return QString(); }), -1);
    EXPECT_EQ(ed.makerPosition(2), -1);
    ASSERT_TRUE(ed.saveAndReturn());
    EXPECT_EQ(doeRows(), QStringList({"Jan | Doe | S1 | 12 | 22 | -1"}));
}

// Search, selection and the result buttons.
TEST_P(MasterDesk, SearchAndSelection)
{
    bool eventOpen = false;
    MasterRegistrationDesk::Hooks hooks;
    hooks.event = [&]() -> DbConnection * { return eventOpen ? &db() : nullptr; };
    MasterRegistrationDesk desk(master_, ClassTable::program(), makers_, hooks);
    struct Case {
        const char *text;
        bool enabled;
    };
    for (const Case &c : {Case{"", false}, Case{"   ", false}, Case{" D", true}})
    {
        desk.setText(c.text);
        EXPECT_EQ(desk.searchEnabled(), c.enabled) << c.text;
    }
    desk.search();
    ASSERT_EQ(desk.results().size(), 3);
    EXPECT_TRUE(desk.results()[0].text.startsWith("Doe, Jan\t(777)\t"));
    EXPECT_TRUE(desk.results()[0].text.endsWith(QString("%1,%2").arg(doe_).arg(doeS1_)));
    EXPECT_EQ(desk.results()[2].text, "* * * 2 matching records * * *");
    // No event: a line enables edit and delete only.
    desk.clickLine(0);
    EXPECT_FALSE(desk.registerEnabled());
    EXPECT_TRUE(desk.editEnabled());
    EXPECT_TRUE(desk.deleteEnabled());
    qint64 d = 0, c = 0;
    desk.selectedKeys(&d, &c);
    EXPECT_EQ(d, doe_);
    EXPECT_EQ(c, doeS1_);
    // The closing line is no result: the commands do nothing.
    desk.clickLine(2);
    EXPECT_FALSE(desk.usableSelection());
    messages_.answers = {Answer::Yes};
    EXPECT_FALSE(desk.deleteSelected());
    EXPECT_FALSE(desk.editSelected());
    EXPECT_TRUE(messages_.messages.isEmpty());
    // By member number; nothing found lists the closing line alone.
    desk.setByLastName(false);
    desk.setText("88");
    desk.search();
    ASSERT_EQ(desk.results().size(), 2);
    EXPECT_TRUE(desk.results()[0].text.startsWith("Roe, Ann"));
    desk.setText("Q");
    desk.search();
    EXPECT_EQ(desk.results().size(), 1);
    EXPECT_EQ(desk.results()[0].text, "* * * 0 matching records * * *");
    // The buttons stay enabled after a later search.
    EXPECT_TRUE(desk.editEnabled());
    eventOpen = true;
    desk.clickLine(0);
    EXPECT_TRUE(desk.registerEnabled());
}

// Register: the entrant window opens filled from the master rows; a class
// the event lacks answered No registers nothing.
TEST_P(MasterDesk, RegisterEditAndDelete)
{
    QVector<EntrantFormRequest> opened;
    QStringList openedNames;
    MasterRegistrationDesk::Hooks hooks;
    hooks.event = [&]() -> DbConnection * { return &db(); };
    hooks.openEntrantForm = [&](const EntrantFormRequest &r) {
        opened << r;
        openedNames << r.prefill->name + " " + r.prefill->lastName + " " + r.classDes + " #" + r.carNumber
                           + QString(" keys %1,%2").arg(r.context->masterDriverKey).arg(r.context->masterCarKey);
    };
    hooks.kindDatabase = kindDb();
    hooks.showEditor = [&](MasterEntryEditor &ed) {
        ed.activate();
        ed.form().carColor = "Green";
        ed.markChanged();
        EXPECT_TRUE(ed.saveAndReturn());
    };
    MasterRegistrationDesk desk(master_, ClassTable::program(), makers_, hooks);
    desk.setText("Doe");
    desk.search();
    desk.clickLine(0);
    ASSERT_TRUE(desk.registerSelected());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].mode, EntrantFormMode::FromMaster);
    EXPECT_EQ(openedNames, QStringList({QString("Jan Doe S1 #12 keys %1,%2").arg(doe_).arg(doeS1_)}));

    // Roe's class ZZ is not in the event: No leaves "Entrant NOT registered".
    desk.setText("Roe");
    desk.search();
    desk.clickLine(0);
    messages_.answers = {Answer::No};
    EXPECT_FALSE(desk.registerSelected());
    EXPECT_EQ(messages_.messages,
              QStringList({"Invalid class for this event. Enter entrant in new class?", "Entrant NOT registered"}));
    EXPECT_EQ(opened.size(), 1);

    // Edit: saved through the editor, the list searched again.
    desk.setText("Doe");
    desk.search();
    desk.clickLine(1);
    ASSERT_TRUE(desk.editSelected());
    EXPECT_EQ(desk.selectedLine(), -1);
    EXPECT_TRUE(desk.results()[1].text.contains("Green")) << desk.results()[1].text.toStdString();

    // Delete: No changes nothing; Yes removes the car, then with the last
    // car the driver.
    messages_.messages.clear();
    messages_.answers = {Answer::No};
    desk.clickLine(0);
    EXPECT_FALSE(desk.deleteSelected());
    EXPECT_EQ(messages_.messages, QStringList({"Delete Doe, Jan\t(777)\t from master database?"}));
    EXPECT_EQ(desk.results().size(), 3);
    messages_.answers = {Answer::Yes, Answer::Yes};
    desk.clickLine(0);
    ASSERT_TRUE(desk.deleteSelected());
    ASSERT_EQ(desk.results().size(), 2);
    desk.clickLine(0);
    ASSERT_TRUE(desk.deleteSelected());
    EXPECT_EQ(desk.results().size(), 1);
    EXPECT_EQ(rows(master_, "SELECT COUNT(*) FROM \"Master Driver\" WHERE \"Key\" = ?", {doe_}), QStringList({"0"}));

    // A line whose driver is gone: the edit finds nothing.
    desk.setText("Roe");
    desk.search();
    ExecuteSql(master_, "DELETE FROM \"Master Driver\" WHERE \"Key\" = ?", {roe_});
    desk.clickLine(0);
    messages_.messages.clear();
    EXPECT_FALSE(desk.editSelected());
    EXPECT_EQ(messages_.messages,
              QStringList({"Cannot locate driver in master database", "Master driver info NOT found"}));
}

VM_INSTANTIATE_ENGINES(MasterDesk);

// A master file of 20,000 drivers: a one-letter search lists 100 lines and
// the closing line, read through the last name's index, not the whole file.
TEST(LargeMaster, SearchListsAtMostOneHundredLines)
{
    QTemporaryDir dir;
    QString error;
    DbConnection master = DbConnection::createSqlite(dir.filePath("DRVRMAST.VMD"), &error);
    ASSERT_TRUE(master.isOpen()) << error.toStdString();
    for (const TableDef &t : SchemaCatalog::master().tables())
        for (const QString &sql : SchemaCatalog::createStatements(master.dialect(), t))
            ASSERT_TRUE(ExecuteSql(master, sql).ok());
    const TxResult tx = RunInTransaction(master, [&] {
        for (int i = 0; i < 20000; ++i) {
            const QString last = QString(QChar('A' + i % 26)) + QString::number(i, 36);
            if (!ExecuteSql(master,
                            "INSERT INTO \"Master Driver\" (\"Key\", Dr_LName, Dr_Name, Dr_ZOVA_No) VALUES (?, ?, 'X', ?)",
                            {i + 1, last, QString::number(500000 + i)})
                     .ok()
                || !ExecuteSql(master, "INSERT INTO \"Master Car\" (MCR_MDR_KEY, DR_ClassDes, DR_Number) VALUES (?, 'S1', ?)",
                               {i + 1, QString::number(i % 999)})
                        .ok())
                return false;
        }
        return true;
    });
    ASSERT_TRUE(tx.committed());
    // The prefix search is planned on the last name's and the member number's index.
    for (const char *column : {"Dr_LName", "Dr_ZOVA_No"}) {
        const SqlResult plan = ExecuteSql(master, QString("EXPLAIN QUERY PLAN SELECT * FROM \"Master Driver\" WHERE %1"
                                                          " LIKE 'B%' ESCAPE '!'")
                                                      .arg(column));
        QStringList details;
        for (const QSqlRecord &r : plan.rows)
            details << r.value(3).toString();
        EXPECT_TRUE(details.join(" ").contains("USING INDEX")) << details.join(" ").toStdString();
    }
    ManufacturerLists makers;
    MasterRegistrationDesk desk(master, ClassTable::program(), makers, {});
    struct Case {
        bool byLast;
        const char *text;
        int lines;
        const char *closing;
    };
    const Case cases[] = {
        {true, "b", 101, "* * * 100 matching records * * *"},
        {false, "5", 101, "* * * 100 matching records * * *"},
        {true, "B1", 53, "* * * 52 matching records * * *"},
        {false, "519999", 2, "* * * 1 matching records * * *"},
    };
    for (const Case &c : cases) {
        desk.setByLastName(c.byLast);
        desk.setText(c.text);
        desk.search();
        EXPECT_EQ(desk.results().size(), c.lines) << c.text;
        EXPECT_EQ(desk.results().last().text, c.closing) << c.text;
    }
    master.close();
}

} // namespace
