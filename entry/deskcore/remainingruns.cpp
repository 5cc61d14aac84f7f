#include "remainingruns.h"

#include "recording/deskevent.h"

#include "core/numformat.h"
#include "db/stores/runs/runsremainingstore.h"

#include <algorithm>

namespace vm {

bool ListRunsRemaining(DbConnection &conn, const DeskEvent &ev, int test, std::vector<RemainingRow> *out,
                       QString *error)
{
    out->clear();
    const int perTest = ev.rules.runsPerCourse > 0 ? ev.rules.runsPerCourse : 2;
    db::RunsRemainingStore store(conn);
    std::vector<db::RemainingEntrant> drivers;
    if (!store.entrants(&drivers, error))
        return false;
    struct Entrant {
        double key;
        QString member;
        RemainingRow row;
    };
    std::vector<Entrant> entrants;
    entrants.reserve(drivers.size());
    for (db::RemainingEntrant &d : drivers) {
        Entrant e;
        e.member = std::move(d.memberId);
        e.row.number = std::move(d.number);
        e.row.name = std::move(d.name);
        e.key = Val(e.row.number);
        entrants.push_back(std::move(e));
    }
    std::stable_sort(entrants.begin(), entrants.end(),
                     [](const Entrant &a, const Entrant &b) { return a.key < b.key; });
    for (Entrant &e : entrants) {
        const int runs = store.runsOnTest(e.member, test, error);
        if (runs < 0)
            return false;
        e.row.remaining = perTest - runs;
        if (e.row.remaining > 0)
            out->push_back(e.row);
    }
    return true;
}

} // namespace vm
