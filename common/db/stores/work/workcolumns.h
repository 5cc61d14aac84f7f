// The tables of the work family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace WorkDriver {
inline constexpr QLatin1StringView table{"WorkDriver"};
inline constexpr QLatin1StringView Work_MemberID{"Work_MemberID"};
inline constexpr QLatin1StringView Work_Position{"Work_Position"};
inline constexpr QLatin1StringView Work_Heats{"Work_Heats"};
inline constexpr QLatin1StringView Work_Days{"Work_Days"};
inline constexpr QLatin1StringView Work_Assigned{"Work_Assigned"};
} // namespace WorkDriver

namespace WorkClass {
inline constexpr QLatin1StringView table{"WorkClass"};
inline constexpr QLatin1StringView WorkClass_ClassDes{"WorkClass_ClassDes"};
inline constexpr QLatin1StringView WorkClass_RunDays{"WorkClass_RunDays"};
inline constexpr QLatin1StringView WorkClass_WorkHeat{"WorkClass_WorkHeat"};
} // namespace WorkClass

} // namespace vm::col
