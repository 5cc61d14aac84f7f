// The tables of the challenge family and their columns, as
// common/schema/event.schema declares them.
// Written by scripts/check_store_columns.py --write from the schema files:
// change the schema, then run it. Statement texts name the columns in
// their SQL; code that picks a column by name takes these constants.
#pragma once

#include <QLatin1StringView>

namespace vm::col {

namespace Challenge {
inline constexpr QLatin1StringView table{"Challenge"};
inline constexpr QLatin1StringView ChalType{"ChalType"};
inline constexpr QLatin1StringView ChalPosition{"ChalPosition"};
inline constexpr QLatin1StringView ChalCarNo{"ChalCarNo"};
inline constexpr QLatin1StringView ChalClass{"ChalClass"};
inline constexpr QLatin1StringView ChalName{"ChalName"};
inline constexpr QLatin1StringView ChalDialIn{"ChalDialIn"};
inline constexpr QLatin1StringView ChalInFrom{"ChalInFrom"};
inline constexpr QLatin1StringView ChalMemberID{"ChalMemberID"};
inline constexpr QLatin1StringView ChalTime1{"ChalTime1"};
inline constexpr QLatin1StringView ChalTime2{"ChalTime2"};
} // namespace Challenge

} // namespace vm::col
