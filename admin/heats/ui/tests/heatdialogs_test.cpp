// The heat dialogs driven through their controls on a real event (both
// engines).
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "guitexts.h"
#include "heatdialogs.h"
#include "ui_dlgchangeclassstatus.h"
#include "ui_dlgendofday.h"
#include "ui_dlglockdatabase.h"
#include "ui_dlgrunorder.h"
#include "ui_dlgworkheats.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::heats;

namespace {

class HeatDialogs : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    int count(const QString &sql) { return ExecuteSql(db(), sql).scalar().toInt(); }
    void setUpClasses()
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Run_Heat, Cl_Array_Position) VALUES ('A', 1, 1), "
             "('B', 1, 2)");
        for (const char *n : {"1", "2", "101"})
            exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName) VALUES ('A', ?, 'F', 'L')", {n});
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName) VALUES ('B', '7', 'F', 'L')");
    }
};

TEST_P(HeatDialogs, RunOrderAutomateAndOk)
{
    setUpClasses();
    DlgRunOrder d(db(), 0);
    EXPECT_FALSE(d.ui().frameOzm->isVisibleTo(&d));
    EXPECT_EQ(d.ui().ClassesInHeat->count(), 2);
    messages_.answers = {Answer::Yes};
    d.ui().cmdAutomate->click();
    EXPECT_EQ(d.ui().lstRunOrder->count(), 4);
    EXPECT_EQ(d.ui().lstRunOrder->item(0)->text(), "A     (-100) [ 2]");
    // "." in the class box stores heat 1 and shows heat 2.
    QTest::keyClick(d.ui().tbClass, Qt::Key_Period);
    EXPECT_EQ(d.ui().lbHeatNum->text(), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GridHeat WHERE GH_GridHeat = '1'"), 4);
    d.ui().cmdOK->click();
    EXPECT_EQ(count("SELECT Event_CurHeat FROM Event"), 2);
}

TEST_P(HeatDialogs, ClassStatusApplyAndLock)
{
    setUpClasses();
    DlgChangeClassStatus s(db());
    ASSERT_EQ(s.ui().fgClasses->rowCount(), 2);
    s.ui().fgClasses->cellClicked(1, 0);
    s.ui().lstChangeToClassStatus->setCurrentRow(2); // Final
    s.ui().cmdApply->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Final'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_ClassDes = 'B'"), 1);

    DlgLockDatabase l(db());
    QSignalSpy changed(&l, &DlgLockDatabase::lockChanged);
    l.ui().tbLockPassword_0->setText("abc");
    l.ui().tbLockPassword_1->setText("abc");
    l.ui().cmdLock->click();
    EXPECT_TRUE(messages_.messages.contains("Lock password too short"));
    l.ui().tbLockPassword_0->setText("abcdef");
    l.ui().tbLockPassword_1->setText("abcdef");
    l.ui().cmdLock->click();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    DlgLockDatabase u(db());
    u.ui().tbUnLockPassword->setText("abcdeF");
    u.ui().cmdUnlock->click();
    EXPECT_TRUE(messages_.messages.contains("Unlock password incorrect"));
    EXPECT_TRUE(u.ui().tbUnLockPassword->text().isEmpty());
}

// Apply and Reset All Classes write at once, then keep the dialog blocked
// for a second before it is filled again (ticks and the chosen status
// cleared) and Apply is available again; on every way through.
TEST_P(HeatDialogs, ClassStatusChangesPauseASecondBeforeTheDialogFillsAgain)
{
    setUpClasses();
    DlgChangeClassStatus s(db());
    Ui::dlgChangeClassStatus &ui = s.ui();
    ASSERT_EQ(ui.fgClasses->rowCount(), 2);
    const QString unticked = ui.fgClasses->item(0, 0)->text();
    auto cell = [&](int row, int column) { return ui.fgClasses->item(row, column)->text(); };
    auto statusRow = [&](const QString &text) {
        for (int r = 0; r < ui.lstChangeToClassStatus->count(); ++r) {
            if (ui.lstChangeToClassStatus->item(r)->text() == text)
                return r;
        }
        return -1;
    };
    // Started before each click; pause() waits for Apply to come back and
    // gives the time since the click.
    QElapsedTimer clock;
    auto pause = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.cmdApply->isEnabled(); }, 10000));
        return clock.elapsed();
    };
    const int final = statusRow(QStringLiteral("Final"));
    ASSERT_GE(final, 0);

    // Apply: B is written at once; the grid still shows the tick and the old
    // status while the dialog is blocked.
    ui.fgClasses->cellClicked(1, 0);
    ASSERT_NE(cell(1, 0), unticked);
    ui.lstChangeToClassStatus->setCurrentRow(final);
    clock.start();
    ui.cmdApply->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Designation = 'B' AND Class_Status = 'Final'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_ClassDes = 'B'"), 1);
    EXPECT_FALSE(ui.cmdApply->isEnabled());
    EXPECT_FALSE(ui.fgClasses->isEnabled());
    EXPECT_FALSE(ui.CancelButton->isEnabled());
    EXPECT_NE(cell(1, 0), unticked);
    EXPECT_EQ(cell(1, 2), QStringLiteral("Unofficial"));
    EXPECT_GE(pause(), 1000);
    EXPECT_TRUE(ui.fgClasses->isEnabled());
    EXPECT_EQ(cell(1, 0), unticked);
    EXPECT_EQ(cell(1, 2), QStringLiteral("Final"));
    EXPECT_EQ(ui.lstChangeToClassStatus->currentItem(), nullptr);

    // Apply without a chosen status: nothing at all, no pause.
    ui.cmdApply->click();
    EXPECT_TRUE(ui.cmdApply->isEnabled());
    EXPECT_TRUE(ui.fgClasses->isEnabled());

    // A status chosen and nothing ticked: nothing written, the pause all the same.
    ui.lstChangeToClassStatus->setCurrentRow(final);
    clock.start();
    ui.cmdApply->click();
    EXPECT_FALSE(ui.cmdApply->isEnabled());
    EXPECT_GE(pause(), 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Final'"), 1);

    // Reset All answered No: nothing written; after the pause the tick is gone.
    ui.fgClasses->cellClicked(0, 0);
    messages_.answers = {Answer::No};
    clock.start();
    ui.cmdResetAll->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Confirm resetting all classes to Unofficial"));
    EXPECT_FALSE(ui.cmdApply->isEnabled());
    EXPECT_NE(cell(0, 0), unticked);
    EXPECT_GE(pause(), 1000);
    EXPECT_EQ(cell(0, 0), unticked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Final'"), 1);

    // Answered Yes: every class at once, no notice, then the pause.
    messages_.answers = {Answer::Yes};
    clock.start();
    ui.cmdResetAll->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Final'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce"), 1);
    EXPECT_EQ(cell(1, 2), QStringLiteral("Final"));
    EXPECT_GE(pause(), 1000);
    EXPECT_EQ(cell(1, 2), QStringLiteral("Unofficial"));
}

TEST_P(HeatDialogs, EndOfDayChecksAndMarks)
{
    setUpClasses();
    exec("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder) VALUES ('1', 'A', 'ALL', 0)");
    DlgEndOfDay d(db(), ScoringRules{});
    d.ui().tbHeat->setText("1");
    d.ui().cmdStart->click();
    d.ui().cmdStart->click();
    EXPECT_EQ(d.ui().lstMissingRuns->count(), 6); // a second check lists every car again
    d.ui().rbDay_1->setChecked(true);             // the marks stay on the day checked
    d.ui().cmdOK->click();
    EXPECT_TRUE(messages_.messages.contains("All Missing Runs for Day 1 Marked as DNS"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes WHERE CT_Stat = 8 AND CT_CourseNum = 1"), 9);
}

TEST_P(HeatDialogs, WorkHeatsMoveClassesAndWrite)
{
    setUpClasses();
    int heats = 2;
    DlgWorkHeats d(db(), "Run Order", 0, heats);
    ASSERT_NE(d.heatList(2), nullptr);
    EXPECT_EQ(d.heatList(1)->count(), 2); // A and B run in heat 1
    // Delete in heat 1 sends its selected class back.
    d.heatList(1)->setCurrentRow(0);
    QAction *del = nullptr;
    for (QAction *a : d.heatList(1)->actions()) {
        if (a->shortcut() == QKeySequence(Qt::Key_Delete))
            del = a;
    }
    ASSERT_NE(del, nullptr);
    del->trigger();
    EXPECT_EQ(d.heatList(1)->count(), 1);
    // Double-click on an unassigned class puts it into the selected heat.
    d.selectHeat(2);
    const int at = int(d.ui().lstClasses->findItems("A[", Qt::MatchStartsWith).size());
    ASSERT_EQ(at, 1);
    d.ui().lstClasses->itemDoubleClicked(d.ui().lstClasses->findItems("A[", Qt::MatchStartsWith).first());
    EXPECT_EQ(d.heatList(2)->count(), 1);
    d.ui().cmdOK->click();
    EXPECT_EQ(count("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'A'"), 2);
    EXPECT_EQ(count("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'B'"), 1);
}

// Each heat window opens at a size where every caption reads whole on a
// screen of 1280 x 1024.
TEST_P(HeatDialogs, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    setUpClasses();
    int heats = 2;
    std::vector<HeatInfoClass> classes(2);
    classes[0].designation = QStringLiteral("A");
    classes[1].designation = QStringLiteral("B");
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        EXPECT_EQ(test::CutCaptionsWhenShown(d), "");
        d.close();
    };
    DlgRunOrder runOrder(db(), 0);
    check(runOrder);
    DlgWorkHeats workHeats(db(), QStringLiteral("Run Order"), 0, heats);
    check(workHeats);
    FrmHeatInfo info(classes);
    check(info);
    DlgChangeClassStatus status(db());
    check(status);
    DlgLockDatabase lock(db());
    check(lock);
    DlgEndOfDay endOfDay(db(), ScoringRules{});
    check(endOfDay);
}

VM_INSTANTIATE_ENGINES(HeatDialogs);

} // namespace
