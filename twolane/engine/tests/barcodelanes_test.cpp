// The lanes' scanners and waiting-car lists: a scan's variants in their
// order, the repeat rule per scanner, the scan log, the 250 ms a scan is
// given, the hand entry and Delete, and the car number tips.
#include "laneevent.h"

#include "engine/barcodelanes.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vm::twolane {
namespace {

class BarcodeLanesTest : public LaneEventTest {
protected:
    void SetUp() override
    {
        LaneEventTest::SetUp();
        exec(QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Index) VALUES ('STR', 1)"));
        exec(QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Index) VALUES ('AS', 1)"));
        const struct {
            const char *number, *cls, *member;
        } cars[] = {
            {"101", "STR", "123456_1"}, {"102", "STR", "123456 2"}, {"103", "STR", "12345 12"},
            {"104", "STR", "654321-1"}, {"105", "STR", "100001"},   {"106", "STR", "222222-1"},
            {"107", "STR", "222222_1"}, {"108", "STR", "22222-11"}, {"109", "STR", "22222_11"},
            {"110", "STR", "100002 2"}, {"120", "STR", "M120"},     {"12", "AS", "M12AS"},
            {"1200", "AS", "M1200"},
        };
        for (const auto &c : cars)
            exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                " VALUES (?, ?, ?, 'Cy', ?)"),
                 {QString::fromLatin1(c.cls), QString::fromLatin1(c.number), QString::fromLatin1(c.member),
                  QStringLiteral("Car") + QString::fromLatin1(c.number)});
        lanes_ = std::make_unique<BarcodeLanes>(db(), lists_);
        lanes_->setClock([this] { return now_; });
    }
    void TearDown() override
    {
        lanes_.reset();
        LaneEventTest::TearDown();
    }
    void scan(int scanner, const QByteArray &bytes)
    {
        lanes_->received(scanner, bytes);
        lanes_->takeScan(scanner);
    }
    QStringList keys(int list) const
    {
        QStringList out;
        for (const WaitingCar &c : lists_[size_t(list)].cars())
            out << c.key;
        return out;
    }
    std::array<WaitingCarList, 2> lists_;
    std::unique_ptr<BarcodeLanes> lanes_;
    QDateTime now_{QDate(2026, 5, 2), QTime(10, 0, 0)};
};

TEST_P(BarcodeLanesTest, ScanVariantsInTheirOrder)
{
    const struct {
        const char *scan, *car; // the car added, or "" for none
        const char *box;        // the scan box afterwards
    } cases[] = {
        {"123456-1", "101 STR", ""},   // as read, then "_"
        {"123456-2", "102 STR", ""},   // as read, "_", then a blank
        {"12345-12", "103 STR", ""},   // not as read: "_", then a blank
        {"654321_1", "104 STR", ""},   // as read, then "-"
        {"V100001", "105 STR", ""},    // the six digits
        {"222222-1", "106 STR", ""},   // found as read before its "_" variant
        {"22222-11", "109 STR", ""},   // never as read: the "_" variant first
        {"100002 2", "110 STR", ""},   // a blank and one digit: as read
        {"999999-1", "", ""},          // no member in any variant: the box emptied
        {" 1A2B3\r\n", "", ""},        // not found as read
    };
    for (const auto &c : cases) {
        lists_[0].remove(0);
        ASSERT_TRUE(lists_[0].cars().empty());
        now_ = now_.addSecs(60);
        scan(0, QByteArray(c.scan));
        EXPECT_EQ(keys(0), c.car[0] ? QStringList{QString::fromLatin1(c.car)} : QStringList{}) << c.scan;
        EXPECT_EQ(lanes_->scanBox(), QString::fromLatin1(c.box)) << c.scan;
    }
    EXPECT_EQ(lists_[0].cars().size(), 0u);
}

TEST_P(BarcodeLanesTest, ScansNeverLookedUpWaitForTheNextScan)
{
    // Only points, stars, V and blanks; a blank not followed by one digit.
    scan(1, ". *V");
    EXPECT_EQ(lanes_->scanBox(), QStringLiteral(". *V"));
    EXPECT_TRUE(lists_[1].cars().empty());
    QCoreApplication::processEvents();
    // The next scan is joined to it: ". *V100001" has no "-", "_" ... but a
    // blank whose rest is not one digit: left again.
    scan(1, "100001");
    EXPECT_EQ(lanes_->scanBox(), QStringLiteral(". *V100001"));
    EXPECT_TRUE(lists_[1].cars().empty());
}

TEST_P(BarcodeLanesTest, RepeatsOfTheLastCarPerScanner)
{
    scan(0, "100001");           // 105 STR
    now_ = now_.addSecs(10);
    scan(0, "100001");           // a repeat within 20 s: dropped
    EXPECT_EQ(keys(0), QStringList{QStringLiteral("105 STR")});
    now_ = now_.addSecs(10);     // 20 s after the acceptance: still a repeat
    scan(0, "100001");
    EXPECT_EQ(keys(0).size(), 1);
    now_ = now_.addSecs(5);      // 25 s
    scan(0, "100001");
    EXPECT_EQ(keys(0).size(), 2);
    // The right scanner keeps its own last car.
    scan(1, "100001");
    EXPECT_EQ(keys(1), QStringList{QStringLiteral("105 STR")});
    // A, B, A within 20 seconds: only a repeat of the last car is dropped.
    scan(1, "123456_1");
    scan(1, "100001");
    EXPECT_EQ(keys(1), (QStringList{QStringLiteral("105 STR"), QStringLiteral("101 STR"), QStringLiteral("105 STR")}));
    EXPECT_EQ(lists_[1].cars()[1].name, QStringLiteral("Cy Car101"));
}

TEST_P(BarcodeLanesTest, ScanLogAndTheLongScan)
{
    const QByteArray longScan = QByteArray("  ") + QByteArray(1100, 'x') + "\r";
    scan(0, longScan);
    const QStringList lines = lanes_->scanLog().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QString(58, u'-'));
    EXPECT_EQ(lines[1], QStringLiteral("BufferCount = 1103"));
    EXPECT_EQ(lines[2], QStringLiteral("BufferSize = 1024"));
    EXPECT_EQ(lines[3], QStringLiteral("InputLen = 0"));
    EXPECT_EQ(lines[4], QStringLiteral("recBuff = !") + QString(1024, u'x') + u'!');
    EXPECT_EQ(lines[5], QStringLiteral("CTS BarcodeScan = [") + QString(1024, u'x') + u']');
}

TEST_P(BarcodeLanesTest, AScanIsWhatArrivesWithinAQuarterSecond)
{
    int changed = 0;
    QObject::connect(lanes_.get(), &BarcodeLanes::scanChanged, [&] { ++changed; });
    QElapsedTimer t;
    t.start();
    lanes_->received(0, "1000");
    lanes_->received(0, "01");
    EXPECT_TRUE(lists_[0].cars().empty()); // not before its 250 ms
    while (changed == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(t.elapsed(), 200); // about a quarter second, never at once
    EXPECT_EQ(keys(0), QStringList{QStringLiteral("105 STR")});
}

TEST_P(BarcodeLanesTest, HandEntryAndDelete)
{
    QList<int> hidden;
    QObject::connect(lanes_.get(), &BarcodeLanes::listHidden, [&](int list) { hidden << list; });
    using H = BarcodeLanes::HandEntry;
    EXPECT_EQ(lanes_->addByHand(1, QString()), H::Nothing);
    EXPECT_EQ(lanes_->addByHand(1, QStringLiteral("MANUAL")), H::HideList);
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden.at(0), 1);
    EXPECT_EQ(lanes_->addByHand(1, QStringLiteral("manual")), H::Added); // only in capitals: a car entry
    EXPECT_EQ(lanes_->addByHand(1, QStringLiteral("123456_1")), H::Added); // a member number: 101STR
    EXPECT_EQ(lanes_->addByHand(1, QStringLiteral("999999")), H::Nothing); // a member nobody has
    EXPECT_EQ(lanes_->addByHand(1, QStringLiteral("12as")), H::Added);
    EXPECT_EQ(keys(1), (QStringList{QStringLiteral(" MANUAL"), QStringLiteral("101STR"), QStringLiteral("12AS")}));
    EXPECT_EQ(lists_[1].cars()[0].name, QStringLiteral("?"));
    EXPECT_EQ(lists_[1].cars()[2].name, QStringLiteral("Cy Car12"));

    lanes_->removeSelected(1, 1);
    EXPECT_EQ(keys(1), (QStringList{QStringLiteral(" MANUAL"), QStringLiteral("12AS")}));
    lanes_->removeSelected(1, 5); // no such row
    EXPECT_EQ(keys(1).size(), 2);
    lanes_->removeSelected(1, 0);
    lanes_->removeSelected(1, -1); // the last row goes whatever is selected
    EXPECT_TRUE(lists_[1].cars().empty());
    lanes_->removeSelected(1, 0); // an empty list: nothing
    EXPECT_TRUE(lists_[1].cars().empty());
}

TEST_P(BarcodeLanesTest, CarNumberTips)
{
    EXPECT_EQ(lanes_->FillCarNumberTips(QStringLiteral("12")),
              (QStringList{QStringLiteral("12 AS"), QStringLiteral("12 STR"), QStringLiteral("120 STR"),
                           QStringLiteral("1200 AS")}));
    EXPECT_EQ(lanes_->FillCarNumberTips(QStringLiteral("12S")), QStringList{QStringLiteral("12 STR")});
    EXPECT_EQ(lanes_->FillCarNumberTips(QStringLiteral("S12")), QStringList{QStringLiteral("12 STR")});
    EXPECT_EQ(lanes_->FillCarNumberTips(QStringLiteral("1")).size(), 10);
    EXPECT_TRUE(lanes_->FillCarNumberTips(QStringLiteral("AS")).isEmpty());
    EXPECT_TRUE(lanes_->FillCarNumberTips(QString()).isEmpty());
}

VM_INSTANTIATE_ENGINES(BarcodeLanesTest);

} // namespace
} // namespace vm::twolane
