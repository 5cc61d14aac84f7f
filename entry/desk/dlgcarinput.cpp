#include "dlgcarinput.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vm
{

DlgCarInput::DlgCarInput(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCarInput"));
    setWindowTitle(QStringLiteral("Car"));
    clEnter_ = new QLabel(this);
    clEnter_->setObjectName(QStringLiteral("clEnter"));
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("tbCarEntry"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(clEnter_);
    layout->addWidget(box_);
    layout->addWidget(buttons);
}

void DlgCarInput::start(const QString &firstKey, const QString &prompt, bool insertAtCurrent)
{
    insert_ = insertAtCurrent;
    prefix_ = firstKey;
    clEnter_->setText(firstKey.isEmpty() ? prompt : firstKey);
    box_->clear();
    box_->setFocus();
}

QString DlgCarInput::entry() const
{
    return (prefix_ + box_->text()).trimmed().toUpper();
}

} // namespace vm
