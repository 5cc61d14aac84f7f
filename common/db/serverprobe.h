#pragma once
// Asks a MariaDB server whether it answers again, on a thread of its own with
// a connection of its own, so a desk whose server went away keeps answering
// its operator while it waits: the caller's thread only looks at the answer.

#include "db/connection.h"

#include <future>

namespace vm {

class ServerProbe {
public:
    ServerProbe() = default;
    // Waits for a probe under way: it ends at once on a stopped server, at
    // worst after the connect time-out.
    ~ServerProbe();
    ServerProbe(const ServerProbe &) = delete;
    ServerProbe &operator=(const ServerProbe &) = delete;

    // True when the last probe found the server answering (the answer is
    // taken: the next call asks again). Otherwise a new probe is started,
    // unless one is still under way, and false.
    bool answered(const ServerSettings &server);

private:
    std::future<bool> probe_;
};

} // namespace vm
