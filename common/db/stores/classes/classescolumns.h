// The tables of the classes family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Classes {
inline constexpr QLatin1StringView table{"Classes"};
inline constexpr QLatin1StringView Cl_Array_Position{"Cl_Array_Position"};
inline constexpr QLatin1StringView Class_Designation{"Class_Designation"};
inline constexpr QLatin1StringView Class_Name{"Class_Name"};
inline constexpr QLatin1StringView Class_Category{"Class_Category"};
inline constexpr QLatin1StringView Class_CategoryName{"Class_CategoryName"};
inline constexpr QLatin1StringView Class_Scoring{"Class_Scoring"};
inline constexpr QLatin1StringView Class_Index{"Class_Index"};
inline constexpr QLatin1StringView Class_Index_Adjustment{"Class_Index_Adjustment"};
inline constexpr QLatin1StringView Class_MaxRunsToCount{"Class_MaxRunsToCount"};
inline constexpr QLatin1StringView Class_Run_Heat{"Class_Run_Heat"};
inline constexpr QLatin1StringView Class_Work_Heat{"Class_Work_Heat"};
inline constexpr QLatin1StringView Class_Grid_Order{"Class_Grid_Order"};
inline constexpr QLatin1StringView Class_Not_Runnning_Challenge{"Class_Not_Runnning_Challenge"};
inline constexpr QLatin1StringView Class_Status{"Class_Status"};
inline constexpr QLatin1StringView Class_Size{"Class_Size"};
inline constexpr QLatin1StringView Class_Best_Course_1{"Class_Best_Course_1"};
inline constexpr QLatin1StringView Class_Best_Course_2{"Class_Best_Course_2"};
inline constexpr QLatin1StringView Class_Best_Course_3{"Class_Best_Course_3"};
inline constexpr QLatin1StringView Class_Best_Combined{"Class_Best_Combined"};
inline constexpr QLatin1StringView Class_Best_Car_Number{"Class_Best_Car_Number"};
} // namespace Classes

namespace EventCategories {
inline constexpr QLatin1StringView table{"EventCategories"};
inline constexpr QLatin1StringView Category_ID{"Category_ID"};
inline constexpr QLatin1StringView Category_Name{"Category_Name"};
inline constexpr QLatin1StringView Cat_Array_Position{"Cat_Array_Position"};
} // namespace EventCategories

namespace CourseNames {
inline constexpr QLatin1StringView table{"CourseNames"};
inline constexpr QLatin1StringView ID{"ID"};
inline constexpr QLatin1StringView Course_Number{"Course_Number"};
inline constexpr QLatin1StringView Course_Name{"Course_Name"};
} // namespace CourseNames

namespace ClassStatuses {
inline constexpr QLatin1StringView table{"ClassStatuses"};
inline constexpr QLatin1StringView ClassStatusText{"ClassStatusText"};
inline constexpr QLatin1StringView ClassStatusDefault{"ClassStatusDefault"};
inline constexpr QLatin1StringView ClassStatusOrder{"ClassStatusOrder"};
inline constexpr QLatin1StringView ClassStatusBold{"ClassStatusBold"};
inline constexpr QLatin1StringView ClassStatusColorRed{"ClassStatusColorRed"};
inline constexpr QLatin1StringView ClassStatusColorGreen{"ClassStatusColorGreen"};
inline constexpr QLatin1StringView ClassStatusColorBlue{"ClassStatusColorBlue"};
} // namespace ClassStatuses

namespace KasClassMap {
inline constexpr QLatin1StringView table{"KasClassMap"};
inline constexpr QLatin1StringView ClassDes{"ClassDes"};
inline constexpr QLatin1StringView PointsClass{"PointsClass"};
inline constexpr QLatin1StringView LadiesPointsClass{"LadiesPointsClass"};
} // namespace KasClassMap

} // namespace vm::col
