// The tables of the runs family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace CombTimes {
inline constexpr QLatin1StringView table{"CombTimes"};
inline constexpr QLatin1StringView CT_ID{"CT_ID"};
inline constexpr QLatin1StringView CT_ORDER{"CT_ORDER"};
inline constexpr QLatin1StringView CT_MemberID{"CT_MemberID"};
inline constexpr QLatin1StringView CT_ClassDes{"CT_ClassDes"};
inline constexpr QLatin1StringView CT_DR_Number{"CT_DR_Number"};
inline constexpr QLatin1StringView CT_CourseNum{"CT_CourseNum"};
inline constexpr QLatin1StringView CT_RunNumber{"CT_RunNumber"};
inline constexpr QLatin1StringView CT_Time{"CT_Time"};
inline constexpr QLatin1StringView CT_Stat{"CT_Stat"};
inline constexpr QLatin1StringView CT_Cone{"CT_Cone"};
inline constexpr QLatin1StringView CT_Penalty{"CT_Penalty"};
inline constexpr QLatin1StringView CT_CorrectedTime{"CT_CorrectedTime"};
inline constexpr QLatin1StringView CT_Total{"CT_Total"};
inline constexpr QLatin1StringView CT_C1_Best{"CT_C1_Best"};
inline constexpr QLatin1StringView CT_C2_Best{"CT_C2_Best"};
inline constexpr QLatin1StringView CT_C3_Best{"CT_C3_Best"};
inline constexpr QLatin1StringView CT_RT{"CT_RT"};
inline constexpr QLatin1StringView CT_60FT{"CT_60FT"};
inline constexpr QLatin1StringView CT_TimeStamp{"CT_TimeStamp"};
inline constexpr QLatin1StringView CT_DateOnlyStamp{"CT_DateOnlyStamp"};
inline constexpr QLatin1StringView CT_TimeOnlyStamp{"CT_TimeOnlyStamp"};
inline constexpr QLatin1StringView CT_Class_Car{"CT_Class_Car"};
inline constexpr QLatin1StringView CT_Class_Total{"CT_Class_Total"};
} // namespace CombTimes

namespace CombTimesSAT {
inline constexpr QLatin1StringView table{"CombTimesSAT"};
inline constexpr QLatin1StringView CT_ID{"CT_ID"};
inline constexpr QLatin1StringView CT_ORDER{"CT_ORDER"};
inline constexpr QLatin1StringView CT_MemberID{"CT_MemberID"};
inline constexpr QLatin1StringView CT_ClassDes{"CT_ClassDes"};
inline constexpr QLatin1StringView CT_DR_Number{"CT_DR_Number"};
inline constexpr QLatin1StringView CT_CourseNum{"CT_CourseNum"};
inline constexpr QLatin1StringView CT_RunNumber{"CT_RunNumber"};
inline constexpr QLatin1StringView CT_Time{"CT_Time"};
inline constexpr QLatin1StringView CT_Stat{"CT_Stat"};
inline constexpr QLatin1StringView CT_Cone{"CT_Cone"};
inline constexpr QLatin1StringView CT_Penalty{"CT_Penalty"};
inline constexpr QLatin1StringView CT_CorrectedTime{"CT_CorrectedTime"};
inline constexpr QLatin1StringView CT_Total{"CT_Total"};
inline constexpr QLatin1StringView CT_C1_Best{"CT_C1_Best"};
inline constexpr QLatin1StringView CT_C2_Best{"CT_C2_Best"};
inline constexpr QLatin1StringView CT_C3_Best{"CT_C3_Best"};
inline constexpr QLatin1StringView CT_RT{"CT_RT"};
inline constexpr QLatin1StringView CT_60FT{"CT_60FT"};
inline constexpr QLatin1StringView CT_TimeStamp{"CT_TimeStamp"};
inline constexpr QLatin1StringView CT_DateOnlyStamp{"CT_DateOnlyStamp"};
inline constexpr QLatin1StringView CT_TimeOnlyStamp{"CT_TimeOnlyStamp"};
inline constexpr QLatin1StringView CT_Class_Car{"CT_Class_Car"};
inline constexpr QLatin1StringView CT_Class_Total{"CT_Class_Total"};
} // namespace CombTimesSAT

} // namespace vm::col
