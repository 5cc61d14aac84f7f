// The announcer's own match-series index list: the heading item, the car's
// key, the list lines with the announced car's line selected, and the passes
// that wait for a car not yet ranked.
#include "ozmindexview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace vm::announcer {
namespace {

TEST(OzmIndexView, HeadingsAndCarKeys)
{
    EXPECT_EQ(OzmIndexHeading(false, 0, QTime(9, 30, 0)), "[09:30:00 AM] Super Shootout Index Results");
    EXPECT_EQ(OzmIndexHeading(true, 4, QTime(15, 4, 5)), "[03:04:05 PM] KnockOut Results (4 Transfer)");
    EXPECT_EQ(OzmIndexHeading(true, 12, QTime(0, 0, 1)), "[12:00:01 AM] KnockOut Results (12 Transfer)");
    struct Case {
        const char *number, *classDes, *key;
    };
    for (const Case c : {Case{"7", "SS", "  7 SS   "}, Case{"123", "STR", "123 STR  "}, Case{"1234", "SS", "1234 SS   "},
                         Case{"12345", "SS", "12345 SS   "},
                         Case{"12", "ABCDEFG", " 12 ABCDE"}, Case{"", "SS", "    SS   "}}) {
        EXPECT_EQ(OzmCarKey(c.number, c.classDes), c.key) << c.number << ' ' << c.classDes;
    }
}

// The list: the heading item, then every piece after the list's own heading
// line (the empty one after the last CR LF too); the last line holding the
// car's key is selected.
TEST(OzmIndexView, TheListSelectsTheLastLineOfTheCar)
{
    const QString text = QStringLiteral("Pos Car Class  Index\r\n"
                                        " 1   12 STR   40.100\r\n"
                                        " 2    7 SS    40.200\r\n"
                                        " 3    7 SS    40.900\r\n");
    struct Case {
        const char *name, *number, *classDes;
        int selected;
    };
    for (const Case c : {Case{"found twice: the last", "7", "SS", 3}, Case{"found once", "12", "STR", 1},
                         Case{"another class", "7", "STR", -1}, Case{"no car", "", "", -1},
                         Case{"case counts", "7", "ss", -1}}) {
        SCOPED_TRACE(c.name);
        const OzmIndexList list = BuildOzmIndexList(QStringLiteral("[heading]"), text, c.number, c.classDes);
        EXPECT_EQ(list.items, (QStringList{"[heading]", " 1   12 STR   40.100", " 2    7 SS    40.200",
                                           " 3    7 SS    40.900", ""}));
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(list.found, c.selected > 0);
    }
    // Cars 1000 and 2000 of one class: each finds its own line.
    const QString thousands = QStringLiteral("Pos  Nbr Class\r\n"
                                             "  1. 1000 SS    Ann A\r\n"
                                             "  2. 2000 SS    Bo B\r\n");
    EXPECT_EQ(BuildOzmIndexList("[h]", thousands, "1000", "SS").selected, 1);
    EXPECT_EQ(BuildOzmIndexList("[h]", thousands, "2000", "SS").selected, 2);
    // No qualifiers: the heading item alone (with the empty piece after it).
    EXPECT_EQ(BuildOzmIndexList(QStringLiteral("[h]"), QString(), QStringLiteral("7"), QStringLiteral("SS")).items,
              QStringList{"[h]"});
}

// The passes: a car still missing makes seven passes with six waits of
// 500 ms and ends on the heading item; a car found at the third pass stops
// there; without both number and class one pass and no wait.
TEST(OzmIndexView, PassesWaitForTheCarSevenTimesAtMost)
{
    struct Case {
        const char *name;
        bool retry;
        int foundAt; // pass that finds the car; -1 never
        int passes, selected;
    };
    for (const Case c : {Case{"never found", true, -1, 7, 0}, Case{"found at the third pass", true, 2, 3, 2},
                         Case{"found at once", true, 0, 1, 2}, Case{"class empty: searched once", false, -1, 1, -1}}) {
        SCOPED_TRACE(c.name);
        OzmIndexPasses passes;
        int made = 0;
        std::optional<OzmIndexList> last;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> at;
        QEventLoop loop;
        passes.start(
            c.retry,
            [&](int n) -> std::optional<OzmIndexList> {
                EXPECT_EQ(n, made);
                ++made;
                at << clock.elapsed();
                OzmIndexList l;
                l.items = QStringList{"[h]", "a", "b"};
                if (n == c.foundAt) {
                    l.selected = 2;
                    l.found = true;
                }
                return l;
            },
            [&](const OzmIndexList &l) {
                last = l;
                loop.quit();
            });
        if (!last) {
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(made, c.passes);
        EXPECT_EQ(last->selected, c.selected);
        for (int i = 1; i < at.size(); ++i)
            EXPECT_GE(at[i] - at[i - 1], OzmIndexPasses::kWaitMs) << i;
        EXPECT_FALSE(passes.waiting());
    }
}

// A pass that fails ends the view: no further pass, nothing finished.
TEST(OzmIndexView, AFailedPassEndsTheView)
{
    OzmIndexPasses passes;
    int made = 0;
    bool finished = false;
    passes.start(
        true, [&](int) -> std::optional<OzmIndexList> { ++made; return std::nullopt; },
        [&](const OzmIndexList &) { finished = true; });
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(passes.waiting());
}

} // namespace
} // namespace vm::announcer
