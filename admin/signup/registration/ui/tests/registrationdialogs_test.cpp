// The registration desk's dialogs driven through their controls, offscreen,
// on a real event (both engines).
#include "registrationdialogs.h"

#include "ui_dlgchangememberid.h"
#include "ui_dlgcontingency.h"
#include "ui_dlgmovenoshows.h"
#include "ui_frmdrsel.h"
#include "ui_frmdrswap.h"

#include "entrants/tests/mastertestutil.h"
#include "guitexts.h"

#include "db/classtable.h"
#include "db/stores/master/masterstore.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::rows;

namespace {

class RegistrationDialogs : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), "S1", "12", "M12", "Ann", "Lee");
        addEntrant(db(), "S1", "112", "M112", "Bo", "Kim");
        addEntrant(db(), "S2", "7", "M7", "Cy", "Fox");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '112' WHERE DR_Number = '12'");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '12' WHERE DR_Number = '112'");
        ExecuteSql(db(), "UPDATE Driver SET Dr_CheckIn = 'R' WHERE DR_Number IN ('12', '112')");
        addRun(db(), "S1", "12", "M12", 1, 40.0);
    }
};

TEST_P(RegistrationDialogs, ChangeMemberId)
{
    DlgChangeMemberId d(db());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Member ID"));
    QTest::keyClicks(d.ui().tbCarNo, "12");
    QTest::keyClick(d.ui().tbCarNo, Qt::Key_Return);
    QTest::keyClicks(d.ui().tbClass, "s1");
    QTest::keyClick(d.ui().tbClass, Qt::Key_Return);
    EXPECT_EQ(d.ui().tbClass->text(), QStringLiteral("S1"));
    EXPECT_EQ(d.ui().lbDriverInfo->text(), QStringLiteral("Ann Lee\r\n  \r\nM12"));
    d.ui().tbNewMemberID->setText(QStringLiteral("M7"));
    d.ui().cmdOK->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Member ID is already used, please specify a new Membership ID"));
    EXPECT_TRUE(d.isVisible());
    QSignalSpy changed(&d, &DlgChangeMemberId::memberChanged);
    d.ui().tbNewMemberID->setText(QStringLiteral("N12"));
    d.ui().cmdOK->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("12 S1 Membership Number updated to N12"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rows(db(), "SELECT CT_MemberID FROM CombTimes"), QStringList{"N12"});
}

TEST_P(RegistrationDialogs, MoveNoShows)
{
    DlgMoveNoShows d(db(), QString());
    d.show();
    EXPECT_TRUE(d.ui().opMoveFrom_1->isChecked());
    EXPECT_FALSE(d.ui().lbDriversToMove->isVisible());
    EXPECT_EQ(d.ui().cbClassList->currentText(), QStringLiteral("S1"));
    d.ui().opMoveFrom_2->click();
    messages_.answers = {Answer::Yes, Answer::Yes};
    d.ui().cmdOK->click();
    ASSERT_EQ(d.ui().lbStatus->count(), 1);
    EXPECT_EQ(d.ui().lbStatus->item(0)->text(), QStringLiteral("Removed 7 S2, Cy Fox"));
    ASSERT_EQ(d.ui().lbDriversToMove->count(), 1);
    EXPECT_EQ(d.ui().lbDriversToMove->item(0)->text(), QStringLiteral("M7"));
    EXPECT_FALSE(d.ui().cmdOK->isVisible());
    QSignalSpy closed(&d, &DlgMoveNoShows::closedWithChanges);
    d.ui().cmdCancel->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toInt(), 2);
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM Driver"), QStringList{"2"});
}

// The questions of a move: "Confirm ..." with Yes and No, "Ready to ..."
// with OK and Cancel; Cancel writes nothing and OK stays; a completed move
// leaves Close alone, in OK's place, and Close asks for the tree only.
class QuestionKinds : public RecordingMessageSink {
public:
    Answer askOkCancel(const QString &text, const QString &, Answer fallback) override
    {
        messages << text;
        okCancel << text;
        return okCancelAnswers.isEmpty() ? fallback : okCancelAnswers.takeFirst();
    }
    QStringList okCancel;
    QList<Answer> okCancelAnswers;
};

TEST_P(RegistrationDialogs, MoveNoShowsAsksReadyWithOkAndCancel)
{
    QuestionKinds sink;
    ScopedMessageSink scoped(&sink);
    DlgMoveNoShows d(db(), QString());
    d.show();
    ASSERT_EQ(d.ui().cbClassList->currentText(), QStringLiteral("S1"));
    const QStringList before = rows(db(), "SELECT DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID");
    sink.answers = {Answer::Yes};
    sink.okCancelAnswers = {Answer::Cancel};
    d.ui().cmdOK->click();
    EXPECT_EQ(sink.messages, (QStringList{"Confirm Moving No Show Drivers", "Ready to move 1 Drivers to S1"}));
    EXPECT_EQ(sink.okCancel, QStringList{"Ready to move 1 Drivers to S1"});
    EXPECT_EQ(rows(db(), "SELECT DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID"), before);
    EXPECT_TRUE(d.ui().cmdOK->isVisible());
    EXPECT_EQ(d.ui().lbStatus->count(), 0);

    d.layout()->activate();
    const QPoint okPlace = d.ui().cmdOK->geometry().topLeft();
    sink.answers = {Answer::Yes};
    sink.okCancelAnswers = {Answer::Ok};
    d.ui().cmdOK->click();
    ASSERT_EQ(d.ui().lbStatus->count(), 1);
    EXPECT_EQ(d.ui().lbStatus->item(0)->text(), QStringLiteral("Moved 7 S2, Cy Fox To S1"));
    EXPECT_EQ(rows(db(), "SELECT DR_ClassDes, DR_Number FROM Driver WHERE DR_ZOVA_No = 'M7'"), QStringList{"S1 | 7"});
    EXPECT_FALSE(d.ui().cmdOK->isVisible());
    d.layout()->activate();
    EXPECT_EQ(d.ui().cmdCancel->geometry().topLeft(), okPlace);
    QSignalSpy closed(&d, &DlgMoveNoShows::closedWithChanges);
    d.ui().cmdCancel->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toInt(), 1);
}

TEST_P(RegistrationDialogs, SwapCoDrivers)
{
    ClassTable classes;
    LoadClassTable(db(), classes);
    FrmDrSwap d(db(), classes);
    d.show();
    EXPECT_EQ(d.ui().cmbClasses->currentText(), QStringLiteral("S1"));
    ASSERT_EQ(d.ui().lstDrivers->count(), 1);
    EXPECT_EQ(d.ui().lstDrivers->item(0)->text(), QStringLiteral("12 Ann Lee, 112 Bo Kim"));
    EXPECT_FALSE(d.ui().cmdSwap->isEnabled());
    d.ui().lstDrivers->setCurrentRow(0);
    EXPECT_TRUE(d.ui().cmdSwap->isEnabled());
    d.ui().cmdSwap->click();
    EXPECT_TRUE(d.swapped());
    EXPECT_EQ(d.ui().lstDrivers->item(0)->text(), QStringLiteral("12 Bo Kim, 112 Ann Lee"));
    EXPECT_FALSE(d.ui().cmdSwap->isEnabled());
    EXPECT_EQ(rows(db(), "SELECT CT_DR_Number FROM CombTimes"), QStringList{"112"});
    d.ui().cmbClasses->setCurrentText(QStringLiteral("S2"));
    EXPECT_EQ(d.ui().lstDrivers->count(), 0);
}

TEST_P(RegistrationDialogs, ContingencyGrid)
{
    QString error;
    DbConnection master = test::makeMaster(event(), folder(), &error);
    ASSERT_TRUE(master.isOpen()) << error.toStdString();
    db::MasterDriverRecord d1;
    d1.lastName = QStringLiteral("Lee");
    d1.name = QStringLiteral("Ann");
    d1.memberId = QStringLiteral("M12");
    d1.zip = QStringLiteral("12345-6789");
    ASSERT_TRUE(db::MasterStore(master).insertDriver(d1));
    {
        DlgContingency d(master, db());
        d.show();
        QTableWidget *g = d.ui().gridCont;
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->horizontalHeaderItem(14)->text(), QStringLiteral("Doduv"));
        EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("12345"));
        EXPECT_FALSE(d.ticked(0, 8));
        d.clickCell(0, 8);
        EXPECT_TRUE(d.ticked(0, 8));
        EXPECT_EQ(rows(master, "SELECT DR_SignContingency FROM \"Master Driver\""), QStringList{"K"});
        d.clickCell(0, 1);
        EXPECT_EQ(rows(master, "SELECT DR_SignContingency FROM \"Master Driver\""), QStringList{"K"});
        // The master row goes: the tick stays as stored and the message says why.
        ASSERT_TRUE(ExecuteSql(master, "DELETE FROM \"Master Driver\"").ok());
        d.clickCell(0, 7);
        EXPECT_FALSE(d.ticked(0, 7));
        EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Cannot find ZOVA Number in Master DB.")));
        d.ui().tbFind->setText(QStringLiteral("le"));
        d.ui().cmdFind->click();
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_TRUE(d.ui().tbFind->text().isEmpty());
    }
    master.close();
}

TEST_P(RegistrationDialogs, SelectDrivers)
{
    std::optional<reportselection::DriverSelection> chosen;
    FrmDrSel d(
        0,
        [&](const reportselection::DriverFilterInput &in, const QString &box, QString *error) {
            chosen = reportselection::AcceptDriverSelection(in, box, error);
            return chosen.has_value();
        },
        [&] { chosen.reset(); });
    d.show();
    EXPECT_EQ(d.ui().lstFields->count(), 21);
    EXPECT_FALSE(d.ui().cmdOK->isEnabled());
    d.ui().lstFields->setCurrentRow(7);
    d.ui().optOperator_5->click();
    QTest::keyClicks(d.ui().txtValue, "le'e");
    EXPECT_EQ(d.ui().lblQuery->text(), QStringLiteral("[Dr_LName] LIKE '*le''e*'"));
    EXPECT_TRUE(d.ui().cmdOK->isEnabled());
    d.ui().tbSql->setText(QStringLiteral("; DELETE FROM Driver"));
    d.ui().cmdOK->click();
    EXPECT_FALSE(chosen.has_value());
    EXPECT_TRUE(d.isVisible());
    d.ui().tbSql->clear();
    d.ui().cmdOK->click();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->formula, QStringLiteral("UpperCase('le''e') in UpperCase({Driver.Dr_LName})"));
    EXPECT_FALSE(d.isVisible());
    d.show();
    d.ui().cmdAll->click();
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(d.ui().txtValue->text(), QStringLiteral("le'e"));
    QSignalSpy unloaded(&d, &FrmDrSel::unloaded);
    d.show();
    d.ui().cmdCancel->click();
    EXPECT_EQ(unloaded.count(), 1);
}

// Every change in the window hands the condition as it now stands to the
// reports (an incomplete one leaves them unfiltered), so Cancel keeps what
// the last change built; after Reset the filter stays empty until the next
// change; Escape unloads the window as Cancel does.
TEST_P(RegistrationDialogs, SelectDriversFollowsEachChange)
{
    std::optional<reportselection::DriverSelection> chosen;
    int handed = 0;
    FrmDrSel d(
        0,
        [&](const reportselection::DriverFilterInput &in, const QString &box, QString *error) {
            ++handed;
            chosen = reportselection::AcceptDriverSelection(in, box, error);
            return chosen.has_value();
        },
        [&] { chosen.reset(); });
    d.show();
    d.ui().lstFields->setCurrentRow(18); // Dr_Fin_Pos, a number
    EXPECT_EQ(handed, 0);
    EXPECT_FALSE(chosen.has_value());
    d.ui().optOperator_3->click();
    QTest::keyClicks(d.ui().txtValue, "3");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->formula, QStringLiteral("{Driver.Dr_Fin_Pos}<= 3"));
    EXPECT_EQ(chosen->sqlText, QStringLiteral("[Dr_Fin_Pos] <=  3"));
    d.ui().txtValue->clear();
    EXPECT_FALSE(chosen.has_value());
    EXPECT_FALSE(d.ui().cmdOK->isEnabled());
    QTest::keyClicks(d.ui().txtValue, "2");
    d.ui().tbSql->setText(QStringLiteral("AND Dr_LName = 'Lee'"));
    d.ui().cmdCancel->click();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->formula, QStringLiteral("{Driver.Dr_Fin_Pos}<= 2"));
    EXPECT_EQ(chosen->sqlText, QStringLiteral("[Dr_Fin_Pos] <=  2"));
    EXPECT_FALSE(d.isVisible());

    d.show();
    d.ui().cmdAll->click();
    EXPECT_FALSE(chosen.has_value());
    d.show();
    EXPECT_FALSE(chosen.has_value());
    d.ui().optOperator_0->click();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->formula, QStringLiteral("{Driver.Dr_Fin_Pos}= 2"));

    QSignalSpy unloaded(&d, &FrmDrSel::unloaded);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(d.isVisible());
}

// Tab in the class box looks the entry up as Enter does: an unknown entry
// leaves the information and the focus as they were; a known one shows who
// it is, upper-casing the class first, and moves on to the new number.
TEST_P(RegistrationDialogs, ChangeMemberIdTabInTheClassBox)
{
    DlgChangeMemberId d(db());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.ui().tbCarNo->setText(QStringLiteral("7"));
    d.ui().tbClass->setFocus();
    d.ui().tbClass->setText(QStringLiteral("s1"));
    QTest::keyClick(d.ui().tbClass, Qt::Key_Tab);
    EXPECT_EQ(d.ui().tbClass->text(), QStringLiteral("S1"));
    EXPECT_EQ(d.ui().lbDriverInfo->text(), QString());
    EXPECT_TRUE(d.ui().tbClass->hasFocus());
    d.ui().tbClass->setText(QStringLiteral("s2"));
    QTest::keyClick(d.ui().tbClass, Qt::Key_Tab);
    EXPECT_EQ(d.ui().lbDriverInfo->text(), QStringLiteral("Cy Fox\r\n  \r\nM7"));
    EXPECT_TRUE(d.ui().tbNewMemberID->hasFocus());
}

// The entry's driver information reads in bold 9.75 points.
TEST_P(RegistrationDialogs, MemberInfoFont)
{
    DlgChangeMemberId d(db());
    EXPECT_TRUE(d.ui().lbDriverInfo->font().bold());
    EXPECT_DOUBLE_EQ(d.ui().lbDriverInfo->font().pointSizeF(), 9.75);
}

// Change Member ID, Move No Shows, the co-driver swap, the contingency grid
// and the driver selection open at a size where every caption and heading
// reads whole on a screen of 1280 x 1024.
TEST_P(RegistrationDialogs, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    QString error;
    DbConnection master = test::makeMaster(event(), folder(), &error);
    ASSERT_TRUE(master.isOpen()) << error.toStdString();
    ClassTable classes;
    LoadClassTable(db(), classes);
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        EXPECT_EQ(test::CutCaptionsWhenShown(d), "");
        d.close();
    };
    {
        DlgChangeMemberId change(db());
        check(change);
        DlgMoveNoShows noShows(db(), QString());
        check(noShows);
        FrmDrSwap swap(db(), classes);
        check(swap);
        DlgContingency contingency(master, db());
        check(contingency);
        FrmDrSel select(
            0, [](const reportselection::DriverFilterInput &, const QString &, QString *) { return true; }, [] {});
        check(select);
    }
    master.close();
}

VM_INSTANTIATE_ENGINES(RegistrationDialogs);

} // namespace
