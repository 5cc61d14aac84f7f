#include "db/runcourse.h"

#include "db/storesupport.h"

#include <QVariant>

namespace vm::db {

int EffectiveCourse(const QVariant &stored)
{
    return EffectiveCourse(WholeOf(stored));
}

double StoredLaneBest(const QVariant &stored)
{
    return StoredLaneBest(NumberOf(stored));
}

std::optional<double> LaneBestOf(const QVariant &stored)
{
    const double value = NumberOf(stored);
    return value > 0 ? std::optional<double>(value) : std::nullopt;
}

} // namespace vm::db
