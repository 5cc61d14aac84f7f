#include "updateswap.h"

#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace vm::tools {

namespace {

constexpr qint64 kMaxUpdater = qint64(512) * 1024 * 1024;

SwapResult result(SwapOutcome o, const QString &text)
{
    return {o, text};
}

} // namespace

QString UpdaterName()
{
    return QStringLiteral("VmUpdate");
}

QString UpdaterNewFileName()
{
    return QStringLiteral("VmUpdate.new");
}

namespace {

QString folderOf(const QString &given)
{
    return QFileInfo(given.isEmpty() ? QCoreApplication::applicationDirPath() : given).canonicalFilePath();
}

} // namespace

QStringList RemoveSwapTemporaries(const QString &folderGiven)
{
    const QString folder = folderOf(folderGiven);
    if (folder.isEmpty())
        return {};
    // ReplaceFileSafely's temporary name beside "VmUpdate".
    static const QRegularExpression names(QStringLiteral("\\.VmUpdate\\.tmp[0-9a-f]{16}"));
    return RemoveTemporariesLeft(folder, names);
}

SwapResult SwapUpdater(const QStringList &args, const QString &folderGiven, const ProcessEndOptions &endingGiven)
{
    if (!args.contains(QStringLiteral("/velmar")))
        return result(SwapOutcome::NoSwitch, QStringLiteral("VmUpdateSwap is started by VmUpdate."));
    const QString folder = folderOf(folderGiven);
    if (folder.isEmpty())
        return result(SwapOutcome::Failed, QStringLiteral("The program folder cannot be found."));
    // What a VmUpdateSwap killed part way left goes first.
    RemoveSwapTemporaries(folder);
    const QDir dir(folder);
    const QString target = dir.filePath(UpdaterName());
    const QString fresh = dir.filePath(UpdaterNewFileName());

    // The new file, checked on what was opened.
    SafeFile in = SafeFile::openForReading(fresh, kMaxUpdater, SafeOwner::ThisUser);
    if (in.error() == SafeFileError::Missing)
        return result(SwapOutcome::NoNewFile, QStringLiteral("No new updater: ") + fresh);
    if (!in.isOpen())
        return result(SwapOutcome::RefusedNew, in.errorText());
    if (in.links() != 1)
        return result(SwapOutcome::RefusedNew, fresh + QStringLiteral(" has a second name."));
    bool ok = false;
    const QByteArray bytes = in.readAll(kMaxUpdater, &ok);
    if (!ok || bytes.isEmpty())
        return result(SwapOutcome::RefusedNew, in.errorText().isEmpty() ? fresh + QStringLiteral(" is empty.")
                                                                         : in.errorText());
    in.close();

    auto targetOk = [&] {
        struct stat st;
        if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
            return errno == ENOENT;
        return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
    };
    if (!targetOk())
        return result(SwapOutcome::RefusedTarget, target + QStringLiteral(" is not a file of this user."));

    ProcessEndOptions ending = endingGiven;
    ending.folder = folder;
    if (KillProcess(UpdaterName(), ending).stillRunning > 0)
        return result(SwapOutcome::StillRunning, QStringLiteral("VmUpdate could not be ended."));
    if (!targetOk()) // checked again: the wait gave time to change it
        return result(SwapOutcome::RefusedTarget, target + QStringLiteral(" is not a file of this user."));

    QString error;
    if (!ReplaceFileSafely(target, bytes, 0700, &error, 0755))
        return result(SwapOutcome::Failed, error);
    RemoveNameSafely(fresh);
    return result(SwapOutcome::Swapped, QStringLiteral("VmUpdate replaced."));
}

} // namespace vm::tools
