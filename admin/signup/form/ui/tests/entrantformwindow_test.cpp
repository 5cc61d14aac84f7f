// The entrant form and entry defaults windows driven through their controls
// on the offscreen platform (both engines).
#include "entrantformwindow.h"
#include "ui_frmentry.h"
#include "ui_frmheat.h"
#include "guitexts.h"

#include <QCoreApplication>

#include "../../tests/formtestutil.h"
#include "entrants/classdrivertree.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <memory>

using namespace vm;
using namespace vm::entrantform;

namespace {

class EntrantWindowTest : public test::FormEvent {
protected:
    void SetUp() override
    {
        FormEvent::SetUp();
        exec("DELETE FROM Mfg_Tire");
        exec("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (0, 'None'), (1, 'Yokohama'), (2, 'Bridgestone')");
        addEntrant("A", "12", "M12", "Jane", "Roe");
        addEntrant("PX", "5", "M5", "Max", "Moe", "B");
        exec("UPDATE Driver SET Dr_Manuf_1 = 1, DR_Car_Make = 'Mazda' WHERE DR_Number = '12'");
        ASSERT_TRUE(tree_.BuildEventTree(db(), true));
    }
    std::unique_ptr<EntrantFormController> controller(EntrantFormMode mode, const QString &cls, const QString &car,
                                                      const EntrantForm *fill = nullptr)
    {
        EntrantFormSetup s;
        s.event = &db();
        s.settings = ReadEntrantSettings(db(), false, QString());
        s.tree = &tree_;
        auto c = std::make_unique<EntrantFormController>(s);
        c->hooks().stored = [this](const QString &oldClass, const QString &oldNumber, const db::DriverRecord &r) {
            stored_ << oldClass + "/" + oldNumber + " -> " + r.classDes + "/" + r.number;
        };
        EXPECT_TRUE(c->open(mode, cls, car, fill));
        return c;
    }
    QStringList drivers() { return rows("SELECT DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No FROM Driver ORDER BY DR_ID"); }

    ClassDriverTree tree_;
    QStringList stored_;
};

TEST_P(EntrantWindowTest, ShowsEachMode)
{
    EntrantForm master;
    master.name = "Carl";
    master.lastName = "Master";
    struct Case {
        const char *what;
        EntrantFormMode mode;
        QString cls, car;
        QString title, classShown, name, number;
        bool saveContinue, indexShown, workStr;
    };
    const std::vector<Case> cases = {
        {"new entrant", EntrantFormMode::NewEntrant, "A", "", "Enter new A Driver", "A", "", "", true, false, true},
        {"existing entrant", EntrantFormMode::ExistingEntrant, "A", "12", "Info for A #12, Jane Roe", "A", "Jane", "12",
         false, false, true},
        {"existing indexed entrant", EntrantFormMode::ExistingEntrant, "PX", "5", "Info for PX #5, Max Moe", "PX", "Max",
         "5", false, true, true},
        {"registration from the master database", EntrantFormMode::FromMaster, "B", "", "Enter new B Driver", "B",
         "Carl", "", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ctl = controller(c.mode, c.cls, c.car, &master);
        FrmEntry w(*ctl);
        w.show();
        Ui::frmEntry &u = w.ui();
        EXPECT_EQ(w.windowTitle(), c.title);
        EXPECT_EQ(u.cmbClasses->currentText(), c.classShown);
        EXPECT_EQ(u.txtName->text(), c.name);
        EXPECT_EQ(u.txtNumber->text(), c.number);
        EXPECT_EQ(u.cmdSaveContinue->isVisibleTo(&w), c.saveContinue);
        EXPECT_EQ(u.cmbInxClasses->isVisibleTo(&w), c.indexShown);
        EXPECT_EQ(u.lblInxClasses->isVisibleTo(&w), c.indexShown);
        // Controls on the pages: hidden or not whatever page is shown.
        EXPECT_EQ(!u.txtWorkStr->isHidden(), c.workStr);
        EXPECT_TRUE(u.cbPosition->isHidden());
        EXPECT_TRUE(u.cmdWorkAutoAssign->isHidden());
        EXPECT_FALSE(u.fraMove->isVisibleTo(&w));
        EXPECT_FALSE(u.cmdSaveRestApi->isVisibleTo(&w));
        EXPECT_TRUE(u.chkClinic->isHidden());
        EXPECT_FALSE(u.chkClinic->isEnabled());
        EXPECT_TRUE(u.chkBonusChal->isHidden());
        EXPECT_TRUE(u.chkSkipChallenge->isHidden());
        EXPECT_EQ(u.tabMode->currentIndex(), 0);
        EXPECT_EQ(u.tabMode->tabText(4), "Membership Info");
        w.close();
    }
    // The stored tire maker is chosen by its code in the sorted list.
    auto ctl = controller(EntrantFormMode::ExistingEntrant, "A", "12");
    FrmEntry w(*ctl);
    w.show();
    EXPECT_EQ(w.ui().cmbManTires->currentText(), "Yokohama");
    EXPECT_EQ(w.ui().cmbManTires->currentData().toInt(), 1);
    EXPECT_EQ(w.ui().cmbManTires->itemText(w.ui().cmbManTires->count() - 1), "Add...");
    EXPECT_EQ(w.ui().txtMake->text(), "Mazda");
    // Ne&xt -> walks the tabs and wraps around.
    for (int i = 0; i < 5; ++i)
        w.ui().cmdNext->click();
    EXPECT_EQ(w.ui().tabMode->currentIndex(), 0);
    w.ui().tabMode->setCurrentIndex(3);
    EXPECT_EQ(ctl->page(), 3);
    w.close();

    // An event keeping work assignments, two-lane: the work controls replace
    // the work text, and "Skip Challenge" shows.
    ASSERT_TRUE(createTable("WorkDriver"));
    exec("UPDATE Event SET Event_Type = 1");
    auto work = controller(EntrantFormMode::NewEntrant, "A", "");
    FrmEntry k(*work);
    k.show();
    EXPECT_TRUE(k.ui().txtWorkStr->isHidden());
    EXPECT_FALSE(k.ui().cbPosition->isHidden());
    EXPECT_FALSE(k.ui().tbHeats->isHidden());
    EXPECT_FALSE(k.ui().cmdMissingWorkAssign->isHidden());
    EXPECT_EQ(k.ui().cbWorkDays->count(), 5);
    EXPECT_EQ(k.ui().cbWorkDays->itemText(4), "ALL");
    EXPECT_FALSE(k.ui().chkSkipChallenge->isHidden());
}

TEST_P(EntrantWindowTest, SavesANewEntrantAndAnEdit)
{
    const QStringList before = drivers();
    auto ctl = controller(EntrantFormMode::NewEntrant, "B", "");
    FrmEntry w(*ctl);
    w.show();
    Ui::frmEntry &u = w.ui();
    QTest::keyClicks(u.txtNumber, "3a1");
    EXPECT_EQ(u.txtNumber->text(), "31"); // letters are not allowed in this event
    QTest::keyClicks(u.txtName, "Nina");
    QTest::keyClicks(u.txtLName, "Nye");
    QTest::keyClicks(u.txtZOVANo, "M31");
    u.cmbManTires->setCurrentIndex(0);
    emit u.cmbManTires->activated(0); // Bridgestone, code 2
    u.cmdSaveReturn->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(drivers(), before + QStringList({"B | 31 | Nina | Nye | M31"}));
    EXPECT_EQ(rows("SELECT Dr_Manuf_1 FROM Driver WHERE DR_Number = '31'"), QStringList({"2"}));
    EXPECT_EQ(stored_, QStringList({"/ -> B/31"}));
    ASSERT_TRUE(ctl->lastSaved().has_value());
    EXPECT_EQ(ctl->lastSaved()->tireMake, "Bridgestone");

    // An edit of the last name.
    auto edit = controller(EntrantFormMode::ExistingEntrant, "A", "12");
    FrmEntry e(*edit);
    e.show();
    e.ui().txtLName->clear();
    QTest::keyClicks(e.ui().txtLName, "Rowe");
    e.ui().cmdSaveReturn->click();
    EXPECT_EQ(rows("SELECT DR_LName, Dr_Manuf_1, DR_Car_Make FROM Driver WHERE DR_Number = '12'"),
              QStringList({"Rowe | 1 | Mazda"}));
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
}

TEST_P(EntrantWindowTest, ShowsValidationFailures)
{
    struct Case {
        const char *what;
        QString number, member, id, name;
        QStringList messages;
        int tab; // shown afterwards (Payment Info before the save)
    };
    const std::vector<Case> cases = {
        {"no car number", "", "M40", "", "Ola", {"You must enter a car number"}, 2},
        {"no member number", "40", "", "", "Ola", {"You must enter a Membership Number"}, 4},
        {"no name", "40", "M40", "", "", {"You must enter a name"}, 0},
        {"number taken in the class", "12", "M40", "", "Ola",
         {"Car Number Already exists.  Already assigned to Jane Roe (A)"}, 2},
        {"member number taken", "40", "M5", "", "Ola",
         {"Membership Number Already exists.  Already assigned to Max Moe (PX 5)"}, 4},
        {"ID # too large: the name is not checked then", "40", "M40", "99999", "", {"ID # must be less than 32767"}, 4},
        {"no car number and ID # too large", "", "M40", "99999", "Ola",
         {"You must enter a car number", "ID # must be less than 32767"}, 4},
    };
    const QStringList before = drivers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages_.messages.clear();
        auto ctl = controller(EntrantFormMode::NewEntrant, "A", "");
        FrmEntry w(*ctl);
        w.show();
        Ui::frmEntry &u = w.ui();
        u.txtNumber->setText(c.number);
        u.txtZOVANo->setText(c.member);
        u.txtIDNo->setText(c.id);
        u.txtName->setText(c.name);
        u.tabMode->setCurrentIndex(2);
        u.cmdSaveReturn->click();
        EXPECT_EQ(messages_.messages, c.messages);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(u.tabMode->currentIndex(), c.tab); // the page of the last field at fault, else as it was
        EXPECT_EQ(u.txtName->text(), c.name); // what was typed stays
        EXPECT_EQ(drivers(), before);
    }
}

TEST_P(EntrantWindowTest, NumberBoxCancelAndMakers)
{
    exec("UPDATE Event SET Event_Score_Method = 4");
    auto ctl = controller(EntrantFormMode::NewEntrant, "A", "");
    QStringList asked;
    ctl->hooks().askSaveChanges = [&](const QString &q) {
        asked << q;
        return Answer::Cancel;
    };
    ctl->hooks().inputBox = [](const QString &) { return QStringLiteral("Hoosier"); };
    FrmEntry w(*ctl);
    w.show();
    Ui::frmEntry &u = w.ui();
    QTest::keyClicks(u.txtNumber, "1a.-");
    EXPECT_EQ(u.txtNumber->text(), "1A.");
    EXPECT_EQ(ctl->changed(), false); // the car number does not count as a change
    // Cancel without a change closes at once.
    u.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(asked.isEmpty());

    // After typing, Cancel asks; Cancel keeps the window open.
    auto again = controller(EntrantFormMode::NewEntrant, "A", "");
    again->hooks().askSaveChanges = ctl->hooks().askSaveChanges;
    again->hooks().inputBox = ctl->hooks().inputBox;
    FrmEntry v(*again);
    v.show();
    QTest::keyClicks(v.ui().txtCity, "Oslo");
    v.ui().cmdCancel->click();
    EXPECT_EQ(asked, QStringList({"Driver has changed. Save changes?"}));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.ui().txtCity->text(), "Oslo");
    // "Add..." in the tire list adds the typed maker and chooses it.
    QComboBox *tires = v.ui().cmbManTires;
    tires->setCurrentIndex(tires->count() - 1);
    emit tires->activated(tires->count() - 1);
    EXPECT_EQ(tires->currentText(), "Hoosier");
    EXPECT_EQ(tires->currentData().toInt(), 3);
    EXPECT_EQ(rows("SELECT Mfg_Desc FROM Mfg_Tire WHERE Mfg_Code = 3"), QStringList({"Hoosier"}));
    EXPECT_EQ(v.ui().txtCity->text(), "Oslo");
}

TEST(EntryDefaultsWindow, OkStoresAndCancelKeeps)
{
    EntryDefaults current{1, 1, 2};
    FrmHeat h(current, "North", "South", 1);
    EXPECT_EQ(h.windowTitle(), "Set Entry Defaults");
    EXPECT_TRUE(h.ui().optMode_0->isChecked());
    EXPECT_TRUE(h.ui().btnMode_2->isChecked());
    EXPECT_EQ(h.ui().cmbCourse->currentText(), "South");
    EXPECT_FALSE(h.ui().fraCourse->isVisibleTo(&h));
    EXPECT_TRUE(h.ui().fraDrEntry->isVisibleTo(&h));
    h.ui().optMode_1->click();
    EXPECT_TRUE(h.ui().fraCourse->isVisibleTo(&h));
    EXPECT_FALSE(h.ui().fraDrEntry->isVisibleTo(&h));
    h.ui().cmbCourse->setCurrentIndex(0);
    h.ui().btnMode_4->setChecked(true);
    h.ui().cmdOK->click();
    EXPECT_EQ(h.result().driverDisplayMode, 2);
    EXPECT_EQ(h.result().firstTimeEntryCourse, 0);
    EXPECT_EQ(h.result().firstEntryPanel, 4);

    FrmHeat c(current, "Course 1", "Course 2", 0);
    EXPECT_EQ(c.ui().cmbCourse->currentIndex(), 0); // one course: the first line
    c.ui().optMode_1->click();
    c.ui().cmdCancel->click();
    EXPECT_EQ(c.result().driverDisplayMode, 1);
}

// Set Entry Defaults opens at a size where every caption reads whole on a
// screen of 1280 x 1024, in both of its modes.
TEST(EntryDefaultsWindow, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    EntryDefaults current{1, 1, 2};
    FrmHeat h(current, "North", "South", 1);
    h.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(h).join(QLatin1Char('\n')).toStdString(), "");
    h.ui().optMode_1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(h).join(QLatin1Char('\n')).toStdString(), "");
}

VM_INSTANTIATE_ENGINES(EntrantWindowTest);

} // namespace
