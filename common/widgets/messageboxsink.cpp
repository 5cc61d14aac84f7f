#include "widgets/messageboxsink.h"

#include <QApplication>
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

// A box opens in front: over the program's active window, or, before the
// program has one (a start-up message), above every other window, so it is
// never left behind where nobody sees it while the program waits.
void bringToFront(QMessageBox &box)
{
    if (QWidget *owner = QApplication::activeWindow()) {
        box.setParent(owner, box.windowFlags() | Qt::Dialog);
        box.setWindowModality(Qt::ApplicationModal);
    } else {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

} // namespace

void MessageBoxSink::show(const QString &text, MessageIcon icon, const QString &title)
{
    QMessageBox box(iconOf(icon), caption(title), text, QMessageBox::Ok);
    bringToFront(box);
    box.exec();
}

Answer MessageBoxSink::askYesNo(const QString &text, const QString &title, Answer)
{
    QMessageBox box(QMessageBox::Question, caption(title), text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    bringToFront(box);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer MessageBoxSink::askOkCancel(const QString &text, const QString &title, Answer)
{
    QMessageBox box(QMessageBox::Question, caption(title), text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    bringToFront(box);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

} // namespace vm
