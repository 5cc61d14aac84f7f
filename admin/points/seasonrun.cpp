#include "points/seasonrun.h"

#include "core/numformat.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"
#include "db/stores/readmodels/seasonpointsstore.h"
#include "results/bests.h"
#include "results/scoringrules.h"

#include <QSet>

#include <algorithm>

namespace vm::seasonpoints {

namespace {

const QString kGeneralError = QStringLiteral("Error generating Season Points.");
constexpr int kMaxClasses = 251;

} // namespace

QStringList ClassListItems(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

SeasonRun::SeasonRun(SeasonSettings settings, SeasonHooks hooks) : s_(std::move(settings)), hooks_(std::move(hooks))
{
    table_.reset(int(s_.eventFiles.size()));
}

void SeasonRun::stop(const QString &message)
{
    ended_ = true;
    if (hooks_.message)
        hooks_.message(message);
}

SeasonRun::Step SeasonRun::next()
{
    if (ended_)
        return Step::Stopped;
    if (next_ < int(s_.eventFiles.size())) {
        if (!event(next_++))
            return Step::Stopped;
        return Step::More;
    }
    ended_ = true;
    return finish() ? Step::Complete : Step::Stopped;
}

SeasonRun::Step SeasonRun::runAll()
{
    Step s = Step::More;
    while (s == Step::More)
        s = next();
    return s;
}

namespace {

// The entrants' totals made first, when some are missing and there are runs
// to make them from.
bool makeMissingTotals(DbConnection &conn, QString *error)
{
    int withoutTotal = 0, runRows = 0;
    if (!db::CountEntrantsWithoutTotal(conn, &withoutTotal, error))
        return false;
    if (withoutTotal != 0) {
        if (!db::CountRunRows(conn, &runRows, error))
            return false;
        if (runRows != 0) {
            ScoringRules rules;
            if (!ReadScoringRules(conn, &rules, error) || !UpdateAllBestTimes(conn, rules, false, error))
                return false;
        }
    }
    return true;
}

// The entrants the season takes (of the classes taken; members only where
// membership is required), by class position, class and points.
std::vector<const db::SeasonEntrant *> seasonEntrants(const db::SeasonEventData &data,
                                                      const std::vector<db::SeasonClass> &takenClasses,
                                                      bool membershipRequired)
{
    QSet<QString> takenKeys;
    for (const db::SeasonClass &c : takenClasses)
        takenKeys.insert(DesignationKey(c.designation));
    std::vector<const db::SeasonEntrant *> rows;
    for (const db::SeasonEntrant &d : data.entrants) {
        if (!takenKeys.contains(DesignationKey(d.classDes)))
            continue;
        if (membershipRequired && d.kasMember <= 0)
            continue;
        rows.push_back(&d);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const db::SeasonEntrant *a, const db::SeasonEntrant *b) {
        if (a->classOrder != b->classOrder)
            return a->classOrder < b->classOrder;
        const int c = QString::compare(a->classDes, b->classDes, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return Val(a->pointsText) < Val(b->pointsText);
    });
    return rows;
}

} // namespace

bool SeasonRun::event(int e)
{
    const QString path = s_.eventFiles[e];
    if (!tablesRead_) {
        QString error;
        if (!ReadPointsTables(s_.programFolder, &tables_, &error)) {
            stop(kGeneralError + QLatin1Char(' ') + error);
            return false;
        }
        tablesRead_ = true;
    }
    OpenResult opened = OpenEventConnection(EventLocation::fromName(path));
    if (!opened.conn.isOpen()) {
        stop(e == 0 ? QStringLiteral("Cannot open TMR file ") + path
                    : QStringLiteral("Cannot open ") + path
                          + QStringLiteral(".  It may be missing or be open in VmAdmin.  Please check the event file list."));
        return false;
    }
    DbConnection &conn = opened.conn;
    auto fail = [&](const QString &message) {
        conn.close();
        stop(message);
        return false;
    };
    QString error;
    // Totals first, when some are missing and there are runs to make them from.
    if (!makeMissingTotals(conn, &error))
        return fail(kGeneralError);
    db::SeasonEventData data;
    if (!db::ReadSeasonEvent(conn, &data, &error))
        return fail(kGeneralError);

    // The class list: every class, or the ones it takes (or leaves).
    const QStringList items = ClassListItems(s_.classList);
    std::optional<QStringList> taken;
    std::vector<db::SeasonClass> takenClasses;
    if (!items.isEmpty()) {
        db::SeasonClassFilter filter{items, s_.choice != ClassListChoice::Exclude};
        if (!db::ReadFilteredClasses(conn, filter, &takenClasses, &error))
            return fail(kGeneralError);
        taken = QStringList();
        for (const db::SeasonClass &c : takenClasses)
            *taken << c.designation;
    } else {
        takenClasses = data.classes;
    }

    // The event's points.
    const EventPointsResult points = s_.mode == SeasonMode::Class ? ComputeDriverPoints(data, tables_.classPoints)
                                                                  : ComputeDriverZDXPoints(data, tables_.zdxPoints, taken);
    if (!StoreEventPoints(conn, data, points, &error))
        return fail(kGeneralError);
    if (!points.ok)
        return fail((s_.mode == SeasonMode::Class ? QStringLiteral("Error calculating Class Points for Event ")
                                                  : QStringLiteral("Error calculating ZDX Points for Event "))
                    + data.eventName + QStringLiteral(": ") + points.error);

    if (!items.isEmpty() && s_.choice == ClassListChoice::None)
        return fail(QStringLiteral("You must specify to include or exclude classes"));
    if (e == 0) {
        if (int(takenClasses.size()) > kMaxClasses)
            return fail(kGeneralError);
        classTable_.clear();
        for (const db::SeasonClass &c : takenClasses)
            classTable_.emplace_back(c.designation, c.name);
    }
    table_.eventHeadings()[e] = data.hasEventRow ? data.eventDate : QString();

    // The entrants the season takes, by class position, class and points.
    const std::vector<const db::SeasonEntrant *> rows = seasonEntrants(data, takenClasses, s_.membershipRequired);
    if (s_.membershipRequired)
        memberCount_ += int(rows.size());
    int counter = 0;
    for (const db::SeasonEntrant *d : rows) {
        ++counter;
        if (hooks_.status)
            hooks_.status(QString::number(counter) + QStringLiteral(" of ") + QString::number(rows.size())
                          + QStringLiteral(" - ") + d->lastName + QLatin1Char(' ') + d->memberId + QStringLiteral(" [")
                          + data.eventName + QLatin1Char(']'));
        const SeasonEntry entry = ReadDriverRecord(*d, e != 0);
        if (e == 0)
            table_.AddSeasonRow(entry, 0);
        else if (s_.mode == SeasonMode::Class)
            table_.MergeClassPoints(entry, e, s_.matchByMember);
        else
            table_.MergeZdxPoints(entry, e, s_.matchByMember);
    }
    conn.close();
    return true;
}

bool SeasonRun::finish()
{
    const int events = int(s_.eventFiles.size());
    int minimum = 0;
    if (s_.minEvents == QLatin1String("All"))
        minimum = events;
    else if (s_.minEvents != QLatin1String("N/A"))
        minimum = int(ValWhole(s_.minEvents));
    if (minimum > 0)
        table_.applyMinimumEvents(minimum);
    const int bestN = s_.eventsToCount == QLatin1String("All") ? 0 : int(ValWhole(s_.eventsToCount));
    if (!table_.computeTotals(bestN))
        whole_ = false;
    if (s_.membershipRequired && memberCount_ == 0) {
        stop(QStringLiteral("No Driver is set as a Member.  Remove the Membership Required checkbox under Eligibility"));
        return false;
    }
    if (table_.personRowCount() == 0) {
        stop(QStringLiteral("No Drivers meet the Eligibility Requirements.  Please check and re-run"));
        return false;
    }
    table_.sort(s_.mode);
    if (hooks_.status)
        hooks_.status(s_.mode == SeasonMode::Class ? QStringLiteral("Generating Class Points Complete.")
                                                   : QStringLiteral("Generating ZDX Points Complete."));
    return true;
}

} // namespace vm::seasonpoints
