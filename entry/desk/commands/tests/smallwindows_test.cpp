// The runs-remaining list, the scan test dialog and the text fitting.
#include "deskfixture.h"
#include "guitexts.h"

#include "desk/commands/runsremaining.h"
#include "desk/commands/textfit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vm;

namespace {

class RunsRemainingTest : public test::DeskFixture {};

TEST_P(RunsRemainingTest, ListsCarsWithRunsLeftOnTheTestInNumericOrder)
{
    ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_NumRunsPerCourse = 3"));
    QString error;
    ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error));
    ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                    " VALUES ('STR', '10', 'M10', 'Bo', 'Ek')"));
    auto run = [&](const char *member, int course) {
        ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_MemberID, CT_CourseNum, CT_RunNumber) VALUES (?, ?, 1)"),
                   {QString::fromLatin1(member), course});
    };
    run("M12", 2);
    for (int i = 0; i < 3; ++i)
        run("M10", 2);
    run("M7", 1);

    std::vector<RemainingRow> rows;
    ASSERT_TRUE(ListRunsRemaining(db(), ev_, 2, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, QStringLiteral("7"));
    EXPECT_EQ(rows[0].remaining, 3);
    EXPECT_EQ(rows[1].number, QStringLiteral("12"));
    EXPECT_EQ(rows[1].remaining, 2);

    int test = 1;
    DlgShowRunsRemaining dlg(db(), ev_, [&] { return test; });
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Drivers with Runs Remaining"));
    auto *grid = dlg.findChild<QTableWidget *>(QStringLiteral("fgRunList"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3); // test 1: car 7 has one of three
    test = 2;
    dlg.findChild<QPushButton *>(QStringLiteral("cmdRefresh"))->click();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Ann Lee12"));
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbTestNum"))->text(), QStringLiteral("Test: 2"));
}

// The desk's small windows open at a size where every caption reads whole
// on a screen of 1280 x 1024.
TEST_P(RunsRemainingTest, SmallWindowsReadWholeOnAScreenOf1280By1024)
{
    QString error;
    ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
    DlgShowRunsRemaining remaining(db(), ev_, [] { return 1; });
    DlgBarCodeSimulate scanner([](const QString &) {});
    for (QDialog *d : {static_cast<QDialog *>(&remaining), static_cast<QDialog *>(&scanner)}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(vm::test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), "");
        d->close();
    }
}

VM_INSTANTIATE_ENGINES(RunsRemainingTest);

TEST(BarCodeSimulate, SendHandsTheTextOnAndEmptiesTheBox)
{
    QStringList scans;
    DlgBarCodeSimulate dlg([&](const QString &s) { scans << s; });
    auto *box = dlg.findChild<QLineEdit *>(QStringLiteral("tbBarcode"));
    auto *send = dlg.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(box && send);
    box->setText(QStringLiteral("M12"));
    send->click();
    send->click(); // an empty box is sent too
    EXPECT_EQ(scans, (QStringList{QStringLiteral("M12"), QString()}));
    EXPECT_TRUE(box->text().isEmpty());
}

TEST(TextFit, SizesByWidth)
{
    QFont font;
    EXPECT_EQ(FitFontSizeToWidth(font, 1, QStringLiteral("F1"), 20000, 300, 11), 11);
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_EQ(FitFontSizeToWidth(font, 1, QString(400, u'W'), 100, 300, 11), 1);
    EXPECT_EQ(FitFontSizeToWidth(font, 2, QStringLiteral("x"), 20000, 1200, -1), 30);
    const int fitted = FitFontSizeToWidth(font, 1, QStringLiteral("Alt+Up move time up"), 1440, 300, 40);
    EXPECT_GT(fitted, 1);
    EXPECT_LT(fitted, 40);
}

TEST(TextFit, StretchLeavesOutTheRightStrip)
{
    QImage src(100, 10, QImage::Format_RGB32);
    src.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 99; x < 100; ++x)
            src.setPixel(x, y, qRgb(255, 0, 0)); // the 20-twip strip: 1 px at 96 dpi
    const QImage out = StretchPictureHalftone(src, QSize(50, 20), 96);
    ASSERT_EQ(out.size(), QSize(50, 20));
    EXPECT_EQ(QColor(out.pixel(49, 10)).red(), 255);
    EXPECT_GT(QColor(out.pixel(49, 10)).green(), 200); // no red: the strip is gone
}

} // namespace
