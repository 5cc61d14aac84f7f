#pragma once
// DlgNewEvent: the type of a new event, picked from the event-type list.
// data() is "<type number>,<base file>,<type name>" of the chosen entry, or
// "" after Cancel or closing the dialog.

#include "db/eventsettings.h"

#include <QDialog>

namespace Ui {
class DlgNewEvent;
}

namespace vm::admin {

class DlgNewEvent : public QDialog {
    Q_OBJECT
public:
    explicit DlgNewEvent(const QVector<EventTypeEntry> &types, QWidget *parent = nullptr);
    ~DlgNewEvent() override;
    Ui::DlgNewEvent &ui() { return *ui_; }
    const QString &data() const { return data_; } // gDlgNewEventData

    // OK and a double-click on an item: nothing happens while no item is chosen.
    void choose();

protected:
    void reject() override;

private:
    Ui::DlgNewEvent *ui_;
    QString tagText_;
    QString data_;
};

} // namespace vm::admin
