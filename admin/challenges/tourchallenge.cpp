#include "challenges/tourchallenge.h"

#include "challenges/bracket.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "results/bracketengine.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace vm::challenges {

namespace {

constexpr qint64 kMaxListSize = 16 * 1024 * 1024;

QStringList WinnersListed(const QString &path)
{
    QStringList out;
    if (path.isEmpty())
        return out;
    const QString text = QString::fromLatin1(ReadFileSafely(path, kMaxListSize));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() == 2)
            out << fields.at(0).trimmed().toUpper();
    }
    return out;
}

bool IsLadiesClass(const QString &classDes)
{
    return classDes.trimmed().endsWith(QLatin1Char('L'));
}

bool SameCar(const db::ChallengeEntry &e, const QString &classDes, const QString &number)
{
    return e.classDes.compare(classDes, Qt::CaseInsensitive) == 0
           && e.carNumber.compare(number, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsTourChallengeListed(const QString &listPath, const QString &member)
{
    return !member.trimmed().isEmpty() && WinnersListed(listPath).contains(member.trimmed().toUpper());
}

std::pair<int, int> TourBlock(int bracketSize)
{
    const int size = BracketSlot::blockStart(bracketSize) != 0 ? bracketSize : 32;
    const int first = BracketSlot::blockStart(size);
    return {first, first + size - 1};
}

TourChallenge::TourChallenge(DbConnection &conn, QString winnersListPath)
    : conn_(conn), winnersList_(std::move(winnersListPath))
{
    draw = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

int TourChallenge::highestHeat()
{
    std::vector<db::ChallengeClassRow> classes;
    db::ChallengeStore(conn_).classes(&classes);
    int h = 0;
    for (const auto &c : classes)
        h = std::max(h, c.runHeat);
    return h;
}

bool TourChallenge::buildLists(const QString &type, std::optional<db::TourRanking> ranking, int bracketSize,
                               const std::function<void(const QString &)> &status)
{
    type_ = type;
    bracketSize_ = bracketSize;
    shown_ = 1;
    caption_ = type + QStringLiteral(" Heat: 1");
    lists_.assign(size_t(std::max(5, highestHeat())), {});
    if (!ranking) {
        showMessage(QStringLiteral("Must specify which Days to use as Challenge sort"));
        return false;
    }
    std::vector<db::TourCandidate> all;
    QString error;
    if (!db::TourListStore(conn_).candidates(*ranking, &all, &error)) {
        showMessage(error);
        return false;
    }
    std::vector<db::ChallengeEntry> standing;
    db::ChallengeStore(conn_).entries(type, &standing);
    const QStringList winners = WinnersListed(winnersList_);
    const bool everyone = type != QLatin1String("SUPER") && type != QLatin1String("LADIES");
    const int heats = type == QLatin1String("BONUS") ? 1 : int(lists_.size());
    for (int h = 1; h <= heats; ++h) {
        std::vector<const db::TourCandidate *> chosen;
        for (const db::TourCandidate &c : all) {
            if (!everyone && (c.runHeat != h || IsLadiesClass(c.classDes) != (type == QLatin1String("LADIES"))))
                continue;
            chosen.push_back(&c);
        }
        // By index time (a car without a time after every car with one), or
        // for the Bonus Challenge by last name.
        std::stable_sort(chosen.begin(), chosen.end(), [&](const db::TourCandidate *a, const db::TourCandidate *b) {
            if (everyone)
                return a->lastName.compare(b->lastName, Qt::CaseInsensitive) < 0;
            if (a->time.has_value() != b->time.has_value())
                return a->time.has_value();
            return a->time.value_or(0) * a->index.value_or(0) < b->time.value_or(0) * b->index.value_or(0);
        });
        for (const db::TourCandidate *c : chosen) {
            TourCandidateRow r;
            r.number = c->number;
            r.classDes = c->classDes;
            r.name = c->firstName + QLatin1Char(' ') + c->lastName;
            r.member = c->member;
            r.time = c->time ? NumberText(*c->time) : QString();
            r.index = c->index ? NumberText(*c->index) : QString();
            r.indexTime = c->time.value_or(0) * c->index.value_or(0);
            r.indexTimeText = NumberText(r.indexTime);
            if (status)
                status(QStringLiteral("Working..... ") + c->number + QLatin1Char(' ') + c->classDes);
            if (!c->member.trimmed().isEmpty() && winners.contains(c->member.trimmed().toUpper())) {
                r.winner = true;
                r.ticked = true;
            }
            for (const db::ChallengeEntry &e : standing)
                if (SameCar(e, c->classDes, c->number))
                    r.ticked = true;
            lists_[size_t(h - 1)].push_back(r);
        }
    }
    return true;
}

void TourChallenge::setTicked(int heat, int row, bool ticked)
{
    if (heat < 1 || heat > listCount() || row < 0 || row >= int(list(heat).size()))
        return;
    lists_[size_t(heat - 1)][size_t(row)].ticked = ticked;
}

void TourChallenge::nextHeat()
{
    const int h = std::min(highestHeat(), listCount());
    const int i = shown_ <= h ? shown_ : 0;
    if (i < h) {
        shown_ = i + 1;
        caption_ = QStringLiteral("Heat: ") + QString::number(shown_);
    }
}

void TourChallenge::previousHeat()
{
    const int h = std::min(highestHeat(), listCount());
    const int j = shown_ <= h ? shown_ : 0;
    if (j > 1) {
        shown_ = j - 1;
        caption_ = QStringLiteral("Heat: ") + QString::number(shown_);
    }
}

QString TourChallenge::statusText()
{
    const int h = std::min(highestHeat(), listCount());
    auto ticked = [](const std::vector<TourCandidateRow> &l) {
        return int(std::count_if(l.begin(), l.end(), [](const TourCandidateRow &r) { return r.ticked; }));
    };
    const int a = shown_ >= 1 && shown_ <= listCount() ? ticked(list(shown_)) : 0;
    int b = 0;
    for (int i = 1; i <= h; ++i)
        b += ticked(list(i));
    std::vector<db::EntrantMember> members;
    db::TourListStore(conn_).members(&members);
    const QStringList winners = WinnersListed(winnersList_);
    int c = 0;
    for (const db::EntrantMember &m : members) {
        if (type_ == QLatin1String("SUPER") && IsLadiesClass(m.classDes))
            continue;
        if (type_ == QLatin1String("LADIES") && !IsLadiesClass(m.classDes))
            continue;
        if (!m.member.trimmed().isEmpty() && winners.contains(m.member.trimmed().toUpper()))
            ++c;
    }
    return QStringLiteral("Drivers From this Heat: ") + QString::number(a) + QStringLiteral(", Total Drivers Checked: ")
           + QString::number(b) + QStringLiteral(", Drivers From Winners List: ") + QString::number(c);
}

void TourChallenge::update()
{
    const int heats = std::min(highestHeat(), listCount());
    const std::pair<int, int> block = TourBlock(bracketSize_);
    const int lo = block.first, hi = block.second;
    QStringList unplaced;
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        unplaced.clear();
        db::ChallengeStore chal(conn_);
        db::TourListStore tour(conn_);
        std::vector<db::ChallengeEntry> rows;
        if (!chal.entries(type_, &rows, &error))
            return false;
        int next = 1;
        for (const db::ChallengeEntry &e : rows)
            next = std::max(next, e.position + 1);
        auto rowAt = [&](int slot) -> const db::ChallengeEntry * {
            for (const db::ChallengeEntry &e : rows)
                if (e.position == slot)
                    return &e;
            return nullptr;
        };
        for (int h = 1; h <= heats; ++h) {
            for (const TourCandidateRow &r : list(h)) {
                const bool standing = std::any_of(rows.begin(), rows.end(), [&](const db::ChallengeEntry &e) {
                    return SameCar(e, r.classDes, r.number);
                });
                if (r.ticked) {
                    if (!standing) {
                        if (randomPlacing) {
                            // A slot of the block without a car (a bye row of
                            // an older list gives its place).
                            std::vector<int> free;
                            for (int s = lo; s <= hi; ++s) {
                                const db::ChallengeEntry *at = rowAt(s);
                                if (!at || at->bye())
                                    free.push_back(s);
                            }
                            if (free.empty()) {
                                unplaced << r.number + r.classDes;
                                continue;
                            }
                            next = free.at(size_t(draw(int(free.size()))));
                            if (rowAt(next) && !chal.removeSlot(type_, next, &error))
                                return false;
                            std::erase_if(rows, [&](const db::ChallengeEntry &e) { return e.position == next; });
                        }
                        const db::ChallengeEntry e =
                            BracketSeat::Car(r.number, r.classDes, r.name, r.indexTime).entry(type_, next);
                        if (!chal.insert(e, &error))
                            return false;
                        rows.push_back(e);
                        ++next;
                    }
                    if (!tour.setListed(r.classDes, r.number, 1, &error))
                        return false;
                } else if (standing) {
                    if (!tour.removeCar(type_, r.classDes, r.number, &error))
                        return false;
                    std::erase_if(rows, [&](const db::ChallengeEntry &e) { return SameCar(e, r.classDes, r.number); });
                    // The rows left are numbered again 1, 2, 3 ... in their
                    // order; `next` stays as counted at the start.
                    std::sort(rows.begin(), rows.end(), [](const db::ChallengeEntry &a, const db::ChallengeEntry &b) {
                        return a.position < b.position;
                    });
                    for (size_t k = 0; k < rows.size(); ++k) {
                        const int to = int(k) + 1;
                        if (rows[k].position != to && !chal.moveSlot(type_, rows[k].position, to, &error))
                            return false;
                        rows[k].position = to;
                    }
                }
            }
        }
        return true;
    });
    if (!tx.committed()) {
        showMessage(tx.describe(error));
        return;
    }
    if (!unplaced.isEmpty())
        showMessage(QStringLiteral("No free slot is left in the bracket for ") + unplaced.join(QStringLiteral(", "))
                    + QLatin1Char('.'));
    showMessage(type_ + QStringLiteral(" Challenge Table Updated"));
}

void TourChallenge::reset()
{
    if (askYesNo(QStringLiteral("Confirm DELETING ALL ") + type_ + QStringLiteral(" entries")) != Answer::Yes)
        return;
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        return db::ChallengeStore(conn_).removeType(type_, &error) && db::TourListStore(conn_).clearAllListed(&error);
    });
    if (!tx.committed())
        showMessage(tx.describe(error));
}

} // namespace vm::challenges
