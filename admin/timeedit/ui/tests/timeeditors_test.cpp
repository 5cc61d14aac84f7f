// The time editor windows and the split and join dialog, driven through
// their controls on a real event (both engines).
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/runsgrid.h"
#include "guitexts.h"
#include "splitjoindialog.h"
#include "timeeditors.h"
#include "ui_frmsplittmr.h"
#include "ui_frmtime2.h"
#include "ui_frmtimemulti.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;

namespace {

class TimeEditorWindows : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    TimeEditContext context(int eventType)
    {
        exec("UPDATE Event SET Event_Type = ?, Event_Style = 0, Event_NumCourses = 1", {eventType});
        TimeEditContext c;
        c.conn = &db();
        EXPECT_TRUE(ReadScoringRules(db(), &c.rules));
        c.eventName = event().name();
        return c;
    }
    QVariant value(const QString &sql) { return ExecuteSql(db(), sql).scalar(); }
};

TEST_P(TimeEditorWindows, TypedTimeIsStoredAndSaveCloses)
{
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('A', '1', 'M1', 'Ann')");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat, "
         "CT_Cone, CT_ORDER) VALUES ('A', '1', 'M1', 1, 1, 45.5, 1, 0, 1)");
    FrmTime2 w(context(0), "A", "1");
    w.show();
    EXPECT_EQ(w.windowTitle(), "A #1");
    EXPECT_FALSE(w.ui().fraCourse_2->isVisible()); // one course
    w.ui().gridTimes_1->selectRow(0);
    EXPECT_EQ(w.ui().txtTime_1->text(), "45.500");
    EXPECT_EQ(w.ui().lblRunNumber_1->text(), "Run # 1");
    w.ui().txtTime_1->setFocus();
    w.ui().txtTime_1->selectAll();
    QTest::keyClick(w.ui().txtTime_1, Qt::Key_D); // a status key on the selected text
    EXPECT_EQ(w.ui().txtTime_1->text(), "DNF");
    w.ui().txtTime_1->clear();
    QTest::keyClicks(w.ui().txtTime_1, "44x.2+1+3");
    EXPECT_EQ(w.ui().txtTime_1->text(), "44.2+13"); // x and the second "+" refused
    QTest::keyClick(w.ui().txtTime_1, Qt::Key_Return);
    EXPECT_EQ(value("SELECT CT_Time FROM CombTimes").toDouble(), 44.2);
    EXPECT_EQ(value("SELECT CT_Cone FROM CombTimes").toInt(), 13);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Announce").toInt(), 1);

    // Insert on the grid stores a readable time at once.
    w.ui().txtTime_1->setText("43");
    w.ui().gridTimes_1->setFocus();
    w.ui().gridTimes_1->findChild<QAction *>("actInsert_1")->trigger();
    EXPECT_EQ(value("SELECT COUNT(*) FROM CombTimes").toInt(), 2);

    // Delete answered No keeps the run and the box's text; Yes removes the
    // run and empties the box.
    auto *del = w.ui().gridTimes_1->findChild<QAction *>("actDelete_1");
    w.ui().gridTimes_1->selectRow(0);
    w.ui().txtTime_1->setText("42.5");
    messages_.answers = {Answer::No};
    del->trigger();
    EXPECT_EQ(value("SELECT COUNT(*) FROM CombTimes").toInt(), 2);
    EXPECT_EQ(w.ui().txtTime_1->text(), "42.5");
    messages_.answers = {Answer::Yes};
    del->trigger();
    EXPECT_EQ(value("SELECT COUNT(*) FROM CombTimes").toInt(), 1);
    EXPECT_TRUE(w.ui().txtTime_1->text().isEmpty());
    w.ui().cmdSaveReturn->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Two courses added together, two entrants with a run on each course.
// The run lists of "Edit times": one per course, bold heads, one row per
// stored run of the entrant in list order (a run without a course in course
// 1's list, a placeholder as an empty row), each with its id, order, time,
// penalty or status, display text and time stamp.
TEST_P(TimeEditorWindows, RunListsShowTheEntrantsStoredRunsPerCourse)
{
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('A', '1', 'M1', 'Ann')");
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('A', '2', 'M2', 'Bea')");
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('A', '3', 'M3', 'Cat')");
    struct Run { const char *car; int id, course, order; double time; int stat, cone; };
    const Run runs[] = {
        {"1", 11, 1, 2, 45.5, 1, 0}, {"1", 12, 1, 1, 0.5, 1, 3}, {"1", 13, 0, 3, 0, 2, 0}, {"1", 14, 1, 4, 47.0, 5, 0},
        {"1", 15, 2, 5, 50.0, 4, 0}, {"1", 16, 2, 6, 51.25, 8, 0}, {"2", 17, 1, 7, 44.0, 1, 0},
    };
    for (const Run &r : runs) {
        exec("INSERT INTO CombTimes (CT_ID, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_ORDER, CT_TimeStamp) VALUES (?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {r.id, QString::fromLatin1(r.car), QStringLiteral("M") + QString::fromLatin1(r.car), r.course, r.order,
              r.time, r.stat, r.cone, r.order, QStringLiteral("05/04/2026 10:00:0%1").arg(r.order)});
    }
    TimeEditContext c = context(0);
    exec("UPDATE Event SET Event_ConePenality = 2, Event_ShowDNFTimes = 0, Event_ShowMissedGates = 0");
    ASSERT_TRUE(ReadScoringRules(db(), &c.rules));
    FrmTime2 w(c, "A", "1");
    w.show();
    auto rows = [](QTableView *view) {
        QStringList out;
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < 6; ++col)
                cells << m->index(r, col).data().toString();
            out << cells.join(u'|');
        }
        return out;
    };
    const QStringList heads = {"ID", "O", "TIME", "PENALTY", "CORRECTED", "TIMESTAMP"};
    for (QTableView *view : {w.ui().gridTimes_1, w.ui().gridTimes_2}) {
        QStringList shown;
        for (int col = 0; col < 6; ++col)
            shown << view->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(shown, heads);
        EXPECT_TRUE(view->horizontalHeader()->font().bold());
    }
    // 0.5 s with 3 cones of 2 s: 6.5 with the count behind it.
    EXPECT_EQ(rows(w.ui().gridTimes_1),
              QStringList({"12|1|.500|+3|6.500(3)|05/04/2026 10:00:01", "11|2|45.500||45.500|05/04/2026 10:00:02",
                           "13|3|0|DNF|DNF|05/04/2026 10:00:03", "|||||"}));
    EXPECT_EQ(rows(w.ui().gridTimes_2),
              QStringList({"15|5|50.000|RRN|RRN|05/04/2026 10:00:05", "16|6|51.250|DNS|DNS|05/04/2026 10:00:06"}));

    // An entrant without runs: the heads alone, and true; no class or car: false.
    RunsGridModel g1, g2;
    g1.appendRow();
    EXPECT_TRUE(FillRunsGrid(db(), c.rules, "A", "3", {nullptr, &g1, &g2}, true));
    EXPECT_EQ(g1.runCount(), 0);
    EXPECT_EQ(g2.runCount(), 0);
    EXPECT_EQ(g1.headers(), heads);
    EXPECT_FALSE(FillRunsGrid(db(), c.rules, "A", "", {nullptr, &g1, &g2}, true));
    EXPECT_TRUE(FillRunsGrid(db(), c.rules, "A", "1", {nullptr, &g1, &g2}, false));
    EXPECT_EQ(g1.runCount(), 0);
}

TEST_P(TimeEditorWindows, BothBoxesAreSavedFocusFollowsTheEntryDefaultsAndPAndNWorkEverywhere)
{
    exec("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumCourses = 2");
    for (const char *car : {"1", "2"}) {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('A', ?, ?, 'Ann')",
             {car, QString("M") + car});
        for (int course : {1, 2})
            exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
                 "CT_Stat, CT_Cone, CT_ORDER) VALUES ('A', ?, ?, ?, 1, 45.5, 1, 0, 1)",
                 {car, QString("M") + car, course});
    }
    TimeEditContext c;
    c.conn = &db();
    ASSERT_TRUE(ReadScoringRules(db(), &c.rules));
    c.eventName = event().name();
    for (int entryCourse : {0, 1}) {
        SCOPED_TRACE(entryCourse);
        c.timeEntryCourse = entryCourse;
        FrmTime2 w(c, "A", "1");
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.focusWidget(), entryCourse == 1 ? w.ui().txtTime_2 : w.ui().txtTime_1);
    }

    // A time typed in course 2's box without Enter, then course 1's box
    // focused: Save keeps both.
    FrmTime2 w(c, "A", "1");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ui().gridTimes_1->selectRow(0);
    w.ui().gridTimes_2->selectRow(0);
    w.ui().txtTime_2->setFocus();
    // The focused box's course frame is captioned at 12 points, the other
    // at 8.75; the lists keep their size.
    const qreal listSize = w.ui().gridTimes_1->font().pointSizeF();
    EXPECT_EQ(w.ui().fraCourse_2->font().pointSizeF(), 12.0);
    EXPECT_EQ(w.ui().fraCourse_1->font().pointSizeF(), 8.75);
    EXPECT_EQ(w.ui().gridTimes_2->font().pointSizeF(), listSize);
    w.ui().txtTime_2->clear();
    QTest::keyClicks(w.ui().txtTime_2, "47.25");
    w.ui().txtTime_1->setFocus();
    EXPECT_EQ(w.ui().fraCourse_1->font().pointSizeF(), 12.0);
    EXPECT_EQ(w.ui().fraCourse_2->font().pointSizeF(), 8.75);
    w.ui().txtTime_1->clear();
    QTest::keyClicks(w.ui().txtTime_1, "44.5");
    w.ui().cmdSaveReturn->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(value("SELECT CT_Time FROM CombTimes WHERE CT_DR_Number = '1' AND CT_CourseNum = 1").toDouble(), 44.5);
    EXPECT_EQ(value("SELECT CT_Time FROM CombTimes WHERE CT_DR_Number = '1' AND CT_CourseNum = 2").toDouble(), 47.25);

    // N and P from the list and from a button as well as from a box; each
    // move is announced to the opener.
    FrmTime2 m(c, "A", "1");
    QSignalSpy moved(&m, &TimeEditorBase::entrantMoved);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    QTest::keyClick(m.ui().gridTimes_1, Qt::Key_N);
    EXPECT_EQ(m.session().carNumber(), "2");
    QTest::keyClick(m.ui().cmdSaveReturn, Qt::Key_P);
    EXPECT_EQ(m.session().carNumber(), "1");
    QTest::keyClick(m.ui().txtTime_2, Qt::Key_N);
    EXPECT_EQ(m.session().carNumber(), "2");
    ASSERT_EQ(moved.size(), 3);
    EXPECT_EQ(moved.at(2).at(0).toString(), "A");
    EXPECT_EQ(moved.at(2).at(1).toString(), "2");
}

TEST_P(TimeEditorWindows, MotorkhanaPenaltyMenuPutsTheCodeBehindTheTime)
{
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('M', '1', 'P1')");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat, "
         "CT_Cone, CT_ORDER) VALUES ('M', '1', 'P1', 1, 1, 45.1, 1, 0, 1)");
    FrmTimeMulti w(context(9), "M", "1");
    w.show();
    w.ui().gridTimes->selectRow(0);
    EXPECT_EQ(w.ui().txtTime->text(), "45.100");
    QAction *garaged = w.penaltyMenu()->findChild<QAction *>("mnuMultiPenalty_1");
    ASSERT_NE(garaged, nullptr);
    EXPECT_EQ(garaged->text(), "G - Not Fully Garaged");
    garaged->trigger();
    EXPECT_EQ(w.ui().txtTime->text(), "45.100+G");
    w.ui().txtTime->setFocus();
    QTest::keyClick(w.ui().txtTime, Qt::Key_Asterisk);
    EXPECT_EQ(value("SELECT CT_Penalty FROM CombTimes").toString(), "+G");
    EXPECT_EQ(value("SELECT CT_CorrectedTime FROM CombTimes").toString(), "50.1");
}

// A row of the list without a run id becomes current without showing
// anything: the run label and the typing box keep what they showed.
TEST_P(TimeEditorWindows, MotorkhanaRowWithoutARunShowsNothing)
{
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('M', '1', 'P1')");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat, "
         "CT_Cone, CT_ORDER) VALUES ('M', '1', 'P1', 1, 4, 45.1, 1, 0, 1)");
    FrmTimeMulti w(context(9), "M", "1");
    w.show();
    w.ui().gridTimes->selectRow(0);
    EXPECT_EQ(w.ui().lblRunNumber->text(), "Run #4");
    EXPECT_EQ(w.ui().txtTime->text(), "45.100");
    auto *list = dynamic_cast<RunsGridModel *>(w.ui().gridTimes->model());
    ASSERT_NE(list, nullptr);
    const int bare = list->appendRow();
    list->setCell(bare, RunsGridModel::ColTime, "47.000");
    list->setCell(bare, list->testColumn(), "1");
    w.ui().txtTime->setText("46.2");
    w.ui().gridTimes->selectRow(bare);
    EXPECT_EQ(w.ui().gridTimes->currentIndex().row(), bare);
    EXPECT_EQ(w.ui().lblRunNumber->text(), "Run #4");
    EXPECT_EQ(w.ui().txtTime->text(), "46.2");
}

TEST_P(TimeEditorWindows, SplitDialogMovesTypedClasses)
{
    FrmSplitTMR w(event().name(), "Club day", {"SM", "SML", "STR", "GS"});
    w.ui().tbClassList->setText("sm, str");
    w.ui().cmdLoadNewClasses->click();
    EXPECT_EQ(w.ui().NewClassList->count(), 3);
    EXPECT_EQ(w.ui().FromClassList->count(), 1);
    EXPECT_EQ(w.ui().tbNewEventName->text(), "Club day");
    EXPECT_TRUE(w.ui().tbClassList->text().isEmpty());
}

// The split and join window and the time editors (one course, two courses
// and the motorkhana's) open at a size where every caption reads whole on a
// screen of 1280 x 1024.
TEST_P(TimeEditorWindows, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name) VALUES ('STR', '12', 'M1', 'Ann')");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat, "
         "CT_Cone, CT_ORDER) VALUES ('STR', '12', 'M1', 1, 1, 45.5, 1, 2, 1)");
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        EXPECT_EQ(test::CutCaptionsWhenShown(d), "");
        d.close();
    };
    FrmSplitTMR split(event().name(), "Spring Sprint at the Airfield", {"SM", "SML", "STR", "GS"});
    check(split);
    {
        FrmTime2 one(context(0), "STR", "12");
        check(one);
    }
    exec("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumCourses = 2");
    {
        TimeEditContext c;
        c.conn = &db();
        ASSERT_TRUE(ReadScoringRules(db(), &c.rules));
        c.eventName = event().name();
        FrmTime2 two(c, "STR", "12");
        check(two);
    }
    FrmTimeMulti multi(context(9), "STR", "12");
    check(multi);
}

VM_INSTANTIATE_ENGINES(TimeEditorWindows);

} // namespace
