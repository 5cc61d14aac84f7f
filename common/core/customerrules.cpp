#include "core/customerrules.h"

namespace vm::customer {

bool IsFarholtChair(const QString &chair) { return chair == QLatin1String("Farholt"); }
bool IsNorvaleChair(const QString &chair) { return chair == QLatin1String("Norvale"); }
bool IsQxbChair(const QString &chair) { return chair == QLatin1String("QXB"); }
bool IsFellmarkChair(const QString &chair) { return chair == QLatin1String("FELLMARK"); }

bool IsMirbEdition(const QString &edition) { return edition == QLatin1String("MIRB"); }
bool IsFarholtEdition(const QString &edition) { return edition == QLatin1String("Farholt"); }
bool IsTarnwickEdition(const QString &edition) { return edition == QLatin1String("Tarnwick"); }
bool IsDunmereEdition(const QString &edition) { return edition == QLatin1String("Dunmere"); }

bool IsDunmereClient(const QString &client) { return client == QLatin1String("Dunmere"); }
bool IsMirbClient(const QString &client) { return client.toUpper() == QLatin1String("MIRB"); }

} // namespace vm::customer
