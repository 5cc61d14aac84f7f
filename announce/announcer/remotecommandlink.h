#pragma once
// The transfers of the remote command file "VmAnnounce.cmd", on a thread of
// their own with an FTP connection of their own: the announcer asks and hears
// the answer later, on its own thread, so its window never waits on the
// network (a site that does not answer costs the window nothing). The file is
// fetched into memory, never more than kMaxRemoteCommandFileSize bytes of it;
// a larger file is not read at all.

#include "net/ftpworker.h"
#include "net/uploadqueue.h"

#include <QByteArray>
#include <QObject>

namespace vm::announcer {

inline constexpr qint64 kMaxRemoteCommandFileSize = 64 * 1024;

struct RemoteFetch {
    bool connected = false; // the log-in worked
    bool found = false;     // the whole file came
    bool tooLarge = false;  // the file is larger than the cap: not read
    QByteArray bytes;
};

class RemoteCommandLink : public QObject {
    Q_OBJECT
public:
    // Time-outs of each connection, in seconds.
    RemoteCommandLink(int connectSeconds, int responseSeconds, QObject *parent = nullptr);
    // Ends a transfer under way at once (net/ftpworker.h).
    ~RemoteCommandLink() override;

    // True from fetch() or remove() until its signal was sent.
    bool busy() const { return worker_.busy(); }

    // Fetches <site folder>/VmAnnounce.cmd; fetched() follows. False, and
    // nothing started, while busy.
    bool fetch(const UploadSite &site);
    // Deletes the file and lists the folder to confirm it is gone;
    // removed() follows. False, and nothing started, while busy.
    bool remove(const UploadSite &site);

Q_SIGNALS:
    void fetched(const vm::announcer::RemoteFetch &result);
    void removed(bool deleted);

private:
    FtpWorker worker_;
};

} // namespace vm::announcer
