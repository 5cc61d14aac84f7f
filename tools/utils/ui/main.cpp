// VmUtils: compacts, backs up and exports an event (see eventutils.h).
#include "frmutils.h"

#include "widgets/messageboxsink.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmUtils"));
    vm::MessageBoxSink sink(QStringLiteral("VmUtils"));
    vm::setMessageSink(&sink);
    vm::utilsapp::FrmUtils window;
    window.show();
    const int code = QApplication::exec();
    vm::setMessageSink(nullptr);
    return code;
}
