#include "desktopopener.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vm {
namespace {

QString NoViewerText(const QString &path)
{
    return QStringLiteral("No program could be started to open the file. It is in ") + QDir::toNativeSeparators(path)
           + QLatin1Char('.');
}

} // namespace

bool OpenWithDesktop(const QString &path)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(launcher);
    process->setArguments({path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto refused = [path] { showMessage(NoViewerText(path)); };
    QObject::connect(process, &QProcess::finished, process, [process, refused](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            refused();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, refused](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            refused();
            process->deleteLater();
        }
    });
    process->start();
    return true;
}

} // namespace vm
