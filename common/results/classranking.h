#pragma once
// The one ranking of a class's entrants: the scoring pass's finishing
// positions, the points passes' places, the announcer's class, overall and
// two-course standings and VmLive's class pages and standings all order
// their entrants here. What each of them ranks by (total, index time, a
// lane sum, a day's best) is its own and goes in as the entry's figures; the
// order of the figures, the tie breaks and where an entrant without a time
// stands are this ranking's.
//
// Entries are compared figure by figure, lower first:
//   group order, group text    ranked within a group (a class); the caller
//                              sorts groups by the class list's order or
//                              their text, one group when both are left 0
//   lead                       a figure that counts before the time (the
//                              RallyCross runs still to make)
//   timed                      an entry without a time after every timed one
//   time                       the figure ranked by, compared as given (a
//                              caller that ranks to the thousandth hands
//                              the rounded time)
//   car, tie text              the tie breaks, in the order RankOptions says
// and entries equal on all of them keep the order they were given in. Places
// count 1, 2, 3 ... within a group, never shared: a tie is broken by the car
// and tie text or by the given order.

#include <QString>
#include <vector>

namespace vm {

struct RankEntry {
    int groupOrder = 0;
    QString group;        // compared as given (letter case counts: fold it first to ignore it)
    double lead = 0;
    bool timed = true;
    double time = 0;
    double car = 0;       // the car number's value (a tie break)
    QString tieText;      // a tie break by RankOptions::textLess
};

// Where an entry without a time stands.
enum class NoTimePlace {
    Last,     // behind the timed entries of its group, numbered on
    Unplaced  // behind them too, but with no place (0)
};

// Which tie break is asked first.
enum class TieOrder {
    CarThenText,
    TextThenCar
};

struct RankOptions {
    NoTimePlace noTime = NoTimePlace::Last;
    TieOrder ties = TieOrder::CarThenText;
    // The order of tie texts; none: the tie text is not compared.
    bool (*textLess)(const QString &, const QString &) = nullptr;
};

struct ClassOrder {
    std::vector<int> order; // the entries' indices, best first
    std::vector<int> place; // by entry: 1, 2, ... within its group; 0 for no place
};

ClassOrder RankEntries(const std::vector<RankEntry> &entries, const RankOptions &options = {});

// The items in ranked order, each ranked as the entry entryOf makes of it.
template <typename Item, typename EntryOf>
std::vector<Item> InRankedOrder(std::vector<Item> items, EntryOf entryOf, const RankOptions &options = {})
{
    std::vector<RankEntry> entries;
    entries.reserve(items.size());
    for (const Item &item : items)
        entries.push_back(entryOf(item));
    std::vector<Item> out;
    out.reserve(items.size());
    for (int i : RankEntries(entries, options).order)
        out.push_back(std::move(items[size_t(i)]));
    return out;
}

// A car number as the tie break: a number by its value, before every car
// number that is not one; the trimmed text after that (by
// RankOptions::textLess). Which texts are numbers: whole numbers only, or any
// number (a decimal point, an exponent).
enum class CarNumberForm {
    Whole,
    AnyNumber
};
void SetCarTie(RankEntry &entry, const QString &carNumber, CarNumberForm form);

// Tie text orders: letter case ignored, or by code units.
bool NoCaseLess(const QString &a, const QString &b);
bool CodeUnitLess(const QString &a, const QString &b);

} // namespace vm
