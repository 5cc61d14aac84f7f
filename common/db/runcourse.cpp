#include "db/runcourse.h"

#include "db/storesupport.h"

#include <QVariant>

namespace vm::db {

int EffectiveCourse(const QVariant &stored)
{
    return EffectiveCourse(WholeOf(stored));
}

} // namespace vm::db
