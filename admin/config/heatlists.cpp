// Heat lists and the automatic run and work order.
#include "heatlists.h"

#include "core/numformat.h"
#include "db/eventsettings.h"

#include <algorithm>

namespace vm::config {

QString MakeEntry(const QString &designation, int count)
{
    return designation + QLatin1Char('-') + QString::number(count);
}

QString ClassOfEntry(const QString &entry)
{
    const int dash = entry.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? entry : entry.left(dash);
}

int CountOfEntry(const QString &entry)
{
    const int dash = entry.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? 0 : static_cast<int>(RoundToInteger(Val(entry.mid(dash + 1))));
}

int FindListEntry(const QStringList &list, const QString &text) { return list.indexOf(text); }

void RemoveClassEntry(QStringList &list, const QString &designation)
{
    for (int i = 0; i < list.size(); ++i) {
        if (ClassOfEntry(list[i]) == designation) {
            list.removeAt(i);
            return;
        }
    }
}

int FindClassDriverCount(const QStringList &list, const QString &designation)
{
    for (const QString &entry : list) {
        if (TrimBlanks(ClassOfEntry(entry)) == TrimBlanks(designation))
            return CountOfEntry(entry);
    }
    return 0;
}

std::vector<HeatClass> ReadHeatClasses(db::ClassStore &store)
{
    std::vector<HeatClass> out;
    for (const db::ClassRow &row : store.classes()) {
        HeatClass c;
        c.designation = TrimBlanks(row.designation);
        c.runHeat = row.runHeat;
        c.workHeat = row.workHeat;
        c.scoring = row.scoring;
        c.entrants = store.entrantCount(c.designation);
        c.withCarNumber = store.entrantCount(c.designation, true);
        out.push_back(c);
    }
    return out;
}

HeatLists::HeatLists()
{
    ensureHeats(kHeatLists);
}

QStringList &HeatLists::list(Side side, int heat)
{
    ensureHeats(heat);
    return lists_[int(side)][heat];
}

const QStringList &HeatLists::list(Side side, int heat) const
{
    static const QStringList none;
    return heat >= 0 && heat < lists_[int(side)].size() ? lists_[int(side)][heat] : none;
}

void HeatLists::ensureHeats(int heats)
{
    for (int s = 0; s < 2; ++s) {
        while (lists_[s].size() < heats + 1)
            lists_[s].append(QStringList());
        while (labels_[s].size() < lists_[s].size())
            labels_[s].append(QStringLiteral("-"));
    }
}

void HeatLists::setCountLabel(Side side, int heat, const QString &text)
{
    ensureHeats(heat);
    labels_[int(side)][heat] = text;
}

void HeatLists::fill(const std::vector<HeatClass> &classes)
{
    for (int s = 0; s < 2; ++s)
        for (QStringList &l : lists_[s])
            l.clear();
    for (const HeatClass &c : classes) {
        const QString entry = MakeEntry(c.designation, c.entrants);
        list(Side::Run, c.runHeat > 0 ? c.runHeat : 0).append(entry);
        list(Side::Work, c.workHeat > 0 ? c.workHeat : 0).append(entry);
    }
    recount();
}

void HeatLists::resetAll(const std::vector<HeatClass> &classes)
{
    for (int s = 0; s < 2; ++s)
        for (QStringList &l : lists_[s])
            l.clear();
    for (const HeatClass &c : classes) {
        list(Side::Run, 0).append(MakeEntry(c.designation, c.entrants));
        list(Side::Work, 0).append(MakeEntry(c.designation, c.entrants));
    }
    recount();
}

void HeatLists::resetWork(const std::vector<HeatClass> &classes)
{
    for (QStringList &l : lists_[int(Side::Work)])
        l.clear();
    for (const HeatClass &c : classes)
        list(Side::Work, 0).append(MakeEntry(c.designation, c.entrants));
    recount();
}

void HeatLists::recount()
{
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h < lists_[s].size(); ++h)
            ShowListDriverTotal(Side(s), h);
}

void HeatLists::ShowListDriverTotal(Side side, int heat)
{
    const QStringList &entries = lists_[int(side)][heat];
    if (entries.isEmpty()) {
        labels_[int(side)][heat] = QStringLiteral("-");
        return;
    }
    int sum = 0;
    for (const QString &e : entries)
        sum += CountOfEntry(e);
    labels_[int(side)][heat] = QString::number(sum);
}

bool HeatLists::moveToTarget(Side side, int row)
{
    const int heat = target_[int(side)];
    QStringList &from = list(side, 0);
    if (heat <= 0 || row < 0 || row >= from.size())
        return false;
    list(side, heat).append(from.takeAt(row));
    return true;
}

bool HeatLists::drop(Side side, int heat, Side fromSide, int fromHeat, const QStringList &lines, int *missing)
{
    if (missing)
        *missing = 0;
    if (side != fromSide || heat <= 0)
        return false;
    QStringList &target = list(side, heat);
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        QStringList &source = list(fromSide, fromHeat);
        const int at = FindListEntry(source, line);
        if (at >= 0)
            source.removeAt(at);
        else if (missing)
            ++*missing;
        target.append(line);
    }
    recount();
    return true;
}

int HeatLists::usedRunHeats() const
{
    int n = 0;
    for (int h = 1; h <= heatCount(); ++h)
        if (!list(Side::Run, h).isEmpty())
            ++n;
    return n;
}

std::vector<db::HeatAssignment> HeatLists::assignments() const
{
    std::vector<db::HeatAssignment> out;
    for (int s = 0; s < 2; ++s) {
        for (int h = 0; h <= heatCount(); ++h) {
            for (const QString &e : list(Side(s), h)) {
                db::HeatAssignment a;
                a.designation = ClassOfEntry(e);
                (s == 0 ? a.runHeat : a.workHeat) = h;
                out.push_back(a);
            }
        }
    }
    return out;
}

int WorkHeatForRunHeat(int heats, int runHeat)
{
    if (heats < 2 || heats > kMaxHeats || runHeat < 1 || runHeat > heats)
        return 0;
    const int shift = (heats + 1) / 2;
    return (runHeat - 1 + shift) % heats + 1;
}

void DealRunHeats(HeatLists &lists, const std::vector<HeatClass> &classes, int heats, int startHeat)
{
    struct Candidate {
        QString designation;
        int size;
    };
    std::vector<Candidate> sorted;
    for (const HeatClass &c : classes)
        if (c.scoring != 99 && c.withCarNumber > 0)
            sorted.push_back({c.designation, c.withCarNumber});
    std::stable_sort(sorted.begin(), sorted.end(), [](const Candidate &a, const Candidate &b) {
        if (a.size != b.size)
            return a.size < b.size;
        return a.designation.compare(b.designation, Qt::CaseInsensitive) < 0;
    });
    lists.ensureHeats(heats);
    int heat = startHeat;
    auto place = [&](const Candidate &c) {
        lists.list(Side::Run, heat).append(MakeEntry(c.designation, c.size));
        heat = heat + 1 > heats ? 1 : heat + 1;
        RemoveClassEntry(lists.list(Side::Run, 0), c.designation);
    };
    const int first = std::min<int>(heats, static_cast<int>(sorted.size()));
    for (int i = 0; i < first; ++i) {
        place(sorted.back());
        sorted.pop_back();
    }
    for (const Candidate &c : sorted)
        place(c);
}

void WorkHeatsFromRunHeats(HeatLists &lists, const std::vector<HeatClass> &classes, int heats)
{
    lists.resetWork(classes);
    lists.ensureHeats(heats);
    for (int h = 1; h <= heats; ++h) {
        const int w = WorkHeatForRunHeat(heats, h);
        if (w == 0)
            continue; // one heat: nobody can work in another heat
        for (const QString &entry : lists.list(Side::Run, h)) {
            const QString des = ClassOfEntry(entry);
            QStringList &unassigned = lists.list(Side::Work, 0);
            const int count = FindClassDriverCount(unassigned, des);
            RemoveClassEntry(unassigned, des);
            lists.list(Side::Work, w).append(MakeEntry(des, count));
        }
    }
    for (int h = 0; h <= lists.heatCount(); ++h) {
        for (int s = 0; s < 2; ++s) {
            int sum = 0;
            for (const QString &e : lists.list(Side(s), h))
                sum += CountOfEntry(e);
            lists.setCountLabel(Side(s), h, QString::number(sum));
        }
    }
}

std::vector<RunOrderAddition> MissingRunOrder(const HeatLists &lists,
                                              const std::function<std::vector<db::HeatOrderEntry>(const QString &)> &stored)
{
    std::vector<RunOrderAddition> out;
    for (int h = 1; h <= lists.heatCount(); ++h) {
        const QStringList &list = lists.list(Side::Run, h);
        if (list.isEmpty())
            continue;
        RunOrderAddition add;
        add.heat = QString::number(h);
        add.entries = stored(add.heat);
        bool added = false;
        for (const QString &entry : list) {
            const QString cls = ClassOfEntry(entry).trimmed();
            const bool named = std::any_of(add.entries.begin(), add.entries.end(), [&](const db::HeatOrderEntry &e) {
                return e.classDes.trimmed().compare(cls, Qt::CaseInsensitive) == 0;
            });
            if (named || cls.isEmpty())
                continue;
            add.entries.push_back({cls.toUpper(), QStringLiteral("ALL"), CountOfEntry(entry)});
            added = true;
        }
        if (added)
            out.push_back(std::move(add));
    }
    return out;
}

bool AddMissingRunOrder(DbConnection &conn, const HeatLists &lists, QString *error)
{
    db::HeatStore store(conn);
    bool readOk = true;
    const std::vector<RunOrderAddition> additions = MissingRunOrder(lists, [&](const QString &heat) {
        std::vector<db::HeatOrderEntry> entries;
        if (!store.heatOrder(heat, &entries, error))
            readOk = false;
        return entries;
    });
    if (!readOk)
        return false;
    for (const RunOrderAddition &a : additions) {
        if (!store.replaceHeatOrder(a.heat, a.entries, error))
            return false;
    }
    return true;
}

} // namespace vm::config
