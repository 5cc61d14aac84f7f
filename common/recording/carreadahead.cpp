#include "carreadahead.h"

#include "runnumbering.h"

#include "db/connection.h"
#include "db/eventcopy.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"

namespace vm {

struct CarReadAhead::Kept {
    QString car, classDes;
    db::HeldEntrant entrant;
    db::HeldRuns runs;
    ContentMark mark;
};

CarReadAhead::CarReadAhead() = default;
CarReadAhead::~CarReadAhead() = default;

void CarReadAhead::clear()
{
    kept_.reset();
}

bool CarReadAhead::read(DbConnection &conn, const QString &car, const QString &classDes)
{
    kept_.reset();
    if (conn.engine() != DbEngine::Sqlite || conn.readOnly() || conn.inTransaction() || !conn.isOpen())
        return false;
    auto k = std::make_unique<Kept>();
    k->car = car;
    k->classDes = classDes;
    {
        // Both reads and the mark see one moment of the file.
        ConsistentRead moment(conn);
        if (!moment.active())
            return false;
        bool found = false;
        if (!LockCarRuns(conn, car, classDes, &found, nullptr, &k->entrant) || !found
            || !db::RunStore(conn).entrantRunsHeld(classDes, car, &k->runs))
            return false;
        const std::optional<ContentMark> mark = conn.contentMark();
        if (!mark)
            return false;
        k->mark = *mark;
    }
    kept_ = std::move(k);
    return true;
}

bool CarReadAhead::take(DbConnection &conn, const QString &car, const QString &classDes, db::HeldEntrant *entrant,
                        db::HeldRuns *runs)
{
    std::unique_ptr<Kept> k = std::move(kept_);
    if (!k || k->car != car || k->classDes != classDes || !conn.inTransaction())
        return false;
    const std::optional<ContentMark> now = conn.contentMark();
    if (!now || *now != k->mark)
        return false;
    *entrant = std::move(k->entrant);
    *runs = std::move(k->runs);
    return true;
}

} // namespace vm
