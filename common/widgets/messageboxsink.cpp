#include "widgets/messageboxsink.h"

#include <QMessageBox>

namespace vm {

namespace {

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void MessageBoxSink::show(const QString &text, MessageIcon icon, const QString &title)
{
    QMessageBox box(iconOf(icon), caption(title), text, QMessageBox::Ok);
    box.exec();
}

Answer MessageBoxSink::askYesNo(const QString &text, const QString &title, Answer)
{
    return QMessageBox::question(nullptr, caption(title), text) == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

} // namespace vm
