#pragma once
// The fixture of VmAdmin's window tests: a data folder with the shipped
// files, a fresh event on the test's engine, the controller after its
// start-up and the main window on the offscreen platform. Dialogs the
// commands open are handled by hook_ (modal runner) and chosenFile_.

#include "admincontroller.h"
#include "frmmain.h"
#include "fixtures.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace vm::admin::test {

class AdminWindowTest : public vm::test::EventTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL on the fixture's own connection.
    void exec(const QString &sql, const QVariantList &binds = {});
    // Every node text of the window's tree, indented by depth.
    QStringList shownTree() const;
    // A class designation of the event with scoring 0, by its place among them.
    QString plainClass(int nth);
    // Opens the fixture's event through the controller and draws.
    bool openFixtureEvent();

    std::unique_ptr<AdminController> controller_;
    std::unique_ptr<FrmMain> window_;
    std::function<bool(QDialog &)> hook_;
    QString chosenFile_;
    // The window's own file dialogs, for a test that goes through them.
    FrmMain::FileChooser realFileChooser_;
    QString registryBefore_;
};

} // namespace vm::admin::test
