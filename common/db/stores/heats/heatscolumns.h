// The tables of the heats family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace GridHeat {
inline constexpr QLatin1StringView table{"GridHeat"};
inline constexpr QLatin1StringView GH_GridHeat{"GH_GridHeat"};
inline constexpr QLatin1StringView GH_Class{"GH_Class"};
inline constexpr QLatin1StringView GH_DrNums{"GH_DrNums"};
inline constexpr QLatin1StringView GH_ClassRunOrder{"GH_ClassRunOrder"};
inline constexpr QLatin1StringView GH_NumberCarsClass{"GH_NumberCarsClass"};
} // namespace GridHeat

namespace Grid {
inline constexpr QLatin1StringView table{"Grid"};
inline constexpr QLatin1StringView GR_CLASSDES{"GR_CLASSDES"};
inline constexpr QLatin1StringView GR_DR_NUMBER{"GR_DR_NUMBER"};
inline constexpr QLatin1StringView GR_ORDER{"GR_ORDER"};
} // namespace Grid

} // namespace vm::col
