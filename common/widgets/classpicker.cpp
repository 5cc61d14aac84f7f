#include "classpicker.h"
#include "ui_dlgclass.h"

#include <QApplication>
#include <QKeyEvent>

namespace vm {

ClassPicker::ClassPicker(std::function<bool(const QString &)> enter, const QString &extraChars, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::DlgClass>()), enter_(std::move(enter)), extraChars_(extraChars)
{
    ui_->setupUi(this);
}

ClassPicker::~ClassPicker() = default;

void ClassPicker::setCode(const QString &code)
{
    ui_->clEnter->setText(code);
}

QString ClassPicker::code() const
{
    return ui_->clEnter->text();
}

void ClassPicker::keyPressEvent(QKeyEvent *event)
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
        const QString typed = code();
        const bool taken = enter_ && enter_(typed);
        setCode(QString());
        if (taken)
            accept();
        else
            QApplication::beep();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar ch = text[0];
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')
            || extraChars_.contains(ch))
            setCode(code() + ch.toUpper());
    }
}

void ClassPicker::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4)
        reject();
    else
        QDialog::keyReleaseEvent(event);
}

} // namespace vm

#include "moc_classpicker.cpp"
