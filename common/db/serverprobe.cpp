#include "db/serverprobe.h"

#include <chrono>

namespace vm {

ServerProbe::~ServerProbe()
{
    if (probe_.valid())
        probe_.wait();
}

bool ServerProbe::answered(const ServerSettings &server)
{
    if (probe_.valid()) {
        if (probe_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        if (probe_.get())
            return true;
    }
    probe_ = std::async(std::launch::async, [server] {
        DbConnection c = DbConnection::openMariaDb(server, QString());
        return c.isOpen();
    });
    return false;
}

} // namespace vm
