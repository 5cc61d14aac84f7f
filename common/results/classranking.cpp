#include "results/classranking.h"

#include <algorithm>
#include <limits>

namespace vm {

namespace {

bool sameGroup(const RankEntry &a, const RankEntry &b)
{
    return a.groupOrder == b.groupOrder && a.group == b.group;
}

} // namespace

ClassOrder RankEntries(const std::vector<RankEntry> &entries, const RankOptions &options)
{
    ClassOrder out;
    out.order.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        out.order[i] = int(i);
    const auto textLess = options.textLess;
    const auto tieLess = [&](const RankEntry &a, const RankEntry &b, bool textFirst) {
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == textFirst) {
                if (textLess) {
                    if (textLess(a.tieText, b.tieText))
                        return -1;
                    if (textLess(b.tieText, a.tieText))
                        return 1;
                }
            } else if (a.car != b.car) {
                return a.car < b.car ? -1 : 1;
            }
        }
        return 0;
    };
    const bool textFirst = options.ties == TieOrder::TextThenCar;
    std::stable_sort(out.order.begin(), out.order.end(), [&](int ia, int ib) {
        const RankEntry &a = entries[size_t(ia)], &b = entries[size_t(ib)];
        if (a.groupOrder != b.groupOrder)
            return a.groupOrder < b.groupOrder;
        if (a.group != b.group)
            return a.group < b.group;
        if (a.lead != b.lead)
            return a.lead < b.lead;
        if (a.timed != b.timed)
            return a.timed;
        if (a.time != b.time)
            return a.time < b.time;
        return tieLess(a, b, textFirst) < 0;
    });
    out.place.assign(entries.size(), 0);
    int place = 0;
    const RankEntry *previous = nullptr;
    for (int i : out.order) {
        const RankEntry &e = entries[size_t(i)];
        place = previous && sameGroup(*previous, e) ? place + 1 : 1;
        previous = &e;
        if (e.timed || options.noTime == NoTimePlace::Last)
            out.place[size_t(i)] = place;
    }
    return out;
}

void SetCarTie(RankEntry &entry, const QString &carNumber, CarNumberForm form)
{
    const QString text = carNumber.trimmed();
    bool ok = false;
    const double value = form == CarNumberForm::Whole ? double(text.toLongLong(&ok)) : text.toDouble(&ok);
    entry.car = ok ? value : std::numeric_limits<double>::infinity();
    entry.tieText = text;
}

bool CodeUnitLess(const QString &a, const QString &b)
{
    return a < b;
}

bool NoCaseLess(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace vm
