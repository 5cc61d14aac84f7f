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

} // namespace vm::db
