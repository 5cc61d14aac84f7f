#include "net/uploadqueue.h"

#include "core/numformat.h"
#include "net/ftpclient.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vm
{

namespace
{
using Clock = std::chrono::steady_clock;

struct Entry {
    QString folder; // as queued: empty or relative to the site's folder, or from "/"
    QString name;
    QByteArray bytes;
    quint64 generation = 0;
};

QString joinFolder(const QString &base, const QString &sub)
{
    const QString s = sub.trimmed();
    if (s.isEmpty())
        return base.trimmed();
    if (s.startsWith(QLatin1Char('/')))
        return s;
    QString b = base.trimmed();
    if (b.isEmpty())
        return s;
    if (!b.endsWith(QLatin1Char('/')))
        b += QLatin1Char('/');
    return b + s;
}

// A folder part may not climb out of the site's folder.
bool plainFolder(const QString &folder)
{
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (!IsPlainFileName(p))
            return false;
    return true;
}
} // namespace

struct UploadQueue::Impl {
    UploadQueue *q = nullptr;
    mutable std::mutex m;
    std::condition_variable wake;
    std::condition_variable idle;
    UploadSite site;
    QHash<QString, Entry> entries;
    std::deque<QString> order;
    QString inFlight;
    quint64 nextGeneration = 1;
    int failures = 0;
    Clock::time_point retryAt = Clock::now();
    int firstDelayMs = 1000;
    int maxDelayMs = 30000;
    int connectSeconds = 10;
    int responseSeconds = 20;
    std::vector<std::pair<QString, QString>> leftovers; // folder, temporary name
    std::atomic_bool stop{false};
    std::thread worker;

    bool isIdle() const { return order.empty() && inFlight.isEmpty(); }

    void run()
    {
        FtpClient client;
        client.setAbortFlag(&stop);
        for (;;) {
            std::unique_lock<std::mutex> lk(m);
            while (!stop && (order.empty() || Clock::now() < retryAt)) {
                if (order.empty())
                    wake.wait(lk);
                else
                    wake.wait_until(lk, retryAt);
            }
            if (stop)
                return;
            if (!site.usable()) {
                order.clear();
                entries.clear();
                continue;
            }
            const QString key = order.front();
            const Entry entry = entries.value(key);
            inFlight = key;
            const UploadSite s = site;
            const int cs = connectSeconds, rs = responseSeconds;
            auto stale = leftovers;
            lk.unlock();

            client.setTimeouts(cs, rs);
            client.setRequireTls(s.requireTls, s.caFile);
            const QString folder = joinFolder(s.folder, entry.folder);
            QString error;
            QStringList left;
            const bool ok = s.usable()
                && client.PutFileByRename(s.site, s.user, s.password, entry.bytes, folder, entry.name, &error, &left);
            if (ok && !stale.empty()) {
                // The server answers again: remove what broken transfers left.
                QHash<QString, QStringList> byFolder;
                for (const auto &[f, n] : stale)
                    byFolder[f] << n;
                bool cleaned = true;
                for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
                    cleaned = client.DeleteRemoteNames(s.site, s.user, s.password, it.key(), it.value()) && cleaned;
                if (cleaned) {
                    std::lock_guard<std::mutex> g(m);
                    leftovers.erase(leftovers.begin(), leftovers.begin() + qsizetype(stale.size()));
                }
            }

            lk.lock();
            inFlight.clear();
            for (const QString &n : left)
                leftovers.emplace_back(folder, n);
            const QString path = folder.isEmpty() ? entry.name : joinFolder(folder, entry.name);
            if (ok) {
                failures = 0;
                retryAt = Clock::now();
                auto it = entries.find(key);
                if (it != entries.end() && it->generation == entry.generation) {
                    entries.erase(it);
                    order.erase(std::find(order.begin(), order.end(), key));
                }
            } else if (s.usable()) {
                ++failures;
                const int shift = std::min(failures - 1, 16);
                const qint64 delay = std::min<qint64>(qint64(firstDelayMs) << shift, maxDelayMs);
                retryAt = Clock::now() + std::chrono::milliseconds(delay);
            }
            const bool nowIdle = isIdle();
            lk.unlock();
            if (ok)
                Q_EMIT q->uploaded(path);
            else
                Q_EMIT q->failed(path, error);
            if (nowIdle)
                idle.notify_all();
        }
    }
};

UploadQueue::UploadQueue(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->q = this;
    d->worker = std::thread([this] { d->run(); });
}

UploadQueue::~UploadQueue()
{
    {
        std::lock_guard<std::mutex> g(d->m);
        d->stop = true;
    }
    d->wake.notify_all();
    d->worker.join();
}

void UploadQueue::setSite(const UploadSite &site)
{
    {
        std::lock_guard<std::mutex> g(d->m);
        d->site = site;
        d->failures = 0;
        d->retryAt = Clock::now();
        if (!site.usable()) {
            // Uploads off: nothing waits to be sent (a transfer under way ends
            // as it ends, and is not tried again).
            d->order.clear();
            d->entries.clear();
        }
    }
    d->wake.notify_all();
    d->idle.notify_all();
}

UploadSite UploadQueue::site() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->site;
}

void UploadQueue::setRetryDelays(int firstMs, int maxMs)
{
    std::lock_guard<std::mutex> g(d->m);
    d->firstDelayMs = std::max(1, firstMs);
    d->maxDelayMs = std::max(d->firstDelayMs, maxMs);
}

void UploadQueue::setTimeouts(int connectSeconds, int responseSeconds)
{
    std::lock_guard<std::mutex> g(d->m);
    d->connectSeconds = std::max(1, connectSeconds);
    d->responseSeconds = std::max(1, responseSeconds);
}

bool UploadQueue::enqueueFile(const QString &localPath, const QString &remoteName, const QString &remoteFolder)
{
    if (!site().usable())
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QString name = remoteName.isEmpty() ? QFileInfo(localPath).fileName() : remoteName;
    if (!IsPlainFileName(name))
        return false;
    return enqueueBytes(bytes, name, remoteFolder);
}

bool UploadQueue::enqueueBytes(const QByteArray &bytes, const QString &remoteName, const QString &remoteFolder)
{
    if (!IsPlainFileName(remoteName) || !plainFolder(remoteFolder))
        return false;
    {
        std::lock_guard<std::mutex> g(d->m);
        if (!d->site.usable())
            return false;
        QString folder = remoteFolder.trimmed();
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString key = folder + QLatin1Char('\n') + remoteName;
        auto it = d->entries.find(key);
        if (it == d->entries.end()) {
            d->entries.insert(key, Entry{folder, remoteName, bytes, d->nextGeneration++});
            d->order.push_back(key);
        } else {
            // The newest version replaces the waiting one in its place.
            it->bytes = bytes;
            it->generation = d->nextGeneration++;
        }
    }
    d->wake.notify_all();
    return true;
}

int UploadQueue::pendingCount() const
{
    std::lock_guard<std::mutex> g(d->m);
    return int(d->order.size());
}

bool UploadQueue::waitForIdle(int msecs)
{
    std::unique_lock<std::mutex> lk(d->m);
    return d->idle.wait_for(lk, std::chrono::milliseconds(std::max(0, msecs)), [this] { return d->isIdle(); });
}

QString UploadQueue::remotePath(const UploadSite &site, const QString &remoteFolder, const QString &remoteName)
{
    const QString folder = joinFolder(site.folder, remoteFolder);
    return folder.isEmpty() ? remoteName : joinFolder(folder, remoteName);
}

QString UploadStatusLine(const QString &localPath, qint64 bytes)
{
    return QStringLiteral("Uploading...") + localPath + QStringLiteral(" ( ") + NumberText(double(bytes) / 1000.0)
        + QStringLiteral("K)");
}

} // namespace vm
