// Challenge ladder set-up. The user is asked about an existing ladder first;
// then, in one unit of work, the event is read, the ladder worked out in
// memory and everything written.
#include "results/ladder.h"

#include "core/messages.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrowstore.h"
#include "results/bracketengine.h"
#include "results/scoringrules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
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
           const std::vector<db::ChallengeRow> *rows, QString *error)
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
    if (rows && !challenge.replace(ChallengeTypeOf(o.group), *rows, error))
        return false;
    return true;
}

// The rows of a drawn ladder: each car at its first-round slot of the
// ladder's round; where a pair's other slot names a seed the field does not
// have, a bye there ("BYE", stored as a decided bye is) and the car's row in
// the next-round slot, as any advance writes it.
std::vector<db::ChallengeRow> ladderRows(const std::vector<std::pair<const Entrant *, double>> &cars,
                                         const PairingTables &pairings, int size, int qualifiers)
{
    const int first = LadderFirstPosition(size);
    std::vector<db::ChallengeRow> rows;
    std::map<int, BracketSeat> bySlot;
    for (const auto &[e, dialIn] : cars) {
        const BracketSeat seat =
            BracketSeat::Car(e->number.trimmed(), e->classDes.trimmed(), e->name + QLatin1Char(' ') + e->lastName, dialIn);
        const int slot = BracketSeedSlot(size, e->slot);
        bySlot.emplace(slot, seat);
        rows.push_back(seat.row(slot));
    }
    auto seedHere = [&](int slot) {
        const int seed = pairings.seed(size, slot - first + 1);
        return seed >= 1 && seed <= qualifiers;
    };
    for (const BracketBye &b : BracketBlockByes(size, seedHere)) {
        const auto it = bySlot.find(b.carSlot);
        if (it == bySlot.end())
            continue; // the car has no row (no index class): no bye either
        rows.push_back(BracketSeat::Bye().row(b.byeSlot));
        rows.push_back(it->second.row(b.to));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const db::ChallengeRow &a, const db::ChallengeRow &b) { return a.position < b.position; });
    return rows;
}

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
    return BracketFirstSlot(entrants);
}

int LadderSizeFor(int qualifiers, int bracketSize)
{
    const int most = (bracketSize == 4 || bracketSize == 8 || bracketSize == 16) ? bracketSize : 32;
    int size = 4;
    while (size < most && size < qualifiers)
        size *= 2;
    return size;
}

int LadderNextSlot(int slot) { return 32 + (slot + 1) / 2; }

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
    QStringList tooSmall;  // classes kept out by their size, with their entrants
    QString unplacedList;  // the pairing list that placed nobody
    const TxResult tx = RunInTransaction(conn, [&] {
        error.clear();
        tooSmall.clear();
        unplacedList.clear();
        Ladder l;
        bool evening = false;
        if (!read(conn, &l, &evening, &error))
            return false;
        markClasses(l, options.minChalCarsPerClass);
        if (options.tourChallenge && options.onlyInclude1st)
            tourFillUp(l);

        const std::vector<Entrant *> q = qualifiers(l, options);
        // The field is drawn into the smallest ladder that holds it (never
        // more than the chosen count): 10 qualifiers of a count of 16 or 32
        // make a 16-car ladder with byes for the top six seeds.
        const int size = LadderSizeFor(int(q.size()), options.bracketSize);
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
        if (!q.empty() && placed.empty())
            unplacedList = QStringLiteral("cat") + QString::number(size);
        for (const QString &c : std::as_const(l.tooSmall)) {
            const auto n = std::count_if(l.entrants.begin(), l.entrants.end(),
                                         [&](const Entrant &e) { return ladderKey(e.classDes) == ladderKey(c); });
            if (n > 0)
                tooSmall << QStringLiteral("%1 (%2)").arg(c).arg(n);
        }
        tooSmall.sort(Qt::CaseInsensitive);

        // The ladder: placed entrants that have a class, in slot order.
        std::vector<const Entrant *> ladder;
        for (const Entrant *e : placed) {
            if (l.classes.contains(ladderKey(e->classDes)))
                ladder.push_back(e);
        }
        std::stable_sort(ladder.begin(), ladder.end(), [](const Entrant *a, const Entrant *b) { return a->slot < b->slot; });
        std::vector<std::pair<const Entrant *, double>> cars;
        for (const Entrant *e : ladder) {
            const auto d = dialIn(l, *e, l.classes.value(ladderKey(e->classDes)), options.group, evening);
            if (d)
                cars.emplace_back(e, *d);
        }
        const std::vector<db::ChallengeRow> rows = ladderRows(cars, options.pairings, size, int(q.size()));
        return write(conn, l, options, placed, rebuild ? &rows : nullptr, &error);
    });
    if (!tx.committed())
        return fail(error.isEmpty() ? tx.error : error);
    // Why cars are missing from the ladder, said rather than left as
    // position 0 on the report.
    if (!tooSmall.isEmpty() && options.group != ChallengeGroup::Bonus && options.group != ChallengeGroup::None)
        showMessage(QStringLiteral("Classes with fewer than %1 entrants do not run the challenge: %2.")
                        .arg(options.minChalCarsPerClass)
                        .arg(tooSmall.join(QStringLiteral(", "))));
    if (!unplacedList.isEmpty())
        showMessage(QStringLiteral("No car was placed on the ladder: the pairing list %1 is missing (section PAIRINGS "
                                   "of the VmAdmin settings, or %2 beside the programs).")
                        .arg(unplacedList, QLatin1String(kShippedPairingsFile)));
    if (!rebuild)
        showMessage(note);
    return true;
}

} // namespace vm
