// The tables of the master family and their columns, as
// common/schema/event.schema and common/schema/master.schema declare them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Mfg_Tire {
inline constexpr QLatin1StringView table{"Mfg_Tire"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Tire

namespace Mfg_Car {
inline constexpr QLatin1StringView table{"Mfg_Car"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Car

namespace MasterDriver {
inline constexpr QLatin1StringView table{"Master Driver"};
inline constexpr QLatin1StringView Key{"Key"};
inline constexpr QLatin1StringView Dr_ZOVA_No{"Dr_ZOVA_No"};
inline constexpr QLatin1StringView Dr_Name{"Dr_Name"};
inline constexpr QLatin1StringView Dr_LName{"Dr_LName"};
inline constexpr QLatin1StringView Dr_Addr{"Dr_Addr"};
inline constexpr QLatin1StringView DR_City{"DR_City"};
inline constexpr QLatin1StringView DR_St{"DR_St"};
inline constexpr QLatin1StringView Dr_Zip{"Dr_Zip"};
inline constexpr QLatin1StringView Dr_HomePhone{"Dr_HomePhone"};
inline constexpr QLatin1StringView Dr_WorkPhone{"Dr_WorkPhone"};
inline constexpr QLatin1StringView Dr_Email{"Dr_Email"};
inline constexpr QLatin1StringView Dr_Region{"Dr_Region"};
inline constexpr QLatin1StringView Dr_Division{"Dr_Division"};
inline constexpr QLatin1StringView Dr_Kas_Member{"Dr_Kas_Member"};
inline constexpr QLatin1StringView Dr_Kas_Exp{"Dr_Kas_Exp"};
inline constexpr QLatin1StringView DR_Sponsor{"DR_Sponsor"};
inline constexpr QLatin1StringView DR_SignContingency{"DR_SignContingency"};
} // namespace MasterDriver

namespace MasterCar {
inline constexpr QLatin1StringView table{"Master Car"};
inline constexpr QLatin1StringView MCR_Key{"MCR_Key"};
inline constexpr QLatin1StringView MCR_MDR_KEY{"MCR_MDR_KEY"};
inline constexpr QLatin1StringView Event_Type{"Event_Type"};
inline constexpr QLatin1StringView DR_ClassDes{"DR_ClassDes"};
inline constexpr QLatin1StringView DR_Number{"DR_Number"};
inline constexpr QLatin1StringView DR_Number_Int{"DR_Number_Int"};
inline constexpr QLatin1StringView DR_ClassInxDes{"DR_ClassInxDes"};
inline constexpr QLatin1StringView DR_Car_Year{"DR_Car_Year"};
inline constexpr QLatin1StringView DR_Car_Make{"DR_Car_Make"};
inline constexpr QLatin1StringView DR_Car_Model{"DR_Car_Model"};
inline constexpr QLatin1StringView DR_Car_Color{"DR_Car_Color"};
inline constexpr QLatin1StringView Dr_Car_Owner{"Dr_Car_Owner"};
inline constexpr QLatin1StringView Dr_Tire_Size{"Dr_Tire_Size"};
inline constexpr QLatin1StringView Dr_Tire_Dia{"Dr_Tire_Dia"};
inline constexpr QLatin1StringView DR_Manuf_1{"DR_Manuf_1"};
inline constexpr QLatin1StringView Dr_Manuf_2{"Dr_Manuf_2"};
inline constexpr QLatin1StringView Dr_Manuf_3{"Dr_Manuf_3"};
inline constexpr QLatin1StringView Dr_Manuf_4{"Dr_Manuf_4"};
inline constexpr QLatin1StringView Dr_Manuf_5{"Dr_Manuf_5"};
inline constexpr QLatin1StringView Dr_Manuf_6{"Dr_Manuf_6"};
inline constexpr QLatin1StringView Dr_Manuf_7{"Dr_Manuf_7"};
} // namespace MasterCar

namespace Mfg_Shock {
inline constexpr QLatin1StringView table{"Mfg_Shock"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Shock

namespace Mfg_Oil {
inline constexpr QLatin1StringView table{"Mfg_Oil"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Oil

namespace Mfg_Muffler {
inline constexpr QLatin1StringView table{"Mfg_Muffler"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Muffler

namespace Mfg_Spark {
inline constexpr QLatin1StringView table{"Mfg_Spark"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Spark

namespace Mfg_Wheel {
inline constexpr QLatin1StringView table{"Mfg_Wheel"};
inline constexpr QLatin1StringView Mfg_Code{"Mfg_Code"};
inline constexpr QLatin1StringView Mfg_Desc{"Mfg_Desc"};
} // namespace Mfg_Wheel

} // namespace vm::col
