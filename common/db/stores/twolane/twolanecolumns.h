// The tables of the twolane family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace KasScreen {
inline constexpr QLatin1StringView table{"KasScreen"};
inline constexpr QLatin1StringView PS_Index{"PS_Index"};
inline constexpr QLatin1StringView PS_Car{"PS_Car"};
inline constexpr QLatin1StringView PS_Class{"PS_Class"};
inline constexpr QLatin1StringView PS_CarNo{"PS_CarNo"};
inline constexpr QLatin1StringView PS_Name{"PS_Name"};
inline constexpr QLatin1StringView PS_Time{"PS_Time"};
inline constexpr QLatin1StringView PS_RT{"PS_RT"};
inline constexpr QLatin1StringView PS_RL{"PS_RL"};
inline constexpr QLatin1StringView PS_60FT{"PS_60FT"};
inline constexpr QLatin1StringView PS_Info{"PS_Info"};
inline constexpr QLatin1StringView PS_TimeStamp{"PS_TimeStamp"};
inline constexpr QLatin1StringView PS_Breakout{"PS_Breakout"};
inline constexpr QLatin1StringView PS_TimeUndo{"PS_TimeUndo"};
inline constexpr QLatin1StringView PS_Cones{"PS_Cones"};
inline constexpr QLatin1StringView PS_DNF{"PS_DNF"};
inline constexpr QLatin1StringView PS_InDB{"PS_InDB"};
inline constexpr QLatin1StringView PS_DialIn{"PS_DialIn"};
inline constexpr QLatin1StringView PS_ChalDialIn{"PS_ChalDialIn"};
inline constexpr QLatin1StringView PS_BackColor{"PS_BackColor"};
inline constexpr QLatin1StringView PS_OnCourse{"PS_OnCourse"};
inline constexpr QLatin1StringView PS_Started{"PS_Started"};
inline constexpr QLatin1StringView PS_StartCounter{"PS_StartCounter"};
} // namespace KasScreen

} // namespace vm::col
