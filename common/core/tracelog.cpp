#include "core/tracelog.h"

#include "core/datafolder.h"
#include "core/safefile.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <mutex>
#include <utility>

namespace vm
{

namespace
{

std::atomic<bool> g_on { false };
std::mutex g_traceMutex; // guards the texts below and the appends
QString g_path;
QString g_program;

const QString kFileName = QStringLiteral("logApi.txt");

QString programName()
{
    if (!g_program.isEmpty())
        return g_program;
    return QCoreApplication::applicationName();
}

} // namespace

void setApiLogging(bool on)
{
    g_on = on;
}
bool apiLogging()
{
    return g_on;
}

void setApiLogPath(const QString &path)
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_path = path;
}

QString apiLogPath()
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    return g_path.isEmpty() ? DataFolder::filePath(kFileName) : g_path;
}

void setApiLogProgram(const QString &name)
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_program = name;
}

QString apiLogProgram()
{
    std::lock_guard<std::mutex> lock(g_traceMutex);
    return programName();
}

bool SwitchApiLogFromCommandLine(const QString &commandLine)
{
    if (commandLine.trimmed().toUpper() != QLatin1String("/LOGAPI"))
        return false;
    setApiLogPath(DataFolder::filePath(kFileName));
    setApiLogging(true);
    return true;
}

bool SwitchApiLogFromCommandLine(const QStringList &argumentsAfterProgram)
{
    return SwitchApiLogFromCommandLine(argumentsAfterProgram.join(QLatin1Char(' ')));
}

QString ApiLogTimestamp(const QDateTime &moment)
{
    const int hundredths = moment.time().msec() / 10;
    return moment.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QLatin1Char('.')
        + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

QString ApiLogTimestamp()
{
    return ApiLogTimestamp(QDateTime::currentDateTime());
}

QString ApiLogLine(const QDateTime &moment, const QString &program, const QString &text)
{
    return ApiLogTimestamp(moment) + QStringLiteral(": ") + program + QStringLiteral(" - ") + OneLineText(text);
}

bool WriteApiLog(const QString &program, const QString &text)
{
    if (!g_on)
        return true;
    std::lock_guard<std::mutex> lock(g_traceMutex);
    const QString path = g_path.isEmpty() ? DataFolder::filePath(kFileName) : g_path;
    if (path.isEmpty())
        return true;
    const QByteArray bytes
        = (ApiLogLine(QDateTime::currentDateTime(), program, text) + QStringLiteral("\r\n")).toUtf8();
    // Only a regular file of this user with one name: a link, pipe, folder
    // or another user's file at the name is left alone.
    return AppendFileSafely(path, bytes);
}

bool WriteApiLog(const QString &text)
{
    if (!g_on)
        return true;
    return WriteApiLog(apiLogProgram(), text);
}

bool WriteApiEnter(const QString &what)
{
    return WriteApiLog(QStringLiteral("ENTER ") + what);
}

bool WriteApiExit(const QString &what)
{
    return WriteApiLog(QStringLiteral("EXIT ") + what);
}

ApiLogScope::ApiLogScope(QString what)
    : what_(std::move(what))
{
    WriteApiEnter(what_);
}

ApiLogScope::~ApiLogScope()
{
    if (active_)
        WriteApiExit(what_);
}

} // namespace vm
