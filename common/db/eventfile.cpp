#include "db/eventfile.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vm {

QString CompactionScratchPath() { return DataFolder::filePath(QStringLiteral("tmpdb.TMR")); }

bool CompactJetDatabase(const QString &source, const QString &target)
{
    QString error;
    bool ok = false;
    if (QFileInfo::exists(target)) {
        error = QStringLiteral("Database ") + target + QStringLiteral(" already exists.");
    } else {
        OpenError why = OpenError::None;
        DbConnection c = DbConnection::openSqlite(source, {}, &why, &error);
        if (c.isOpen()) {
            // Settle the journal into the file first, then write the copy.
            ExecuteSql(c, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            const SqlResult r = ExecuteSql(c, QStringLiteral("VACUUM INTO ?"), {target});
            ok = r.ok();
            if (!ok)
                error = r.error;
        }
    }
    if (!ok) {
        QFile::remove(target + QStringLiteral("-journal"));
        showMessage(error, MessageIcon::Warning);
    }
    return ok;
}

bool CompactDaoDatabase(const QString &source, const QString &target)
{
    return CompactJetDatabase(source, target);
}

namespace {
void reportBackupFailure(const QString &description, int number)
{
    showMessage(QStringLiteral("Cannot Backup Database: ") + description + QStringLiteral("( ")
                + QString::number(number) + QStringLiteral(")"));
}
bool renameOver(const QString &from, const QString &to, int *err)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *err = errno;
    return false;
}

// Puts `from` in the place of `to` with one rename. When the two lie on
// different file systems the copy first goes next to `to`.
bool replaceFile(const QString &from, const QString &to)
{
    int err = 0;
    if (renameOver(from, to, &err))
        return true;
    if (err == EXDEV) {
        const QString near = to + QStringLiteral(".new");
        QFile::remove(near);
        if (QFile::copy(from, near) && renameOver(near, to, &err)) {
            QFile::remove(from);
            return true;
        }
        QFile::remove(near);
    }
    reportBackupFailure(QString::fromLocal8Bit(std::strerror(err)), err);
    return false;
}

} // namespace

bool RepairEventFile(const QString &path)
{
    const QString bck = path + QStringLiteral(".BCK");
    if (QFileInfo::exists(bck) && !QFile::remove(bck)) {
        reportBackupFailure(QStringLiteral("Cannot delete ") + bck, EACCES);
        return false;
    }
    {
        QFile src(path);
        if (!src.copy(bck)) {
            reportBackupFailure(src.errorString(), static_cast<int>(src.error()));
            return false;
        }
    }
    const QString scratch = CompactionScratchPath();
    if (!CompactDaoDatabase(path, scratch)) {
        showMessage(QStringLiteral("An error occurred while attempt to open event database"));
        return false;
    }
    // One rename replaces the file: there is no moment without it.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return replaceFile(scratch, path);
}

} // namespace vm
