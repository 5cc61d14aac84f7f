// Numbers and look-ups of a registration import run.
#include "import/importnumbering.h"

#include "import/importtext.h"

#include <QRandomGenerator>

namespace vm::import {

namespace {

QStringList listLines(const QString &text)
{
    QStringList lines = ImportTextLines(text);
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool wholeNumber(const QString &text, int lo, int hi, int *out)
{
    const std::optional<int> n = ImportWholeNumber(text, 6);
    if (!n)
        return false;
    *out = *n;
    return *out >= lo && *out <= hi;
}

} // namespace

int SessionNumbers::TakeFreeSessionNumber(int first)
{
    if (first < 1)
        return -1;
    for (int n = first; n <= 250; ++n) {
        if (!taken_.contains(n)) {
            taken_.insert(n);
            return n;
        }
    }
    return -1;
}

bool TimeSlots::loadSlots(const QString &text, QString *error)
{
    slots_.clear();
    const QStringList lines = listLines(text);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(','));
        TimeSlot s;
        if (f.size() != 4 || !wholeNumber(f[1], 0, 25, &s.number) || !wholeNumber(f[3], 0, 999999, &s.capacity)) {
            *error = QStringLiteral("Error reading Time Slot configuration file.  Please contact support.");
            return false;
        }
        s.name = f[0];
        s.classDes = f[2];
        slots_.append(s);
    }
    return true;
}

bool TimeSlots::loadPool(const QString &text, QString *error)
{
    pool_.clear();
    for (const QString &line : listLines(text)) {
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() > 26) {
            *error = QStringLiteral("Error reading Car Numbers configuration file.  Please contact support.");
            return false;
        }
        for (const QString &v : f) {
            if (v.trimmed().isEmpty())
                continue;
            int n = 0;
            if (!wholeNumber(v, 0, 32767, &n)) {
                *error = QStringLiteral("Error reading Car Numbers configuration file.  Please contact support.");
                return false;
            }
            pool_.append(n);
        }
    }
    return true;
}

int TimeSlots::CountClassCarNumbers(const QString &classDes) const
{
    const auto it = drawn_.constFind(classDes.trimmed());
    return it == drawn_.constEnd() ? 0 : int(it->size());
}

std::optional<TimeSlot> TimeSlots::FindTimeSlot(const QString &name) const
{
    for (const TimeSlot &s : slots_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0 && s.capacity > CountClassCarNumbers(s.classDes))
            return s;
    return std::nullopt;
}

std::optional<int> TimeSlots::DrawSlotCarNumber(const QString &classDes)
{
    QSet<int> &drawn = drawn_[classDes.trimmed()];
    QVector<int> free;
    for (int n : pool_)
        if (!drawn.contains(n) && !free.contains(n))
            free.append(n);
    if (free.isEmpty())
        return std::nullopt;
    const int n = free[int(QRandomGenerator::global()->bounded(qsizetype(free.size())))];
    drawn.insert(n);
    return n;
}

CategorySplit SplitCategoryClass(const QString &text, const QStringList &indexClasses, const QSet<QString> &classes)
{
    QStringList collected = indexClasses;
    if (text.contains(QLatin1String("OPEN")))
        collected << QStringLiteral("OPEN");
    const QString upper = text.toUpper();
    for (const QString &c : collected) {
        if (c.isEmpty() || !text.startsWith(c))
            continue;
        CategorySplit split{c, text.mid(c.size())};
        if (!classes.contains(split.rest) && classes.contains(text))
            return {QString(), upper};
        return split;
    }
    return {QString(), upper};
}

int LookupTireMakerCode(const QString &name, const QVector<std::pair<int, QString>> &makers)
{
    const QString wanted = name.trimmed().toUpper();
    for (const auto &m : makers)
        if (m.second.toUpper() == wanted)
            return m.first;
    return -1;
}

} // namespace vm::import
