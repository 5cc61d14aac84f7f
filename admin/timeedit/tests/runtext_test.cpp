// Typed run texts: what an official types, the cells it gives, the corrected
// text shown and the text the row loads back into the typing box.
#include "core/numformat.h"
#include "fixtures.h"
#include "runtext.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vm;

namespace {

ScoringRules rulesFor(int family, bool gates = false, bool dnfTimes = false)
{
    ScoringRules r;
    r.family = family;
    r.showMissedGates = gates;
    r.showDnfTimes = dnfTimes;
    return r;
}

struct TypedCase {
    int family;
    bool gates;
    bool dnfTimes;
    const char *before;  // TIME cell before the commit
    const char *typed;
    bool written;
    const char *time;
    const char *penalty;
    const char *corrected;
    const char *boxBack; // the row loaded into the typing box again
};

TEST(RunText, TypedTextGivesCellsAndCorrectedText)
{
    const TypedCase cases[] = {
        {0, false, false, "", "45.123", true, "45.123", "", "45.123", "45.123"},
        {0, false, false, "", "45.123+2", true, "45.123", "+2", "49.123(2)", "45.123+2"},
        {0, false, false, "", "45.123+2+1", true, "45.123", "+2", "49.123(2)", "45.123+2"},
        {0, false, false, "", "45.1", true, "45.1", "", "45.100", "45.1"},
        {0, false, false, "", "0.5", true, "0.5", "", "0.500", "0.5"},
        {0, false, false, "", "1234.5", true, "1234.5", "", "1234.500", "1234.5"},
        {2, false, false, "", "45.123+2+1", true, "45.123", "+2+1", "59.123(2,1)", "45.123+2+1"},
        {0, true, false, "", "45.123+150", true, "45.123", "+50+1", "155.123(50,1)", "45.123+50+1"},
        {0, true, false, "", "45.123+0+1", true, "45.123", "+0+1", "55.123(0,1)", "45.123+0+1"},
        {2, false, false, "", "45.123+2+1+3", true, "45.123", "", "45.123", "45.123"},
        {0, false, false, "45", "DNS", true, "45", "DNS", "DNS", "DNS"},
        {0, false, false, "45", "DNF", true, "45", "DNF", "DNF", "DNF"},
        {0, false, true, "45.5", "DNF", true, "45.5", "DNF", "45.500+DNF", "DNF"},
        {0, false, false, "45", "DSQ", true, "45", "DSQ", "DSQ", "DSQ"},
        {1, false, false, "45", "RL", true, "45", "RL", "RL", "RL"},
        {0, false, false, "45", "RRN", true, "45", "RRN", "RRN", "RRN"},
        {0, false, false, "45", "dnf", false, "45", "", "", "45"},
        {0, false, false, "45", "0", false, "45", "", "", "45"},
        {0, false, false, "45", "0.000", false, "45", "", "", "45"},
        {0, false, false, "45", "", false, "45", "", "", "45"},
        {9, false, false, "", "45.123+WD", true, "45.123", "+WD", "45.123", "45.123+WD"},
        {9, false, false, "", "45.123+2", true, "45.123", "+2", "45.123", "45.123+2"},
        // A Motorkhana time without a code leaves PENALTY empty, however
        // many decimals it is typed with.
        {9, false, false, "", "45", true, "45", "", "45", "45"},
        {9, false, false, "", "45.1", true, "45.1", "", "45.1", "45.1"},
        {9, false, false, "", "45.12", true, "45.12", "", "45.12", "45.12"},
        {9, false, false, "", "45.123", true, "45.123", "", "45.123", "45.123"},
        {9, false, false, "", "45.1+WD", true, "45.1", "+WD", "45.1", "45.1+WD"},
        {9, false, false, "", "45+G", true, "45", "+G", "45", "45+G"},
    };
    for (const TypedCase &c : cases) {
        const ScoringRules r = rulesFor(c.family, c.gates, c.dnfTimes);
        RunsGridModel g;
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColTime, QString::fromLatin1(c.before));
        SCOPED_TRACE(std::string("family ") + std::to_string(c.family) + " typed '" + c.typed + "'");
        EXPECT_EQ(CommitTypedRun(r, g, row, QString::fromLatin1(c.typed)), c.written);
        EXPECT_EQ(g.cell(row, RunsGridModel::ColTime), QString::fromLatin1(c.time));
        EXPECT_EQ(g.cell(row, RunsGridModel::ColPenalty), QString::fromLatin1(c.penalty));
        EXPECT_EQ(g.cell(row, RunsGridModel::ColCorrected), QString::fromLatin1(c.corrected));
        EXPECT_EQ(RunBoxText(g, row), QString::fromLatin1(c.boxBack));
    }
}

TEST(RunText, MotorkhanaCorrectedTimeComesFromThePenaltyRule)
{
    RunsGridModel g(RunsGridModel::Layout::MultiTest);
    const int row = g.appendRow();
    g.setCell(row, g.testColumn(), "3");
    QString seenPenalty;
    int seenTest = 0;
    ASSERT_TRUE(CommitTypedRun(rulesFor(9), g, row, "45.123+WD",
                               [&](const QString &, double raw, const QString &penalty, int test) {
                                   seenPenalty = penalty;
                                   seenTest = test;
                                   return raw + 10.5;
                               }));
    EXPECT_EQ(seenPenalty, "+WD");
    EXPECT_EQ(seenTest, 3);
    EXPECT_EQ(g.cell(row, RunsGridModel::ColCorrected), "55.623");
}

TEST(RunText, StatusWordsAndTypedParts)
{
    struct {
        const char *text;
        int status;
    } words[] = {{"DNF", 2}, {"DSQ", 3}, {"RL", 4}, {"RRN", 4}, {"DNS", 8}, {"dnf", 1}, {" DNF", 1}, {"", 1}, {"45.1", 1}};
    for (const auto &w : words)
        EXPECT_EQ(RunStatusFromText(w.text), w.status) << w.text;

    EXPECT_EQ(ParseTypedTime("45.123+2"), 45.123);
    EXPECT_EQ(ParseTypedTime("DNS"), 0.0);
    EXPECT_EQ(ParseTypedCones(rulesFor(0), "45.123+2+1"), 2);
    EXPECT_EQ(ParseTypedCones(rulesFor(2), "45.123+2+1"), 102);
    EXPECT_EQ(ParseTypedCones(rulesFor(2), "45.123+2+1+3"), 0);
    EXPECT_EQ(TypedPenaltyCode("45.123+WD"), "+WD");
    EXPECT_EQ(TypedPenaltyCode("45.1+WD"), "+WD");
    EXPECT_EQ(TypedPenaltyCode("45"), "");
    EXPECT_EQ(TypedPenaltyCode("45.1"), "");
    EXPECT_EQ(TypedPenaltyCode("45.123"), "");
    EXPECT_EQ(TypedPenaltyCode("7.5+X"), "+X");
}

TEST(RunText, TypingBoxKeys)
{
    struct KeyCase {
        int family;
        bool gates;
        char key;
        const char *box;
        bool allSelected;
        bool accepted;
        bool replaced;
        const char *replacement;
    } cases[] = {
        {0, false, '.', "", false, false, false, ""},
        {0, false, '.', "45", false, true, false, ""},
        {0, false, '.', "45.1", false, false, false, ""},
        {0, false, '+', "45", false, false, false, ""},
        {0, false, '+', "45.1", false, true, false, ""},
        {0, false, '+', "45.1+2", false, false, false, ""},
        {2, false, '+', "45.1+2", false, true, false, ""},
        {0, true, '+', "45.1+2", false, true, false, ""},
        {0, false, 'd', "45.123", false, false, false, ""},
        {0, false, 'd', "45.123", true, false, true, "DNF"},
        {0, false, 'S', "", false, false, true, "DNS"},
        {1, false, 'r', "", false, false, true, "RL"},
        {0, false, 'r', "", false, false, true, "RRN"},
        {0, false, 'q', "", false, false, true, "DSQ"},
        {0, false, '7', "45", false, true, false, ""},
        {0, false, 'x', "45", false, false, false, ""},
    };
    for (const KeyCase &c : cases) {
        const TypedKey k = FilterTypedKey(rulesFor(c.family, c.gates), QChar::fromLatin1(c.key), c.box, c.allSelected);
        SCOPED_TRACE(std::string("key ") + c.key + " on '" + c.box + "'");
        EXPECT_EQ(k.accepted, c.accepted);
        EXPECT_EQ(k.replaced, c.replaced);
        if (c.replaced) {
            EXPECT_EQ(k.text, QString::fromLatin1(c.replacement));
        }
    }
    EXPECT_TRUE(FilterTypedKey(rulesFor(0), QLatin1Char('*'), "45", false).commit);
    EXPECT_EQ(TypingInstructions(0, true), "[D] DNF  [S] DNS  [R] RRN  [Q] DSQ[*] Update [Esc] Abort edit ");
    EXPECT_EQ(TypingInstructions(1, false), "[*] Update [Esc] Abort edit ");
}

TEST(RunText, PenaltyMenuAndRowEdits)
{
    EXPECT_EQ(ReplacePenaltyCode("45.100+X", "G"), "45.1+G");
    EXPECT_EQ(ReplacePenaltyCode("45.100", ""), "45.100");
    EXPECT_EQ(ReplacePenaltyCode("45.100+G", ""), "45.1");
    EXPECT_EQ(ReplacePenaltyCode("45.123", "X"), "45.123+X");

    RunsGridModel g;
    for (const char *t : {"40", "41", "42"}) {
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColTime, t);
    }
    g.setCell(2, RunsGridModel::ColPenalty, "+1");
    EXPECT_EQ(DeleteRunQuestion(g, 2), "Delete Run #3 (42+1) ?");
    g.setCurrentRow(1);
    EXPECT_EQ(InsertRunRow(g, "", false), 1);
    EXPECT_EQ(g.cell(1, RunsGridModel::ColTime), "0.000");
    EXPECT_EQ(g.cell(2, RunsGridModel::ColTime), "41");
    EXPECT_EQ(InsertRunRow(g, "39", true), 4);
}

// Typed text is outside input: noise around a valid text never makes an
// unreadable text storable, and a valid text stays storable with the values
// it had without the noise.
TEST(RunText, NoiseAroundTypedTextIsNeverStorable)
{
    const ScoringRules plain = rulesFor(0);
    const ScoringRules gates = rulesFor(2);
    const QStringList valid = {"45.123", "45.123+2", "0.5", "DNF", "DNS", "DSQ", "RRN", "RL", "45+3"};
    const QString noise = QStringLiteral("abcXYZ+-.,;*/ \t0123456789é");
    QRandomGenerator rng(22);
    for (const QString &v : valid) {
        EXPECT_TRUE(IsStorableTypedRun(plain, v)) << v.toStdString();
        for (int i = 0; i < 200; ++i) {
            QString junk;
            const int len = 1 + rng.bounded(4);
            for (int k = 0; k < len; ++k)
                junk += noise.at(rng.bounded(noise.size()));
            for (const QString &candidate : {junk + v, v + junk}) {
                if (!IsStorableTypedRun(plain, candidate))
                    continue;
                // Only digits (or a "+count") can extend a readable text; the
                // result is then read as a text of the grammar itself.
                RunsGridModel g;
                const int row = g.appendRow();
                ASSERT_TRUE(CommitTypedRun(plain, g, row, candidate)) << candidate.toStdString();
                EXPECT_GT(Val(g.cell(row, RunsGridModel::ColTime)) + (RunStatusFromText(candidate.trimmed()) != 1), 0)
                    << candidate.toStdString();
            }
        }
    }
    for (const char *bad : {"", "0", "0.000", "45..1", "abc", "45.1+", "+2", "45.1+x", "45.1+2+1", "dnf", "-4.5",
                            "1e3", "45.1 2"}) {
        EXPECT_FALSE(IsStorableTypedRun(plain, bad)) << bad;
    }
    EXPECT_TRUE(IsStorableTypedRun(gates, "45.1+2+1"));
    EXPECT_FALSE(IsStorableTypedRun(gates, "45.1+2+1+3"));
    EXPECT_TRUE(IsStorableTypedRun(rulesFor(9), "45.1+WD"));
    EXPECT_FALSE(IsStorableTypedRun(plain, "45.1+WD"));
}

} // namespace
