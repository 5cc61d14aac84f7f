// Saved rounds of the challenge board on both engines: what a save stores,
// what a restore replays through the intake, and what a reset removes.
#include "deskcore/savedround.h"

#include "db/sqlexecutor.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"

#include <QMap>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

// The panes of a pairing with an intake that posts a time to the label the
// stage names and moves the stage on as the desk does (two cars, left time,
// right time, then the second times); in a quarter-final pair the intake
// saves the round once the right car's time is in.
class FakeDesk : public SavedRoundDesk {
public:
    QString bracket = QStringLiteral("SUPER1");
    int slot = 49;
    bool quarterFinal = false;
    SavedRounds *rounds = nullptr;
    QString time[2], rt[2], firstRun[2];
    QString stage = QStringLiteral("1");
    QMap<int, qint32> colours;
    QStringList taken; // (stage, text) as the intake saw them

    QString challengeTypeText() const override { return bracket; }
    int currentChalSlot() const override { return slot; }
    QString paneTime(int p) const override { return time[p]; }
    QString paneRT(int p) const override { return rt[p]; }
    void setPaneTime(int p, const QString &t) override { time[p] = t; }
    void setPaneRT(int p, const QString &t) override { rt[p] = t; }
    QString firstChalRun(int p) const override { return firstRun[p]; }
    QString chalRound() const override { return stage; }
    void setChalRound(const QString &s) override { stage = s; }
    void setSlotColour(int s, qint32 c) override { colours[s] = c; }
    void JACTimer(const QString &text) override
    {
        const int s = stage.toInt();
        taken << stage + u'=' + text;
        const QString shown = text.contains(QLatin1String("DNF")) ? QStringLiteral("DNF") : text;
        if (s < 2)
            time[0] = shown;
        else if (s == 2)
            time[1] = shown;
        else if (s == 3)
            rt[0] = text;
        else
            rt[1] = text;
        stage = QString::number(lookup());
        if (s == 2 && quarterFinal && rounds)
            rounds->mnuSaveRound_Click();
    }
    int lookup() const
    {
        if (time[0].isEmpty())
            return 0;
        if (time[1].isEmpty())
            return 2;
        return rt[0].isEmpty() ? 3 : 4;
    }
};

class SavedRoundTest : public EventTest {
protected:
    QString stored(const QString &bracket, int slot) { return GetDBVarData(db(), SaveChalRoundKey(bracket, slot)); }
    qint64 savedRows()
    {
        return ExecuteSql(db(), "SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'SaveChalRound%'")
            .scalar()
            .toLongLong();
    }
    FakeDesk desk;
};

TEST(SavedRoundText, KeysPartnersAndFields)
{
    EXPECT_EQ(SaveChalRoundKey("SUPER1", 49), "SaveChalRound,SUPER1,49");
    EXPECT_EQ(SaveChalRoundKey("CLUB12", 3), "SaveChalRound,CLUB12,3");
    const struct {
        int slot, partner;
    } pairs[] = { { 1, 2 }, { 2, 1 }, { 49, 50 }, { 56, 55 }, { 65, 66 }, { 66, 65 } };
    for (const auto &p : pairs)
        EXPECT_EQ(ChalPartnerSlot(p.slot), p.partner) << p.slot;

    const struct {
        const char *label, *firstRun, *field;
    } fields[] = {
        { "9.5", "", "09.500" },
        { "47.123", "", "47.123" },
        { " 101.2", "", "101.200" },
        { "", "", "" },
        { "TIE", "", "TIE" },
        { "WINNER", "", "WINNER" },
        { "DNF", "", "DNF" },
        { "DNF", "004.300|A|004.300|46.2|0", "46.200+DNF" },
        { "46.2", "004.300|A|004.300|46.2|0", "46.200" }, // only a DNF label takes the run's time
        { "49.123C1", "", "49.123C1" },                  // a time with its cone text is no number
    };
    for (const auto &f : fields)
        EXPECT_EQ(SavedRoundTimeField(f.label, f.firstRun), f.field) << f.label << " / " << f.firstRun;
    EXPECT_EQ(SavedRoundField("DNF"), "DNF");
    EXPECT_EQ(SavedRoundField("0.45"), "00.450");
}

// What a save stores, as the labels stand, and the yellow pair.
TEST_P(SavedRoundTest, SaveStoresTheFourResultsUnderTheSelectedSlot)
{
    SavedRounds rounds(db(), desk);
    const struct {
        const char *t0, *t1, *rt0, *rt1, *run0;
        int slot;
        const char *value;
    } cases[] = {
        { "9.500", "", "", "", "", 49, "09.500,,," },
        { "DNF", "", "", "", "004.300|A|004.300|46.2|0", 49, "46.200+DNF,,," },
        { "DNF", "", "", "", "", 49, "DNF,,," },
        { "47.1", "48.25", "0.512", "0.6", "", 50, "47.100,48.250,00.512,00.600" },
    };
    for (const auto &c : cases) {
        desk.time[0] = c.t0;
        desk.time[1] = c.t1;
        desk.rt[0] = c.rt0;
        desk.rt[1] = c.rt1;
        desk.firstRun[0] = c.run0;
        desk.slot = c.slot;
        desk.colours.clear();
        rounds.mnuSaveRound_Click();
        EXPECT_EQ(stored("SUPER1", c.slot), c.value);
        EXPECT_EQ(desk.colours.value(49), kSavedRoundColour);
        EXPECT_EQ(desk.colours.value(50), kSavedRoundColour);
        EXPECT_EQ(ExecuteSql(db(), "SELECT FieldType FROM VarName WHERE FieldName = ?",
                             { SaveChalRoundKey("SUPER1", c.slot) })
                      .scalar()
                      .toString()
                      .trimmed(),
                  "");
    }
    // Each save replaces its key's value: one row per slot.
    EXPECT_EQ(savedRows(), 2);
    // The same slot of another bracket is a round of its own.
    desk.bracket = "SUPER2";
    desk.slot = 49;
    desk.time[0] = "50";
    desk.time[1] = desk.rt[0] = desk.rt[1] = desk.firstRun[0] = "";
    rounds.mnuSaveRound_Click();
    EXPECT_EQ(stored("SUPER2", 49), "50.000,,,");
    EXPECT_EQ(stored("SUPER1", 49), "DNF,,,");
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(SavedRoundTest, AFailedStoreStillMarksThePair)
{
    SavedRounds rounds(db(), desk);
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE VarName").ok());
    desk.slot = 12;
    desk.time[0] = "45";
    rounds.mnuSaveRound_Click();
    EXPECT_EQ(messages_.messages, QStringList { "Error updating VarName table" });
    EXPECT_EQ(desk.colours.value(11), kSavedRoundColour);
    EXPECT_EQ(desk.colours.value(12), kSavedRoundColour);
    // Reset tries both keys and clears both marks.
    rounds.mnuResetRound_Click();
    EXPECT_EQ(desk.colours.value(11), kSlotButtonFace);
    EXPECT_EQ(desk.colours.value(12), kSlotButtonFace);
}

// A restore replays the stored fields through the intake, from the selected
// slot's key or else its partner's, and leaves the stage where the next
// time belongs.
TEST_P(SavedRoundTest, RestoreReplaysTheRoundThroughTheIntake)
{
    const struct {
        const char *name;
        int savedUnder, selected;
        const char *value;
        QStringList taken;
        const char *t0, *t1, *rt0, *rt1, *stage;
    } cases[] = {
        { "all four", 3, 3, "47.100,48.250,00.512,00.600",
          { "1=47.100", "2=48.250", "3=00.512", "4=00.600" }, "47.100", "48.250", "00.512", "00.600", "4" },
        { "saved under the even slot", 4, 3, "47.100,48.250,,", { "1=47.100", "2=48.250" }, "47.100", "48.250",
          "", "", "3" },
        { "left time only", 3, 3, "09.500,,,", { "1=09.500" }, "09.500", "", "", "", "2" },
        { "left DNF with its run", 3, 4, "46.200+DNF,,,", { "1=46.200+DNF" }, "DNF", "", "", "", "2" },
        { "three fields", 3, 3, "47.100,48.250,00.512", {}, "", "", "", "", "1" },
        { "five fields", 3, 3, "47.100,48.250,00.512,00.600,1", {}, "", "", "", "", "1" },
        { "nothing saved", 0, 3, "", {}, "", "", "", "", "1" },
        // Saved by hand before any time was in: the first time still belongs
        // to the left car.
        { "empty round", 3, 3, ",,,", {}, "", "", "", "", "1" },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM VarName").ok());
        if (c.savedUnder > 0) {
            ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("CLUB2", c.savedUnder), c.value, ""));
        }
        FakeDesk d;
        d.bracket = "CLUB2";
        d.slot = c.selected;
        SavedRounds rounds(db(), d);
        d.rounds = &rounds;
        rounds.mnuRestoreRound_Click();
        EXPECT_EQ(d.taken, c.taken) << c.name;
        EXPECT_EQ(d.time[0], c.t0) << c.name;
        EXPECT_EQ(d.time[1], c.t1) << c.name;
        EXPECT_EQ(d.rt[0], c.rt0) << c.name;
        EXPECT_EQ(d.rt[1], c.rt1) << c.name;
        EXPECT_EQ(d.stage, c.stage) << c.name;
        EXPECT_FALSE(rounds.restoring()) << c.name;
    }
}

// The intake saves a quarter-final round when the right car's time is in.
// Replaying a round must not let that save cut the second times off the
// stored round; a live time afterwards saves as before.
TEST_P(SavedRoundTest, ARestoreNeverOverwritesTheSavedRound)
{
    const QString full = "47.100,48.250,00.512,";
    ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("SUPER1", 49), full, ""));
    desk.quarterFinal = true;
    SavedRounds rounds(db(), desk);
    desk.rounds = &rounds;
    rounds.mnuRestoreRound_Click();
    EXPECT_EQ(desk.rt[0], "00.512");
    EXPECT_EQ(stored("SUPER1", 49), full);
    EXPECT_EQ(desk.colours.value(49), kSavedRoundColour); // the intake's save still marks the pair
    EXPECT_EQ(desk.stage, "4");

    // The right car's second time from the timer: a hand save keeps all four.
    desk.JACTimer("0.6");
    rounds.mnuSaveRound_Click();
    EXPECT_EQ(stored("SUPER1", 49), "47.100,48.250,00.512,00.600");

    // A fresh pairing timed live is saved by the intake at the right car's time.
    desk.slot = 51;
    desk.time[0] = desk.time[1] = desk.rt[0] = desk.rt[1] = "";
    desk.stage = "1";
    desk.JACTimer("45.5");
    desk.JACTimer("44.25");
    EXPECT_EQ(stored("SUPER1", 51), "45.500,44.250,,");
}

TEST_P(SavedRoundTest, ResetOnEitherSlotRemovesThePairsRounds)
{
    for (int selected : { 5, 6 }) {
        ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("LADIES", 5), "45.000,,,", ""));
        ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("LADIES", 6), "46.000,,,", ""));
        ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("LADIES", 7), "47.000,,,", ""));
        ASSERT_TRUE(SetDBVarData(db(), SaveChalRoundKey("SUPER1", 5), "48.000,,,", ""));
        desk.bracket = "LADIES";
        desk.slot = selected;
        desk.colours.clear();
        desk.time[0] = "1";
        SavedRounds rounds(db(), desk);
        rounds.mnuResetRound_Click();
        EXPECT_EQ(stored("LADIES", 5), "") << selected;
        EXPECT_EQ(stored("LADIES", 6), "") << selected;
        EXPECT_EQ(stored("LADIES", 7), "47.000,,,") << selected;
        EXPECT_EQ(stored("SUPER1", 5), "48.000,,,") << selected;
        EXPECT_EQ(desk.colours.value(5), kSlotButtonFace);
        EXPECT_EQ(desk.colours.value(6), kSlotButtonFace);
        EXPECT_EQ(desk.time[0], "1"); // the panes are not touched
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
}

VM_INSTANTIATE_ENGINES(SavedRoundTest);

} // namespace
} // namespace vm::test
