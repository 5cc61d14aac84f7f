// The customer predicates: which words each accepts, in which letter case,
// and that none trims or matches another customer's word.
#include "core/customerrules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vm;

namespace
{

struct PredicateCase {
    const char *name;
    bool (*predicate)(const QString &);
    std::vector<const char *> accepted;
    std::vector<const char *> refused;
};

const PredicateCase kPredicateCases[] = {
    // Event chair: exact, case-sensitive.
    { "IsFarholtChair", customer::IsFarholtChair, { "Farholt" },
      { "farholt", "FARHOLT", " Farholt", "Farholt ", "Farholt2", "", "Norvale", "QXB" } },
    { "IsNorvaleChair", customer::IsNorvaleChair, { "Norvale" },
      { "norvale", "NORVALE", " Norvale", "Norvale ", "", "Farholt" } },
    { "IsQxbChair", customer::IsQxbChair, { "QXB" }, { "qxb", "Qxb", " QXB", "QXB ", "", "Farholt" } },
    { "IsFellmarkChair", customer::IsFellmarkChair, { "FELLMARK" },
      { "Fellmark", "fellmark", " FELLMARK", "FELLMARK ", "", "Norvale" } },
    // Edition setting: exact, case-sensitive.
    { "IsMirbEdition", customer::IsMirbEdition, { "MIRB" }, { "mirb", "Mirb", " MIRB", "MIRB ", "", "Tarnwick" } },
    { "IsFarholtEdition", customer::IsFarholtEdition, { "Farholt" },
      { "farholt", "FARHOLT", " Farholt", "", "MIRB" } },
    { "IsTarnwickEdition", customer::IsTarnwickEdition, { "Tarnwick" },
      { "tarnwick", "TARNWICK", "Tarnwick ", "", "Dunmere" } },
    { "IsDunmereEdition", customer::IsDunmereEdition, { "Dunmere" },
      { "dunmere", "DUNMERE", " Dunmere", "", "Tarnwick" } },
    // Event client: "Dunmere" exact, MIRB in any case (never trimmed).
    { "IsDunmereClient", customer::IsDunmereClient, { "Dunmere" }, { "dunmere", "DUNMERE", "Dunmere ", "", "MIRB" } },
    { "IsMirbClient", customer::IsMirbClient, { "MIRB", "mirb", "Mirb", "mIrB" },
      { " MIRB", "MIRB ", "MIRBX", "MIR", "", "Dunmere" } },
};

class PredicateTable : public ::testing::TestWithParam<PredicateCase>
{
};

TEST_P(PredicateTable, AcceptsItsWordOnly)
{
    const PredicateCase &c = GetParam();
    for (const char *word : c.accepted)
        EXPECT_TRUE(c.predicate(QString::fromUtf8(word))) << c.name << "(\"" << word << "\")";
    for (const char *word : c.refused)
        EXPECT_FALSE(c.predicate(QString::fromUtf8(word))) << c.name << "(\"" << word << "\")";
}

INSTANTIATE_TEST_SUITE_P(Cases, PredicateTable, ::testing::ValuesIn(kPredicateCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
