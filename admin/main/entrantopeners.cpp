// How VmAdmin opens the entrant form and the entry defaults window over its
// controller: the form's setup from the controller, its hooks into the tree
// and the state, and the entrant push of SaveRestAPI.
#include "entrantopeners.h"

#include "admincontroller.h"
#include "entrantformwindow.h"
#include "entrantpush.h"
#include "eventconfigwindow.h"

#include "core/messages.h"

#include <QPointer>

namespace vm::admin {

namespace {

// The push client lives as long as the window it serves.
struct PushClientHolder : QObject {
    PushClientHolder(const registration::EntrantPushSettings &s, QObject *parent) : QObject(parent), client(s) {}
    registration::EntrantPushClient client;
};

// SaveRestAPI: the entrant last loaded or stored goes to the local entrant
// service; its answer adds the entrant to the tree. The window's fields are
// not saved first. A refusal closes the window as a success does; an
// answer that cannot be read keeps it open.
void hookUpPush(entrantform::FrmEntry &window, AdminController &c, entrantform::EntrantFormController &form)
{
    auto *holder = new PushClientHolder(registration::ReadEntrantPushSettings(c.profile()), &window);
    window.setPushAction([&window, &c, &form, holder] {
        if (holder->client.busy())
            return;
        QString classDes, number;
        if (form.lastSaved()) {
            classDes = form.lastSaved()->classDes;
            number = form.lastSaved()->number;
        } else if (form.context().editMode) {
            classDes = form.context().loaded.classDes;
            number = form.context().loaded.number;
        } else {
            showMessage(QStringLiteral("ERROR: no entrant has been loaded or stored"));
            return;
        }
        const bool newEntrant = !form.context().editMode;
        QPointer<entrantform::FrmEntry> w(&window);
        registration::PushEntrant(holder->client, *c.eventConnection(), classDes, number, newEntrant,
                                  [w, &c](const registration::PushOutcome &o) {
                                      if (!w)
                                          return;
                                      if (o.kind == registration::PushOutcome::Kind::Added) {
                                          c.tree().AddDriverNode(o.classDes, o.number, o.name);
                                      } else {
                                          showMessage(o.message);
                                      }
                                      if (o.closeWindow())
                                          w->done(QDialog::Rejected);
                                  });
    });
}

void hookUp(QWidget *parent, AdminController &c, entrantform::EntrantFormController &form)
{
    entrantform::EntrantFormHooks &h = form.hooks();
    h.stored = [&c](const QString &oldClass, const QString &oldNumber, const db::DriverRecord &stored) {
        c.entrantStored(oldClass, oldNumber, stored);
    };
    h.classChanged = [&c](const QString &cls) {
        c.refreshTree();
        c.selectNode(c.tree().classNode(cls.trimmed()));
    };
    h.selected = [&c](const QString &cls, const QString &number) {
        c.selectNode(c.tree().find(number.trimmed() + cls.trimmed()));
    };
    // The entrant or results print window for the entrant's class, modal.
    h.printDialog = [&c](int kind) {
        if (c.openPrintWindow)
            c.openPrintWindow(kind, 2, true);
    };
    h.entryDefaults = [parent, &c] {
        OpenEntryDefaults(parent, c);
        return c.state().defaultEntrantPage;
    };
}

EntrantFormOutcome showForm(QWidget *parent, AdminController &c, entrantform::EntrantFormController &form)
{
    hookUp(parent, c, form);
    entrantform::FrmEntry window(form, parent);
    if (form.pushVisible())
        hookUpPush(window, c, form);
    EntrantFormOutcome outcome;
    outcome.shown = true;
    outcome.returned = config::modalRunner()(window);
    outcome.lastSaved = form.lastSaved();
    return outcome;
}

} // namespace

EntrantFormOutcome OpenEntrantForm(QWidget *parent, AdminController &c, entrantform::EntrantFormMode mode,
                                   const QString &classDes, const QString &carNumber)
{
    if (!c.eventConnection())
        return {};
    entrantform::EntrantFormController form(c.entrantFormSetup());
    const entrantform::EntrantFormMode opened =
        mode == entrantform::EntrantFormMode::FromMaster ? entrantform::EntrantFormMode::NewEntrant : mode;
    if (!form.open(opened, classDes, carNumber)) {
        showMessage(QStringLiteral("Cannot Read Driver from Table"));
        return {};
    }
    return showForm(parent, c, form);
}

EntrantFormOutcome OpenEntrantFormFromMaster(QWidget *parent, AdminController &c, const QString &classDes,
                                             const EntrantForm &fill, qint64 masterDriverKey, qint64 masterCarKey)
{
    if (!c.eventConnection())
        return {};
    entrantform::EntrantFormController form(c.entrantFormSetup());
    form.open(entrantform::EntrantFormMode::FromMaster, classDes, QString(), &fill, masterDriverKey, masterCarKey);
    return showForm(parent, c, form);
}

void OpenEntryDefaults(QWidget *parent, AdminController &c)
{
    entrantform::EntryDefaults current;
    current.driverDisplayMode = c.state().defaultDisplayForm;
    current.firstTimeEntryCourse = c.state().firstTimeEntryCourse;
    current.firstEntryPanel = c.state().defaultEntrantPage;
    entrantform::FrmHeat window(current, c.courseName(1), c.courseName(2), c.eventStyle(), parent);
    if (!config::modalRunner()(window))
        return;
    c.state().defaultDisplayForm = window.result().driverDisplayMode;
    c.state().firstTimeEntryCourse = window.result().firstTimeEntryCourse;
    c.state().defaultEntrantPage = window.result().firstEntryPanel;
}

} // namespace vm::admin
