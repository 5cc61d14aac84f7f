// A fresh installation: no VmKas.ECF in the data folder. The settings typed
// in the Options window are there after the desk is ended and started again.
#include "lanes/xlconnect.h"

#include "engine/kasdesk.h"
#include "fixtures.h"
#include "guitexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vm::twolane {
namespace {

class FreshInstallation : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
};

TEST_P(FreshInstallation, SettingsTypedInTheOptionsWindowAreThereAfterARestart)
{
    const QString profile = dataPath(QStringLiteral("VmKas.ECF"));
    ASSERT_FALSE(QFileInfo::exists(profile));
    const char *boxes[][2] = {{"tbMaxRuns", "6"}, {"tbMinRunTime", "9.5"}, {"tbChalLadderSpacing", "3"}};
    const char *combos[][2] = {{"cbTimerPort_0", "/dev/ttyUSB7"}};
    const char *checks[] = {"ckPrintTimeSlip", "ckCarNumToolTips", "ckShowChalDiff", "ckTreePgUpPgDnCmd", "ckDisplayReverse"};

    // Starts the desk and its window, opens Options from its button, reads
    // what it shows and, when `type`, types the new values and OKs; then the
    // window closes and the desk ends as the program ends.
    auto run = [&](bool type) {
        QStringList shown;
        KasDesk desk(profile);
        desk.readSettings();
        EXPECT_EQ(desk.startUp(event().name()), KasStartOutcome::Started);
        {
            XLConnect window(desk);
            window.show();
            QCoreApplication::processEvents();
            // The window and its Options read whole on a screen of 1280 x 1024.
            EXPECT_EQ(vm::test::CutCaptions(*(&window)).join(QLatin1Char('\n')).toStdString(), "");
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!d) {
                    ADD_FAILURE() << "no Options window";
                    return;
                }
                EXPECT_EQ(vm::test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), "");
                // Only what an operator can reach.
                for (const auto &b : boxes) {
                    auto *box = d->findChild<QLineEdit *>(QLatin1String(b[0]));
                    EXPECT_TRUE(box->isVisible()) << b[0];
                    shown << box->text();
                }
                for (const auto &c : combos) {
                    auto *box = d->findChild<QComboBox *>(QLatin1String(c[0]));
                    EXPECT_TRUE(box->isVisible()) << c[0];
                    shown << box->currentText();
                }
                for (const char *c : checks) {
                    auto *box = d->findChild<QCheckBox *>(QLatin1String(c));
                    EXPECT_TRUE(box->isVisible()) << c;
                    shown << QString::fromLatin1(c) + (box->isChecked() ? u'+' : u'-');
                }
                if (!type) {
                    d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                    return;
                }
                for (const auto &b : boxes)
                    d->findChild<QLineEdit *>(QLatin1String(b[0]))->setText(QLatin1String(b[1]));
                for (const auto &c : combos)
                    d->findChild<QComboBox *>(QLatin1String(c[0]))->setCurrentText(QLatin1String(c[1]));
                for (const char *c : checks)
                    d->findChild<QCheckBox *>(QLatin1String(c))->setChecked(true);
                d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
                EXPECT_EQ(d->result(), QDialog::Accepted) << messages_.messages.join(u'\n').toStdString();
            });
            window.findChild<QPushButton *>(QStringLiteral("cmdOptions"))->click();
            window.close();
        }
        desk.shutdown();
        return shown;
    };
    const QStringList first = run(true);
    for (const char *c : checks)
        EXPECT_TRUE(first.contains(QString::fromLatin1(c) + u'-')) << c; // each off on a new installation
    EXPECT_TRUE(QFileInfo::exists(profile));

    QStringList typed;
    for (const auto &b : boxes)
        typed << QLatin1String(b[1]);
    for (const auto &c : combos)
        typed << QLatin1String(c[1]);
    for (const char *c : checks)
        typed << QString::fromLatin1(c) + u'+';
    EXPECT_EQ(run(false), typed); // the desk ended and started again
}

VM_INSTANTIATE_ENGINES(FreshInstallation);

} // namespace
} // namespace vm::twolane
