// The tables of the driver family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Driver {
inline constexpr QLatin1StringView table{"Driver"};
inline constexpr QLatin1StringView DR_ID{"DR_ID"};
inline constexpr QLatin1StringView DR_ClassDes{"DR_ClassDes"};
inline constexpr QLatin1StringView DR_Number{"DR_Number"};
inline constexpr QLatin1StringView DR_Number_Int{"DR_Number_Int"};
inline constexpr QLatin1StringView DR_ClassInxDes{"DR_ClassInxDes"};
inline constexpr QLatin1StringView DR_ZOVA_No{"DR_ZOVA_No"};
inline constexpr QLatin1StringView DR_Name{"DR_Name"};
inline constexpr QLatin1StringView DR_LName{"DR_LName"};
inline constexpr QLatin1StringView Dr_Addr{"Dr_Addr"};
inline constexpr QLatin1StringView DR_City{"DR_City"};
inline constexpr QLatin1StringView DR_St{"DR_St"};
inline constexpr QLatin1StringView Dr_Zip{"Dr_Zip"};
inline constexpr QLatin1StringView Dr_HomePhone{"Dr_HomePhone"};
inline constexpr QLatin1StringView Dr_WorkPhone{"Dr_WorkPhone"};
inline constexpr QLatin1StringView Dr_Email{"Dr_Email"};
inline constexpr QLatin1StringView Dr_Region{"Dr_Region"};
inline constexpr QLatin1StringView Dr_Division{"Dr_Division"};
inline constexpr QLatin1StringView Dr_Comments{"Dr_Comments"};
inline constexpr QLatin1StringView DR_Sponsor{"DR_Sponsor"};
inline constexpr QLatin1StringView Dr_CheckIn{"Dr_CheckIn"};
inline constexpr QLatin1StringView Dr_Tire_Size{"Dr_Tire_Size"};
inline constexpr QLatin1StringView Dr_Tire_Dia{"Dr_Tire_Dia"};
inline constexpr QLatin1StringView DR_Manuf_1{"DR_Manuf_1"};
inline constexpr QLatin1StringView Dr_Manuf_2{"Dr_Manuf_2"};
inline constexpr QLatin1StringView Dr_Manuf_3{"Dr_Manuf_3"};
inline constexpr QLatin1StringView Dr_Manuf_4{"Dr_Manuf_4"};
inline constexpr QLatin1StringView Dr_Manuf_5{"Dr_Manuf_5"};
inline constexpr QLatin1StringView Dr_Manuf_6{"Dr_Manuf_6"};
inline constexpr QLatin1StringView Dr_Manuf_7{"Dr_Manuf_7"};
inline constexpr QLatin1StringView Dr_Kas_Member{"Dr_Kas_Member"};
inline constexpr QLatin1StringView Dr_Kas_Exp{"Dr_Kas_Exp"};
inline constexpr QLatin1StringView Dr_Prize_Amount{"Dr_Prize_Amount"};
inline constexpr QLatin1StringView Dr_Work_Str{"Dr_Work_Str"};
inline constexpr QLatin1StringView DR_Work_Heat{"DR_Work_Heat"};
inline constexpr QLatin1StringView DR_Work_Print{"DR_Work_Print"};
inline constexpr QLatin1StringView DR_Conf_Print{"DR_Conf_Print"};
inline constexpr QLatin1StringView Dr_DSQ{"Dr_DSQ"};
inline constexpr QLatin1StringView DR_Club{"DR_Club"};
inline constexpr QLatin1StringView Dr_Clinic{"Dr_Clinic"};
inline constexpr QLatin1StringView DR_Points{"DR_Points"};
inline constexpr QLatin1StringView Dr_Skip_Challenge{"Dr_Skip_Challenge"};
inline constexpr QLatin1StringView DR_Rookie{"DR_Rookie"};
inline constexpr QLatin1StringView Dr_Medical{"Dr_Medical"};
inline constexpr QLatin1StringView Dr_Pay_Meth{"Dr_Pay_Meth"};
inline constexpr QLatin1StringView Dr_Pay_Amt{"Dr_Pay_Amt"};
inline constexpr QLatin1StringView Dr_Pay_Info{"Dr_Pay_Info"};
inline constexpr QLatin1StringView DR_Pay_Exp{"DR_Pay_Exp"};
inline constexpr QLatin1StringView Dr_Pay_Print{"Dr_Pay_Print"};
inline constexpr QLatin1StringView Dr_Pay_Auth{"Dr_Pay_Auth"};
inline constexpr QLatin1StringView DR_Car_Year{"DR_Car_Year"};
inline constexpr QLatin1StringView DR_Car_Make{"DR_Car_Make"};
inline constexpr QLatin1StringView DR_Car_Model{"DR_Car_Model"};
inline constexpr QLatin1StringView DR_Car_Color{"DR_Car_Color"};
inline constexpr QLatin1StringView Dr_Car_Owner{"Dr_Car_Owner"};
inline constexpr QLatin1StringView Dr_Other_Dr_Nbr{"Dr_Other_Dr_Nbr"};
inline constexpr QLatin1StringView Dr_Cont_Name{"Dr_Cont_Name"};
inline constexpr QLatin1StringView Dr_Cont_Ph{"Dr_Cont_Ph"};
inline constexpr QLatin1StringView Dr_Cont_Rel{"Dr_Cont_Rel"};
inline constexpr QLatin1StringView DR_Total{"DR_Total"};
inline constexpr QLatin1StringView DR_BestCourse1{"DR_BestCourse1"};
inline constexpr QLatin1StringView DR_BestCourse2{"DR_BestCourse2"};
inline constexpr QLatin1StringView Dr_Fin_Pos{"Dr_Fin_Pos"};
inline constexpr QLatin1StringView Dr_Win_Margin{"Dr_Win_Margin"};
inline constexpr QLatin1StringView DR_Chal_Pos{"DR_Chal_Pos"};
inline constexpr QLatin1StringView DR_Tour_Chal{"DR_Tour_Chal"};
inline constexpr QLatin1StringView DR_Grid_Posn{"DR_Grid_Posn"};
inline constexpr QLatin1StringView DR_CurrPos{"DR_CurrPos"};
inline constexpr QLatin1StringView DR_PosDay1{"DR_PosDay1"};
inline constexpr QLatin1StringView DR_RunToFirst{"DR_RunToFirst"};
inline constexpr QLatin1StringView DR_RunToUp{"DR_RunToUp"};
inline constexpr QLatin1StringView DR_RunsCourse1{"DR_RunsCourse1"};
inline constexpr QLatin1StringView DR_RunsCourse2{"DR_RunsCourse2"};
inline constexpr QLatin1StringView DR_BESTRUN1{"DR_BESTRUN1"};
inline constexpr QLatin1StringView DR_BESTRUN2{"DR_BESTRUN2"};
inline constexpr QLatin1StringView DR_Chal_Seeded{"DR_Chal_Seeded"};
inline constexpr QLatin1StringView DR_Chal_ListPlace{"DR_Chal_ListPlace"};
inline constexpr QLatin1StringView DR_Chal_TourList{"DR_Chal_TourList"};
inline constexpr QLatin1StringView DR_Chal_RegGroup{"DR_Chal_RegGroup"};
inline constexpr QLatin1StringView DR_Qual_Time{"DR_Qual_Time"};
inline constexpr QLatin1StringView DR_Qual_Bracket{"DR_Qual_Bracket"};
inline constexpr QLatin1StringView DR_Qual_Rank{"DR_Qual_Rank"};
inline constexpr QLatin1StringView DR_Qual_Margin{"DR_Qual_Margin"};
inline constexpr QLatin1StringView DR_Qual_HeatRank{"DR_Qual_HeatRank"};
} // namespace Driver

} // namespace vm::col
