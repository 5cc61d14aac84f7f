// The main window opens the finders and the master database windows: the
// Find Number and Find Name buttons, a digit typed on the window and
// Master > Register/Edit; a finder's hit opens the entrant as the tree does,
// and a car added from a finder reaches the entrant window's opener.
#include "admintest.h"
#include "masterwindows.h"
#include "ui_dlgcarinput.h"
#include "ui_frmmain.h"
#include "ui_frmmreg.h"
#include "ui_frmnamesel.h"
#include "ui_frmnumsel.h"

#include <QListWidget>
#include <QtTest/QTest>

namespace vm::admin::test {
namespace {

class MasterWiring : public AdminWindowTest {};

TEST_P(MasterWiring, SeasonAndKastrelPointsOpenThePointsWindow)
{
    QStringList shown;
    hook_ = [&](QDialog &d) {
        shown << d.windowTitle();
        return true;
    };
    // Season Points is offered only where "Points.dll" is shipped.
    EXPECT_FALSE(window_->ui().mnuSeasonPoints->isEnabled());
    window_->ui().mnuSeasonPoints->setEnabled(true);
    window_->ui().mnuSeasonPoints->trigger();
    window_->ui().mnuKastrelPoints->trigger();
    EXPECT_EQ(shown, (QStringList{"Season Points", "Season Points"}));
}

TEST_P(MasterWiring, FindersAndMasterWindowsOpenFromTheMainWindow)
{
    ASSERT_TRUE(openFixtureEvent());
    const QString cls = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName) VALUES"
                        " (?, '9', 9, 'Flo', 'Quist')"),
         {cls});
    controller_->refreshTree();
    window_->draw();
    Ui::FrmMain &ui = window_->ui();
    QStringList requests;
    window_->setEntrantFormOpener([&](const entrymaster::EntrantFormRequest &r) {
        requests << r.classDes + QStringLiteral(" #") + r.carNumber;
    });

    QStringList shown;
    hook_ = [&](QDialog &d) {
        shown << d.objectName();
        if (auto *f = qobject_cast<entrymaster::FrmNumSel *>(&d)) {
            f->ui().txtClass->setText(cls);
            f->ui().txtNumber->setText(QStringLiteral("9"));
            f->ui().cmdOK->click();
            EXPECT_EQ(f->ui().lblInfo->text(), QStringLiteral("Last entry: ") + cls + QStringLiteral(" 9"));
            EXPECT_EQ(controller_->selectedCarNumber(), QStringLiteral("9"));
            messages_.answers = {Answer::Yes};
            f->ui().txtNumber->setText(QStringLiteral("40"));
            f->ui().cmdOK->click();
        } else if (auto *n = qobject_cast<entrymaster::FrmNameSel *>(&d)) {
            n->ui().txtName->setText(QStringLiteral("quist"));
            n->ui().cmdSearch->click();
            EXPECT_EQ(n->ui().lstResults->count(), 2);
        } else if (auto *c = qobject_cast<entrymaster::DlgCarInput *>(&d)) {
            EXPECT_EQ(c->ui().clEnter->text(), QStringLiteral("5"));
        } else if (auto *m = qobject_cast<entrymaster::FrmMReg *>(&d)) {
            EXPECT_FALSE(m->ui().cmdSearch->isEnabled());
        }
        return true;
    };
    ui.cmdSelect->click();
    // The hit opened the entrant form as a double-click on the tree does.
    EXPECT_EQ(requests, QStringList({cls + QStringLiteral(" #40")}));
    ui.cmdLName->click();
    QTest::keyClick(window_.get(), Qt::Key_5);
    ui.mnuMasterReg->trigger();
    EXPECT_EQ(shown, QStringList({"FrmNumSel", "frmEntry", "FrmNameSel", "DlgCarInput", "FrmMReg"}));
}

VM_INSTANTIATE_ENGINES(MasterWiring);

} // namespace
} // namespace vm::admin::test
