// The entrant form without its window: modes and loading, pages, lists,
// makers and the entry defaults (both engines).
#include "entrantformcontroller.h"
#include "formtestutil.h"

#include "core/datafile.h"
#include "entrants/classdrivertree.h"

#include <QDir>

using namespace vm;
using namespace vm::entrantform;

namespace {

class EntrantFormTest : public test::FormEvent {
protected:
    EntrantFormSetup setup(int firstPanel = 0)
    {
        EntrantFormSetup s;
        s.event = &db();
        s.settings = ReadEntrantSettings(db(), false, QString());
        s.firstEntryPanel = firstPanel;
        return s;
    }
};

TEST_P(EntrantFormTest, OpensInEachMode)
{
    addEntrant("A", "12", "M12", "Jane");
    addEntrant("PX", "5", "M5", "Max", "Moe", "A");
    addEntrant("UD", "9", "M9", "Una");
    EntrantForm master;
    master.name = "Carl";
    master.lastName = "Master";
    master.indexClass = "B";
    master.number = "";
    struct Case {
        const char *what;
        EntrantFormMode mode;
        QString cls, car;
        QString caption;
        QString chosenClass; // "" none
        bool indexShown;
        QString chosenIndex;
        QString focus;
        QString name, number;
        bool saveContinue;
    };
    const std::vector<Case> cases = {
        {"new from a class node", EntrantFormMode::NewEntrant, "A", "", "Enter new A Driver", "A", false, "", "txtNumber",
         "", "", true},
        {"class with further words", EntrantFormMode::NewEntrant, "PX more words", "", "Enter new PX more words Driver",
         "PX", true, "", "txtNumber", "", "", true},
        {"new with a car number", EntrantFormMode::NewEntrant, "B", "44", "Enter new B Driver", "B", false, "", "txtName",
         "", "44", true},
        {"existing entrant", EntrantFormMode::ExistingEntrant, "A", "12", "Info for A #12, Jane Roe", "A", false, "",
         "txtName", "Jane", "12", false},
        {"existing indexed entrant", EntrantFormMode::ExistingEntrant, "PX", "5", "Info for PX #5, Max Moe", "PX", true,
         "A", "txtName", "Max", "5", false},
        {"unclassed entrant", EntrantFormMode::ExistingEntrant, "Unclassed Drivers", "9",
         "Info for Unclassed Drivers #9, Una Roe", "", false, "", "txtName", "Una", "9", false},
        {"from the master database", EntrantFormMode::FromMaster, "B", "", "Enter new B Driver", "B", false, "B",
         "txtNumber", "Carl", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EntrantFormController f(setup());
        ASSERT_TRUE(f.open(c.mode, c.cls, c.car, c.mode == EntrantFormMode::FromMaster ? &master : nullptr));
        f.markChanged();
        f.activate();
        EXPECT_EQ(f.caption(), c.caption);
        EXPECT_EQ(f.classIndex() >= 0 ? f.classItems().at(f.classIndex()) : QString(), c.chosenClass);
        EXPECT_EQ(f.indexClassVisible(), c.indexShown);
        EXPECT_EQ(f.indexClassIndex() >= 0 ? f.indexClassItems().at(f.indexClassIndex()) : QString(), c.chosenIndex);
        EXPECT_EQ(f.focus(), c.focus);
        EXPECT_EQ(f.page(), 0);
        EXPECT_EQ(f.form().name, c.name);
        EXPECT_EQ(f.form().number, c.number);
        EXPECT_EQ(f.saveContinueVisible(), c.saveContinue);
        EXPECT_FALSE(f.changed());
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
    }
    // The class lists: no index-only class to choose, no indexed class as index class.
    EntrantFormController f(setup());
    EXPECT_EQ(f.classItems(), QStringList({"A", "B", "PX"}));
    EXPECT_EQ(f.indexClassItems(), QStringList({"A", "B", "IX"}));
    // An entrant that is not stored does not open.
    EXPECT_FALSE(f.open(EntrantFormMode::ExistingEntrant, "A", "99"));
    EXPECT_EQ(messages_.messages, QStringList({"Unable to read driver data to form"}));
}

// The car-number box's colour as the number is typed: the fill that puts the
// entrant's number into the box is not judged, every change after it is.
TEST_P(EntrantFormTest, CarNumberColourFollowsTheTypingAfterTheFill)
{
    addEntrant("A", "12", "M12", "Jane");
    addEntrant("A", "8", "M8", "Al");
    addEntrant("B", "30", "M30", "Bo");
    struct Case {
        const char *what;
        int scoreMethod;
        EntrantFormMode mode;
        QString car;
        QStringList typed;
        NumberColour colour;
    };
    const std::vector<Case> cases = {
        {"existing: a free number in its class", 0, EntrantFormMode::ExistingEntrant, "12", {"125"}, NumberColour::Green},
        {"existing: a number its class holds", 0, EntrantFormMode::ExistingEntrant, "12", {"8"}, NumberColour::Red},
        {"existing: own number again, numbers per class", 0, EntrantFormMode::ExistingEntrant, "12", {"1", "12"},
         NumberColour::Red},
        {"existing: a number another class holds, unique numbers", 1, EntrantFormMode::ExistingEntrant, "12", {"30"},
         NumberColour::Red},
        {"existing: own number again, unique numbers", 1, EntrantFormMode::ExistingEntrant, "12", {"1", "12"},
         NumberColour::White},
        {"existing: number deleted", 0, EntrantFormMode::ExistingEntrant, "12", {"8", ""}, NumberColour::White},
        {"new with a car number: a number its class holds", 0, EntrantFormMode::NewEntrant, "44", {"8"},
         NumberColour::Red},
        {"new, empty box: the first change is not judged", 0, EntrantFormMode::NewEntrant, "", {"8"},
         NumberColour::White},
        {"new, empty box: the second change is", 0, EntrantFormMode::NewEntrant, "", {"8", "9"}, NumberColour::Green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE Event SET Event_Score_Method = ?", {c.scoreMethod});
        EntrantFormController f(setup());
        ASSERT_TRUE(f.open(c.mode, "A", c.car));
        f.activate();
        EXPECT_EQ(f.numberColour(), NumberColour::White); // the filled-in number is not coloured
        for (const QString &t : c.typed)
            f.numberChanged(t);
        EXPECT_EQ(f.numberColour(), c.colour);
    }
}

TEST_P(EntrantFormTest, ControlsFollowTheEvent)
{
    const QString positions = "POSITION,Timing,1\r\nPOSITION,Grid\r\nposition,Corner,2\r\n\r\nOTHER,Radio,3\r\n";
    ASSERT_TRUE(WriteWholeFile(positions, QDir(folder()).filePath("VmWorkerNT.ini")));
    ASSERT_TRUE(WriteWholeFile("POSITION,Lane,1\r\n", QDir(folder()).filePath("VmWorkerKAS.ini")));
    struct Case {
        const char *what;
        bool workTable;
        int eventType;
        bool skipChallenge;
        QStringList positions;
    };
    const std::vector<Case> cases = {
        {"no work table, standard", false, 0, false, {}},
        {"work table, standard", true, 0, false, {"Corner", "Timing"}},
        {"work table, two-lane", true, 1, true, {"Lane"}},
        {"work table, match series without a file", true, 5, true, {}},
        {"work table, flat track", true, 6, false, {}},
        {"work table, Motorkhana", true, 9, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.workTable && !ConnectionTableExists(db(), "WorkDriver")) {
            ASSERT_TRUE(createTable("WorkDriver"));
        }
        exec("UPDATE Event SET Event_Type = ?", {c.eventType});
        EntrantFormController f(setup());
        ASSERT_TRUE(f.open(EntrantFormMode::NewEntrant, "A", ""));
        f.activate();
        EXPECT_EQ(f.workControls(), c.workTable);
        EXPECT_EQ(f.workDayItems().size(), c.workTable ? 5 : 0);
        EXPECT_EQ(f.skipChallengeVisible(), c.skipChallenge);
        EXPECT_EQ(f.positions(), c.positions);
        EXPECT_FALSE(f.moveVisible());
        EXPECT_FALSE(f.pushVisible());
        EXPECT_EQ(f.rookieCaption(), "Rookie");
    }
}

TEST_P(EntrantFormTest, PagesAndIndexClassChoice)
{
    struct Case {
        int firstPanel;
        int page;
        QString focus;
    };
    for (const Case &c : {Case{0, 0, "txtName"}, Case{3, 3, "cmbManTires"}, Case{4, 4, "txtDivision"},
                          Case{5, 0, "txtName"}}) {
        SCOPED_TRACE(c.firstPanel);
        EntrantFormController f(setup(c.firstPanel));
        ASSERT_TRUE(f.open(EntrantFormMode::NewEntrant, "A", "7"));
        f.activate();
        EXPECT_EQ(f.page(), c.page);
        EXPECT_EQ(f.focus(), c.focus);
    }
    EntrantFormController f(setup(4));
    ASSERT_TRUE(f.open(EntrantFormMode::NewEntrant, "A", "7"));
    f.activate();
    f.nextTab(); // Membership Info is followed by Personal Info
    EXPECT_EQ(f.page(), 0);
    f.nextTab();
    EXPECT_EQ(f.page(), 1);
    EXPECT_EQ(f.focus(), "txtYear");
    // An indexed class shows the index list; a normal class hides it and keeps the choice.
    f.chooseClass(2);
    EXPECT_TRUE(f.indexClassVisible());
    f.chooseIndexClass(1);
    f.chooseClass(0);
    EXPECT_FALSE(f.indexClassVisible());
    EXPECT_EQ(f.indexClassIndex(), 1);
    EXPECT_FALSE(f.changed());
    // The entry defaults chosen from the form take effect at once; a new entry is cleared again.
    f.form().name = "Typed";
    f.markChanged();
    f.hooks().entryDefaults = [] { return 2; };
    f.config();
    EXPECT_EQ(f.page(), 2);
    EXPECT_EQ(f.form().name, "");
    EXPECT_FALSE(f.changed());
}

TEST_P(EntrantFormTest, MakerListsAndAdd)
{
    exec("DELETE FROM Mfg_Tire");
    exec("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (0, 'None'), (1, 'Yokohama'), (2, 'Bridgestone')");
    addEntrant("A", "12", "M12", "Jane");
    exec("UPDATE Driver SET Dr_Manuf_1 = 2, Dr_Manuf_2 = 7");
    EntrantFormController f(setup());
    // Sorted by name, "Add..." last; the item data is the code.
    QStringList texts;
    for (const MakerItem &m : f.makerItems()[0])
        texts << m.text + "=" + QString::number(m.code);
    EXPECT_EQ(texts, QStringList({"Bridgestone=2", "None=0", "Yokohama=1", "Add...=-1"}));
    EXPECT_EQ(f.makerItems()[2].size(), 1); // no master: "Add..." alone
    ASSERT_TRUE(f.open(EntrantFormMode::ExistingEntrant, "A", "12"));
    f.activate();
    EXPECT_EQ(f.form().makers[0].code, 2);
    EXPECT_EQ(f.form().makers[0].position, 0);
    EXPECT_EQ(f.form().makers[1].position, -1); // code 7 has no name: nothing chosen

    struct Case {
        const char *what;
        QString answer;
        QString prompt;
        int chosenCode;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {"blank answer", "   ", "Enter new Tire manufacturer", -1, {"Bridgestone", "None", "Yokohama", "Add..."}},
        {"new name sorts into place", "Hoosier", "Enter new Tire manufacturer", 3,
         {"Bridgestone", "Hoosier", "None", "Yokohama", "Add..."}},
        {"a long name is cut", "A maker whose name runs past 25", "Enter new Tire manufacturer", 4,
         {"A maker whose name runs p", "Bridgestone", "Hoosier", "None", "Yokohama", "Add..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString asked;
        f.hooks().inputBox = [&](const QString &prompt) {
            asked = prompt;
            return c.answer;
        };
        f.chooseMaker(0, int(f.makerItems()[0].size()) - 1);
        EXPECT_EQ(asked, c.prompt);
        EXPECT_EQ(f.form().makers[0].code, c.chosenCode);
        QStringList now;
        for (const MakerItem &m : f.makerItems()[0])
            now << m.text;
        EXPECT_EQ(now, c.items);
        if (c.chosenCode >= 0) {
            EXPECT_EQ(f.makerItems()[0].at(f.form().makers[0].position).code, c.chosenCode);
        }
    }
    EXPECT_EQ(rows("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire WHERE Mfg_Code >= 3 ORDER BY Mfg_Code"),
              QStringList({"3 | Hoosier", "4 | A maker whose name runs p"}));
    // Wheels live in the master database, which is not open here.
    f.hooks().inputBox = [](const QString &) { return QStringLiteral("BBS"); };
    f.chooseMaker(6, 0);
    EXPECT_EQ(messages_.messages.last(), "Unable to save new manufacturer to disk");
    EXPECT_EQ(f.form().makers[6].position, -1);
}

TEST(EntryDefaults, WindowShowsAndHandsBack)
{
    struct Case {
        const char *what;
        EntryDefaults current;
        int style;
        int shownCourse;
        bool courseFrame;
        EntryDefaults afterOk;
    };
    const std::vector<Case> cases = {
        {"start values", {1, 0, 0}, 0, 0, false, {1, 0, 0}},
        {"course 2 in a two-course event", {2, 1, 3}, 1, 1, true, {2, 1, 3}},
        {"course 2 chosen before, one course now", {2, 1, 5}, 0, 0, true, {2, 0, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EntryDefaultsModel m;
        m.activate(c.current, "North", "Course 2", c.style);
        EXPECT_EQ(m.courses(), QStringList({"North", "Course 2"}));
        EXPECT_EQ(m.courseIndex(), c.shownCourse);
        EXPECT_EQ(m.courseFrameVisible(), c.courseFrame);
        EXPECT_NE(m.panelFrameVisible(), c.courseFrame);
        const EntryDefaults d = m.ok();
        EXPECT_EQ(d.driverDisplayMode, c.afterOk.driverDisplayMode);
        EXPECT_EQ(d.firstTimeEntryCourse, c.afterOk.firstTimeEntryCourse);
        EXPECT_EQ(d.firstEntryPanel, c.afterOk.firstEntryPanel);
    }
    EXPECT_EQ(EntryPanelCaptions().size(), 6);
    EXPECT_EQ(EntryPanelCaptions().last(), "Run Information");
}

VM_INSTANTIATE_ENGINES(EntrantFormTest);

} // namespace
