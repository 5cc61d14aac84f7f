#include "dlgnewevent.h"

#include "ui_dlgnewevent.h"

#include "widgets/windowhelpers.h"

#include <QListWidget>
#include <QPushButton>

namespace vm::admin {

DlgNewEvent::DlgNewEvent(const QVector<EventTypeEntry> &types, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgNewEvent)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (int i = 0; i < types.size(); ++i) {
        const EventTypeEntry &t = types.at(i);
        auto *item = new QListWidgetItem(t.name, ui_->lbEventTypes);
        item->setData(Qt::UserRole, i);
        tagText_ += QString::number(t.code) + QLatin1Char(',') + t.baseFile + QLatin1Char(',') + t.name
                    + QLatin1Char('~');
    }
    connect(ui_->OKButton, &QPushButton::clicked, this, &DlgNewEvent::choose);
    connect(ui_->lbEventTypes, &QListWidget::itemDoubleClicked, this, &DlgNewEvent::choose);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &DlgNewEvent::reject);
    CenterForm(this);
}

DlgNewEvent::~DlgNewEvent() { delete ui_; }

void DlgNewEvent::choose()
{
    const QListWidgetItem *item = ui_->lbEventTypes->currentItem();
    if (!item || !item->isSelected())
        return;
    data_ = tagText_.split(QLatin1Char('~')).value(item->data(Qt::UserRole).toInt());
    accept();
}

void DlgNewEvent::reject()
{
    data_.clear();
    QDialog::reject();
}

} // namespace vm::admin

#include "moc_dlgnewevent.cpp"
