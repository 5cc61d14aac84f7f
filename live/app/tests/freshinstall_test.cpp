// A fresh installation: no VmLive.ECF in the data folder. The web site and
// the page settings typed in the Options window are there after the program
// is ended and started again.
#include "liveoptionslink.h"
#include "livestartup.h"
#include "mainform.h"

#include "core/datafolder.h"
#include "fixtures.h"
#include "guitexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vm::live {
namespace {

class FreshInstallation : public test::EventTest {};

TEST_P(FreshInstallation, SettingsTypedInTheOptionsWindowAreThereAfterARestart)
{
    ASSERT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("VmLive.ECF"))));
    const char *boxes[][2] = {{"tbSite", "live.example.test"}, {"tbUser", "livepages"}, {"tbPasswd", "pw-2"},
                              {"tbFtpDir", "/live"}, {"tbNonClassDir", "/live/event"},
                              {"tbAutoRefreshInterval", "30"}, {"tbRunsPerRow", "5"}};
    const char *checks[] = {"ckLiveZdx", "ckLiveRaw", "ckShowSponsor", "ckNoHeader", "ckUnzdxIndexDiff", "ckCSSLocal"};

    // Starts the program as its main does, opens Options from the window's
    // button, reads what it shows and, when `type`, types the new values
    // and OKs; then the window closes and the session ends.
    auto run = [&](bool type) {
        QStringList shown;
        LiveSession session;
        LiveStartHooks hooks;
        hooks.chooseEvent = [this] { return event().name(); };
        hooks.loadSettings = [] { return LoadLiveIntakeSettings(); };
        EXPECT_EQ(StartLive({}, hooks, &session), LiveStartResult::Started)
            << messages_.messages.join(u'\n').toStdString();
        if (!session.controller)
            return shown;
        {
            LiveOptionsLink options(session);
            liveapp::MainForm window(*session.controller, session.caption);
            window.setOptionsHandler([&options](QWidget *parent) { options.open(parent); });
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
                for (const auto &b : boxes) {
                    auto *box = d->findChild<QLineEdit *>(QLatin1String(b[0]));
                    EXPECT_TRUE(box->isVisible()) << b[0]; // what an operator can reach
                    shown << box->text();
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
                for (const char *c : checks)
                    d->findChild<QCheckBox *>(QLatin1String(c))->setChecked(true);
                d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
                EXPECT_EQ(d->result(), QDialog::Accepted) << messages_.messages.join(u'\n').toStdString();
                if (d->isVisible())
                    d->reject();
            });
            window.findChild<QPushButton *>(QStringLiteral("cmdOptions"))->click();
            window.close();
        }
        session.close();
        return shown;
    };
    const QStringList first = run(true);
    EXPECT_EQ(first.value(0), QString()); // no site on a new installation
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("VmLive.ECF"))));

    QStringList typed;
    for (const auto &b : boxes)
        typed << QLatin1String(b[1]);
    for (const char *c : checks)
        typed << QString::fromLatin1(c) + u'+';
    EXPECT_EQ(run(false), typed); // the program ended and started again
}

VM_INSTANTIATE_ENGINES(FreshInstallation);

} // namespace
} // namespace vm::live
