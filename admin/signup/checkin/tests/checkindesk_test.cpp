// The check-in desk without a window: its settings (a table of profile
// values), the find (typed and scanned texts, a table of cases), the keys and
// the double-click (stored before the row is ticked, labels only at a stored
// check-in), the reload of a row after an edit, an installation layout with
// its re-sort, and two desks scanning the same entrants at once.
#include "checkindesk.h"
#include "fixtures.h"

#include "core/datafile.h"
#include "core/textutil.h"
#include "db/sqlexecutor.h"
#include "entrants/tests/entranttestutil.h"

#include <QDir>
#include <QHash>
#include <QSqlRecord>
#include <atomic>
#include <thread>

using namespace vm;
using namespace vm::checkin;

namespace {

TEST(CheckInDeskSettings, ReadAsTheProfileSaysAndSavedByClose)
{
    struct Case {
        const char *value;  // "-" for a missing key
        bool name, oneLine; // BarCodePrintName / BarCodeOneLine of that value
    } cases[] = {
        {"-", true, false},  {"", true, false},      {"true", true, true}, {"TRUE", true, true},
        {"1", true, true},   {"1.0", true, true},    {"0", false, false},  {"FALSE", false, false},
        {"yes", false, false}, {"2", false, false},
    };
    for (const Case &c : cases) {
        auto read = [&](const QString &key) -> QString {
            if (QByteArray(c.value) == "-")
                return QString();
            if (key == QStringLiteral("BarCodePrintName") || key == QStringLiteral("BarCodePrintMemberNumber")
                || key == QStringLiteral("BarCodeOneLine") || key == QStringLiteral("AutoPrintBarCode"))
                return QString::fromUtf8(c.value);
            return QString();
        };
        const DeskSettings s = ReadDeskSettings(read);
        EXPECT_EQ(s.label.printName, c.name) << c.value;
        EXPECT_EQ(s.label.printNumber, c.name) << c.value;
        EXPECT_EQ(s.label.oneLine, c.oneLine) << c.value;
        EXPECT_EQ(s.autoPrint, c.oneLine) << c.value;
    }
    // Blank font and size keep their built-in values; a printer is taken as it is.
    const DeskSettings blank = ReadDeskSettings([](const QString &key) {
        return key == QStringLiteral("BarCodePrinter") ? QStringLiteral("Label Jet") : QStringLiteral("   ").trimmed();
    });
    EXPECT_EQ(blank.label.font, QStringLiteral("Free 3 of 9"));
    EXPECT_EQ(blank.label.fontSize, QStringLiteral("24"));
    EXPECT_EQ(blank.printer, QStringLiteral("Label Jet"));

    LabelOptions o;
    o.fontSize = QStringLiteral(" 30 ");
    o.printName = false;
    o.oneLine = true;
    const QVector<QPair<QString, QString>> saved = DeskSettingsToSave(o);
    const QVector<QPair<QString, QString>> expected{{"BarCodeFontSize", "30"},
                                                    {"BarCodePrintName", "FALSE"},
                                                    {"BarCodePrintMemberNumber", "TRUE"},
                                                    {"BarCodeOneLine", "TRUE"}};
    EXPECT_EQ(saved, expected);
    o.fontSize = QStringLiteral("  ");
    EXPECT_TRUE(DeskSettingsToSave(o).isEmpty()) << "a blank size saves nothing";
}

TEST(CheckInDeskWheel, StepsTenRowsOrTheGridsHeightLessFifty)
{
    struct Case {
        int top, rows;
        double gridHeight, headingHeight;
        int rotation, to;
    } cases[] = {
        {30, 100, 465, 18, 120, 20},   // 25 headings high: at least 10
        {30, 100, 465, 18, -120, 40},
        {30, 100, 465, 18, 0, 40},     // no rotation scrolls down
        {5, 100, 465, 18, 120, 0},     // stops at the first row
        {95, 100, 465, 18, -120, 99},  // and at the last
        {100, 400, 1200, 10, 120, 30}, // 120 headings high: 70 rows a step
        {0, 0, 465, 18, -120, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WheelTopRow(c.top, c.rows, c.gridHeight, c.headingHeight, c.rotation), c.to)
            << c.top << " " << c.rotation << " " << c.gridHeight;
}

class CheckInDeskDb : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        struct Row {
            const char *cls, *num, *member, *first, *last;
        } rows[] = {{"S1", "1", "12345", "Ann", "Smith"},     {"S2", "2", "12345_1", "Bob", "Jones"},
                    {"P1", "3", "777-12", "Cy", "Lee"},       {"PAX", "4", "888", "Di", "Index"},
                    {"S1", "5", "A123456", "Ed", "Adams"},    {"S2", "7", "4120", "Gus", "Smithers"}};
        for (const Row &r : rows)
            vm::test::addEntrant(db(), QString::fromUtf8(r.cls), QString::fromUtf8(r.num), QString::fromUtf8(r.member),
                                 QString::fromUtf8(r.first), QString::fromUtf8(r.last));
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassInxDes = ' '")).ok());
    }

    std::unique_ptr<CheckInDesk> makeDesk(DbConnection &conn, const QString &layoutFolder = QString())
    {
        DeskContext ctx;
        ctx.event = &conn;
        ctx.layoutFolder = layoutFolder;
        ctx.readSetting = [this](const QString &key) { return settings_.value(key); };
        ctx.saveSetting = [this](const QString &key, const QString &value) { saved_ << key + u'=' + value; };
        DeskHooks h;
        h.message = [this](const QString &m) { messages_ << m; };
        h.printLabel = [this](const QString &f, const QString &l, const QString &m) { labels_ << f + u'|' + l + u'|' + m; };
        h.openEntrant = [this](const QString &car, const QString &cls) {
            opened_ << cls + u'/' + car;
            if (onOpen_)
                onOpen_();
        };
        auto desk = std::make_unique<CheckInDesk>(ctx, h);
        EXPECT_TRUE(desk->load()) << desk->lastError().toStdString();
        return desk;
    }
    QString stored(const QString &number)
    {
        return ExecuteSql(db(), QStringLiteral("SELECT Dr_CheckIn FROM Driver WHERE DR_Number = ?"), {number})
            .scalar(QStringLiteral("null"))
            .toString();
    }
    int announced()
    {
        return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar().toInt();
    }
    static int rowOf(CheckInDesk &d, const QString &last)
    {
        const QVector<GridRow> &rows = d.model()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].cells[ColLast] == last)
                return i;
        return -1;
    }
    QHash<QString, QString> settings_;
    QStringList saved_, messages_, labels_, opened_;
    std::function<void()> onOpen_;
};

// The find: member numbers anywhere in the column when typed, exactly when
// scanned; last names anywhere; the box emptied or kept as the desk says.
TEST_P(CheckInDeskDb, FindsTypedAndScannedTexts)
{
    auto desk = makeDesk(db());
    ASSERT_EQ(desk->model()->rowCount(), 6);
    struct Case {
        const char *text;
        FindMode mode;
        const char *row; // last name of the row found; nullptr: none
        const char *boxAfter;
    } cases[] = {
        {"12", FindMode::Typed, "Adams", ""},        // A123456 holds 12, the upper row wins
        {"4120", FindMode::Typed, "Smithers", ""},
        {"smi", FindMode::Typed, "Smith", ""},       // Smith stands above Smithers
        {"12345-1", FindMode::Typed, "Jones", ""},
        {"12345_1", FindMode::Typed, nullptr, ""},   // the grid shows 12345-1; numeric: box emptied
        {"Smyth", FindMode::Typed, nullptr, "Smyth"}, // a name not found stays in the box
        {"07", FindMode::Typed, nullptr, ""},        // numeric: looked for in the member numbers
        {"12345", FindMode::Scan, "Smith", ""},       // exactly, not 12345-1 above it
        {"2345", FindMode::Scan, nullptr, ""},
        {"A123456", FindMode::Scan, "Adams", ""},     // a generated member number
        {"a123456", FindMode::Scan, nullptr, "a123456"}, // no member: not a number, so it stays
        {"777%O12", FindMode::Scan, "Lee", ""},       // "%O" becomes "-"
        {"777%o12", FindMode::Typed, nullptr, ""},    // a small o stays: nobody holds it
    };
    for (const Case &c : cases) {
        desk->setCurrentRow(-1);
        desk->setFindText(QString::fromUtf8(c.text));
        const bool found = desk->dlgRegistrationFindClick(c.mode);
        EXPECT_EQ(found, c.row != nullptr) << c.text;
        if (c.row) {
            EXPECT_EQ(desk->currentRow(), rowOf(*desk, QString::fromUtf8(c.row))) << c.text;
        }
        EXPECT_EQ(desk->findText(), QString::fromUtf8(c.boxAfter)) << c.text;
    }
    desk->setFindText(QString());
    EXPECT_FALSE(desk->dlgRegistrationFindClick());
    EXPECT_TRUE(messages_.isEmpty());
}

// Space and the double-click on the mark column check in and out; the row
// follows the stored value; a label prints at a check-in with Auto Print and
// on Ctrl+B, never at a check-out; Space in the find box does nothing.
TEST_P(CheckInDeskDb, KeysCheckInAndOutAfterTheWriteIsStored)
{
    settings_[QStringLiteral("AutoPrintBarCode")] = QStringLiteral("true");
    auto desk = makeDesk(db());
    ASSERT_TRUE(desk->settings().autoPrint);
    const int smith = rowOf(*desk, QStringLiteral("Smith"));
    desk->setCurrentRow(smith);
    desk->setFindFocus(true);
    desk->space();
    EXPECT_EQ(stored(QStringLiteral("1")), QString()) << "Space typed in the find box";
    desk->setFindFocus(false);

    desk->space();
    EXPECT_EQ(stored(QStringLiteral("1")), QStringLiteral("R"));
    EXPECT_TRUE(desk->isRowCheckedIn(smith));
    EXPECT_EQ(labels_, QStringList({"Ann|Smith|12345"}));
    desk->space();
    EXPECT_EQ(stored(QStringLiteral("1")), QString()) << "check-out stores the empty text";
    EXPECT_FALSE(desk->isRowCheckedIn(smith));
    EXPECT_EQ(labels_.size(), 1) << "no label at a check-out";

    const int jones = rowOf(*desk, QStringLiteral("Jones"));
    desk->mouseUp(ColMark, true, true);
    desk->doubleClick(jones);
    EXPECT_EQ(stored(QStringLiteral("2")), QStringLiteral("R"));
    EXPECT_EQ(desk->currentRow(), jones);
    EXPECT_EQ(labels_.last(), QStringLiteral("Bob|Jones|12345-1"));
    desk->doubleClick(jones);
    EXPECT_EQ(stored(QStringLiteral("2")), QString());
    EXPECT_TRUE(opened_.isEmpty());

    settings_.clear();
    desk->settings().autoPrint = false;
    desk->printCurrentLabel();
    EXPECT_EQ(labels_.last(), QStringLiteral("Bob|Jones|12345-1"));
    EXPECT_EQ(labels_.size(), 3);
    EXPECT_EQ(announced(), 4);

    // The index-class warning names the entrant and the check-in goes on.
    desk->setCurrentRow(rowOf(*desk, QStringLiteral("Index")));
    desk->space();
    EXPECT_EQ(messages_, QStringList({"Di Index does not have an index class assigned, please update"}));
    EXPECT_EQ(stored(QStringLiteral("4")), QStringLiteral("R"));

    // Close saves the four label options.
    desk->close();
    EXPECT_EQ(saved_, QStringList({"BarCodeFontSize=24", "BarCodePrintName=TRUE", "BarCodePrintMemberNumber=TRUE",
                                   "BarCodeOneLine=FALSE"}));
}

// A read-only event refuses: the row keeps its mark, no label prints, the
// refusal is reported; an entrant removed on another PC is reported too.
TEST_P(CheckInDeskDb, ARefusedWriteNeitherTicksNorPrints)
{
    settings_[QStringLiteral("AutoPrintBarCode")] = QStringLiteral("1");
    DbConnection ro = event().open(true);
    auto desk = makeDesk(ro);
    const int smith = rowOf(*desk, QStringLiteral("Smith"));
    EXPECT_FALSE(desk->updateCheckIn(smith, CheckInValue::In));
    EXPECT_FALSE(desk->isRowCheckedIn(smith));
    EXPECT_TRUE(labels_.isEmpty());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("1")), QString());

    auto rw = makeDesk(db());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver WHERE DR_Number = '3'")).ok());
    EXPECT_FALSE(rw->updateCheckIn(rowOf(*rw, QStringLiteral("Lee")), CheckInValue::In));
    EXPECT_FALSE(rw->isRowCheckedIn(rowOf(*rw, QStringLiteral("Lee"))));
    EXPECT_EQ(messages_.size(), 2);
    EXPECT_EQ(announced(), 0);
}

// The double-click on another column opens the entrant and reloads the row:
// by car number and class, else by first and last name; with "Save, Return"
// the row takes the saved texts.
// A name as long as the event database holds it (an SQLite file any
// length, a MariaDB column its declared one): the grid shows at most
// kShownTextLength characters of it and keeps the whole value in its row.
TEST_P(CheckInDeskDb, LongTextsAreShownBounded)
{
    struct Case {
        const char *what;
        const char *plant;
        int column;
        int mariaDbLength;
    };
    const Case cases[] = {
        {"first name", "UPDATE Driver SET DR_Name = ? WHERE DR_LName = 'Adams'", ColFirst, 50},
        {"make", "UPDATE Driver SET DR_Car_Make = ? WHERE DR_LName = 'Adams'", ColMake, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int length = engine() == DbEngine::Sqlite ? 4 * 1024 * 1024 : c.mariaDbLength;
        const QString text = QStringLiteral("W").repeated(length);
        ASSERT_TRUE(ExecuteSql(db(), QString::fromLatin1(c.plant), {text}).ok());
        auto desk = makeDesk(db());
        const int row = rowOf(*desk, QStringLiteral("Adams"));
        ASSERT_GE(row, 0);
        const QString shown = desk->model()->data(desk->model()->index(row, c.column), Qt::DisplayRole).toString();
        EXPECT_LE(shown.size(), kShownTextLength);
        EXPECT_TRUE(shown.startsWith(text.left(std::min(length, 200))));
        EXPECT_TRUE(desk->model()->rows().at(row).cells[size_t(c.column)].contains(text));
    }
}

TEST_P(CheckInDeskDb, AnEditFromTheDeskReloadsItsRow)
{
    auto desk = makeDesk(db());
    const int smith = rowOf(*desk, QStringLiteral("Smith"));
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Car_Make = 'Mazda', DR_Car_Model = 'MX5' WHERE DR_Number = '1'")).ok());
    desk->mouseUp(ColLast, true, true);
    onOpen_ = [&] { // the form changes the car number
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Number = '11', DR_Number_Int = 11 WHERE DR_Number = '1'")).ok());
    };
    desk->doubleClick(smith);
    EXPECT_EQ(opened_, QStringList({"S1/1"}));
    const GridRow &r = desk->model()->rows().at(smith);
    EXPECT_EQ(r.cells[ColNumber], QStringLiteral("11")) << "found by name";
    EXPECT_EQ(r.cells[ColMake], QStringLiteral("Mazda")) << "the reload shows the make alone";
    EXPECT_EQ(r.cells[ColMember], QStringLiteral("12345"));

    // Number and name both changed: the row stays as it was.
    onOpen_ = [&] {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Number = '12', DR_LName = 'Smyth' WHERE DR_Number = '11'")).ok());
    };
    desk->doubleClick(smith);
    EXPECT_EQ(desk->model()->rows().at(smith).cells[ColNumber], QStringLiteral("11"));

    // "Save, Return" left its texts: they fill cells 1 to 8.
    onOpen_ = [&] {
        desk->setLastSavedEntrant({.classDes = QStringLiteral("S1"), .indexClass = QStringLiteral("PAX"),
                                   .number = QStringLiteral("12"), .name = QStringLiteral("Ann"),
                                   .lastName = QStringLiteral("Smyth"), .tireMake = QString(),
                                   .carYear = QStringLiteral("1999"), .makeModel = QStringLiteral("Mazda MX5")});
    };
    desk->doubleClick(smith);
    const GridRow &saved = desk->model()->rows().at(smith);
    EXPECT_EQ(saved.cells[ColNumber], QStringLiteral("12"));
    EXPECT_EQ(saved.cells[ColLast], QStringLiteral("Smyth"));
    EXPECT_EQ(saved.cells[ColMake], QStringLiteral("Mazda MX5"));
    EXPECT_EQ(saved.cells[ColIndex], QStringLiteral("PAX"));
    // And the row checks in as the entrant now stored.
    EXPECT_TRUE(desk->updateCheckIn(smith, CheckInValue::In));
    EXPECT_EQ(stored(QStringLiteral("12")), QStringLiteral("R"));
}

// An installation layout: its headings and columns, a right click re-sorts
// by the clicked column, a left click only remembers the column.
TEST_P(CheckInDeskDb, ACustomLayoutFillsAndReSorts)
{
    const QByteArray plain = "SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName, Dr_CheckIn, DR_ZOVA_No FROM Driver, Classes"
                             " WHERE Class_Designation = DR_ClassDes ORDER BY DR_LName, DR_Name\r\n"
                             "CHECKEDIN,In,CENTER\r\nDR_Number,Car,RIGHT\r\nDR_ClassDes,Cls,LEFT\r\n,,\r\n"
                             "DR_Name,First,\r\nDR_LName,Last,\r\n";
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = 'R' WHERE DR_Number = '2'")).ok());
    ASSERT_TRUE(WriteWholeFileBytes(MakeShippedDataFile(plain), QDir(folder()).filePath(QStringLiteral("Checkin.dll"))));
    auto desk = makeDesk(db(), folder());
    ASSERT_TRUE(desk->layout().present);
    EXPECT_EQ(desk->model()->headings().mid(0, 7),
              QStringList({"In", "Car", "Cls", "", "First", "Last", ""}));
    EXPECT_EQ(desk->model()->align(1), 7);
    auto lastNames = [&] {
        QStringList out;
        for (const GridRow &g : desk->model()->rows())
            out << g.cells[ColLast] + (g.checkedIn ? "*" : "");
        return out;
    };
    EXPECT_EQ(lastNames(), QStringList({"Adams", "Index", "Jones*", "Lee", "Smith", "Smithers"}));
    desk->mouseUp(ColNumber, true, true);
    EXPECT_EQ(lastNames().first(), QStringLiteral("Adams")) << "a left click re-sorts nothing";
    desk->mouseUp(ColNumber, false, true);
    EXPECT_EQ(lastNames(), QStringList({"Smith", "Jones*", "Lee", "Index", "Adams", "Smithers"}));
    EXPECT_EQ(desk->clickedColumn(), ColNumber);

    // Space checks in the row found by last name in this layout too.
    desk->setFindText(QStringLiteral("lee"));
    ASSERT_TRUE(desk->dlgRegistrationFindClick());
    desk->space();
    EXPECT_EQ(stored(QStringLiteral("3")), QStringLiteral("R"));
    EXPECT_EQ(lastNames().at(2), QStringLiteral("Lee*"));

    // The standard layout: a right click changes only the clicked column.
    auto standard = makeDesk(db());
    const QString before = standard->model()->rows().first().cells[ColLast];
    standard->mouseUp(ColYear, false, true);
    EXPECT_EQ(standard->clickedColumn(), ColYear);
    EXPECT_EQ(standard->model()->rows().first().cells[ColLast], before);
}

// Refresh List shows what other desks stored and selects the row number
// that was current again (the last row when fewer are left); the first fill
// leaves the last row current.
TEST_P(CheckInDeskDb, RefreshListKeepsTheCurrentRowNumber)
{
    auto desk = makeDesk(db());
    EXPECT_EQ(desk->currentRow(), 5);
    desk->setCurrentRow(3);
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = 'R' WHERE DR_Number IN ('1', '7')")).ok());
    desk->refreshList();
    EXPECT_EQ(desk->currentRow(), 3);
    QStringList ticked;
    for (const GridRow &g : desk->model()->rows())
        if (g.checkedIn)
            ticked << g.cells[ColLast];
    EXPECT_EQ(ticked, QStringList({"Smith", "Smithers"}));
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver WHERE DR_Number IN ('1', '2', '3', '4')")).ok());
    desk->refreshList();
    EXPECT_EQ(desk->model()->rowCount(), 2);
    EXPECT_EQ(desk->currentRow(), 1);
    EXPECT_TRUE(messages_.isEmpty());
}

// A scan of an entrant registered after the desk was filled refills the
// grid once and checks the entrant in.
TEST_P(CheckInDeskDb, AScanFindsAnEntrantAddedSinceTheDeskLoaded)
{
    auto desk = makeDesk(db());
    vm::test::addEntrant(db(), QStringLiteral("S1"), QStringLiteral("9"), QStringLiteral("5555"), QStringLiteral("New"),
                         QStringLiteral("Comer"));
    desk->setFindText(QStringLiteral("5555"));
    ASSERT_TRUE(desk->dlgRegistrationFindClick(FindMode::Scan));
    EXPECT_EQ(desk->model()->rows().at(desk->currentRow()).cells[ColLast], QStringLiteral("Comer"));
    EXPECT_TRUE(desk->updateCheckIn(desk->currentRow(), CheckInValue::In));
    EXPECT_EQ(stored(QStringLiteral("9")), QStringLiteral("R"));
}

// Two desks on two connections scan the same entrants at the same time (one
// from the top, one from the bottom): every entrant ends checked in, every
// tick was stored, and every confirmed check-in has its one Announce row.
TEST_P(CheckInDeskDb, TwoDesksScanningTheSameEntrantsLoseNothing)
{
    const int entrants = 25;
    for (int i = 0; i < entrants; ++i)
        vm::test::addEntrant(db(), QStringLiteral("P1"), QString::number(100 + i), QString::number(90000 + i),
                             QStringLiteral("Race"), QStringLiteral("Racer%1").arg(i));
    std::atomic<int> confirmed{0}, failed{0}, ticked{0};
    auto run = [&](bool upwards) {
        DbConnection c = event().open();
        DeskContext ctx;
        ctx.event = &c;
        DeskHooks h;
        h.message = [](const QString &) {};
        CheckInDesk desk(ctx, h);
        if (!desk.load()) {
            failed += entrants;
            return;
        }
        for (int k = 0; k < entrants; ++k) {
            const int i = upwards ? k : entrants - 1 - k;
            desk.setFindText(QString::number(90000 + i));
            if (!desk.dlgRegistrationFindClick(FindMode::Scan)) {
                ++failed;
                continue;
            }
            const int row = desk.currentRow();
            if (desk.updateCheckIn(row, CheckInValue::In))
                ++confirmed;
            else
                ++failed;
            if (desk.isRowCheckedIn(row))
                ++ticked;
        }
    };
    std::thread a(run, true), b(run, false);
    a.join();
    b.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(confirmed.load(), 2 * entrants);
    EXPECT_EQ(ticked.load(), confirmed.load());
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'P1' AND Dr_CheckIn = 'R'")).scalar().toInt(),
              entrants);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'P1'")).scalar().toInt(), entrants + 1);
    EXPECT_EQ(announced(), confirmed.load());
}

VM_INSTANTIATE_ENGINES(CheckInDeskDb);

} // namespace
