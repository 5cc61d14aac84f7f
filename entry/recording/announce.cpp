#include "announce.h"

#include "carentry.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "scoring/runsave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vm {

namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString piece(const QStringList &pieces, int i)
{
    return i < pieces.size() ? pieces[i] : QString();
}

QString orZero(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QString AnnounceNumber(double value)
{
    const QString text = NumberText(value);
    if (!text.contains(u'E'))
        return text;
    // Very small or very large values: plain decimal all the same.
    QString plain = QString::number(RoundHalfAwayFromZero(value, 15), 'f', 15);
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
    }
    return plain;
}

QByteArray AnnounceRecordBytes(const AnnounceRecord &rec, bool eventType1)
{
    const QStringList bests = rec.bests.split(u'|');
    QStringList lines;
    lines << (rec.challenge ? QStringLiteral("PrintChallenge") : QStringLiteral("Update")) << rec.classDes.trimmed()
          << rec.number.trimmed() << QString::number(rec.course) << QString::number(rec.run) << AnnounceNumber(rec.raw)
          << QString::number(rec.status) << QString::number(rec.cones) << AnnounceNumber(rec.corrected)
          << orZero(piece(bests, 0)) << orZero(piece(bests, 1));
    if (eventType1)
        lines << piece(bests, 2);
    lines << AnnounceNumber(rec.total) << rec.timeStamp << rec.memberId;
    return toCp1252(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")));
}

QString AnnounceFileName(const QString &classDes, const QString &number, int run)
{
    QString name;
    for (const QChar c : classDes.trimmed() + number.trimmed()) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_')
            name += c;
    }
    return name + u'.' + QString::number(run);
}

QString AnnounceFolder()
{
    return DataFolder::path() + QStringLiteral("/tmp");
}

StagedAnnounceFile::~StagedAnnounceFile()
{
    discard();
}

bool StagedAnnounceFile::stage(const QString &folder, const QString &name, const QByteArray &bytes, QString *error)
{
    discard();
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return failWith(error, QStringLiteral("Bad announce file name ") + name);
    static const QString pid = QString::number(QCoreApplication::applicationPid());
    static quint64 serial = 0;
    const QString temp =
        folder + QStringLiteral("/.") + name + QStringLiteral(".tmp") + pid + u'-' + QString::number(++serial);
    const QByteArray tempName = QFile::encodeName(temp);
    // The folder is made only when it is missing.
    int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (!QDir().mkpath(folder))
            return failWith(error, QStringLiteral("Cannot create the folder ") + folder);
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        return failWith(error, QStringLiteral("Cannot write ") + temp + QStringLiteral(": ")
                                   + QString::fromLocal8Bit(std::strerror(errno)));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("short write");
            ::close(fd);
            ::unlink(tempName.constData());
            return failWith(error, QStringLiteral("Cannot write ") + temp + QStringLiteral(": ") + why);
        }
        done += n;
    }
    if (::close(fd) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tempName.constData());
        return failWith(error, QStringLiteral("Cannot write ") + temp + QStringLiteral(": ") + why);
    }
    temp_ = temp;
    final_ = folder + u'/' + name;
    return true;
}

bool StagedAnnounceFile::publish(QString *error)
{
    if (temp_.isEmpty())
        return failWith(error, QStringLiteral("No announce file to publish"));
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) != 0) {
        discard();
        return failWith(error, QStringLiteral("Cannot rename the announce file to ") + final_);
    }
    temp_.clear();
    return true;
}

void StagedAnnounceFile::discard()
{
    if (!temp_.isEmpty())
        QFile::remove(temp_);
    temp_.clear();
}

bool InsertAnnounceRow(DbConnection &conn, const AnnounceRecord &rec, QString *error)
{
    const QStringList bests = rec.bests.split(u'|');
    const SqlResult r = ExecuteSql(
        conn,
        QStringLiteral("INSERT INTO Announce (AN_Action,AN_ClassDes,AN_Number,AN_CourseNum,AN_RunNum,AN_Time,AN_Stat,"
                       "AN_Cone,AN_CorrectedTime,AN_C1Best,AN_C2Best,AN_Total,AN_TimeStamp,AN_MemberID)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Update"), rec.classDes, rec.number, rec.course, rec.run, rec.raw, rec.status, rec.cones,
         AnnounceNumber(rec.corrected), orZero(piece(bests, 0)), Val(piece(bests, 1)), rec.total, rec.timeStamp,
         rec.memberId});
    return r.ok() || failWith(error, r.error);
}

bool AddAnnounceMemberUpdate(DbConnection &conn, QString &classDes, const QString &number, QString *error)
{
    classDes = classDes.trimmed();
    return AddAnnounceUpdate(conn, classDes, GetDriverMemberNo(conn, number, classDes), error);
}

} // namespace vm
