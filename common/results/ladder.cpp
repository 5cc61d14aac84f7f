// Challenge ladder set-up. The user is asked about an existing ladder first;
// then, in one unit of work, the event is read, the ladder worked out in
// memory and everything written.
#include "results/ladder.h"

#include "core/messages.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrowstore.h"
#include "results/scoringrules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace vm {

namespace {

QString ladderKey(const QString &designation) { return designation.trimmed().toUpper(); }

bool isLadiesName(const QString &designation)
{
    const QString k = ladderKey(designation);
    return k == QLatin1String("L1") || k == QLatin1String("L2") || k == QLatin1String("L3") || k == QLatin1String("L4");
}

bool holdsLadiesMark(const QString &designation)
{
    const QString k = designation.toUpper();
    return k.contains(QLatin1String("L1")) || k.contains(QLatin1String("L2")) || k.contains(QLatin1String("L3"))
           || k.contains(QLatin1String("L4"));
}

bool byHand(int value) { return value == kClassOutByHand || value == 1; }

struct ClassRow {
    QString designation;
    int value = 0; // Class_Not_Runnning_Challenge (null read as 0)
    int scoring = 0;
    std::optional<double> index;
    double combinedBest = 0;
};

struct Entrant {
    qint64 id = 0;
    QString classDes, number, name, lastName, member, indexClass;
    std::optional<double> dsq, skip, margin, finPos, total, best1, club;
    int tour = 0;
    int seed = 0;
    int slot = 0;
};

struct Ladder {
    QHash<QString, ClassRow> classes;
    std::vector<Entrant> entrants;
    QStringList tooSmall;    // classes marked -2
    QStringList outClasses;  // classes whose entrants lose the tour mark
    QStringList tourMembers; // members marked by the tour fill-up
};

bool fail(const QString &text)
{
    showMessage(QStringLiteral("Error computing grid positions: ") + text);
    return false;
}

bool read(DbConnection &conn, Ladder *l, bool *evening, QString *error)
{
    db::EventScoringValues ev;
    bool eventFound = false;
    std::vector<db::ChallengeClassRow> classes;
    QVector<db::DriverChallengeEntry> drivers;
    if (!db::EventRowStore(conn).firstRow(&ev, &eventFound, error) || !db::ChallengeStore(conn).classes(&classes, error)
        || !db::DriverStore(conn).challengeEntrants(&drivers, error))
        return false;
    auto whole = [](const std::optional<QString> &v) { return v ? QVariant(*v).toInt() : 0; };
    *evening = eventFound && whole(ev.style) == 0 && whole(ev.eventType) == 1;
    for (const db::ChallengeClassRow &row : classes) {
        ClassRow c;
        c.designation = row.designation.trimmed();
        if (c.designation.isEmpty())
            continue;
        c.value = row.mark;
        c.scoring = row.scoring;
        c.index = row.index;
        c.combinedBest = row.combinedBest;
        l->classes.insert(ladderKey(c.designation), c); // the last row of a designation wins
    }
    l->entrants.reserve(size_t(drivers.size()));
    for (const db::DriverChallengeEntry &d : std::as_const(drivers)) {
        Entrant e;
        e.id = d.id;
        e.classDes = d.classDes;
        e.number = d.number;
        e.name = d.name;
        e.lastName = d.lastName;
        e.member = d.memberId;
        e.dsq = d.dsq;
        e.skip = d.skipChallenge;
        e.tour = d.tourChallenge;
        e.margin = d.winMargin;
        e.finPos = d.finPos;
        e.total = d.total;
        e.best1 = d.best1;
        e.indexClass = d.indexClassDes;
        e.club = d.club;
        l->entrants.push_back(std::move(e));
    }
    return true;
}

// Classes that run: hand marks stay, every other value goes back to 0, and a
// class below the minimum size (L1 to L4 excepted) becomes -2.
void markClasses(Ladder &l, int minCars)
{
    QHash<QString, int> sizes;
    for (const Entrant &e : l.entrants)
        ++sizes[ladderKey(e.classDes)];
    for (auto it = l.classes.begin(); it != l.classes.end(); ++it) {
        ClassRow &c = it.value();
        if (byHand(c.value))
            continue;
        c.value = kClassRunsChallenge;
        if (!isLadiesName(c.designation) && sizes.value(it.key()) < minCars) {
            c.value = kClassTooFewEntrants;
            l.tooSmall << c.designation;
        }
    }
}

// Tour challenge with winners only: entrants of classes out of the challenge
// lose the mark, then runners-up by falling margin fill the field up to 32.
void tourFillUp(Ladder &l)
{
    QSet<QString> out;
    for (const ClassRow &c : std::as_const(l.classes)) {
        if (c.value != kClassRunsChallenge) {
            out.insert(ladderKey(c.designation));
            l.outClasses << c.designation;
        }
    }
    int n = 0;
    QSet<QString> marked;
    for (Entrant &e : l.entrants) {
        if (out.contains(ladderKey(e.classDes)))
            e.tour = 0;
        if (e.tour == 1) {
            marked.insert(e.member.trimmed().toUpper());
            if (!isLadiesName(e.classDes))
                ++n;
        }
    }
    if (n >= 32)
        return;
    std::vector<const Entrant *> walk;
    for (const Entrant &e : l.entrants)
        walk.push_back(&e);
    std::stable_sort(walk.begin(), walk.end(), [](const Entrant *a, const Entrant *b) {
        if (a->margin.has_value() != b->margin.has_value())
            return a->margin.has_value();
        return a->margin.value_or(0) > b->margin.value_or(0);
    });
    for (const Entrant *e : walk) {
        const QString member = e->member.trimmed().toUpper();
        // A member already marked is not counted twice, and an entrant
        // without a member number cannot be marked by it.
        if (!e->finPos || *e->finPos == 1 || member.isEmpty() || marked.contains(member))
            continue;
        marked.insert(member);
        l.tourMembers << e->member;
        ++n;
        if (n >= 32)
            break;
    }
    for (Entrant &e : l.entrants) {
        if (l.tourMembers.contains(e.member, Qt::CaseInsensitive) && !e.member.trimmed().isEmpty())
            e.tour = 1;
    }
}

// Qualifiers of the group, in seed order.
std::vector<Entrant *> qualifiers(Ladder &l, const LadderOptions &o)
{
    std::vector<Entrant *> q;
    const bool tour = o.tourChallenge;
    for (Entrant &e : l.entrants) {
        const auto cls = l.classes.constFind(ladderKey(e.classDes));
        const bool hasClass = cls != l.classes.constEnd();
        const bool runs = hasClass && cls->value == kClassRunsChallenge;
        if (!e.dsq || *e.dsq == -1)
            continue;
        if (tour ? e.tour != 1 : (!e.skip || *e.skip != 0))
            continue;
        // An entrant without a real time has no scored result, whatever
        // margin the scoring left on the row.
        if (!e.margin || *e.margin >= kVoidTime || !e.total || *e.total <= 0 || *e.total >= kVoidTime)
            continue;
        bool in = true;
        switch (o.group) {
        case ChallengeGroup::Open:
            in = tour ? e.tour >= 1
                      : (e.finPos && *e.finPos <= o.maxChalPosition && runs && !holdsLadiesMark(e.classDes));
            break;
        case ChallengeGroup::Ladies:
            in = runs && holdsLadiesMark(e.classDes);
            break;
        case ChallengeGroup::Cam:
            in = runs;
            break;
        case ChallengeGroup::Bonus:
            in = e.club && *e.club >= 1;
            break;
        case ChallengeGroup::None:
            break;
        }
        if (in)
            q.push_back(&e);
    }
    auto indexed = [&](const Entrant *e) -> std::optional<double> {
        const auto cls = l.classes.constFind(ladderKey(e->classDes));
        if (cls == l.classes.constEnd() || !cls->index)
            return std::nullopt;
        return *e->total * *cls->index;
    };
    switch (o.group) {
    case ChallengeGroup::Open:
        if (tour) {
            std::stable_sort(q.begin(), q.end(), [&](const Entrant *a, const Entrant *b) {
                const auto ka = indexed(a), kb = indexed(b);
                if (ka.has_value() != kb.has_value())
                    return ka.has_value(); // no class index: behind the others
                return ka.value_or(0) < kb.value_or(0);
            });
            break;
        }
        [[fallthrough]];
    case ChallengeGroup::Ladies:
    case ChallengeGroup::Cam:
        std::stable_sort(q.begin(), q.end(), [](const Entrant *a, const Entrant *b) { return *a->margin > *b->margin; });
        break;
    case ChallengeGroup::Bonus:
        std::stable_sort(q.begin(), q.end(), [](const Entrant *a, const Entrant *b) { return *a->club < *b->club; });
        break;
    case ChallengeGroup::None:
        break;
    }
    return q;
}

int slotOf(const PairingTables &p, int size, int seed)
{
    int slot = 0;
    for (int j = 1; j <= size; ++j) {
        if (p.seed(size, j) == seed)
            slot = j; // the last position holding the seed counts
    }
    return slot;
}

struct LadderRow {
    int position = 0;
    const Entrant *entrant = nullptr;
    double dialIn = 0;
};

// Dial-in of a placed entrant; nullopt when its index class is missing.
std::optional<double> dialIn(const Ladder &l, const Entrant &e, const ClassRow &cls, ChallengeGroup group,
                             bool evening)
{
    if (group == ChallengeGroup::Bonus) {
        const double base = evening ? e.best1.value_or(kNoTime) : e.total.value_or(kNoTime);
        return evening ? base : base / 2;
    }
    const double base = cls.combinedBest;
    if (cls.scoring == 1) {
        const auto inx = l.classes.constFind(ladderKey(e.indexClass));
        if (inx == l.classes.constEnd() || !inx->index || *inx->index == 0)
            return std::nullopt;
        return evening ? base / *inx->index : base / *inx->index / 2;
    }
    return evening ? base : base / 2;
}

// Inside the caller's unit of work.
bool write(DbConnection &conn, const Ladder &l, const LadderOptions &o, const std::vector<Entrant *> &placed,
           const std::vector<LadderRow> *rows, QString *error)
{
    db::ChallengeStore challenge(conn);
    db::DriverStore drivers(conn);
    if (!challenge.resetClassMarks(error))
        return false;
    for (const QString &c : l.tooSmall) {
        if (!challenge.setClassMark(c, -2, error))
            return false;
    }
    if (o.tourChallenge && o.onlyInclude1st) {
        for (const QString &c : l.outClasses) {
            if (!drivers.setTourChallengeOfClass(c, 0, error))
                return false;
        }
        for (const QString &m : l.tourMembers) {
            if (!drivers.setTourChallengeOfMember(m, 1, error))
                return false;
        }
    }
    if (!drivers.clearGridPositions(error))
        return false;
    for (const Entrant *e : placed) {
        if (!drivers.setChallengePlace(e->id, e->slot, e->seed, error))
            return false;
    }
    if (rows) {
        std::vector<db::ChallengeRow> out;
        out.reserve(rows->size());
        for (const LadderRow &r : *rows) {
            const Entrant &e = *r.entrant;
            out.push_back({r.position, e.number.trimmed(), e.classDes.trimmed(), e.name + QLatin1Char(' ') + e.lastName,
                           r.dialIn});
        }
        if (!challenge.replace(ChallengeTypeOf(o.group), out, error))
            return false;
    }
    return true;
}

bool isRound(int c) { return c == 2 || c == 4 || c == 8 || c == 16 || c == 32; }

} // namespace

QString ChallengeTypeOf(ChallengeGroup group)
{
    switch (group) {
    case ChallengeGroup::Open:
        return QStringLiteral("SUPER");
    case ChallengeGroup::Ladies:
        return QStringLiteral("LADIES");
    case ChallengeGroup::Bonus:
        return QStringLiteral("BONUS");
    case ChallengeGroup::Cam:
    case ChallengeGroup::None:
        break;
    }
    return QLatin1String("");
}

int LadderFirstPosition(int entrants)
{
    switch (entrants) {
    case 32:
        return 1;
    case 16:
        return 33;
    case 8:
        return 49;
    case 4:
        return 57;
    case 2:
        return 61;
    default:
        return 0;
    }
}

QVector<int> LadderPositions(const QVector<int> &slotList, int bracketSize)
{
    Q_UNUSED(bracketSize);
    QVector<int> out;
    const int c = int(slotList.size());
    // A full round takes its own range of slots; any other number of placed
    // cars is numbered from 1 in slot order (never from 0, which is no slot).
    const int first = isRound(c) ? LadderFirstPosition(c) : 1;
    for (int i = 0; i < c; ++i)
        out << first + i;
    return out;
}

bool BuildChallengeLadder(DbConnection &conn, const LadderOptions &options)
{
    // Asked before the unit of work starts, so no question waits while the
    // event is held.
    const QString type = ChallengeTypeOf(options.group);
    QString error;
    const int existing = db::ChallengeStore(conn).count(type, &error);
    if (existing < 0)
        return fail(error);
    bool rebuild = true;
    const QString note = QStringLiteral("NOTE: The newly created ") + type
                         + QStringLiteral(" Challenge report may not match the running challenge");
    if (existing > 0) {
        if (askYesNo(QStringLiteral("Has the ") + type + QStringLiteral(" challenge order been announced and printed? ")
                     + QStringLiteral("\r\n\r\n") + QStringLiteral("Selecting NO will RESET the ") + type
                     + QStringLiteral(" Challenge Ladder to the first round and possibly change the order"))
            == Answer::Yes) {
            rebuild = false;
        } else if (askYesNo(QStringLiteral("Confirm RESETTING ") + type
                            + QStringLiteral(" Challenge to the first round (YES recomputes the challenge)"))
                   != Answer::Yes) {
            rebuild = false;
        }
    }
    const TxResult tx = RunInTransaction(conn, [&] {
        error.clear();
        Ladder l;
        bool evening = false;
        if (!read(conn, &l, &evening, &error))
            return false;
        const int size = (options.bracketSize == 4 || options.bracketSize == 8 || options.bracketSize == 16)
                             ? options.bracketSize
                             : 32;
        markClasses(l, options.minChalCarsPerClass);
        if (options.tourChallenge && options.onlyInclude1st)
            tourFillUp(l);

        const std::vector<Entrant *> q = qualifiers(l, options);
        std::vector<Entrant *> placed;
        for (size_t i = 0; i < q.size(); ++i) {
            Entrant *e = q[i];
            const int slot = slotOf(options.pairings, size, int(i) + 1);
            if (slot > 0) {
                e->seed = int(i) + 1;
                e->slot = slot;
                placed.push_back(e);
            }
            if (options.progress)
                options.progress(e->lastName);
        }

        // The ladder: placed entrants that have a class, in slot order.
        std::vector<const Entrant *> ladder;
        for (const Entrant *e : placed) {
            if (l.classes.contains(ladderKey(e->classDes)))
                ladder.push_back(e);
        }
        std::stable_sort(ladder.begin(), ladder.end(), [](const Entrant *a, const Entrant *b) { return a->slot < b->slot; });
        QVector<int> slotList;
        for (const Entrant *e : ladder)
            slotList << e->slot;
        const QVector<int> positions = LadderPositions(slotList, size);
        std::vector<LadderRow> rows;
        for (size_t i = 0; i < ladder.size(); ++i) {
            const Entrant &e = *ladder[i];
            const auto d = dialIn(l, e, l.classes.value(ladderKey(e.classDes)), options.group, evening);
            if (d)
                rows.push_back({positions[qsizetype(i)], &e, *d});
        }
        return write(conn, l, options, placed, rebuild ? &rows : nullptr, &error);
    });
    if (!tx.committed())
        return fail(error.isEmpty() ? tx.error : error);
    if (!rebuild)
        showMessage(note);
    return true;
}

} // namespace vm
