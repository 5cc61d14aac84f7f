// The tables of the announce family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Announce {
inline constexpr QLatin1StringView table{"Announce"};
inline constexpr QLatin1StringView AN_ID{"AN_ID"};
inline constexpr QLatin1StringView AN_Action{"AN_Action"};
inline constexpr QLatin1StringView AN_ClassDes{"AN_ClassDes"};
inline constexpr QLatin1StringView AN_Number{"AN_Number"};
inline constexpr QLatin1StringView AN_CourseNum{"AN_CourseNum"};
inline constexpr QLatin1StringView AN_RunNum{"AN_RunNum"};
inline constexpr QLatin1StringView AN_Time{"AN_Time"};
inline constexpr QLatin1StringView AN_Stat{"AN_Stat"};
inline constexpr QLatin1StringView AN_Cone{"AN_Cone"};
inline constexpr QLatin1StringView AN_CorrectedTime{"AN_CorrectedTime"};
inline constexpr QLatin1StringView AN_C1Best{"AN_C1Best"};
inline constexpr QLatin1StringView AN_C2Best{"AN_C2Best"};
inline constexpr QLatin1StringView AN_Total{"AN_Total"};
inline constexpr QLatin1StringView AN_TimeStamp{"AN_TimeStamp"};
inline constexpr QLatin1StringView AN_MemberID{"AN_MemberID"};
inline constexpr QLatin1StringView AN_Processed{"AN_Processed"};
} // namespace Announce

namespace DrStatus {
inline constexpr QLatin1StringView table{"DrStatus"};
inline constexpr QLatin1StringView DrStatus_MemberID{"DrStatus_MemberID"};
inline constexpr QLatin1StringView DrStatus_ClassDes{"DrStatus_ClassDes"};
inline constexpr QLatin1StringView DrStatus_Dr_Number{"DrStatus_Dr_Number"};
inline constexpr QLatin1StringView DrStatus_CurrPos{"DrStatus_CurrPos"};
inline constexpr QLatin1StringView DrStatus_PosDay1{"DrStatus_PosDay1"};
inline constexpr QLatin1StringView DrStatus_RunToFirst{"DrStatus_RunToFirst"};
inline constexpr QLatin1StringView DrStatus_RunToUp{"DrStatus_RunToUp"};
inline constexpr QLatin1StringView DrStatus_RunsCourse1{"DrStatus_RunsCourse1"};
inline constexpr QLatin1StringView DrStatus_RunsCourse2{"DrStatus_RunsCourse2"};
inline constexpr QLatin1StringView DrStatus_BestCourse1{"DrStatus_BestCourse1"};
inline constexpr QLatin1StringView DrStatus_BestCourse2{"DrStatus_BestCourse2"};
inline constexpr QLatin1StringView DrStatus_Total{"DrStatus_Total"};
} // namespace DrStatus

namespace Data {
inline constexpr QLatin1StringView table{"Data"};
inline constexpr QLatin1StringView Data01_Name{"Data01_Name"};
inline constexpr QLatin1StringView Data01_Value{"Data01_Value"};
inline constexpr QLatin1StringView Data02_Name{"Data02_Name"};
inline constexpr QLatin1StringView Data02_Value{"Data02_Value"};
inline constexpr QLatin1StringView Data03_Name{"Data03_Name"};
inline constexpr QLatin1StringView Data03_Value{"Data03_Value"};
inline constexpr QLatin1StringView Data04_Name{"Data04_Name"};
inline constexpr QLatin1StringView Data04_Value{"Data04_Value"};
inline constexpr QLatin1StringView Data05_Name{"Data05_Name"};
inline constexpr QLatin1StringView Data05_Value{"Data05_Value"};
inline constexpr QLatin1StringView Data06_Name{"Data06_Name"};
inline constexpr QLatin1StringView Data06_Value{"Data06_Value"};
inline constexpr QLatin1StringView Data07_Name{"Data07_Name"};
inline constexpr QLatin1StringView Data07_Value{"Data07_Value"};
inline constexpr QLatin1StringView Data08_Name{"Data08_Name"};
inline constexpr QLatin1StringView Data08_Value{"Data08_Value"};
inline constexpr QLatin1StringView Data09_Name{"Data09_Name"};
inline constexpr QLatin1StringView Data09_Value{"Data09_Value"};
} // namespace Data

} // namespace vm::col
