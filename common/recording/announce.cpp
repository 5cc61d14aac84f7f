#include "announce.h"
#include "announcespares.h"

#include "carentry.h"

#include "core/announcerecord.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/stores/announce/announcestore.h"
#include "results/runsave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

// A notice: read by every program, written by this user only.
constexpr mode_t kNoticeMode = 0644;

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Whether the spare's name still leads to the file the pool made. The pool
// holds the file open, so its inode number cannot have gone to another file.
bool stillInPlace(const AnnounceSparePool::Spare &spare)
{
    struct stat st;
    return ::stat(spare.path.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == spare.dev
           && std::uint64_t(st.st_ino) == spare.ino;
}

// A new spare's mode, readable by all and written by this user only whatever
// the umask, and the identity stillInPlace() checks.
bool setModeAndIdentity(AnnounceSparePool::Spare &spare)
{
    struct stat st;
    if (::fchmod(spare.fd, kNoticeMode) != 0 || ::fstat(spare.fd, &st) != 0)
        return false;
    spare.dev = std::uint64_t(st.st_dev);
    spare.ino = std::uint64_t(st.st_ino);
    return true;
}

// Closes a spare and removes its file, when the name is still its own.
void dropSpare(const AnnounceSparePool::Spare &spare)
{
    if (stillInPlace(spare))
        ::unlink(spare.path.c_str());
    ::close(spare.fd);
}

// EPERM: it runs, under another user.
bool processRuns(long pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

struct ProcessPool {
    std::mutex mutex;
    std::shared_ptr<AnnounceSparePool> pool;
};

// Destroyed at exit, which stops the pool and removes its unused spares.
ProcessPool &processPool()
{
    static ProcessPool p;
    return p;
}

} // namespace

QString AnnounceNumber(double value)
{
    return AnnounceNumberText(value);
}

QByteArray AnnounceRecordBytes(const RunNotice &notice, bool eventType1)
{
    if (notice.hasC3Best == eventType1)
        return AnnounceFileBytes(notice);
    RunNotice file = notice;
    file.hasC3Best = eventType1;
    return AnnounceFileBytes(file);
}

QString AnnounceFileName(const QString &classDes, const QString &number, int run)
{
    return AnnounceNameChars(classDes.trimmed() + number.trimmed()) + u'.' + QString::number(run);
}

AnnounceSparePool::AnnounceSparePool(const QString &folder, int spares)
    : folder_(folder), path_(QFile::encodeName(folder).toStdString()), pid_(std::to_string(long(::getpid()))),
      size_(std::size_t(qMax(spares, 1)))
{
    worker_ = std::thread([this] { work(); });
}

AnnounceSparePool::~AnnounceSparePool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
    for (const Spare &spare : spares_)
        dropSpare(spare);
}

AnnounceSparePool::Spare AnnounceSparePool::take()
{
    Spare spare;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (spares_.empty())
                return Spare();
            spare = std::move(spares_.front());
            spares_.pop_front();
        }
        if (stillInPlace(spare))
            return spare;
        // Removed behind our back (tmp/ emptied or replaced): the name is
        // no longer ours.
        ::close(spare.fd);
    }
}

void AnnounceSparePool::refill()
{
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

bool AnnounceSparePool::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !wanted_; });
}

std::string AnnounceSparePool::newSparePath() const
{
    // The number is random, so no one can take the names ahead.
    return path_ + "/.spare" + pid_ + '-' + std::to_string(RandomFileSuffix().toULongLong(nullptr, 16));
}

AnnounceSparePool::Spare AnnounceSparePool::makeSpare()
{
    if (unnamed_) {
        bool named = false;
        Spare spare = makeLinkedSpare(&named);
        if (!named)
            return spare;
        unnamed_ = false; // this file system makes no unnamed files, or they cannot be linked here
    }
    return makeNamedSpare();
}

// Made unnamed (O_TMPFILE), then linked under a spare's name. Making a file
// can take long (ext4 looks through the inodes freed lately for a free
// one), and a file made under its name holds the folder locked meanwhile:
// the rename of a run's notice into place in the same folder would wait for
// it. Made unnamed, the folder is locked only for the link. *named is set
// when spares have to be made under their names instead.
AnnounceSparePool::Spare AnnounceSparePool::makeLinkedSpare(bool *named)
{
    Spare spare;
    spare.fd = ::open(path_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, kNoticeMode);
    if (spare.fd < 0) {
        *named = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return Spare(); // else no folder (yet), or no file to be made in it
    }
    if (!setModeAndIdentity(spare)) {
        ::close(spare.fd);
        return Spare();
    }
    // Through /proc: a link made from the descriptor itself (AT_EMPTY_PATH)
    // needs a right a desk's user does not have. A link never replaces a
    // name, so the spare is made exclusively, as a named one is.
    const std::string self = "/proc/self/fd/" + std::to_string(spare.fd);
    for (int attempt = 0; attempt < 8; ++attempt) {
        spare.path = newSparePath();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, spare.path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return spare;
        if (errno == EEXIST || errno == EINTR)
            continue;
        // ENOENT with the folder still there: no /proc to link through.
        *named = errno != ENOENT || ::access(path_.c_str(), F_OK) == 0;
        break;
    }
    ::close(spare.fd);
    return Spare();
}

AnnounceSparePool::Spare AnnounceSparePool::makeNamedSpare()
{
    // A name taken already (left by a process of this pid before a
    // restart) is skipped, a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        Spare spare;
        spare.path = newSparePath();
        spare.fd = ::open(spare.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          kNoticeMode);
        if (spare.fd < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return Spare(); // no folder (yet), or no file to be made in it
        }
        if (!setModeAndIdentity(spare)) {
            ::close(spare.fd);
            ::unlink(spare.path.c_str());
            return Spare();
        }
        return spare;
    }
    return Spare();
}

void AnnounceSparePool::work()
{
    bool swept = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || wanted_; });
        if (stopping_)
            return;
        if (spares_.size() >= size_) {
            wanted_ = false;
            idle_.notify_all();
            continue;
        }
        lock.unlock();
        if (!swept)
            swept = removeStaleSpares(path_) >= 0;
        Spare spare = makeSpare();
        lock.lock();
        if (spare.fd >= 0) {
            spares_.push_back(std::move(spare));
        } else {
            wanted_ = false; // tried again at the next refill()
            idle_.notify_all();
        }
    }
}

std::shared_ptr<AnnounceSparePool> AnnounceSparePool::forFolder(const QString &folder)
{
    ProcessPool &p = processPool();
    std::lock_guard lock(p.mutex);
    if (!p.pool || p.pool->folder() != folder) {
        p.pool.reset(); // the last folder's spares go first
        p.pool = std::make_shared<AnnounceSparePool>(folder);
    }
    return p.pool;
}

void AnnounceSparePool::stopProcessPool()
{
    ProcessPool &p = processPool();
    std::shared_ptr<AnnounceSparePool> pool; // stopped after the lock is released
    std::lock_guard lock(p.mutex);
    pool.swap(p.pool);
}

bool AnnounceSparePool::isSpareName(std::string_view name, long *pid)
{
    constexpr std::string_view prefix = ".spare";
    if (!name.starts_with(prefix))
        return false;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10 || dash + 1 == name.size() || name[0] == '0')
        return false;
    long value = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == dash)
            continue;
        if (name[i] < '0' || name[i] > '9')
            return false;
        if (i < dash)
            value = value * 10 + (name[i] - '0');
    }
    if (value > INT_MAX)
        return false;
    if (pid)
        *pid = value;
    return true;
}

int AnnounceSparePool::removeStaleSpares(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        long pid = 0;
        struct stat st;
        if (isSpareName(entry->d_name, &pid) && !processRuns(pid)
            && ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_size == 0 && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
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
    bytes_ = bytes;
    return write(folder, name, true, error);
}

// Writes bytes_ into a spare (when `spare` and one is ready) or a temporary
// file of its own.
bool StagedAnnounceFile::write(const QString &folder, const QString &name, bool spare, QString *error)
{
    const QByteArray &bytes = bytes_;
    AnnounceSparePool::Spare ready;
    if (spare) {
        spares_ = AnnounceSparePool::forFolder(folder);
        ready = spares_->take();
    }
    int fd = ready.fd;
    QString temp;
    QByteArray tempName;
    if (fd >= 0) {
        tempName = QByteArray::fromStdString(ready.path);
        temp = QFile::decodeName(tempName);
    } else {
        // No spare ready: a file of its own, made exclusively under a
        // random name (never an existing file, never through a link). The
        // process id in the name tells the recovery whose file it is.
        const QString prefix = QStringLiteral(".") + name + QStringLiteral(".tmp")
                               + QString::number(::getpid()) + QStringLiteral("-");
        SafeFile own = SafeFile::createTemporary(folder, prefix, kNoticeMode);
        if (!own.isOpen() && own.error() == SafeFileError::Missing) {
            // The folder is made only when it is missing.
            if (!MakeFolder(folder, 0755))
                return failWith(error, QStringLiteral("Cannot create the folder ") + folder);
            own = SafeFile::createTemporary(folder, prefix, kNoticeMode);
        }
        if (!own.isOpen())
            return failWith(error, QStringLiteral("Cannot write ") + folder + u'/' + prefix + QStringLiteral(": ")
                                       + QString::fromLocal8Bit(std::strerror(own.systemError())));
        temp = own.path();
        tempName = QFile::encodeName(temp);
        fd = own.release();
    }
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
    bool moved = std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) == 0;
    if (!moved && errno == ENOENT) {
        // The temporary file is gone: the notice is written once more.
        const int slash = int(final_.lastIndexOf(u'/'));
        temp_.clear();
        moved = write(final_.left(slash), final_.mid(slash + 1), false, error)
                && std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) == 0;
    }
    if (!moved) {
        // Left staged for the recovery: its run is stored.
        temp_.clear();
        bytes_.clear();
        refillSpares();
        return failWith(error, QStringLiteral("Cannot rename the announce file to ") + final_);
    }
    temp_.clear();
    bytes_.clear();
    refillSpares();
    return true;
}

void StagedAnnounceFile::discard()
{
    if (!temp_.isEmpty())
        QFile::remove(temp_);
    temp_.clear();
    bytes_.clear();
    refillSpares();
}

// Only once the notice is in place (or gone): the worker's new file then
// does not hold up the folder while the run is being stored.
void StagedAnnounceFile::refillSpares()
{
    if (spares_) {
        spares_->refill();
        spares_.reset();
    }
}

namespace {

// The process and final name of a staged notice's file name; false for any
// other name.
bool stagedNoticeName(const QString &name, long *pid)
{
    if (AnnounceSparePool::isSpareName(QFile::encodeName(name).toStdString(), pid))
        return true;
    // "." + name + ".tmp" + pid + "-" + a serial or random letters and digits.
    static const QRegularExpression re(QStringLiteral("^\\..+\\.tmp([1-9][0-9]{0,9})-[0-9A-Za-z]+$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *pid = m.captured(1).toLong(&ok);
    return ok && *pid <= INT_MAX;
}

// Whether the notice's Announce row is stored. -1 when it cannot be read.
int noticeStored(DbConnection &conn, const RunNotice &notice)
{
    bool found = false;
    if (!db::AnnounceStore(conn).hasNotice(notice, &found))
        return -1;
    return found ? 1 : 0;
}

} // namespace

NoticeRecovery RecoverStagedNotices(DbConnection &conn, const QString &folder, const std::function<void()> &listed)
{
    NoticeRecovery done;
    const QByteArray dirName = QFile::encodeName(folder);
    DIR *dir = ::opendir(dirName.constData());
    if (!dir)
        return done;
    struct Staged {
        QString name;
        struct stat st;
    };
    std::vector<Staged> staged;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        long pid = 0;
        Staged s{name, {}};
        if (stagedNoticeName(name, &pid) && !processRuns(pid)
            && ::fstatat(dirFd, entry->d_name, &s.st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st.st_mode))
            staged.push_back(s);
    }
    ::closedir(dir);
    if (listed)
        listed();
    // A notice is a few hundred bytes; a larger file is no notice.
    constexpr qint64 kNoticeCap = 4095;
    for (const Staged &s : staged) {
        const QString path = folder + u'/' + s.name;
        const QByteArray pathName = QFile::encodeName(path);
        // Opened once and checked on the descriptor: this user's plain file,
        // the very one the listing found (a name swapped meanwhile for a
        // link, a pipe or another file is left alone).
        SafeFile file = SafeFile::openForReading(path, kNoticeCap, SafeOwner::ThisUser);
        const bool same = file.device() == quint64(s.st.st_dev) && file.inode() == quint64(s.st.st_ino);
        if (!same || (!file.isOpen() && file.error() != SafeFileError::TooLarge))
            continue;
        RunNotice notice;
        bool complete = false;
        if (file.isOpen() && file.size() > 0) {
            bool ok = false;
            const QByteArray bytes = file.readAll(kNoticeCap, &ok);
            complete = ok && ParseAnnounceFile(bytes, &notice) == AnnounceFileStatus::Ok;
        }
        const int stored = complete ? noticeStored(conn, notice) : 0;
        if (stored < 0) {
            ++done.kept;
            continue;
        }
        // The name must still hold the file read: it is renamed or removed
        // by name.
        struct stat at;
        if (::lstat(pathName.constData(), &at) != 0 || quint64(at.st_dev) != file.device()
            || quint64(at.st_ino) != file.inode())
            continue;
        if (stored == 0) {
            // Never written, cut short, or its run was rolled back.
            if (::unlink(pathName.constData()) == 0)
                ++done.removed;
            continue;
        }
        const QString finalPath = folder + u'/' + AnnounceFileName(notice.classDes, notice.number, notice.run);
        const QByteArray finalName = QFile::encodeName(finalPath);
        struct stat now;
        const bool newer = ::lstat(finalName.constData(), &now) == 0
                           && (now.st_mtim.tv_sec > s.st.st_mtim.tv_sec
                               || (now.st_mtim.tv_sec == s.st.st_mtim.tv_sec
                                   && now.st_mtim.tv_nsec > s.st.st_mtim.tv_nsec));
        if (newer) {
            // A later notice of the same run is in place already.
            if (::unlink(pathName.constData()) == 0)
                ++done.removed;
        } else if (std::rename(pathName.constData(), finalName.constData()) == 0) {
            ++done.published;
        }
    }
    return done;
}

bool InsertAnnounceRow(DbConnection &conn, const RunNotice &notice, QString *error, const QString &rowAction)
{
    return db::AnnounceStore(conn).addNotice(notice, error, rowAction);
}

bool AddAnnounce(DbConnection &conn, StagedAnnounceFile &file, const QString &folder, const RunNotice &notice,
                 bool eventType1, QString *error, const QString &rowAction)
{
    RunNotice own = notice;
    own.event = NoticeEventKey(conn);
    return file.stage(folder, AnnounceFileName(notice.classDes, notice.number, notice.run),
                      AnnounceRecordBytes(own, eventType1), error)
           && InsertAnnounceRow(conn, notice, error, rowAction);
}

bool AddAnnounceMemberUpdate(DbConnection &conn, QString &classDes, const QString &number, QString *error)
{
    classDes = classDes.trimmed();
    const QString member = GetDriverMemberNo(conn, number, classDes);
    return AddAnnounceUpdate(conn, classDes, member, error)
           && WriteEntrantUpdateFile(AnnounceFolder(), classDes, member, NoticeEventKey(conn), error);
}

} // namespace vm
