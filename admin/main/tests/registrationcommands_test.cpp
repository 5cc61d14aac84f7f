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

// Removing no-shows from the menu's dialog: Close reads the event again and
// the tree no longer shows the removed entrant.
TEST_P(RegistrationCommands, RemovedNoShowsLeaveTheTreeOnClose)
{
    const QString cls = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, Dr_CheckIn)"
                        " VALUES (?, '7', 7, 'M7', 'Cy', 'Absent', ''), (?, '8', 8, 'M8', 'Di', 'Present', 'R')"),
         {cls, cls});
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_TRUE(shownTree().join(u'|').contains(QStringLiteral("Absent")));
    window_->ui().mnuMoveNoShows->trigger();
    auto *noShows = window_->findChild<registration::DlgMoveNoShows *>();
    ASSERT_NE(noShows, nullptr);
    noShows->ui().opMoveFrom_2->click();
    messages_.answers = {Answer::Yes, Answer::Yes};
    noShows->ui().cmdOK->click();
    ASSERT_EQ(noShows->ui().lbStatus->count(), 1);
    noShows->ui().cmdCancel->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller_->state().eventOpen);
    const QString tree = shownTree().join(u'|');
    EXPECT_FALSE(tree.contains(QStringLiteral("Absent"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("Present"))) << tree.toStdString();
}

VM_INSTANTIATE_ENGINES(RegistrationCommands);

} // namespace
} // namespace vm::admin::test
