#pragma once
// Answers the modal windows a window test opens: a file dialog gets the
// chosen path and is accepted, a question box gets Yes. One accept at a
// time; the focus is taken from the dialog first, since the dialog keeps
// what is typed in its name box while that has the focus.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace vm::test {

class FileDialogDriver {
public:
    explicit FileDialogDriver(const QString &choice = QString()) : choice_(choice)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }
    void choose(const QString &path) { choice_ = path; }

    // The object name and folder of the last file dialog answered.
    QString dialogName, dialogFolder;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog || (dialog == answering_ && pending_))
            return;
        answering_ = dialog;
        pending_ = true;
        dialogName = dialog->objectName();
        dialogFolder = dialog->directory().absolutePath();
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(choice_);
        QMetaObject::invokeMethod(dialog, [this, dialog] {
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            pending_ = false;
        }, Qt::QueuedConnection);
    }

    QString choice_;
    QTimer timer_;
    QPointer<QFileDialog> answering_;
    bool pending_ = false;
};

} // namespace vm::test
