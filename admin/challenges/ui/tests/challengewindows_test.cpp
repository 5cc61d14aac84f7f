// The challenge windows driven through their controls (both engines).
#include "challenges/ui/challengewindows.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "guitexts.h"
#include "db/deskauditfile.h"
#include "db/eventdatabase.h"
#include "db/stores/event/varname.h"
#include "ui_dlgbonuschallenge.h"
#include "ui_dlgozmshootout.h"
#include "ui_dlgquickreg.h"
#include "ui_dlgtourchallenge.h"
#include "ui_dlgtourchallist.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <QDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::challenges;

namespace {

class ChallengeWindows : public test::EventTest {
protected:
    void exec(DbConnection &c, const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(c, sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
};

// Quick registration from a second event file: the file picked, the CAM
// entrants loaded, a car typed, one row removed, OK.
TEST_P(ChallengeWindows, QuickRegistrationFromASecondEventFile)
{
    QString error;
    QDir().mkpath(dataPath("source"));
    auto source = test::TestEvent::create(engine(), "Event", dataPath("source"), &error);
    ASSERT_TRUE(source) << error.toStdString();
    exec(source->conn(), "DELETE FROM Driver");
    for (const auto &[cls, number, total] : {std::tuple{"CAMS", "1", 40.0}, std::tuple{"CAMT", "2", 41.0},
                                             std::tuple{"STR", "12", 50.0}, std::tuple{"STR", "13", 51.0}})
        exec(source->conn(),
             "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_Total, DR_Car_Year) VALUES (?, ?, 'Pat',"
             " ?, ?, '2020')",
             {cls, number, QString("L") + number, total});

    std::vector<CopiedEntrant> shown;
    DlgQuickReg d(db(), [&](const CopiedEntrant &e) { shown.push_back(e); });
    EXPECT_FALSE(d.ui().cmdOK->isEnabled());
    EXPECT_EQ(d.ui().cbChalType->currentText(), "CAM");
    d.pickFile = [&](QWidget *) { return source->name(); };
    d.ui().cmdFilePick->click();
    EXPECT_EQ(d.ui().tbUseEvent->text(), source->name());
    EXPECT_TRUE(d.ui().cmdOK->isEnabled() && d.ui().cmdLoadCAM->isEnabled());
    d.ui().cmdLoadCAM->click();
    EXPECT_EQ(d.model().list().rowCount(), 2);

    d.ui().cbChalType->setCurrentIndex(2); // BONUS
    QTest::keyClicks(d.ui().fgCarList, "12str");
    EXPECT_EQ(d.ui().tbCar->text(), "12STR");
    EXPECT_TRUE(d.ui().tbCar->isVisibleTo(&d));
    QTest::keyClick(d.ui().fgCarList, Qt::Key_Return);
    EXPECT_FALSE(d.ui().tbCar->isVisibleTo(&d));
    QTest::keyClicks(d.ui().fgCarList, "13str");
    QTest::keyClick(d.ui().fgCarList, Qt::Key_Return);
    ASSERT_EQ(d.model().list().rowCount(), 4);
    EXPECT_EQ(d.model().list().data(d.model().list().index(2, 3), Qt::DisplayRole).toString(), "BONUS");
    // Typed while the type list or a button has the focus, the keys still
    // make the car entry (the type list keeps its choice); Escape empties it.
    for (QWidget *w : std::initializer_list<QWidget *>{d.ui().cbChalType, d.ui().cmdLoadCAM}) {
        QTest::keyClicks(w, "c1");
        EXPECT_EQ(d.ui().tbCar->text(), "C1") << w->objectName().toStdString();
        EXPECT_EQ(d.ui().cbChalType->currentText(), "BONUS");
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(d.ui().tbCar->text(), "");
        EXPECT_FALSE(d.ui().tbCar->isVisibleTo(&d));
    }
    ASSERT_EQ(d.model().list().rowCount(), 4);
    EXPECT_EQ(d.model().list().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Num/Class");
    d.ui().cmdRemove->click(); // the current row: 13STR
    d.ui().cmdOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back().classDes + shown.back().number + " " + shown.back().name, "STR12 Pat L12");
    EXPECT_EQ(ExecuteSql(db(), "SELECT DR_Chal_RegGroup FROM Driver WHERE DR_Number = '12'").scalar().toInt(), 3);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_Number = '13'").scalar().toInt(), 0);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('\n').toStdString();
}

// The tour challenge: the candidates of an 8-car Super Challenge, three cars
// ticked in the list window and placed at random in the 8-car block; one
// taken out again, and the two left are numbered 1 and 2.
TEST_P(ChallengeWindows, TourChallengeListEditingWithRandomPlacing)
{
    exec(db(), "DELETE FROM Classes");
    exec(db(), "DELETE FROM Driver");
    exec(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Run_Heat, Class_Index)"
               " VALUES (0, 'STR', 1, 0.8)");
    for (int i = 1; i <= 5; ++i)
        exec(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total)"
                   " VALUES ('STR', ?, 'Al', ?, ?, ?)",
             {QString::number(i), "L" + QString::number(i), "M" + QString::number(i), 40.0 + i});
    DlgTourChallenge d(db(), dataPath("TourChallenge.lst"));
    QRandomGenerator rng(11);
    d.model().draw = [&](int bound) { return int(rng.bounded(bound)); };
    EXPECT_TRUE(d.ui().opNumCars_3->isChecked());
    d.ui().opChalType_0->setChecked(true);
    d.ui().cmdOK->click(); // no ranking chosen
    EXPECT_EQ(messages_.messages, QStringList{"Must specify which Days to use as Challenge sort"});
    d.ui().opResults_2->setChecked(true);
    d.ui().opNumCars_1->setChecked(true);
    QStringList statuses;
    challengeModalRunner() = [&](QDialog &w) {
        auto *list = qobject_cast<DlgTourChalList *>(&w);
        EXPECT_TRUE(list);
        if (!list)
            return false;
        Ui::dlgTourChalList &ui = list->ui();
        EXPECT_EQ(ui.lbHeat->text(), "SUPER Heat: 1");
        EXPECT_TRUE(ui.ckRandomChalPos->isChecked());
        EXPECT_EQ(ui.ListView1->rowCount(), 5);
        for (int row : {0, 2, 4})
            ui.ListView1->item(row, 0)->setCheckState(Qt::Checked);
        statuses << ui.lbStatus->text();
        ui.cmdUpdate->click();
        ui.ListView1->item(2, 0)->setCheckState(Qt::Unchecked);
        ui.cmdUpdate->click();
        ui.cmdClose->click();
        return true;
    };
    d.ui().cmdOK->click();
    challengeModalRunner() = [](QDialog &w) { return w.exec() == QDialog::Accepted; };
    EXPECT_EQ(statuses, QStringList{"Drivers From this Heat: 3, Total Drivers Checked: 3, Drivers From Winners List: 0"});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const SqlResult rows = ExecuteSql(db(), "SELECT ChalPosition, ChalCarNo FROM Challenge WHERE ChalType = 'SUPER'"
                                            " ORDER BY ChalPosition");
    ASSERT_EQ(rows.size(), 2u);
    QStringList cars;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.value(i, 0).toInt(), 1 + int(i));
        cars << rows.value(i, 1).toString();
    }
    cars.sort();
    EXPECT_EQ(cars, QStringList({"1", "5"}));
    EXPECT_EQ(messages_.messages.mid(1),
              QStringList({"SUPER Challenge Table Updated", "SUPER Challenge Table Updated"}));
}

// The bonus challenge list through its buttons: cars added as typed, one
// deleted, OK seeds the list from slot 49.
TEST_P(ChallengeWindows, BonusChallengeListThroughItsButtons)
{
    exec(db(), "DELETE FROM Driver");
    for (int i = 1; i <= 3; ++i) {
        exec(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_Total) VALUES ('STR', ?, 'Al',"
                   " 'B', ?)",
             {QString::number(i), 40.0 + i});
        exec(db(), "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Total)"
                   " VALUES ('STR', ?, 1, 1, ?)",
             {QString::number(i), 40.0 + i});
    }
    DlgBonusChallenge d(db());
    EXPECT_EQ(d.windowTitle(), "Bonus Challenge");
    EXPECT_FALSE(d.ui().cmdNextChal->isVisibleTo(&d));
    QStringList answers = {"1STR", "STR 2", "3 STR"};
    d.askCar = [&](QWidget *) { return answers.isEmpty() ? QString() : answers.takeFirst(); };
    for (int i = 0; i < 3; ++i)
        d.ui().cmdAdd->click();
    ASSERT_EQ(d.ui().lstBonus->rowCount(), 3);
    EXPECT_EQ(d.ui().lstBonus->item(1, 5)->text(), "42.000");
    d.ui().lstBonus->selectRow(1);
    d.ui().cmdDelete->click();
    ASSERT_EQ(d.ui().lstBonus->rowCount(), 2);
    EXPECT_EQ(d.ui().lstBonus->item(1, 0)->text() + d.ui().lstBonus->item(1, 1)->text(), "23");
    d.ui().OKButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Two cars from slot 49 (a list of up to 8 takes the 8-car block), no
    // other row.
    const SqlResult seeded =
        ExecuteSql(db(), "SELECT ChalPosition, ChalCarNo FROM Challenge WHERE ChalType = 'BONUS' ORDER BY ChalPosition");
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded.value(0, 0).toInt(), 49);
    EXPECT_EQ(seeded.value(0, 1).toString(), "1");
    EXPECT_EQ(seeded.value(1, 0).toInt(), 50);
    EXPECT_EQ(seeded.value(1, 1).toString(), "3");
}

// The control panel: the heat box writes the key as typed, a right click on
// Index Results uncovers and then empties the override heat, and the audit
// list is written from the desk's log.
TEST_P(ChallengeWindows, ShootoutPanelBoxesAndTheAuditList)
{
    DlgOzmShootOut d(db(), {}, event().name(), {});
    EXPECT_EQ(d.windowTitle(), "Brenmark Control Panel");
    d.ui().tbCurrentHeat->setText("2");
    EXPECT_EQ(GetVarName(db(), "CurrentHeat"), "2");
    EXPECT_FALSE(d.ui().tbSSHeatNum->isVisibleTo(&d));
    Q_EMIT d.ui().cmdIndex_1->customContextMenuRequested({});
    EXPECT_TRUE(d.ui().tbSSHeatNum->isVisibleTo(&d));
    d.ui().tbSSHeatNum->setText("3");
    EXPECT_EQ(d.model().boxes.ssHeat, "3");
    Q_EMIT d.ui().cmdIndex_1->customContextMenuRequested({});
    EXPECT_FALSE(d.ui().tbSSHeatNum->isVisibleTo(&d));
    EXPECT_EQ(d.model().boxes.ssHeat, "");
    QList<int> printed;
    d.model().printReport = [&printed](int number, const challenges::ShootoutBoxes &) { printed << number; };
    d.ui().cmdIndex_1->click();
    d.ui().cmdResults_1->click();
    EXPECT_EQ(printed, QList<int>({122, 120}));

    const QDateTime now = QDateTime::currentDateTime();
    QFile log(DeskAuditLogPath(event().name(), 0));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(DeskAuditLineBytes(now, "JAC TMR  - 44.321", false) + "\r\n");
    log.close();
    d.ui().tbAuditStartTime->setText(now.addSecs(-120).toString("HH:mm"));
    d.ui().tbAuditEndTime->setText(now.addSecs(120).toString("HH:mm"));
    if (now.addSecs(-120).date() != now.date() || now.addSecs(120).date() != now.date())
        GTEST_SKIP() << "the span would cross midnight";
    d.ui().cmdGenerateAudit->click();
    EXPECT_TRUE(messages_.messages.last().startsWith("Audit List for ")) << messages_.messages.last().toStdString();
    QFile list(EventLocation::fromName(event().name()).sidePath(".AUDIT.CSV"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), "TimeStamp,Time\r\n" + now.toString("HH:mm:ss").toLatin1() + ", 44.321\r\n");
}

// Each challenge window opens at a size where every caption reads whole on
// a screen of 1280 x 1024.
TEST_P(ChallengeWindows, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    exec(db(), "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Run_Heat, Class_Index)"
               " VALUES (0, 'STR', 1, 0.8)");
    for (int i = 1; i <= 5; ++i)
        exec(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total)"
                   " VALUES ('STR', ?, 'Al', ?, ?, ?)",
             {QString::number(i), "L" + QString::number(i), "M" + QString::number(i), 40.0 + i});
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        EXPECT_EQ(test::CutCaptionsWhenShown(d), "");
        d.close();
    };
    DlgQuickReg quick(db(), [](const CopiedEntrant &) {});
    check(quick);
    DlgBonusChallenge bonus(db());
    check(bonus);
    DlgOzmShootOut shootout(db(), {}, event().name(), {});
    check(shootout);
    DlgTourChallenge tour(db(), dataPath("TourChallenge.lst"));
    check(tour);
    int lists = 0;
    challengeModalRunner() = [&](QDialog &w) {
        ++lists;
        check(w);
        return false;
    };
    tour.ui().opResults_2->setChecked(true);
    tour.ui().opNumCars_1->setChecked(true);
    tour.ui().opChalType_0->setChecked(true);
    tour.ui().cmdOK->click(); // the pick list
    challengeModalRunner() = [](QDialog &w) { return w.exec() == QDialog::Accepted; };
    EXPECT_EQ(lists, 1);
}

VM_INSTANTIATE_ENGINES(ChallengeWindows);

} // namespace
