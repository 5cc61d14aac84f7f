#include "net/uploadqueue.h"

#include "core/datafolder.h"
#include "core/numformat.h"
#include "core/pagelogofile.h"
#include "core/pagewriter.h"
#include "core/safefile.h"
#include "net/ftpclient.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vm
{

namespace
{
using Clock = std::chrono::steady_clock;

enum class Kind { Put, Delete, Get };

struct Entry {
    QString folder; // as queued: empty or relative to the site's folder, or from "/"
    QString name;
    QByteArray bytes;
    quint64 generation = 0;
    Kind kind = Kind::Put;
    QString localPath; // Get: where the file goes
    qint64 maxSize = -1; // Get: the largest file taken
};

QString trimmedFolder(const QString &remoteFolder)
{
    QString folder = remoteFolder.trimmed();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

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

// A journal file: one waiting upload or deletion, under a name made from its
// key, so a newer request for the same remote name replaces it.
constexpr quint32 kJournalMagic = 0x56555131; // "VUQ1"
constexpr qint64 kJournalMaxBytes = qint64(256) << 20;

// A note is named after its key and its serial: "<sha1 of the key>-<serial>.upq",
// so a newer note of a key is put in place under a name of its own (the
// rename never replaces a file, which on a journaling file system makes the
// rename wait for the replaced file's data) and only then is the older one
// removed. A kill between the two leaves both: the one with the higher
// serial stands. Runs before kept one note per key as "<sha1 of the key>.upq";
// those are still taken.
QString journalKeyHash(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString journalFileName(const QString &key, qint64 serial)
{
    return journalKeyHash(key) + QLatin1Char('-') + QString::number(serial) + QStringLiteral(".upq");
}

// Whether `name` is a note of `key` with `serial` inside, in either form.
bool isJournalNameOf(const QString &name, const QString &key, qint64 serial)
{
    return name == journalFileName(key, serial) || name == journalKeyHash(key) + QStringLiteral(".upq");
}

// How long a connection stays open with nothing to send.
constexpr int kConnectionLingerMs = 2000;
// The longest pause before an entry that an answering site refused is
// tried again.
constexpr qint64 kMaxRefusalPauseMs = 30000;

// The site answered and refused (the log-in, TLS, a folder, a file or a
// rename, its host key): it is not away.
bool refusedBySite(FtpClient::Failure failure)
{
    switch (failure) {
    case FtpClient::Failure::LoginRefused:
    case FtpClient::Failure::TlsRefused:
    case FtpClient::Failure::CertificateRefused:
    case FtpClient::Failure::NoSuchFolder:
    case FtpClient::Failure::Refused:
    case FtpClient::Failure::HostKeyChanged:
    case FtpClient::Failure::HostKeyUnchecked:
        return true;
    default:
        return false;
    }
}

bool sameSite(const UploadSite &a, const UploadSite &b)
{
    return a.enabled == b.enabled && a.site == b.site && a.user == b.user && a.password == b.password
        && a.folder == b.folder && a.requireTls == b.requireTls && a.caFile == b.caFile && a.sftp == b.sftp
        && a.knownHostsFile == b.knownHostsFile && a.keyFile == b.keyFile;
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
    // The site did not take the last transfer: nothing is sent until a
    // probe (one cheap command) finds it answering again, at most one probe
    // every probeIntervalMs.
    bool away = false;
    // Nothing is tried before this moment: the next probe while away, or
    // the next attempt at an entry the answering site refused.
    Clock::time_point probeAt = Clock::now();
    int probeIntervalMs = kSiteProbeIntervalMs;
    // Attempts in a row the site answered yet refused (a rename, a folder,
    // the log-in): the entry is tried again after a pause that doubles from
    // the probe interval up to kMaxRefusalPauseMs.
    int refusals = 0;
    int connectSeconds = 10;
    int responseSeconds = 20;
    std::vector<std::pair<QString, QString>> leftovers; // folder, temporary name
    std::atomic_bool stop{false};
    std::thread worker;
    QString journal;      // folder of the waiting uploads and deletions; "" none
    bool journalLoaded = false;
    qint64 journalSerial = 0;
    QHash<QString, QString> notes; // key: the file name of its note in the journal

    bool isIdle() const { return order.empty() && inFlight.isEmpty(); }

    static bool journaled(const Entry &e) { return e.kind != Kind::Get; }

    // Called with the lock held. A page that cannot be noted is still sent;
    // it is only not known again after a kill.
    void noteInJournal(const QString &key, const Entry &e)
    {
        if (journal.isEmpty() || !journaled(e))
            return;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        const qint64 serial = ++journalSerial;
        out << kJournalMagic << serial << qint32(e.kind) << e.folder << e.name << e.bytes;
        const QString name = journalFileName(key, serial);
        // The new note in place first, then the older one removed: at every
        // moment one of them holds the request.
        if (!ReplaceFileAtomically(journal + QLatin1Char('/') + name, bytes, 0600))
            return;
        const QString older = notes.value(key);
        notes.insert(key, name);
        if (!older.isEmpty() && older != name)
            RemoveNameSafely(journal + QLatin1Char('/') + older);
    }
    void dropFromJournal(const QString &key)
    {
        const QString name = notes.take(key);
        if (!journal.isEmpty() && !name.isEmpty())
            RemoveNameSafely(journal + QLatin1Char('/') + name);
    }
    // Called with the lock held, once a usable site and the journal are
    // set: what a former run left unconfirmed joins the line first, in the
    // order it was asked for.
    void loadJournal()
    {
        if (journal.isEmpty() || journalLoaded || !site.usable())
            return;
        journalLoaded = true;
        struct Noted {
            qint64 serial;
            QString key;
            Entry entry;
            QString file;
        };
        std::vector<Noted> noted;
        const QStringList names = QDir(journal).entryList({QStringLiteral("*.upq")}, QDir::Files);
        for (const QString &n : names) {
            const QString path = journal + QLatin1Char('/') + n;
            const QByteArray bytes = ReadFileSafely(path, kJournalMaxBytes);
            QDataStream in(bytes);
            quint32 magic = 0;
            qint64 serial = 0;
            qint32 kind = -1;
            Entry e;
            in >> magic >> serial >> kind >> e.folder >> e.name >> e.bytes;
            const bool known = kind == qint32(Kind::Put) || kind == qint32(Kind::Delete);
            if (in.status() != QDataStream::Ok || magic != kJournalMagic || !known || !IsPlainFileName(e.name)
                || !plainFolder(e.folder)) {
                RemoveNameSafely(path); // cut by a power loss, or not ours
                continue;
            }
            e.kind = Kind(kind);
            const QString key = e.folder + QLatin1Char('\n') + e.name;
            if (!isJournalNameOf(n, key, serial)) {
                RemoveNameSafely(path);
                continue;
            }
            noted.push_back({serial, key, e, n});
        }
        std::sort(noted.begin(), noted.end(), [](const Noted &a, const Noted &b) { return a.serial < b.serial; });
        // The newest note of each key stands; an older one (a kill between
        // a new note and the removal of the one before) goes.
        QHash<QString, qint64> newest;
        for (const Noted &n : noted)
            newest.insert(n.key, n.serial);
        for (Noted &n : noted) {
            journalSerial = std::max(journalSerial, n.serial);
            if (newest.value(n.key) != n.serial) {
                RemoveNameSafely(journal + QLatin1Char('/') + n.file);
                continue;
            }
            if (entries.contains(n.key)) {
                // Asked for again in this run: the newer request stands. Its
                // own note replaces this one; without one, this one is kept
                // until the request is confirmed.
                if (notes.contains(n.key))
                    RemoveNameSafely(journal + QLatin1Char('/') + n.file);
                else
                    notes.insert(n.key, n.file);
                continue;
            }
            n.entry.generation = nextGeneration++;
            entries.insert(n.key, n.entry);
            order.push_back(n.key);
            notes.insert(n.key, n.file);
        }
    }

    // One entry per key: a newer request for a waiting key takes its place
    // in line (bytes and kind replaced).
    bool enqueue(const QString &key, Entry entry)
    {
        {
            std::lock_guard<std::mutex> g(m);
            if (!site.usable())
                return false;
            entry.generation = nextGeneration++;
            auto it = entries.find(key);
            if (it == entries.end()) {
                entries.insert(key, entry);
                order.push_back(key);
            } else {
                *it = entry;
            }
            noteInJournal(key, entry);
        }
        wake.notify_all();
        return true;
    }

    // Called with the lock held: waits until there is something to do (or
    // stop). While nothing waits, an open connection is closed after
    // kConnectionLingerMs, so the pages of one publishing round, queued one
    // after another, share one log-in.
    void waitForWork(std::unique_lock<std::mutex> &lk, FtpClient &client, bool &connectionOpen)
    {
        Clock::time_point lingerUntil = Clock::now() + std::chrono::milliseconds(kConnectionLingerMs);
        while (!stop && (order.empty() || Clock::now() < probeAt)) {
            if (!order.empty()) {
                wake.wait_until(lk, probeAt);
            } else if (!connectionOpen) {
                wake.wait(lk);
            } else if (wake.wait_until(lk, lingerUntil) == std::cv_status::timeout && order.empty()) {
                lk.unlock();
                client.FtpDisconnect();
                lk.lock();
                connectionOpen = false;
            }
        }
    }

    // One transfer's outcome. done: the entry leaves the line (sent, or
    // refused for good); refused: a deletion the server answered with a
    // refusal; left: temporary names a broken upload left on the server.
    struct Attempt {
        bool ok = false;
        bool done = false;
        bool refused = false;
        QString error;
        QStringList left;
    };

    // Sends, deletes or fetches one entry (without the lock).
    static Attempt attempt(FtpClient &client, const UploadSite &s, const Entry &entry, const QString &folder)
    {
        Attempt a;
        if (entry.kind == Kind::Put) {
            a.ok = client.PutFileByRename(s.site, s.user, s.password, entry.bytes, folder, entry.name, &a.error, &a.left);
            a.done = a.ok;
        } else if (entry.kind == Kind::Delete) {
            if (!client.Probe(s.site, s.user, s.password, &a.error)) {
                client.FtpDisconnect();
            } else {
                a.ok = client.FtpDeleteRemoteFile(s.site, s.user, s.password, folder, entry.name, false);
                a.done = true;
                a.refused = !a.ok;
            }
        } else {
            client.openInternetHandle();
            const QString remote = folder.isEmpty() ? entry.name : joinFolder(folder, entry.name);
            QString refusal;
            a.ok = client.FtpDownloadFile(s.site, s.user, s.password, entry.localPath, remote, false,
                                          entry.maxSize, &refusal);
            a.done = true; // one attempt
            if (!a.ok)
                a.error = QStringLiteral("not fetched: ")
                    + (refusal.isEmpty() ? client.lastResponseText() : refusal);
        }
        return a;
    }

    // The server answers again: removes what broken transfers left (stale,
    // copied under the lock) and, once all are gone, drops them from the list
    // under the lock.
    void removeLeftovers(FtpClient &client, const UploadSite &s, const std::vector<std::pair<QString, QString>> &stale)
    {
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

    void run()
    {
        FtpClient client;
        client.setAbortFlag(&stop);
        client.setKeepConnection(true);
        bool connectionOpen = false;
        for (;;) {
            std::unique_lock<std::mutex> lk(m);
            waitForWork(lk, client, connectionOpen);
            if (stop)
                return;
            if (!site.usable()) {
                // Uploads off: nothing is sent; the journal keeps what waits.
                order.clear();
                entries.clear();
                journalLoaded = false;
                notes.clear();
                continue;
            }
            const UploadSite s = site;
            const int cs = connectSeconds, rs = responseSeconds;
            // Pages moved aside on the site are recorded beside the journal,
            // so the next run puts back one a killed program left aside.
            client.setAsideRecordFolder(journal);
            auto configure = [&] {
                client.setTimeouts(cs, rs);
                client.setRequireTls(s.requireTls, s.caFile);
                client.setSftp(s.sftp, s.knownHostsFile, s.keyFile);
            };
            if (away) {
                // One cheap command instead of a page: when the site answers,
                // every waiting page follows at once on that connection.
                probeAt = Clock::now() + std::chrono::milliseconds(probeIntervalMs);
                lk.unlock();
                configure();
                const bool answered = client.Probe(s.site, s.user, s.password);
                connectionOpen = answered;
                lk.lock();
                if (answered && sameSite(s, site)) {
                    // Every waiting entry goes now, on the connection the
                    // probe opened: not an interval later.
                    away = false;
                    probeAt = Clock::now();
                }
                continue;
            }
            const QString key = order.front();
            const Entry entry = entries.value(key);
            inFlight = key;
            auto stale = leftovers;
            const Clock::time_point attempted = Clock::now();
            lk.unlock();

            configure();
            const QString folder = joinFolder(s.folder, entry.folder);
            const Attempt a = attempt(client, s, entry, folder);
            const QString &error = a.error;
            const QStringList &left = a.left;
            const bool ok = a.ok, done = a.done, refused = a.refused;
            if (ok && !stale.empty())
                removeLeftovers(client, s, stale);
            // A failed transfer: did the site answer and refuse the entry,
            // or is it away?
            const bool answers = !done && refusedBySite(client.lastFailure());
            connectionOpen = client.FtpConnected();

            lk.lock();
            inFlight.clear();
            for (const QString &n : left)
                leftovers.emplace_back(folder, n);
            const QString path = folder.isEmpty() ? entry.name : joinFolder(folder, entry.name);
            if (done) {
                refusals = 0;
                auto it = entries.find(key);
                if (it != entries.end() && it->generation == entry.generation) {
                    entries.erase(it);
                    order.erase(std::find(order.begin(), order.end(), key));
                    if (journaled(entry))
                        dropFromJournal(key);
                }
            } else if (sameSite(s, site) && answers) {
                // Refused by a site that answers: the entry keeps its place
                // and is tried again after a pause that grows.
                const int shift = std::min(refusals++, 16);
                probeAt = Clock::now()
                    + std::chrono::milliseconds(std::min<qint64>(qint64(probeIntervalMs) << shift, kMaxRefusalPauseMs));
            } else if (sameSite(s, site)) {
                // The entry keeps its place; the site is probed from now on,
                // the first probe an interval after this attempt began.
                away = true;
                probeAt = attempted + std::chrono::milliseconds(probeIntervalMs);
            }
            const bool nowIdle = isIdle();
            lk.unlock();
            if (refused)
                Q_EMIT q->deleteRefused(path);
            else if (!ok)
                Q_EMIT q->failed(path, error);
            else if (entry.kind == Kind::Put)
                Q_EMIT q->uploaded(path);
            else if (entry.kind == Kind::Delete)
                Q_EMIT q->deleted(path);
            else
                Q_EMIT q->downloaded(path, entry.localPath);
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
        d->away = false;
        d->refusals = 0;
        d->probeAt = Clock::now();
        if (!site.usable()) {
            // Uploads off: nothing is sent (a transfer under way ends as it
            // ends, and is not tried again), but what waits stays noted in the
            // journal folder and is sent once a usable site is set again.
            d->order.clear();
            d->entries.clear();
            d->journalLoaded = false;
            d->notes.clear();
        } else {
            d->loadJournal();
        }
    }
    d->wake.notify_all();
    d->idle.notify_all();
}

void UploadQueue::setJournalFolder(const QString &folder)
{
    {
        std::lock_guard<std::mutex> g(d->m);
        // The waiting pages are this program's alone: a folder of this user,
        // 0700 whatever the umask; without one nothing is journaled.
        d->journal = folder.isEmpty() || MakePrivateFolder(folder) ? folder : QString();
        d->journalLoaded = false;
        d->notes.clear();
        d->loadJournal();
    }
    d->wake.notify_all();
}

QString UploadQueue::journalFolder() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->journal;
}

UploadSite UploadQueue::site() const
{
    std::lock_guard<std::mutex> g(d->m);
    return d->site;
}

void UploadQueue::setProbeInterval(int msecs)
{
    {
        std::lock_guard<std::mutex> g(d->m);
        d->probeIntervalMs = std::max(1, msecs);
        d->probeAt = std::min(d->probeAt, Clock::now() + std::chrono::milliseconds(d->probeIntervalMs));
    }
    d->wake.notify_all();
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
    SafeFile file = SafeFile::openForReading(localPath, kMaxUploadFileSize, SafeOwner::ThisUser);
    if (!file.isOpen() || file.links() != 1)
        return false;
    bool read = false;
    const QByteArray bytes = file.readAll(kMaxUploadFileSize, &read);
    if (!read)
        return false;
    const QString name = remoteName.isEmpty() ? QFileInfo(localPath).fileName() : remoteName;
    if (!IsPlainFileName(name))
        return false;
    return enqueueBytes(bytes, name, remoteFolder);
}

bool UploadQueue::enqueueBytes(const QByteArray &bytes, const QString &remoteName, const QString &remoteFolder)
{
    if (!IsPlainFileName(remoteName) || !plainFolder(remoteFolder))
        return false;
    const QString folder = trimmedFolder(remoteFolder);
    return d->enqueue(folder + QLatin1Char('\n') + remoteName, Entry{folder, remoteName, bytes, 0, Kind::Put, {}});
}

bool UploadQueue::enqueueDelete(const QString &remoteName, const QString &remoteFolder)
{
    if (!IsPlainFileName(remoteName) || !plainFolder(remoteFolder))
        return false;
    const QString folder = trimmedFolder(remoteFolder);
    return d->enqueue(folder + QLatin1Char('\n') + remoteName, Entry{folder, remoteName, {}, 0, Kind::Delete, {}});
}

bool UploadQueue::enqueueDownload(const QString &remoteName, const QString &remoteFolder, const QString &localPath,
                                  qint64 maxSize)
{
    if (!IsPlainFileName(remoteName) || !plainFolder(remoteFolder) || localPath.isEmpty())
        return false;
    const QString folder = trimmedFolder(remoteFolder);
    // Downloads have keys of their own: they never replace an upload.
    return d->enqueue(QStringLiteral("get\n") + folder + QLatin1Char('\n') + remoteName + QLatin1Char('\n') + localPath,
        Entry{folder, remoteName, {}, 0, Kind::Get, localPath, maxSize});
}

QStringList UploadQueue::pendingNames() const
{
    std::lock_guard<std::mutex> g(d->m);
    QStringList names;
    for (const Entry &e : std::as_const(d->entries))
        if (e.kind == Kind::Put && e.folder.isEmpty())
            names << e.name;
    return names;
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

bool WritePageAndQueue(const QString &path, const QByteArray &bytes, UploadQueue *queue, const QString &remoteFolder,
    QString *error, bool *queued)
{
    if (queued)
        *queued = false;
    if (!WriteLocalPage(path, bytes, error))
        return false;
    const bool sent = queue && queue->enqueueBytes(bytes, QFileInfo(path).fileName(), remoteFolder);
    if (queued)
        *queued = sent;
    return true;
}

QString UploadJournalFolder(const QString &program)
{
    // The folder above the queues is private too: another account that may
    // write there could rename a queue away.
    const QString uploads = DataFolder::filePath(QStringLiteral("Uploads"));
    if (uploads.isEmpty() || !MakePrivateFolder(uploads))
        return QString();
    return uploads + QLatin1Char('/') + program;
}

QString UploadStatusLine(const QString &localPath, qint64 bytes)
{
    return QStringLiteral("Uploading...") + localPath + QStringLiteral(" ( ") + NumberText(double(bytes) / 1000.0)
        + QStringLiteral("K)");
}

} // namespace vm

#include "moc_uploadqueue.cpp"
