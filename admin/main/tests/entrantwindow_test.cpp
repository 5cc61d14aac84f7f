// The entrant form opened from VmAdmin's tree: a class node opens it for a
// new entrant, a driver node for that entrant, File > Configure opens the
// entry defaults; what is saved shows in the tree.
#include "admintest.h"
#include "ui_frmmain.h"

#include "dlgregistrationcheckin.h"
#include "entrantformwindow.h"
#include "ui_dlgregistrationcheckin.h"
#include "ui_frmentry.h"
#include "ui_frmheat.h"

#include "db/sqlexecutor.h"
#include "localservers.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace vm::admin::test {
namespace {

class EntrantWindowWiring : public AdminWindowTest {};

// The form's print buttons save the entrant and open the entrant and
// results print windows for its class, modal.
TEST_P(EntrantWindowWiring, PrintButtonsOpenThePrintWindowsForTheClass)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '5', 5, 'M5', 'Pat', 'Roe')"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    window_->ui().cmdExpand->click();
    const int node = controller_->tree().find(QStringLiteral("5") + a);
    ASSERT_GE(node, 0);
    window_->clickNode(node);
    QStringList printWindows;
    bool formSeen = false;
    hook_ = [&](QDialog &d) {
        if (d.objectName().startsWith(QLatin1String("frmPr"))) {
            d.show(); // as the modal run shows it
            printWindows << d.objectName() + QLatin1Char('|') + d.windowTitle();
            d.hide();
            return false;
        }
        auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
        if (!form)
            return false;
        formSeen = true;
        form->show();
        form->ui().cmdPrintEntrants->click();
        form->ui().cmdPrintResults->click();
        form->ui().cmdCancel->click();
        return false;
    };
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
    hook_ = nullptr;
    EXPECT_TRUE(formSeen);
    EXPECT_EQ(printWindows, QStringList({QStringLiteral("frmPrEnt|Print Entrants for ") + a,
                                         QStringLiteral("frmPrRes|Print Results for ") + a}));
    EXPECT_EQ(controller_->state().print.classScope, 2);
}

TEST_P(EntrantWindowWiring, TreeOpensTheFormAndFollowsTheSave)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '5', 5, 'M5', 'Pat', 'Roe')"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    window_->ui().cmdExpand->click();
    const int driversBefore = controller_->tree().driverCount();

    struct Case {
        const char *what;
        QString node;     // tree key
        QString title;
        QString number, name, lastName, member;
        int driverCount;  // after the save
        QString line;     // the entrant's line in the tree
    };
    const std::vector<Case> cases = {
        {"class node: a new entrant", a, "Enter new " + a + " Driver", "77", "Nina", "Nye", "M77", driversBefore + 1,
         "#77 Nina Nye"},
        {"driver node: that entrant", "5" + a, "Info for " + a + " #5, Pat Roe", "", "", "Rowe", "", driversBefore + 1,
         "#5 Pat Rowe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int node = c.node == a ? controller_->tree().classNode(a) : controller_->tree().find(c.node);
        ASSERT_GE(node, 0);
        window_->clickNode(node);
        QString title;
        hook_ = [&](QDialog &d) {
            auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
            if (!form)
                return false;
            form->show();
            title = form->windowTitle();
            Ui::frmEntry &u = form->ui();
            if (!c.number.isEmpty())
                u.txtNumber->setText(c.number);
            if (!c.name.isEmpty())
                u.txtName->setText(c.name);
            u.txtLName->setText(c.lastName);
            if (!c.member.isEmpty())
                u.txtZOVANo->setText(c.member);
            u.cmdSaveReturn->click();
            return form->result() == QDialog::Accepted;
        };
        emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
        hook_ = nullptr;
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(controller_->tree().driverCount(), c.driverCount);
        EXPECT_TRUE(shownTree().join("\n").contains(c.line)) << shownTree().join("\n").toStdString();
        EXPECT_TRUE(window_->ui().tvwClassDriver->isEnabled());
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();

    // File > Configure: the entry defaults; the form then opens on the page chosen.
    hook_ = [](QDialog &d) {
        auto *h = qobject_cast<entrantform::FrmHeat *>(&d);
        if (!h)
            return false;
        h->ui().btnMode_3->setChecked(true);
        h->ui().cmdOK->click();
        return true;
    };
    window_->ui().mnuHeat->trigger();
    EXPECT_EQ(controller_->state().defaultEntrantPage, 3);
    EXPECT_EQ(controller_->state().defaultDisplayForm, 1);
    int page = -1;
    hook_ = [&](QDialog &d) {
        if (auto *form = qobject_cast<entrantform::FrmEntry *>(&d)) {
            form->show();
            page = form->ui().tabMode->currentIndex();
        }
        return false;
    };
    const int node = controller_->tree().classNode(a);
    window_->clickNode(node);
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
    hook_ = nullptr;
    EXPECT_EQ(page, 3);
}

// What a double-click opens, by the node and the display setting: a class
// node the entrant window for a new entrant even with "Time entry" (the
// setting is the entrant window's while it is up and "Time entry" again
// after); a category node, or an entrant hidden in a collapsed class,
// nothing; an entrant whose row went meanwhile the two messages and no
// window. The tree is disabled while a window is up and enabled after.
TEST_P(EntrantWindowWiring, ADoubleClickOpensByTheNodeAndTheSetting)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '5', 5, 'M5', 'Pat', 'Roe')"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    window_->ui().cmdExpand->click();
    const int classNode = controller_->tree().classNode(a);
    const int driverNode = controller_->tree().find(QStringLiteral("5") + a);
    ASSERT_GE(classNode, 0);
    ASSERT_GE(driverNode, 0);
    int categoryNode = -1;
    for (int i = 0; i < controller_->tree().nodes().size() && categoryNode < 0; ++i) {
        if (controller_->tree().nodes().at(i).tag == CategoryNode)
            categoryNode = i;
    }
    ASSERT_GE(categoryNode, 0);

    QStringList opened;
    int settingInside = -1;
    bool treeEnabledInside = true;
    hook_ = [&](QDialog &d) {
        d.show(); // as the modal run shows it
        opened << QString::fromLatin1(d.metaObject()->className()) + u'|' + d.windowTitle();
        d.hide();
        settingInside = controller_->state().defaultDisplayForm;
        treeEnabledInside = window_->ui().tvwClassDriver->isEnabled();
        return false;
    };
    QAction *open = window_->findChild<QAction *>(QStringLiteral("actTreeOpen"));
    ASSERT_TRUE(open);

    // A class node with "Time entry".
    controller_->state().defaultDisplayForm = 2;
    window_->clickNode(classNode);
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(classNode), 0);
    EXPECT_EQ(opened, QStringList({QStringLiteral("vm::entrantform::FrmEntry|Enter new ") + a + QStringLiteral(" Driver")}));
    EXPECT_EQ(settingInside, 1);
    EXPECT_FALSE(treeEnabledInside);
    EXPECT_EQ(controller_->state().defaultDisplayForm, 2);
    EXPECT_TRUE(window_->ui().tvwClassDriver->isEnabled());

    // A category node, and an entrant inside a collapsed class: nothing.
    controller_->state().defaultDisplayForm = 1;
    opened.clear();
    window_->clickNode(categoryNode);
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(categoryNode), 0);
    window_->clickNode(driverNode);
    window_->itemOfNode(classNode)->setExpanded(false);
    open->trigger();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();

    // The entrant's row deleted meanwhile.
    window_->itemOfNode(classNode)->setExpanded(true);
    window_->clickNode(driverNode);
    exec(QStringLiteral("DELETE FROM Driver WHERE DR_Number = '5'"));
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(driverNode), 0);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
    EXPECT_EQ(messages_.messages, QStringList({"Unable to read driver data to form", "Cannot Read Driver from Table"}));
    EXPECT_TRUE(window_->ui().tvwClassDriver->isEnabled());
    EXPECT_EQ(controller_->state().defaultDisplayForm, 1);
    hook_ = nullptr;
}

// The stand-in entrant service: answers a POST with the object it received.
class PushService : public vm::test::LocalServer {
public:
    PushService() { start({QStringLiteral(VELMAR_PUSH_RECEIVER), QString::number(port_), root()}); }
    QByteArray body() const
    {
        QFile f(root() + QStringLiteral("/body.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(EntrantWindowWiring, SaveRestApiPushesTheEntrantAndTheAnswerJoinsTheTree)
{
    PushService service;
    ASSERT_TRUE(service.ready());
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '5', 5, 'M5', 'Pat', 'Roe')"),
         {a});
    controller_->profile().replaceText(QStringLiteral("[APP_SETTINGS]\r\nEntrantPushOption=1\r\nEntrantPushPort=")
                                       + QString::number(service.port()) + QStringLiteral("\r\n"));
    ASSERT_TRUE(openFixtureEvent());
    window_->ui().cmdExpand->click();
    const int driversBefore = controller_->tree().driverCount();
    const int node = controller_->tree().find("5" + a);
    ASSERT_GE(node, 0);
    window_->clickNode(node);
    bool shown = false, closed = false;
    hook_ = [&](QDialog &d) {
        auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
        if (!form)
            return false;
        form->show();
        shown = form->ui().cmdSaveRestApi->isVisibleTo(form);
        // Typed but not saved: the service gets the entrant as stored.
        form->ui().txtLName->setText(QStringLiteral("Typed"));
        form->ui().cmdSaveRestApi->click();
        closed = QTest::qWaitFor([form] { return !form->isVisible(); }, 15000);
        return false;
    };
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
    hook_ = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(service.body().contains("\"Roe\"")) << service.body().toStdString();
    EXPECT_FALSE(service.body().contains("Typed"));
    // The answer names the entrant the service stored: a node of its own.
    EXPECT_EQ(controller_->tree().driverCount(), driversBefore + 1);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
    // Nothing is written to the event by the push.
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_LName FROM Driver WHERE DR_Number = '5'")).scalar().toString(),
              QStringLiteral("Roe"));
}

// Entrants entered through the tree one after another all show at the
// check-in desk when it is opened afterwards; a desk a scan loaded earlier
// lists the entrants added since when it is shown.
TEST_P(EntrantWindowWiring, TheCheckInDeskListsEveryEntrantEntered)
{
    const QString a = plainClass(0);
    ASSERT_TRUE(openFixtureEvent());
    auto enter = [&](int n) {
        const int node = controller_->tree().classNode(a);
        ASSERT_GE(node, 0);
        window_->clickNode(node);
        hook_ = [&](QDialog &d) {
            auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
            if (!form)
                return false;
            form->show();
            form->ui().txtNumber->setText(QString::number(10 + n));
            form->ui().txtName->setText(QStringLiteral("Pat"));
            form->ui().txtLName->setText(QStringLiteral("Roe%1").arg(n));
            form->ui().txtZOVANo->setText(QStringLiteral("M%1").arg(n));
            form->ui().cmdSaveReturn->click();
            return form->result() == QDialog::Accepted;
        };
        emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
        hook_ = nullptr;
    };
    for (int n = 1; n <= 6; ++n)
        enter(n);
    ASSERT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt(), 6);
    window_->findChild<QAction *>(QStringLiteral("mnuRegistrationCheckIn"))->trigger();
    ASSERT_NE(window_->checkInDeskWindow(), nullptr);
    EXPECT_EQ(window_->checkInDeskWindow()->desk().model()->rowCount(), 6);
    window_->checkInDeskWindow()->ui().cmdClose->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(controller_->registration().checkInDeskLoaded());

    // Loaded without a window (as a scan loads it), then one more entrant.
    ASSERT_NE(controller_->registration().checkInDesk(), nullptr);
    enter(7);
    window_->findChild<QAction *>(QStringLiteral("mnuRegistrationCheckIn"))->trigger();
    ASSERT_NE(window_->checkInDeskWindow(), nullptr);
    EXPECT_EQ(window_->checkInDeskWindow()->desk().model()->rowCount(), 7);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
}

// An entrant edited through the main tree while the check-in desk is open:
// the desk's row shows the new name at once, without Refresh List.
TEST_P(EntrantWindowWiring, CheckInRowsFollowAnEditInTheTree)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '5', 5, 'M5', 'Pat', 'Roe')"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    window_->ui().cmdExpand->click();
    window_->findChild<QAction *>(QStringLiteral("mnuRegistrationCheckIn"))->trigger();
    ASSERT_NE(window_->checkInDeskWindow(), nullptr);
    QAbstractItemModel *rows = window_->checkInDeskWindow()->desk().model();
    auto shown = [rows] {
        QStringList cells;
        for (int r = 0; r < rows->rowCount(); ++r)
            for (int c = 0; c < rows->columnCount(); ++c)
                cells << rows->index(r, c).data().toString();
        return cells.join(u'|');
    };
    ASSERT_TRUE(shown().contains(QStringLiteral("Roe"))) << shown().toStdString();

    const int node = controller_->tree().find(QStringLiteral("5") + a);
    ASSERT_GE(node, 0);
    window_->clickNode(node);
    hook_ = [&](QDialog &d) {
        auto *form = qobject_cast<entrantform::FrmEntry *>(&d);
        if (!form)
            return false;
        form->show();
        form->ui().txtLName->setText(QStringLiteral("Rowland"));
        form->ui().cmdSaveReturn->click();
        return form->result() == QDialog::Accepted;
    };
    emit window_->ui().tvwClassDriver->itemDoubleClicked(window_->itemOfNode(node), 0);
    hook_ = nullptr;
    EXPECT_TRUE(shown().contains(QStringLiteral("Rowland"))) << shown().toStdString();
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
    window_->checkInDeskWindow()->ui().cmdClose->click();
}

VM_INSTANTIATE_ENGINES(EntrantWindowWiring);

} // namespace
} // namespace vm::admin::test
