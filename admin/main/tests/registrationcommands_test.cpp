// The registration desk's commands of VmAdmin's menus open their dialogs on
// the open event: Change Member Number and Move No Shows without blocking
// the window, Swap Co-Drivers Numbers and Contingency Check List modally.
#include "admintest.h"
#include "registrationdialogs.h"
#include "ui_dlgmovenoshows.h"
#include "ui_frmmain.h"

#include <QCoreApplication>

namespace vm::admin::test {
namespace {

using RegistrationCommands = AdminWindowTest;

TEST_P(RegistrationCommands, MenusOpenTheRegistrationDialogs)
{
    ASSERT_TRUE(openFixtureEvent());
    Ui::FrmMain &ui = window_->ui();

    ui.mnuChangeMemberID->trigger();
    auto *member = window_->findChild<registration::DlgChangeMemberId *>();
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->isVisible());
    member->close();

    ui.mnuMoveNoShows->trigger();
    auto *noShows = window_->findChild<registration::DlgMoveNoShows *>();
    ASSERT_NE(noShows, nullptr);
    EXPECT_TRUE(noShows->isVisible());
    EXPECT_GT(noShows->ui().cbClassList->count(), 0);
    noShows->close();

    QStringList modal;
    hook_ = [&](QDialog &d) {
        modal << d.objectName();
        return false;
    };
    ui.mnuSwap->trigger();
    EXPECT_EQ(modal, QStringList{"frmDrSwap"});
    window_->showDriverSelection();
    EXPECT_EQ(modal.last(), QStringLiteral("frmDrSel"));
    ui.mnuContingencyCheckList->trigger();
    if (controller_->state().masterOpen)
        EXPECT_EQ(modal.last(), QStringLiteral("dlgContingency"));
    else
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("The master database is not open."));
}

VM_INSTANTIATE_ENGINES(RegistrationCommands);

} // namespace
} // namespace vm::admin::test
