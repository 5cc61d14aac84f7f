// Index factor lookups of a car and of a class.
#include "results/carindex.h"

#include "core/messages.h"
#include "db/stores/challenge/challengestore.h"

#include <vector>

namespace vm::challenges {

namespace {

const db::ChallengeClassRow *findClass(const std::vector<db::ChallengeClassRow> &classes, const QString &designation)
{
    const QString wanted = designation.trimmed();
    for (const db::ChallengeClassRow &c : classes)
        if (c.designation.trimmed().compare(wanted, Qt::CaseSensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

double GetClassIndexOfDesignation(DbConnection &conn, const QString &classDes)
{
    std::vector<db::ChallengeClassRow> classes;
    if (!db::ChallengeStore(conn).classes(&classes))
        return -1;
    const db::ChallengeClassRow *c = findClass(classes, classDes);
    return c ? c->index.value_or(0) : -1;
}

double FindRealClassIndex(DbConnection &conn, const QString &carNumber, const QString &classDes)
{
    db::ChallengeStore store(conn);
    std::vector<db::ChallengeClassRow> classes;
    if (!store.classes(&classes))
        return 1;
    const db::ChallengeClassRow *c = findClass(classes, classDes);
    if (!c)
        return 1;
    if (c->scoring != 1)
        return c->index.value_or(0);
    QString indexClass;
    bool found = false;
    if (!store.indexClassOf(carNumber, classDes, &indexClass, &found) || !found) {
        showMessage(QStringLiteral("ERROR in FindRealClassIndex"));
        return 1;
    }
    const db::ChallengeClassRow *own = findClass(classes, indexClass);
    return own ? own->index.value_or(0) : -1;
}

} // namespace vm::challenges
