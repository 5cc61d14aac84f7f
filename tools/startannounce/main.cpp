// VmStartAnnounce: ends the running announcer and starts it again with the
// arguments given ("/KILL": only ends it). See startannounce.h.
#include "startannounce.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VmStartAnnounce"));
    return vm::tools::RunStartAnnounce(QCoreApplication::arguments().mid(1));
}
