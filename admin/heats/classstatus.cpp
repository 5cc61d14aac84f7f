// Class statuses of an event.
#include "classstatus.h"

#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/classes/classstore.h"

namespace vm::heats {

int StatusColour(const std::optional<int> &red, const std::optional<int> &green, const std::optional<int> &blue,
                 bool *bold)
{
    int colour = 0;
    if (red || green || blue)
        colour = red.value_or(0) + 256 * green.value_or(0) + 65536 * blue.value_or(0);
    if (bold)
        *bold = colour != 0;
    return colour;
}

bool ClassStatusModel::load(bool byHeat, QString *error)
{
    byHeat_ = byHeat;
    classes_.clear();
    heats_.clear();
    statuses_.clear();
    default_.clear();
    std::vector<db::ClassStatusRow> rows;
    std::vector<db::ClassStatusEntry> entries;
    std::optional<int> maxHeat;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::HeatStore store(conn_);
        bool ok = true;
        if (!store.classStatuses(&rows, error) || !store.classesInRunHeats(byHeat, &entries, error))
            return false;
        maxHeat = db::ClassStore(conn_).maxRunHeat(&ok);
        return ok;
    });
    if (!tx.committed())
        return false;
    for (const db::ClassStatusRow &r : rows) {
        statuses_ << r.text;
        if (r.isDefault && default_.isEmpty())
            default_ = r.text;
    }
    for (const db::ClassStatusEntry &e : entries) {
        ClassStatusLine line;
        line.designation = e.designation;
        line.statusShown = e.status.isEmpty() ? default_ : e.status;
        line.runHeat = e.runHeat;
        line.colour = StatusColour(e.red, e.green, e.blue, &line.bold);
        classes_.push_back(line);
    }
    for (int h = 1; h <= maxHeat.value_or(0); ++h)
        heats_.push_back({false, h});
    return true;
}

bool ClassStatusModel::apply(const QString &status, QStringList *announced, QString *error)
{
    QList<int> heats;
    for (const HeatLine &h : heats_) {
        if (h.ticked)
            heats << h.heat;
    }
    QStringList ticked;
    for (const ClassStatusLine &c : classes_) {
        if (c.ticked)
            ticked << c.designation;
    }
    QStringList changed;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::HeatStore store(conn_);
        changed.clear();
        if (!heats.isEmpty()) {
            if (!store.designationsInHeats(heats, &changed, error))
                return false;
        } else {
            changed = ticked;
        }
        if (!store.setStatusOfClasses(status, changed, error))
            return false;
        db::AnnounceStore notices(conn_);
        for (const QString &d : std::as_const(changed)) {
            if (!notices.PostAnnounceClassUpdate(d, error))
                return false;
        }
        return true;
    });
    if (!tx.committed()) {
        if (error && error->isEmpty())
            *error = tx.error;
        return false;
    }
    if (announced)
        *announced = changed;
    return load(byHeat_, error);
}

QString ClassStatusModel::resetQuestion() const
{
    return default_.isEmpty() ? QString() : QStringLiteral("Confirm resetting all classes to ") + default_;
}

bool ClassStatusModel::resetAll(QString *error)
{
    if (default_.isEmpty())
        return true;
    const TxResult tx = RunInTransaction(conn_, [&] { return db::HeatStore(conn_).setStatusOfAll(default_, error); });
    if (!tx.committed()) {
        if (error && error->isEmpty())
            *error = tx.error;
        return false;
    }
    return load(byHeat_, error);
}

} // namespace vm::heats
