// VmKas: the timing desk for two-lane events.
#include "xlconnect.h"

#include "core/messages.h"
#include "widgets/messageboxsink.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmKas"));
    const bool smoke = QApplication::arguments().contains(QStringLiteral("--smoke"));

    vm::MessageBoxSink sink(QStringLiteral("VmKas"));
    vm::setMessageSink(&sink);
    int rc = 0;
    {
        vm::twolane::XLConnect window;
        window.show();
        // --smoke ends the program once its window is up (the tests' start check).
        if (smoke)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        rc = app.exec();
    }
    vm::setMessageSink(nullptr);
    return rc;
}
