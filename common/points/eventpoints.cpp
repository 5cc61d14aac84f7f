#include "points/eventpoints.h"

#include "core/numformat.h"
#include "points/formula.h"
#include "results/classranking.h"

#include <algorithm>

namespace vm::points {

namespace {

// The ranking's entries: a null group before every other, groups without
// regard to case; without a ZDX time last, in the given order.
std::vector<RankEntry> rankEntries(const std::vector<PassEntrant> &entrants, bool byGroup)
{
    std::vector<RankEntry> out;
    out.reserve(entrants.size());
    for (const PassEntrant &e : entrants) {
        RankEntry r;
        if (byGroup) {
            r.groupOrder = e.group.isNull() ? 0 : 1;
            r.group = e.group.toCaseFolded();
        }
        r.timed = e.zdxTime.has_value();
        r.time = e.zdxTime.value_or(0);
        out.push_back(r);
    }
    return out;
}

} // namespace

std::vector<int> RankByZdxTime(const std::vector<PassEntrant> &entrants, bool byGroup)
{
    return RankEntries(rankEntries(entrants, byGroup)).order;
}

namespace {

QString rounded3(double v)
{
    return FormatNumber(v, QStringLiteral("###.000"));
}

double bestZdxTime(const std::vector<PassEntrant> &entrants, const std::vector<int> &order, const PassOptions &o)
{
    double top = 0;
    if (o.top == TopZdx::FirstRanked) {
        if (!order.empty())
            top = entrants[size_t(order.front())].zdxTime.value_or(0);
    } else {
        top = 999;
        for (const PassEntrant &e : entrants) {
            const double z = e.zdxTime.value_or(0);
            if (z > 0 && z < top)
                top = z;
        }
    }
    return o.topRounded ? RoundHalfEven(top, 3) : top;
}

QString formulaFor(const PointsTable &table, int place, const PassEntrant &e, double winner, double top,
                   const PassOptions &o)
{
    const QString slot = place < int(table.size()) ? table[size_t(place)] : QString();
    QString formula;
    if (o.classPlaceRules) {
        if (place <= 100 && UsesFormulaWord(slot, QStringLiteral("DR_TOTAL"))) {
            formula = ReplaceFormulaWord(slot, QStringLiteral("DR_TOTAL"), e.totalText);
            if (o.replaceWinner)
                formula = ReplaceFormulaWord(formula, QStringLiteral("%1"), NumberText(winner, true));
        } else if (place <= 99) {
            formula = slot;
        } else {
            formula = QStringLiteral("1");
        }
    } else {
        formula = ReplaceFormulaWord(slot, QStringLiteral("DR_TOTAL"), e.totalText);
    }
    if (o.replaceZdxWords) {
        const QString zFull = e.zdxTime ? NumberText(*e.zdxTime, true) : QString();
        const QString zRound = e.zdxTime ? rounded3(*e.zdxTime) : QString();
        formula = ReplaceFormulaWord(formula, QStringLiteral("%TOPZDX%"), NumberText(top, true));
        formula = ReplaceFormulaWord(formula, QStringLiteral("%TOPZDXRND%"), rounded3(top));
        formula = ReplaceFormulaWord(formula, QStringLiteral("%ZDXTIME%"), o.zdxTimeRounded ? zRound : zFull);
        formula = ReplaceFormulaWord(formula, QStringLiteral("%ZDXTIMERND%"), zRound);
    }
    return formula;
}

} // namespace

PassResult ScorePlaces(const std::vector<PassEntrant> &entrants, const PointsTable &table, const PassOptions &o)
{
    PassResult out;
    const ClassOrder ranked = RankEntries(rankEntries(entrants, o.byGroup));
    out.order = ranked.order;
    out.points.assign(entrants.size(), 0);
    out.place.assign(entrants.size(), 0);
    const double top = bestZdxTime(entrants, out.order, o);
    const double minimum = MinimumPoints(table);
    double winner = 0;
    for (int i : out.order) {
        const PassEntrant &e = entrants[size_t(i)];
        const int place = ranked.place[size_t(i)];
        if (place == 1)
            winner = e.winnerTime;
        if (o.failPastTable && place >= int(table.size())) {
            out.ok = false;
            out.error = QStringLiteral("Place %1 has no points in the table").arg(place);
            return out;
        }
        double value = 0;
        if (o.noTime == NoTimeRule::MinimumOrOneAbove && e.total > o.noTimeAbove) {
            value = minimum != kNoMinimum ? minimum : 1;
        } else {
            const QString formula = formulaFor(table, place, e, winner, top, o);
            const FormulaResult r = EvaluateFormula(formula);
            if (r.ok()) {
                value = r.value;
            } else if (o.divideOverflowScoresZero
                       && (r.error == FormulaError::Divide || r.error == FormulaError::Overflow)) {
                value = 0;
            } else {
                out.ok = false;
                out.error = QStringLiteral("Points formula \"%1\" of place %2: %3").arg(formula).arg(place).arg(r.description);
                return out;
            }
            if (o.noTime == NoTimeRule::ZeroAbove && e.total > o.noTimeAbove)
                value = 0;
            value = WithMinimum(table, value);
        }
        out.points[size_t(i)] = value;
        out.place[size_t(i)] = place;
        ++out.scored;
    }
    return out;
}

} // namespace vm::points
