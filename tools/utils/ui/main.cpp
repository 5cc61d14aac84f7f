// VmUtils: compacts, backs up and exports an event (see eventutils.h).
#include "frmutils.h"

#include "core/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MessageBoxSink : public vm::MessageSink {
public:
    void show(const QString &text, vm::MessageIcon, const QString &title) override
    {
        QMessageBox::information(nullptr, title.isEmpty() ? QStringLiteral("VmUtils") : title, text);
    }
    vm::Answer askYesNo(const QString &text, const QString &title, vm::Answer) override
    {
        return QMessageBox::question(nullptr, title.isEmpty() ? QStringLiteral("VmUtils") : title, text)
                       == QMessageBox::Yes
                   ? vm::Answer::Yes
                   : vm::Answer::No;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmUtils"));
    MessageBoxSink sink;
    vm::setMessageSink(&sink);
    vm::utilsapp::FrmUtils window;
    window.show();
    const int code = QApplication::exec();
    vm::setMessageSink(nullptr);
    return code;
}
