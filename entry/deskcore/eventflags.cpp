#include "eventflags.h"

#include "core/customerrules.h"
#include "db/stores/event/deskeventstore.h"

namespace vm {

std::optional<DnfTimesChoice> ReadDnfTimesChoice(DbConnection &conn)
{
    db::DeskEventFlags ev;
    if (!db::DeskEventStore(conn).readFlags(&ev))
        return std::nullopt;
    return DnfTimesChoice{customer::IsMirbClient(ev.client), ev.showDnfTimes};
}

bool StoreShowDnfTimes(DbConnection &conn, bool on) { return db::DeskEventStore(conn).setShowDnfTimes(on); }

int StoredRunCount(DbConnection &conn) { return db::DeskEventStore(conn).storedRunCount(); }

} // namespace vm
