#include "challenges/bonuslist.h"

#include "challenges/bracket.h"
#include "challenges/bracketslot.h"
#include "results/carindex.h"
#include "challenges/shootout.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/bonusliststore.h"
#include "db/stores/challenge/challengestore.h"
#include "io/comport.h"

#include <climits>

namespace vm::challenges {

namespace {

// The best positive time on course 2 (selector 4 of the member lookups).
constexpr int kCourse2Best = 4;
constexpr int kPickListRoom = 99;
constexpr int kLargestBracket = 32;

QString CarText(const db::BonusListEntrant &e)
{
    return e.carYear + QLatin1Char(' ') + e.carMake + QLatin1Char(' ') + e.carColor;
}

} // namespace

QString BonusDialInText(double dialIn)
{
    return FormatNumber(dialIn, QStringLiteral("#00.000"));
}

BonusList::BonusList(DbConnection &conn) : listNumberText(QStringLiteral("1")), conn_(conn) {}

bool BonusList::matchSeries()
{
    family5_ = GetEventTypeFamily(conn_) == 5;
    return family5_;
}

int BonusList::listNumber() const
{
    const qint64 k = ValWhole(listNumberText);
    return k > 0 ? int(k) : 1;
}

int BonusList::storedPlace(int seed) const
{
    return family5_ ? 100 * listNumber() + seed : seed;
}

QString BonusList::bracket()
{
    if (!matchSeries())
        return kBonusBracket;
    return typeText.isEmpty() ? kBonusBracket : typeText;
}

void BonusList::load()
{
    if (matchSeries()) {
        windowCaption_ = QStringLiteral("Brenmark Random Pick List");
        okCaption_ = QStringLiteral("OK - Seed Challenge");
        typeText = kBonusBracket;
        title_ = QStringLiteral("Bonus Challenge #1");
        arrows_ = true;
    }
    populate(1, false);
}

void BonusList::populate(int list, bool clearCurrent)
{
    if (list < 1 || list > 8)
        return;
    if (clearCurrent)
        rows_.clear();
    const bool five = matchSeries();
    const int lo = five ? 100 * list : 1;
    const int hi = five ? 100 * list + kPickListRoom : 999;
    std::vector<db::BonusListEntrant> listed;
    QString error;
    if (!db::BonusListStore(conn_).listed(lo, hi, &listed, &error)) {
        showMessage(error);
        return;
    }
    const bool halves = !five && GetEventStyle(conn_) == 1;
    for (const db::BonusListEntrant &e : listed) {
        BonusRow r;
        r.seed = int(rows_.size()) + 1;
        r.number = e.number;
        r.classDes = e.classDes;
        r.name = e.firstName + QLatin1Char(' ') + e.lastName;
        r.car = CarText(e);
        r.dialIn = five ? GetMemberBestCourseTime(conn_, kCourse2Best, e.member) : (halves ? e.total / 2 : e.total);
        rows_.push_back(r);
    }
    selected = -1;
}

void BonusList::add(const QString &answer)
{
    if (answer.isEmpty())
        return;
    QString number, classDes;
    SplitNumberAndClass(answer, number, classDes);
    const int family = GetEventTypeFamily(conn_);
    family5_ = family == 5;
    db::BonusListStore store(conn_);
    if (family5_) {
        classDes = classDes.toUpper();
        std::vector<db::ChallengeEntry> standing;
        db::ChallengeStore(conn_).entriesOfCar(classDes, number, &standing);
        if (!standing.empty()) {
            showMessage(number + QLatin1Char(' ') + classDes + QStringLiteral(" is already in the Challenge"));
            return;
        }
        if (int(rows_.size()) >= kPickListRoom) {
            showMessage(QStringLiteral("A pick list holds 99 cars at the most."));
            return;
        }
    }
    if (family == 1) {
        classDes = classDes.toUpper();
        if (store.skipMark(number, classDes).value_or(0) == 1) {
            if (askYesNo(number + QLatin1Char(' ') + classDes + QStringLiteral(", is marked Skip Challenge.  Override?"))
                != Answer::Yes)
                return;
            store.clearSkipMark(number, classDes);
        }
    }
    const std::optional<db::BonusListEntrant> e = store.withRun(number, classDes);
    if (!e)
        return;
    BonusRow r;
    r.seed = int(rows_.size()) + 1;
    r.number = e->number;
    r.classDes = e->classDes;
    r.name = e->firstName + QLatin1Char(' ') + e->lastName;
    r.car = CarText(*e);
    r.dialIn = family5_ ? GetMemberBestCourseTime(conn_, kCourse2Best, e->member)
                        : (GetEventStyle(conn_) == 1 ? e->total / 2 : e->total);
    rows_.push_back(r);
    QString error;
    if (!store.setPlace(number, classDes, storedPlace(r.seed), &error))
        showMessage(error);
}

void BonusList::removeSelected()
{
    if (selected < 0 || selected >= int(rows_.size()))
        return;
    matchSeries();
    const BonusRow gone = rows_.at(size_t(selected));
    rows_.erase(rows_.begin() + selected);
    for (size_t i = size_t(selected); i < rows_.size(); ++i)
        --rows_[i].seed;
    db::BonusListStore store(conn_);
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        if (!store.setPlace(gone.number, gone.classDes, 0, &error))
            return false;
        return family5_ ? store.closeGap(storedPlace(gone.seed), 100 * listNumber() + kPickListRoom, &error)
                        : store.closeGap(gone.seed, INT_MAX, &error);
    });
    if (!tx.committed())
        showMessage(tx.describe(error));
    if (selected >= int(rows_.size()))
        selected = int(rows_.size()) - 1;
}

void BonusList::move(int to)
{
    const int from = selected;
    if (from < 0 || from >= int(rows_.size()) || to < 0 || to >= int(rows_.size()))
        return;
    matchSeries();
    BonusRow &a = rows_[size_t(from)];
    BonusRow &b = rows_[size_t(to)];
    std::swap(a.number, b.number);
    std::swap(a.classDes, b.classDes);
    std::swap(a.name, b.name);
    std::swap(a.car, b.car);
    std::swap(a.dialIn, b.dialIn);
    db::BonusListStore store(conn_);
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        return store.setPlace(a.number, a.classDes, storedPlace(from + 1), &error)
               && store.setPlace(b.number, b.classDes, storedPlace(to + 1), &error);
    });
    if (!tx.committed())
        showMessage(tx.describe(error));
    selected = to;
}

void BonusList::moveUp()
{
    if (selected >= 1)
        move(selected - 1);
}

void BonusList::moveDown()
{
    if (selected >= 0 && selected + 1 < int(rows_.size()))
        move(selected + 1);
}

void BonusList::clearList()
{
    const bool five = matchSeries();
    const QString question = five ? QStringLiteral("Do you want to clear the ") + typeText
                                        + QStringLiteral(" Challenge List?")
                                  : QStringLiteral("Do you want to clear the Bonus Challenge List?");
    if (askYesNo(question) != Answer::Yes)
        return;
    rows_.clear();
    selected = -1;
    QString error;
    const int k = int(ValWhole(listNumberText));
    if (!db::BonusListStore(conn_).clearPlaces(
            five ? std::optional<std::pair<int, int>>({k * 100, (k + 1) * 100 - 1}) : std::nullopt, &error))
        showMessage(error);
    clearChallenge(false);
}

void BonusList::clearChallenge(bool askFirst)
{
    const QString type = bracket();
    if (askFirst && askYesNo(QStringLiteral("Clear ") + type + QStringLiteral(" Challenge?")) != Answer::Yes)
        return;
    QString error;
    if (!db::ChallengeStore(conn_).removeType(type, &error))
        showMessage(error);
}

void BonusList::nextList()
{
    if (!matchSeries())
        return;
    const qint64 k = ValWhole(listNumberText);
    if (k >= 8)
        return;
    listNumberText = QString::number(k + 1);
    typeText = BonusBracketName(int(k + 1));
    title_ = QStringLiteral("Bonus Challenge #") + listNumberText;
    populate(int(k + 1), true);
}

void BonusList::previousList()
{
    if (!matchSeries())
        return;
    const qint64 k = ValWhole(listNumberText);
    if (k <= 1)
        return;
    listNumberText = QString::number(k - 1);
    typeText = BonusBracketName(int(k - 1));
    title_ = QStringLiteral("Bonus Challenge #") + listNumberText;
    populate(int(k - 1), true);
}

bool BonusList::seed()
{
    const bool five = matchSeries();
    const QString type = bracket();
    db::ChallengeStore chal(conn_);
    if (five && chal.countOfType(type) > 0) {
        showMessage(type + QStringLiteral(" is already seeded (or started), please CLEAR CHAL before seeding the ")
                    + type + QStringLiteral(" challenge"));
        return false;
    }
    if (rows_.empty())
        return true;
    if (int(rows_.size()) > kLargestBracket) {
        showMessage(QStringLiteral("A bracket holds 32 cars at the most."));
        return false;
    }
    std::vector<db::ChallengeEntry> cars;
    for (const BonusRow &r : rows_) {
        db::ChallengeEntry e;
        e.carNumber = r.number.trimmed();
        e.classDes = r.classDes.trimmed();
        e.name = r.name.trimmed();
        e.dialIn = r.dialIn;
        if (five) {
            std::vector<db::ChallengeEntry> standing;
            chal.entriesOfCar(e.classDes, e.carNumber, &standing);
            if (!standing.empty())
                showMessage(standing.front().name + QStringLiteral(" (") + e.carNumber + QLatin1Char(' ') + e.classDes
                            + QStringLiteral(") already in ") + standing.front().inFrom
                            + QStringLiteral(" Challenge.\nClear the Random Challenge Seeds and re-check to Random"
                                             " Pick List"));
            e.dialIn = RoundHalfEven(r.dialIn * FindRealClassIndex(conn_, e.carNumber, e.classDes), 3);
            e.memberId = db::BonusListStore(conn_).memberId(e.classDes, e.carNumber);
            if (e.memberId.isNull())
                e.memberId = QStringLiteral("");
        }
        cars.push_back(e);
    }
    // The list goes into the block of its size from its first slot down, one
    // row per listed car and nothing else: a short list leaves the rest of
    // the block empty.
    const int n = int(cars.size());
    const int first = five ? (n <= 4 ? 57 : n <= 8 ? 49 : n <= 16 ? 33 : 1) : (n <= 8 ? 49 : n <= 14 ? 33 : 1);
    const QString inFrom = five ? SourceTag(ShootoutCompType::RandomPick) : QString();
    QString error;
    const bool ok = RunChallengeUnit(
        conn_,
        [&](QString *why) {
            for (int i = 0; i < n; ++i) {
                db::ChallengeEntry e = cars[i];
                e.type = type;
                e.position = first + i;
                e.inFrom = inFrom;
                // A bonus list replaces the row of each slot it reaches; the
                // rows of the slots beyond it stay until "Clear Chal".
                if (!five && !chal.removeSlot(type, e.position, why))
                    return false;
                if (!chal.insert(e, why))
                    return false;
            }
            return true;
        },
        &error);
    if (!ok) {
        showMessage(error);
        return false;
    }
    return true;
}

} // namespace vm::challenges
