// The waiting-car lists in the window: a double click asks "Enter Car/Class"
// and adds the car, "MANUAL" hides the list, Delete removes the selected
// car; in the test mode the scan box and the scan log are shown.
#include "lanes/xlconnect.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

namespace {

class WaitingListsTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                    " DR_LName) VALUES ('STR', '12', '123456', 'Ann', 'Lee')"))
                        .ok());
        desk_ = std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF")));
        desk_->readSettings();
        ASSERT_EQ(desk_->startUp(event().name()), KasStartOutcome::Started);
    }
    // The next "Enter Car/Class" gets this answer.
    static void answerNextQuestion(const QString &answer)
    {
        QTimer::singleShot(0, [answer] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible()) {
                    EXPECT_EQ(d->labelText(), QStringLiteral("Enter Car/Class"));
                    d->setTextValue(answer);
                    d->accept();
                }
        });
    }
    std::unique_ptr<KasDesk> desk_;
};

TEST_P(WaitingListsTest, HandEntryDeleteAndManual)
{
    XLConnect window(*desk_);
    window.show();
    QTableView *left = window.findChild<QTableView *>(QStringLiteral("gridList_0"));
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->isVisible()); // hidden until a challenge is left
    left->setVisible(true);
    QApplication::processEvents();

    answerNextQuestion(QStringLiteral("123456"));
    QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, QPoint(5, left->viewport()->height() - 3));
    answerNextQuestion(QStringLiteral("7 ZZ"));
    window.addCarByHand(0);
    ASSERT_EQ(desk_->waitingCars(0).cars().size(), 2u);
    EXPECT_EQ(desk_->waitingCars(0).cars()[0].key, QStringLiteral("12STR"));
    EXPECT_EQ(desk_->waitingCars(0).cars()[0].name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(desk_->waitingCars(0).cars()[1].name, QStringLiteral("?"));

    left->setFocus();
    left->setCurrentIndex(desk_->waitingCars(0).index(1, 0));
    QTest::keyClick(left, Qt::Key_Delete);
    ASSERT_EQ(desk_->waitingCars(0).cars().size(), 1u);
    EXPECT_EQ(desk_->waitingCars(0).cars()[0].key, QStringLiteral("12STR"));

    answerNextQuestion(QStringLiteral("MANUAL"));
    window.addCarByHand(0);
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(desk_->waitingCars(0).cars().size(), 1u);
}

TEST_P(WaitingListsTest, ScansShownInTheTestMode)
{
    XLConnect window(*desk_);
    window.show();
    window.setTestMode(true);
    auto *log = window.findChild<QPlainTextEdit *>(QStringLiteral("barcodeLog"));
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("tbBarcodeInput"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(log->isVisible());
    desk_->barcodes().received(1, "123456");
    desk_->barcodes().takeScan(1);
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("CTS BarcodeScan = [123456]")));
    ASSERT_EQ(desk_->waitingCars(1).cars().size(), 1u);
    EXPECT_EQ(desk_->waitingCars(1).cars()[0].key, QStringLiteral("12 STR"));
    window.setTestMode(false);
    EXPECT_FALSE(log->isVisible());
}

// Typing a car number lists the matching cars under the box; Enter in the
// list takes the selected one into the highlighted box.
TEST_P(WaitingListsTest, CarNumberTipsUnderTheBox)
{
    // STR is one of the two-lane base file's classes.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName)"
                                                " VALUES ('STR', '120', 'Bo', 'Dee')"))
                    .ok());
    XLConnect window(*desk_);
    window.show();
    QApplication::processEvents();
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("tbCarInput_0"));
    auto *tips = window.findChild<QListWidget *>(QStringLiteral("lbInputTip"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(tips, nullptr);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("12"));
    ASSERT_TRUE(tips->isVisible());
    ASSERT_EQ(tips->count(), 2);
    EXPECT_EQ(tips->item(0)->text(), QStringLiteral("12 STR"));
    EXPECT_EQ(tips->item(1)->text(), QStringLiteral("120 STR"));
    EXPECT_EQ(tips->geometry().top(), box->mapTo(window.centralWidget(), QPoint(0, box->height())).y());
    tips->setFocus();
    tips->setCurrentRow(1);
    QTest::keyClick(tips, Qt::Key_Return);
    EXPECT_FALSE(tips->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("120 STR"));
    // Letters alone find nothing: the list stays hidden.
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("QQ"));
    EXPECT_FALSE(tips->isVisible());
}

VM_INSTANTIATE_ENGINES(WaitingListsTest);

} // namespace
