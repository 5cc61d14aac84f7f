// The tables of the reports family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace crRuns {
inline constexpr QLatin1StringView table{"crRuns"};
inline constexpr QLatin1StringView CR_ID{"CR_ID"};
inline constexpr QLatin1StringView CR_MemberID{"CR_MemberID"};
inline constexpr QLatin1StringView CR_Dr_Number{"CR_Dr_Number"};
inline constexpr QLatin1StringView CR_ClassDes{"CR_ClassDes"};
inline constexpr QLatin1StringView col01{"col01"};
inline constexpr QLatin1StringView col02{"col02"};
inline constexpr QLatin1StringView col03{"col03"};
inline constexpr QLatin1StringView col04{"col04"};
inline constexpr QLatin1StringView col05{"col05"};
inline constexpr QLatin1StringView col06{"col06"};
inline constexpr QLatin1StringView col07{"col07"};
inline constexpr QLatin1StringView col08{"col08"};
inline constexpr QLatin1StringView col09{"col09"};
inline constexpr QLatin1StringView col10{"col10"};
inline constexpr QLatin1StringView col11{"col11"};
inline constexpr QLatin1StringView col12{"col12"};
inline constexpr QLatin1StringView col13{"col13"};
inline constexpr QLatin1StringView col14{"col14"};
inline constexpr QLatin1StringView col15{"col15"};
inline constexpr QLatin1StringView col16{"col16"};
inline constexpr QLatin1StringView col17{"col17"};
inline constexpr QLatin1StringView col18{"col18"};
inline constexpr QLatin1StringView col19{"col19"};
inline constexpr QLatin1StringView col20{"col20"};
inline constexpr QLatin1StringView col21{"col21"};
inline constexpr QLatin1StringView col22{"col22"};
inline constexpr QLatin1StringView col23{"col23"};
inline constexpr QLatin1StringView col24{"col24"};
inline constexpr QLatin1StringView col25{"col25"};
inline constexpr QLatin1StringView col26{"col26"};
inline constexpr QLatin1StringView col27{"col27"};
inline constexpr QLatin1StringView col28{"col28"};
inline constexpr QLatin1StringView col29{"col29"};
inline constexpr QLatin1StringView col30{"col30"};
inline constexpr QLatin1StringView col31{"col31"};
inline constexpr QLatin1StringView col32{"col32"};
inline constexpr QLatin1StringView col33{"col33"};
inline constexpr QLatin1StringView col34{"col34"};
inline constexpr QLatin1StringView col35{"col35"};
inline constexpr QLatin1StringView col36{"col36"};
inline constexpr QLatin1StringView col37{"col37"};
inline constexpr QLatin1StringView col38{"col38"};
inline constexpr QLatin1StringView col39{"col39"};
inline constexpr QLatin1StringView col40{"col40"};
inline constexpr QLatin1StringView col41{"col41"};
inline constexpr QLatin1StringView col42{"col42"};
inline constexpr QLatin1StringView col43{"col43"};
inline constexpr QLatin1StringView col44{"col44"};
inline constexpr QLatin1StringView col45{"col45"};
inline constexpr QLatin1StringView col46{"col46"};
inline constexpr QLatin1StringView col47{"col47"};
inline constexpr QLatin1StringView col48{"col48"};
inline constexpr QLatin1StringView col49{"col49"};
inline constexpr QLatin1StringView col50{"col50"};
} // namespace crRuns

namespace ReportList {
inline constexpr QLatin1StringView table{"ReportList"};
inline constexpr QLatin1StringView Report_ID{"Report_ID"};
inline constexpr QLatin1StringView Report_Type{"Report_Type"};
inline constexpr QLatin1StringView Report_CrystalName{"Report_CrystalName"};
} // namespace ReportList

} // namespace vm::col
