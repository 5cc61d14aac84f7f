// The tables of the finish family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

// Finish1, Finish2, ... have the columns of Finish.
namespace Finish {
inline constexpr QLatin1StringView table{"Finish"};
inline constexpr QLatin1StringView FN_Order{"FN_Order"};
inline constexpr QLatin1StringView FN_RunNum{"FN_RunNum"};
inline constexpr QLatin1StringView FN_CourseNum{"FN_CourseNum"};
inline constexpr QLatin1StringView FN_TimeStamp{"FN_TimeStamp"};
inline constexpr QLatin1StringView FN_DrNum{"FN_DrNum"};
inline constexpr QLatin1StringView FN_ClassDes{"FN_ClassDes"};
inline constexpr QLatin1StringView FN_DrName{"FN_DrName"};
inline constexpr QLatin1StringView FN_Car{"FN_Car"};
inline constexpr QLatin1StringView FN_Time{"FN_Time"};
inline constexpr QLatin1StringView FN_Penalty{"FN_Penalty"};
inline constexpr QLatin1StringView FN_RT{"FN_RT"};
inline constexpr QLatin1StringView FN_60ft{"FN_60ft"};
} // namespace Finish

} // namespace vm::col
