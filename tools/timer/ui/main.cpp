// VmTimer: a time or timer line typed for the timing programs in this data
// folder, written as their drop file "timeSend.xxx".
#include "frmtimer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmTimer"));
    vm::timerapp::FrmTimer window{vm::tools::TimerSender()};
    window.show();
    return QApplication::exec();
}
