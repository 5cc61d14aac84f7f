// VmTimer: a time or timer line typed for the timing programs in this data
// folder, written as their drop file "timeSend.xxx".
#include "frmtimer.h"

#include "core/datafolder.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmTimer"));
    // What a VmTimer killed while sending left in the data folder goes first.
    vm::tools::RemoveDropFileTemporaries(vm::DataFolder::path());
    vm::timerapp::FrmTimer window{vm::tools::TimerSender()};
    window.show();
    return QApplication::exec();
}
