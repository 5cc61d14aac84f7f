#include "dlgclass.h"
#include "ui_dlgclass.h"

#include "announcecontroller.h"

#include <QApplication>
#include <QKeyEvent>

namespace vm::announceapp {

DlgClass::DlgClass(announcer::AnnounceController &controller, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::DlgClass>()), controller_(controller)
{
    ui_->setupUi(this);
    ui_->clEnter->setText(controller.currentClass());
}

DlgClass::~DlgClass() = default;

void DlgClass::setCode(const QString &code)
{
    ui_->clEnter->setText(code);
}

QString DlgClass::code() const
{
    return ui_->clEnter->text();
}

void DlgClass::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    if (key == Qt::Key_Backspace) {
        QString c = code();
        c.chop(1);
        setCode(c);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (controller_.classPickerEnter(code()) == announcer::PickerAction::Close) {
            setCode(QString());
            accept();
        } else {
            QApplication::beep();
            setCode(QString());
        }
        return;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar ch = text[0];
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'%')
            setCode(code() + ch.toUpper());
    }
}

void DlgClass::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4)
        reject();
    else
        QDialog::keyReleaseEvent(event);
}

} // namespace vm::announceapp
