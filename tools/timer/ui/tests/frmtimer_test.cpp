// VmTimer's window offscreen: the two-car boxes show only for the two-car
// form, Send writes the drop file of the typed entry and clears the box, and
// a refused entry is said in the status label and writes nothing.
#include "frmtimer.h"
#include "guitexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(FrmTimer, SendsTheTypedEntryAsTheDropFile)
{
    QTemporaryDir dir;
    vm::timerapp::FrmTimer w{vm::tools::TimerSender(dir.path())};
    w.show();
    auto *time = w.findChild<QLineEdit *>(QStringLiteral("txtTime"));
    auto *left = w.findChild<QLineEdit *>(QStringLiteral("txtLeftCar"));
    auto *right = w.findChild<QLineEdit *>(QStringLiteral("txtRightCar"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("cmdSend"));
    auto *status = w.findChild<QLabel *>(QStringLiteral("lblStatus"));
    auto *twoCars = w.findChild<QRadioButton *>(QStringLiteral("optTwoCars"));
    ASSERT_TRUE(time && left && right && send && status && twoCars);
    const QString drop = QDir(dir.path()).filePath(QStringLiteral("timeSend.xxx"));

    EXPECT_FALSE(left->isVisible());
    QTest::keyClicks(time, QStringLiteral("45.123"));
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(readAll(drop), QByteArray("45.123\r\n"));
    EXPECT_EQ(status->text(), QStringLiteral("Sent: 45.123"));
    EXPECT_TRUE(time->text().isEmpty());

    QFile::remove(drop);
    QTest::keyClicks(time, QStringLiteral("45,1"));
    send->click();
    EXPECT_FALSE(QFile::exists(drop));
    EXPECT_EQ(status->text(), QStringLiteral("Not a time: 45,1"));

    twoCars->click();
    EXPECT_TRUE(left->isVisible());
    time->setText(QStringLiteral("300500 00600"));
    left->setText(QStringLiteral("12STS"));
    right->setText(QStringLiteral("7GS"));
    send->click();
    EXPECT_EQ(readAll(drop), QByteArray("12STS,7GS|300500 00600\r\n"));
}

// The window opens at a size where every caption reads whole on a screen of
// 1280 x 1024, with one car and with two, and with the longest status line.
TEST(FrmTimer, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    QTemporaryDir dir;
    vm::timerapp::FrmTimer w{vm::tools::TimerSender(dir.path())};
    w.show();
    auto cut = [&w] {
        QCoreApplication::processEvents();
        return vm::test::CutCaptions(w).join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(cut(), "");
    auto *time = w.findChild<QLineEdit *>(QStringLiteral("txtTime"));
    ASSERT_NE(time, nullptr);
    time->setText(QStringLiteral("45,123456789"));
    w.findChild<QPushButton *>(QStringLiteral("cmdSend"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Not a time: 45,123456789"));
    EXPECT_EQ(cut(), "");
    w.findChild<QRadioButton *>(QStringLiteral("optTwoCars"))->click();
    EXPECT_EQ(cut(), "");
}

} // namespace
