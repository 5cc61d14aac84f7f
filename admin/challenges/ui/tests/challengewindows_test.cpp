// The challenge windows driven through their controls (both engines).
#include "challenges/ui/challengewindows.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "ui_dlgquickreg.h"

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

VM_INSTANTIATE_ENGINES(ChallengeWindows);

} // namespace
