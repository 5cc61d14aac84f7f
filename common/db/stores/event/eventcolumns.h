// The tables of the event family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Event {
inline constexpr QLatin1StringView table{"Event"};
inline constexpr QLatin1StringView Event_ID{"Event_ID"};
inline constexpr QLatin1StringView Event_Name{"Event_Name"};
inline constexpr QLatin1StringView Event_Date{"Event_Date"};
inline constexpr QLatin1StringView Event_Chair{"Event_Chair"};
inline constexpr QLatin1StringView Event_Client{"Event_Client"};
inline constexpr QLatin1StringView Event_Type{"Event_Type"};
inline constexpr QLatin1StringView Event_TypeName{"Event_TypeName"};
inline constexpr QLatin1StringView Event_Style{"Event_Style"};
inline constexpr QLatin1StringView Event_Score_Method{"Event_Score_Method"};
inline constexpr QLatin1StringView Event_NumCourses{"Event_NumCourses"};
inline constexpr QLatin1StringView Event_NumRunsPerCourse{"Event_NumRunsPerCourse"};
inline constexpr QLatin1StringView Event_NumRunDays{"Event_NumRunDays"};
inline constexpr QLatin1StringView Event_ConePenality{"Event_ConePenality"};
inline constexpr QLatin1StringView Event_GatePenality{"Event_GatePenality"};
inline constexpr QLatin1StringView Event_ShowDNFTimes{"Event_ShowDNFTimes"};
inline constexpr QLatin1StringView Event_ShowMissedGates{"Event_ShowMissedGates"};
inline constexpr QLatin1StringView Event_CurHeat{"Event_CurHeat"};
inline constexpr QLatin1StringView Event_Sponsors{"Event_Sponsors"};
inline constexpr QLatin1StringView Event_Course1{"Event_Course1"};
inline constexpr QLatin1StringView Event_Course2{"Event_Course2"};
inline constexpr QLatin1StringView Event_Course3{"Event_Course3"};
inline constexpr QLatin1StringView Event_AllRunsSameCoursePerDay{"Event_AllRunsSameCoursePerDay"};
inline constexpr QLatin1StringView Event_DB_Version{"Event_DB_Version"};
inline constexpr QLatin1StringView Event_Remote_ID{"Event_Remote_ID"};
inline constexpr QLatin1StringView Event_LicenseCode{"Event_LicenseCode"};
inline constexpr QLatin1StringView Event_CreateDate{"Event_CreateDate"};
inline constexpr QLatin1StringView Event_UpdateDate{"Event_UpdateDate"};
} // namespace Event

namespace VarName {
inline constexpr QLatin1StringView table{"VarName"};
inline constexpr QLatin1StringView FieldName{"FieldName"};
inline constexpr QLatin1StringView FieldType{"FieldType"};
inline constexpr QLatin1StringView FieldValue{"FieldValue"};
} // namespace VarName

namespace OzmCompTypeData {
inline constexpr QLatin1StringView table{"OzmCompTypeData"};
inline constexpr QLatin1StringView CompType{"CompType"};
inline constexpr QLatin1StringView Method{"Method"};
inline constexpr QLatin1StringView NumTransfer{"NumTransfer"};
} // namespace OzmCompTypeData

} // namespace vm::col
