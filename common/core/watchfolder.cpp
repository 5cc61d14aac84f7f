#include "core/watchfolder.h"

#include "core/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace vm {

WatchFolderIntake::WatchFolderIntake(QObject *parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), scanTimer_(new QTimer(this)),
      workTimer_(new QTimer(this))
{
    scanTimer_->setInterval(250);
    workTimer_->setSingleShot(true);
    connect(scanTimer_, &QTimer::timeout, this, &WatchFolderIntake::scanNow);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &WatchFolderIntake::scanNow);
    connect(workTimer_, &QTimer::timeout, this, &WatchFolderIntake::ProcessWatchFolder);
}

WatchFolderIntake::~WatchFolderIntake() = default;

void WatchFolderIntake::setScanInterval(int ms)
{
    scanTimer_->setInterval(ms);
}

void WatchFolderIntake::WatchDirectory(const QString &folder)
{
    StopWatchDir();
    folder_ = folder;
    running_ = true;
    watchFolder();
    scanTimer_->start();
    scanNow();
}

void WatchFolderIntake::StopWatchDir()
{
    // A pass cut short: its files were read, not handled; a later watch
    // takes them anew.
    for (const Taken &t : batch_)
        seen_.remove(QFileInfo(t.path).fileName());
    batch_.clear();
    passActive_ = false;
    running_ = false;
    scanTimer_->stop();
    workTimer_->stop();
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    queue_.clear();
    queuedNames_.clear();
    reads_of_.clear();
}

void WatchFolderIntake::enqueue(const QString &name, qint64 notBefore)
{
    queue_.push_back({name, notBefore});
    queuedNames_.insert(name);
}

void WatchFolderIntake::watchFolder()
{
    if (watcher_->directories().isEmpty() && QFileInfo(folder_).isDir())
        watcher_->addPath(folder_);
}

bool WatchFolderIntake::signatureOf(const QString &path, Signature *out)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out->size = qint64(st.st_size);
    out->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->inode = quint64(st.st_ino);
    return true;
}

void WatchFolderIntake::scanNow()
{
    if (folder_.isEmpty())
        return;
    watchFolder();
    // While a queued file is due, what a listing finds would only go behind
    // it: the folder is listed again once the queue is worked off, so a
    // backlog costs one listing, not one per file handled (each handled file
    // that is removed notifies a change).
    if (!queue_.empty() && queue_.front().notBefore <= QDateTime::currentMSecsSinceEpoch())
        return;
    QDir dir(folder_);
    // Regular files only; hidden names (staged files of the writers) are not listed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    struct Found {
        QString name;
        qint64 mtimeNs;
    };
    std::vector<Found> fresh;
    QSet<QString> present;
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        present.insert(name);
        Signature sig;
        if (!signatureOf(folder_ + u'/' + name, &sig))
            continue;
        const auto seen = seen_.constFind(name);
        if (seen != seen_.constEnd() && *seen == sig)
            continue;
        if (queuedNames_.contains(name))
            continue;
        fresh.push_back({name, sig.mtimeNs});
    }
    // Names gone from the folder are forgotten: a new file of that name is new.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (!present.contains(it.key()))
            it = seen_.erase(it);
        else
            ++it;
    }
    std::sort(fresh.begin(), fresh.end(), [](const Found &a, const Found &b) {
        return a.mtimeNs != b.mtimeNs ? a.mtimeNs < b.mtimeNs : a.name < b.name;
    });
    for (const Found &f : fresh)
        enqueue(f.name, 0);
    if (!queue_.empty() && !inHandler_ && !workTimer_->isActive())
        schedule(0);
}

void WatchFolderIntake::schedule(int delayMs)
{
    workTimer_->start(std::max(delayMs, 0));
}

// The first queued file whose read is due; -1 (and the wait) when none is.
qsizetype WatchFolderIntake::readyIndex(qint64 now, qint64 *wait) const
{
    qint64 soonest = -1;
    for (qsizetype i = 0; i < qsizetype(queue_.size()); ++i) {
        const qint64 due = queue_[size_t(i)].notBefore;
        if (due <= now)
            return i;
        if (soonest < 0 || due < soonest)
            soonest = due;
    }
    if (wait)
        *wait = soonest < 0 ? -1 : soonest - now;
    return -1;
}

void WatchFolderIntake::ProcessWatchFolder()
{
    if (inHandler_)
        return;
    if (passActive_ || (batchHandler_ && dueCount(QDateTime::currentMSecsSinceEpoch()) >= backlogFiles_)) {
        takeSlice(true);
        return;
    }
    if (queue_.empty())
        return;
    handleFirst(true);
}

bool WatchFolderIntake::processNextNow()
{
    if (inHandler_ || passActive_ || queue_.empty())
        return false;
    workTimer_->stop();
    return handleFirst(false);
}

int WatchFolderIntake::dueCount(qint64 now) const
{
    int n = 0;
    for (const Queued &q : queue_)
        n += q.notBefore <= now;
    return n;
}

// Takes the queued file at `at` out of the queue and reads it. A blank or
// cut file goes to the back of the queue to be read again after the retry
// interval (retryBlank and reads left), or is skipped until it changes.
WatchFolderIntake::Read WatchFolderIntake::takeQueued(qsizetype at, bool retryBlank, qint64 now, QString *path,
                                                      RunNotice *record)
{
    const QString name = queue_[size_t(at)].name;
    queue_.erase(queue_.begin() + at);
    queuedNames_.remove(name);
    *path = folder_ + u'/' + name;
    Signature before;
    if (!signatureOf(*path, &before)) {
        // Gone (another announcer took it) or no longer a file.
        reads_of_.remove(name);
        return Read::Gone;
    }
    const AnnounceFileStatus status = ReadAnnounceFile(*path, record);
    const int reads = ++reads_of_[name];
    if (status != AnnounceFileStatus::Ok) {
        const bool unfinished = status == AnnounceFileStatus::Blank || status == AnnounceFileStatus::Cut;
        if (unfinished && retryBlank && reads < reads_) {
            enqueue(name, now + retryMs_);
            return Read::Later;
        }
        // Skipped until it changes; never handled as a run.
        reads_of_.remove(name);
        Signature changed;
        if (signatureOf(*path, &changed))
            seen_.insert(name, changed);
        Q_EMIT fileSkipped(*path, AnnounceFileStatusText(status));
        return Read::Skipped;
    }
    reads_of_.remove(name);
    seen_.insert(name, before);
    // Another event's notice in a shared data folder is left alone.
    return ownEvent_ && !ownEvent_(*record) ? Read::Foreign : Read::Ok;
}

// Reads the first queued file that is due and hands it on.
bool WatchFolderIntake::handleFirst(bool retryBlank)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 wait = -1;
    const qsizetype at = retryBlank ? readyIndex(now, &wait) : 0;
    if (at < 0) {
        if (wait >= 0)
            schedule(int(wait));
        return false;
    }
    auto next = [this] {
        if (!queue_.empty() && !workTimer_->isActive())
            schedule(0);
    };
    QString path;
    RunNotice record;
    const Read read = takeQueued(at, retryBlank, now, &path, &record);
    if (read != Read::Ok) {
        next();
        if (read == Read::Later && !workTimer_->isActive()) {
            qint64 w = -1;
            if (readyIndex(QDateTime::currentMSecsSinceEpoch(), &w) < 0 && w >= 0)
                schedule(int(w));
        }
        return false;
    }
    inHandler_ = true;
    if (handler_)
        handler_(path, record);
    inHandler_ = false;
    Q_EMIT recordHandled(path);
    // The pause holds back the next file, one found meanwhile included.
    if (running_)
        schedule(pauseMs_);
    return true;
}

// One slice of a backlog pass: up to sliceFiles_ of the files that were due
// when the pass began are read; the window's events run before the next
// slice. Once every one of them is read, the complete records go to the
// batch handler in one call.
int WatchFolderIntake::processBacklogNow()
{
    if (inHandler_ || !batchHandler_ || (queue_.empty() && !passActive_))
        return 0;
    workTimer_->stop();
    int handed = 0;
    do
        handed += takeSlice(false);
    while (passActive_);
    return handed;
}

int WatchFolderIntake::takeSlice(bool scheduleNext)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!passActive_) {
        passActive_ = true;
        passTotal_ = dueCount(now);
        passLeft_ = passTotal_;
        batch_.clear();
        Q_EMIT catchingUp(0, passTotal_);
    }
    for (int n = 0; passLeft_ > 0 && n < sliceFiles_; ++n) {
        const qsizetype at = readyIndex(now, nullptr);
        if (at < 0) {
            passLeft_ = 0;
            break;
        }
        --passLeft_;
        Taken t;
        if (takeQueued(at, true, now, &t.path, &t.record) == Read::Ok)
            batch_.push_back(std::move(t));
    }
    Q_EMIT catchingUp(passTotal_ - passLeft_, passTotal_);
    if (passLeft_ > 0) {
        if (scheduleNext)
            schedule(0);
        return 0;
    }
    passActive_ = false;
    std::vector<Taken> taken;
    taken.swap(batch_);
    if (!taken.empty()) {
        inHandler_ = true;
        if (batchHandler_)
            batchHandler_(taken);
        inHandler_ = false;
        for (const Taken &t : taken)
            Q_EMIT recordHandled(t.path);
    }
    if (running_ && scheduleNext) {
        // Files found meanwhile, and blank ones read again, follow the pause.
        qint64 w = -1;
        if (readyIndex(QDateTime::currentMSecsSinceEpoch(), &w) >= 0 || w < 0)
            schedule(pauseMs_);
        else
            schedule(int(std::max<qint64>(w, pauseMs_)));
    }
    return int(taken.size());
}

} // namespace vm

#include "moc_watchfolder.cpp"
