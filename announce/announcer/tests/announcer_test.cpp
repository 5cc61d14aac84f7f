// The announcer against a real event on both engines: runs the timing desk's
// own run recording stores and announces are taken from the watched folder
// and come out as standings, commentary and positions; the cars on course
// come from the finish queue; remote commands come from a local FTP server.
#include "announcerfixture.h"
#include "core/textutil.h"

#include "commentary.h"
#include "remotecommands.h"
#include "reraupload.h"

#include "core/datafolder.h"
#include "core/profile.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/event/varname.h"
#include "recording/announce.h"
#include "results/bests.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <algorithm>

using namespace vm;
using namespace vm::announcer;

namespace {

// A number column's value as the store reads it: an empty text is no value.
std::optional<double> columnNumber(const char *text)
{
    return *text ? std::optional<double>(QByteArray(text).toDouble()) : std::nullopt;
}

QString tickerOf(const char *a, const char *b, const char *c)
{
    return QString::fromLatin1(a) + kCrLf + QString::fromLatin1(b) + kCrLf + QString::fromLatin1(c) + kCrLf;
}

struct RunStep {
    const char *car;
    const char *time;
    const char *penalty;
    QString ticker;          // the whole commentary
    std::vector<const char *> order; // the cars of the standings, leader first
};

struct SequenceCase {
    test::EventSetup setup;
    std::vector<RunStep> steps;
};

// Family 0 keeps its standings in the Driver row in one case and in DrStatus
// in the other: the bests compared with are the Driver row's in both (no
// part of the suite writes those of DrStatus).
const SequenceCase kSequences[] = {
    {{"Family0Driver", 0, 1, false},
     {{"7", "50", "", tickerOf("Bob Ray (STR 7)", "  with run #1 of 50.000", "  moves to 1st in STR."), {"7"}},
      {"12", "45.5", "", tickerOf("Ann Lee (STR 12)", "  with run #1 of 45.500", "  moves to 1st in STR."),
       {"12", "7"}},
      {"12", "44.5", "+2",
       tickerOf("Ann Lee (STR 12) was in 1st. ", "  with run #2 of 44.5+2=48.500 (Slower by 3.000)",
                "  stays in 1st in STR."),
       {"12", "7"}},
      {"7", "44", "", tickerOf("Bob Ray (STR 7) was in 2nd. ", "  with run #2 of 44.000", "  moves from 2nd to 1st in STR."),
       {"7", "12"}},
      {"3", "40", "DNF",
       tickerOf("Cy Dee (STR 3)", "  with run #1 of DNF (Improves over No Time)", "  moves to 3rd in STR."),
       {"7", "12", "3"}}}},
    {{"Family0DrStatus", 0, 1, true},
     {{"7", "50", "", tickerOf("Bob Ray (STR 7)", "  with run #1 of 50.000", "  moves to 1st in STR."), {"7"}},
      {"12", "45.5", "", tickerOf("Ann Lee (STR 12)", "  with run #1 of 45.500", "  moves to 1st in STR."),
       {"12", "7"}},
      {"12", "44.5", "+2",
       tickerOf("Ann Lee (STR 12) was in 1st. ", "  with run #2 of 44.5+2=48.500 (Slower by 3.000)",
                "  stays in 1st in STR."),
       {"12", "7"}},
      {"7", "44", "", tickerOf("Bob Ray (STR 7) was in 2nd. ", "  with run #2 of 44.000", "  moves from 2nd to 1st in STR."),
       {"7", "12"}},
      {"3", "40", "DNF",
       tickerOf("Cy Dee (STR 3)", "  with run #1 of DNF (Improves over No Time)", "  moves to 3rd in STR."),
       {"7", "12", "3"}}}},
    {{"Family1TwoLane", 3, 1, true},
     {{"7", "12.5", "", tickerOf("Bob Ray (STR 7)", "  with run #1 of 12.500", "  moves to 1st in STR."), {"7"}},
      {"12", "11.75", "", tickerOf("Ann Lee (STR 12)", "  with run #1 of 11.750", "  moves to 1st in STR."),
       {"12", "7"}},
      {"7", "11.5", "", tickerOf("Bob Ray (STR 7) was in 2nd. ", "  with run #2 of 11.500", "  moves from 2nd to 1st in STR."),
       {"7", "12"}},
      {"3", "40", "DNF",
       tickerOf("Cy Dee (STR 3)", "  with run #1 of DNF (Improves over No Time)", "  moves to 3rd in STR."),
       {"7", "12", "3"}}}},
};

class AnnouncerTest : public test::AnnouncerFixture {};

TEST_P(AnnouncerTest, FinishesBecomeStandingsWithCommentary)
{
    for (const SequenceCase &c : kSequences) {
        SCOPED_TRACE(c.setup.name);
        TearDown();
        SetUp();
        prepareEvent(c.setup);
        AnnounceController &ann = makeController();
        EXPECT_EQ(ann.event().family, c.setup.type == 0 ? 0 : 1);
        for (const RunStep &step : c.steps) {
            SCOPED_TRACE(step.car);
            timeCar(QString::fromLatin1(step.car), QString::fromLatin1(step.time), QString::fromLatin1(step.penalty));
            ASSERT_EQ(takeFiles(), 1);
            EXPECT_EQ(ann.ticker().toStdString(), step.ticker.toStdString());
            // The standings in the window's model, leader first, and the
            // car of the run highlighted at its place.
            std::vector<QString> shown;
            for (int r = 0; r < ann.grid().rowCount(); ++r) {
                const QString car = ann.grid().cellText(r, 2).section(u'\n', 0, 0).trimmed();
                if (!car.isEmpty())
                    shown.push_back(car);
            }
            std::vector<QString> expected;
            for (const char *e : step.order)
                expected.push_back(QString::fromLatin1(e));
            // Cars that have not run follow those that have.
            ASSERT_EQ(shown.size(), 3u);
            shown.resize(expected.size());
            EXPECT_EQ(shown, expected);
            ASSERT_GE(ann.highlightRow(), 0);
            EXPECT_EQ(ann.grid().cellText(ann.highlightRow(), 2).section(u'\n', 0, 0).trimmed(),
                      QString::fromLatin1(step.car));
            EXPECT_EQ(ann.currentClass(), QStringLiteral("STR"));
        }
        // The main announce computer removed every file it took.
        EXPECT_TRUE(QDir(ann.watchFolder()).entryList(QDir::Files).isEmpty());
        controller_.reset();
    }
}

TEST_P(AnnouncerTest, ReadOnlyLeavesTheFilesAndWritesNoPosition)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceSwitches sw;
    sw.readOnly = true;
    AnnounceController &ann = makeController(sw);
    timeCar(QStringLiteral("12"), QStringLiteral("45.5"));
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_TRUE(ann.ticker().startsWith(QStringLiteral("Ann Lee (STR 12)\r\n  with run #1 of 45.500\r\n")));
    EXPECT_EQ(QDir(ann.watchFolder()).entryList(QDir::Files).size(), 1);
    // Taken once: the file left in place is not announced again.
    EXPECT_EQ(takeFiles(), 0);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_CurrPos IS NOT NULL"))
                  .scalar(-1)
                  .toInt(),
              0);
}

TEST_P(AnnouncerTest, CarsOnCourseComeFromTheFinishQueue)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    // Car 7 has run; 12, 3 and 7 again wait at the start.
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    for (const char *car : {"12", "3", "7"})
        ASSERT_GT(recorder_->addCar(QString::fromLatin1(car), QStringLiteral("STR")), 0);
    for (int refresh = 0; refresh < 2; ++refresh)
        ann.refreshCarsOnGrid();
    EXPECT_EQ(ann.carsOnCourse(),
              QStringList({QStringLiteral("STR 12"), QStringLiteral("STR 3"), QStringLiteral("STR 7")}));
    const QStringList notes = ann.carsText().split(kCrLf);
    ASSERT_GE(notes.size(), 6);
    EXPECT_EQ(notes[0], QStringLiteral("STR 12 (Ann Lee) 2019 Mazda MX-5 Red"));
    // Shown in the standings already (with a place), but without a run.
    EXPECT_EQ(notes[1], QStringLiteral("  Has not run yet."));
    EXPECT_EQ(notes[4], QStringLiteral("STR 7 (Bob Ray) 2019 Mazda MX-5 Red"));
    EXPECT_EQ(notes[5], QStringLiteral("  Currently in 1st. "));

    // Car 12 finishes: it leaves the list and the tick does not bring it back.
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("49")), Intake::Stored);
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_EQ(ann.carsOnCourse(), QStringList({QStringLiteral("STR 3"), QStringLiteral("STR 7")}));
    ann.tick();
    EXPECT_EQ(ann.carsOnCourse(), QStringList({QStringLiteral("STR 3"), QStringLiteral("STR 7")}));
    // Bob Ray is now second and is told the time that puts him first.
    EXPECT_TRUE(ann.carsText().contains(QStringLiteral("STR 7 (Bob Ray) 2019 Mazda MX-5 Red\r\n  Currently in 2nd.   Needs 49.000 to move into 1st. ")))
        << ann.carsText().toStdString();
}

TEST_P(AnnouncerTest, ARecordWithoutAClassIsARunOfTheClassShown)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    RunNotice rec;
    rec.classDes = QString();
    rec.number = QStringLiteral("7");
    rec.course = 1;
    rec.run = 1;
    rec.raw = NoticeTimeOf(50);
    rec.status = 1;
    const QString path = ann.watchFolder() + QStringLiteral("/blank.1");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AnnounceFileBytes(rec));
    f.close();
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_TRUE(ann.ticker().startsWith(QStringLiteral("Bob Ray (STR 7)"))) << ann.ticker().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_P(AnnouncerTest, APenaltyAfterTheFinishReordersTheStandingsAtOnce)
{
    // Cones are called after the car has finished: the desk stores them,
    // recomputes the bests and posts the entrant's update notice.
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    timeCar(QStringLiteral("12"), QStringLiteral("45.5"));
    ASSERT_EQ(takeFiles(), 2);
    const QString ticker = ann.ticker();
    auto shown = [&] {
        QStringList cars;
        for (int r = 0; r < ann.grid().rowCount(); ++r)
            cars << ann.grid().cellText(r, 2).section(u'\n', 0, 0).trimmed();
        return cars;
    };
    EXPECT_EQ(shown().mid(0, 2), QStringList({"12", "7"}));
    int row = 0;
    for (int r = 1; r <= list_.dataRowCount(); ++r)
        if (list_.row(r).number == QLatin1String("12"))
            row = r;
    ASSERT_GT(row, 0);
    list_.setCell(row, FinishColumn::Penalty, QStringLiteral("+3"));
    ASSERT_TRUE(recorder_->writeBackRow(row));
    QString error;
    ASSERT_TRUE(RecalcCarBestRuns(db(), deskEvent_.rules, QStringLiteral("STR"), QStringLiteral("12"), 1, nullptr,
                                  &error)) << error.toStdString();
    QString cls = QStringLiteral("STR");
    ASSERT_TRUE(AddAnnounceMemberUpdate(db(), cls, QStringLiteral("12"), &error)) << error.toStdString();

    // The notice is taken as the class shown again, not as a run.
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_EQ(shown().mid(0, 2), QStringList({"7", "12"}));
    EXPECT_TRUE(ann.grid().cellText(1, 2).contains(QStringLiteral("12")));
    EXPECT_EQ(ann.ticker(), ticker);
    ASSERT_GE(ann.highlightRow(), 0);
    EXPECT_EQ(ann.grid().cellText(ann.highlightRow(), 2).section(u'\n', 0, 0).trimmed(), QStringLiteral("12"));
    EXPECT_TRUE(QDir(ann.watchFolder()).entryList(QDir::Files).isEmpty());

    // The next run of the class is told against the new places.
    timeCar(QStringLiteral("7"), QStringLiteral("49"));
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_EQ(ann.ticker().toStdString(),
              tickerOf("Bob Ray (STR 7) was in 1st. ", "  with run #2 of 49.000",
                       "  stays in 1st in STR.").toStdString());
}

TEST_P(AnnouncerTest, HeldClassAnnouncesOtherClassesWithoutRedrawing)
{
    prepareEvent({"Family0", 0, 1, false});
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                                " VALUES ('GS', '44', 'M44', 'Di', 'Fox')"))
                    .ok());
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_EQ(ann.processKey(Qt::Key_Space, QStringLiteral(" ")), KeyAction::Consumed);
    EXPECT_EQ(ann.heldClass(), QStringLiteral("STR"));
    const int row = recorder_->addCar(QStringLiteral("44"), QStringLiteral("GS"));
    ASSERT_GT(row, 0);
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("47")), Intake::Stored);
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_TRUE(ann.ticker().startsWith(QStringLiteral("Di Fox (GS 44)\r\n  with run #1 of 47.000\r\n")));
    EXPECT_EQ(ann.grid().cellText(0, 2).section(u'\n', 0, 0).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(ann.currentClass(), QStringLiteral("STR"));
}

// The overall view (the backslash key) names itself in the index panel, a
// green head over the one item "Overall Results"; without a run nothing of
// the display changes.
TEST_P(AnnouncerTest, OverallViewNamesItselfInTheIndexPanel)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    ann.processKey(Qt::Key_Backslash, QStringLiteral("\\"));
    EXPECT_TRUE(ann.ozmIndexList().items.isEmpty());
    EXPECT_FALSE(ann.caption().startsWith(QStringLiteral("Overall Standings (")));
    ann.processKey(Qt::Key_Backslash, QStringLiteral("\\")); // back to the class view

    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    ann.processKey(Qt::Key_Backslash, QStringLiteral("\\"));
    EXPECT_TRUE(ann.caption().startsWith(QStringLiteral("Overall Standings ("))) << ann.caption().toStdString();
    EXPECT_EQ(ann.ozmIndexList().items, QStringList{QStringLiteral("Overall Results")});
    EXPECT_EQ(ann.ozmIndexList().headBackground, 0x00C800);
    EXPECT_EQ(ann.ozmIndexList().selected, -1);
}

// A ranking read that fails after the run count: the title and the index
// panel already say "Overall Standings (" and "Overall Results", the grid
// keeps the rows it showed.
TEST_P(AnnouncerTest, AFailedOverallReadRetitlesAndKeepsTheRows)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    ASSERT_GT(ann.grid().rowCount(), 0);
    EXPECT_FALSE(ann.caption().startsWith(QStringLiteral("Overall Standings (")));
    auto cells = [&ann] {
        QStringList all;
        for (int r = 0; r < ann.grid().rowCount(); ++r) {
            for (int c = 0; c < ann.grid().columnCount(); ++c)
                all << ann.grid().cellText(r, c);
        }
        return all;
    };
    const QStringList before = cells();
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Classes")).ok());
    EXPECT_FALSE(ann.DisplayOverallStandings());
    // "hh:mm:ss ampm": two-digit hours of the 12-hour clock, minutes, seconds, AM/PM.
    const QRegularExpression title(QStringLiteral("^Overall Standings \\((0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (AM|PM|am|pm)\\) $"));
    EXPECT_TRUE(title.match(ann.caption()).hasMatch()) << ann.caption().toStdString();
    EXPECT_EQ(ann.ozmIndexList().items, QStringList{QStringLiteral("Overall Results")});
    EXPECT_EQ(ann.ozmIndexList().headBackground, 0x00C800);
    EXPECT_EQ(cells(), before);
}

// The two-course display (DisplayMode 3) writes its class's work page into
// the web folder: each row's two lines of cells joined by "|", the text
// closed by one more CR LF; the status box tells both steps.
TEST_P(AnnouncerTest, TwoCourseDisplayWritesTheClassWorkPage)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceSettings settings;
    settings.displayMode = 3;
    AnnounceController &ann = makeController({}, settings);
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    QFile page(DataFolder::path() + QStringLiteral("/web/STR.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << ann.statusText().toStdString();
    const QString text = QString::fromUtf8(page.readAll());
    const QStringList first = text.section(QStringLiteral("\r\n"), 0, 0).split(u'|');
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first[0], QStringLiteral("T")); // one entrant: one trophy
    EXPECT_EQ(first[1], QStringLiteral(" 1"));
    EXPECT_EQ(first[2], QStringLiteral("7"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n"))) << text.toStdString();
    const QString status = ann.statusText();
    const qsizetype starting = status.indexOf(QStringLiteral("Starting Format of STR"));
    EXPECT_GE(starting, 0) << status.toStdString();
    EXPECT_GT(status.indexOf(QStringLiteral("Creating Tmp Class File"), starting), starting) << status.toStdString();
}

TEST_P(AnnouncerTest, ClassPickerShowsAClassAndRefusesAnUnknownCode)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_EQ(ann.classPickerEnter(QStringLiteral("XYZ")), PickerAction::Beep);
    EXPECT_EQ(ann.currentClass(), QStringLiteral("STR"));
    EXPECT_EQ(ann.classPickerEnter(QStringLiteral("str")), PickerAction::Close);
    EXPECT_EQ(ann.currentClass(), QStringLiteral("STR"));
    EXPECT_EQ(ann.grid().cellText(0, 2).section(u'\n', 0, 0).trimmed(), QStringLiteral("7"));
}

// F1 on a knockout names the current round as VmLive does: a recorded run
// number past the runs per course as its round, no round when none is
// recorded.
TEST_P(AnnouncerTest, F1NamesTheKnockoutRoundAsRecorded)
{
    prepareEvent({"MatchSeries", 5, 1, true});
    ASSERT_TRUE(SetVarName(db(), QStringLiteral("VmAnnounceType"), QStringLiteral("LCQ")));
    ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentHeat"), QStringLiteral("3")));
    AnnounceSettings settings;
    settings.liveZdx = true;
    AnnounceController &ann = makeController({}, settings);
    struct Case {
        const char *recorded; // "" for no round recorded
        const char *round;
    } cases[] = {{"6", "2"}, {"2", "2"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded);
        if (*c.recorded) {
            ASSERT_TRUE(SetVarName(db(), QStringLiteral("CurrentKnockOutRound"), QString::fromLatin1(c.recorded)));
        } else {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM VarName WHERE FieldName = ?"),
                                   {QStringLiteral("CurrentKnockOutRound")})
                            .ok());
        }
        if (ann.indexView().visible)
            ann.processKey(Qt::Key_F1, QString());
        ann.processKey(Qt::Key_F1, QString());
        ASSERT_TRUE(ann.indexView().visible);
        const QString title = ann.indexView().lines.value(0);
        EXPECT_TRUE(title.startsWith(QStringLiteral("Heat 3 KnockOut Round ") + QString::fromLatin1(c.round)
                                     + QStringLiteral(" Results (")))
            << title.toStdString();
    }
}

TEST_P(AnnouncerTest, ClearingPendingUpdatesEmptiesTheWatchedFolder)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceController &ann = makeController();
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    timeCar(QStringLiteral("12"), QStringLiteral("51"));
    EXPECT_EQ(QDir(ann.watchFolder()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(ann.clearPendingUpdates(), 2);
    EXPECT_EQ(takeFiles(), 0);
}

// A car that has run is told as such, whether the standings live in
// DrStatus (whose bests and total nothing writes: the Driver row has them)
// or in the Driver row, and whether the desk numbered the course or stored
// the runs without one (course 0, an event that does not number courses): a
// car already first that runs again "stays in 1st", and on course again it
// is "Currently in 1st", not a car that "Has not run yet".
TEST_P(AnnouncerTest, ACarThatHasRunIsToldAsSuch)
{
    struct Case {
        test::EventSetup setup;
        bool numberedCourses;
    } const cases[] = {
        {{"DrStatus, course 1", 0, 1, true}, true},
        {{"DrStatus, no course", 0, 1, true}, false},
        {{"Driver, no course", 0, 1, false}, false},
        {{"one-course event, DrStatus", 0, 0, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup.name);
        TearDown();
        SetUp();
        prepareEvent(c.setup);
        if (!c.numberedCourses) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_AllRunsSameCoursePerDay = 0")).ok());
            QString error;
            ASSERT_TRUE(ReadDeskEvent(db(), &deskEvent_, &error)) << error.toStdString();
        }
        AnnounceController &ann = makeController();
        timeCar(QStringLiteral("7"), QStringLiteral("50"));
        ASSERT_EQ(takeFiles(), 1);
        // The desk stores the course of every run; an event written before
        // holds runs without one (course 0), which read as course 1.
        EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT MAX(CT_CourseNum) FROM CombTimes")).scalar(-1).toInt(), 1);
        if (!c.numberedCourses) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE CombTimes SET CT_CourseNum = 0")).ok());
        }
        timeCar(QStringLiteral("7"), QStringLiteral("49"));
        ASSERT_EQ(takeFiles(), 1);
        EXPECT_EQ(ann.ticker().toStdString(),
                  tickerOf("Bob Ray (STR 7) was in 1st. ", "  with run #2 of 49.000", "  stays in 1st in STR.")
                      .toStdString());
        ASSERT_GT(recorder_->addCar(QStringLiteral("7"), QStringLiteral("STR")), 0);
        ASSERT_GT(recorder_->addCar(QStringLiteral("12"), QStringLiteral("STR")), 0);
        ann.refreshCarsOnGrid();
        EXPECT_EQ(ann.carsText().toStdString(), QStringLiteral("STR 7 (Bob Ray) 2019 Mazda MX-5 Red\r\n  Currently in 1st. \r\n"
                                                 "STR 12 (Ann Lee) 2019 Mazda MX-5 Red\r\n  Has not run yet.\r\n")
                                                  .toStdString());
        controller_.reset();
        list_.clear(); // the waiting cars do not run in the next event
    }
}

VM_INSTANTIATE_ENGINES(AnnouncerTest);

// ------------------------------------------------------------ commentary rules

standings::AnnounceEvent eventOf(int family, bool showDnf = false, bool gates = false)
{
    standings::AnnounceEvent ev;
    ev.family = family;
    ev.style = 1;
    ev.conePenalty = 2;
    ev.gatePenalty = 10;
    ev.showDnfTimes = showDnf;
    ev.showMissedGates = gates;
    ev.runsPerCourse = 4;
    return ev;
}

TEST(Commentary, ResultTexts)
{
    struct Case {
        int status, cones;
        double raw;
        bool gates, showDnf;
        const char *text;
    } cases[] = {
        {1, 0, 45.5, false, false, "45.500"},   {1, 2, 45.5, false, false, "45.5+2=49.500"},
        {1, 101, 45.5, true, false, "45.5+1c+1g=57.500"}, {1, 151, 45.5, true, false, "45.5+51c+1g=157.500"},
        {1, 101, 45.5, false, false, "45.5+101=247.500"}, {2, 0, 45.5, false, false, "DNF"},
        {2, 1, 45.5, false, true, "47.500+DNF"}, {3, 0, 0, false, false, "DSQ"},
        {4, 0, 0, false, false, "RL"},          {8, 0, 0, false, false, "DNS"},
        {0, 0, 0, false, false, "?0?"},         {5, 0, 0, false, false, "?5?"},
        {9, 0, 0, false, false, "?e?"},
    };
    for (const Case &c : cases) {
        RunNotice r;
        r.status = c.status;
        r.cones = c.cones;
        r.raw = NoticeTimeOf(c.raw);
        EXPECT_EQ(RunResultText(eventOf(0, c.showDnf, c.gates), r), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(Commentary, OrdinalsStopAt93)
{
    const std::pair<int, const char *> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {92, "92nd"}, {93, "93rd"}, {0, "0th"},   {101, "101th"}};
    for (const auto &c : cases)
        EXPECT_EQ(AnnouncerOrdinal(c.first), QString::fromLatin1(c.second));
}

TEST(Commentary, PositionLines)
{
    db::DriverStatus ran;
    ran.runsCourse1 = 2;
    RunNotice r;
    r.classDes = QStringLiteral("STR ");
    r.course = 1;
    r.run = 3;
    EXPECT_EQ(PositionLine(r, &ran, 2, 2, false), QStringLiteral("  stays in 2nd in STR."));
    EXPECT_EQ(PositionLine(r, &ran, 3, 1, false), QStringLiteral("  moves from 3rd to 1st in STR."));
    EXPECT_EQ(PositionLine(r, &ran, 3, 1, true), QStringLiteral("  is 1st Overall."));
    r.course = 2;
    r.run = 1;
    EXPECT_EQ(PositionLine(r, &ran, 3, 3, false), QStringLiteral("  moves to 3rd in STR."));
    EXPECT_EQ(PositionLine(r, &ran, 3, 2, false), QStringLiteral("  moves to 2nd in STR."));
}

// ------------------------------------------------------------ settings

TEST(AnnounceSettingsFile, ValuesAsTheFileGivesThem)
{
    struct Case {
        const char *line;
        std::function<bool(const AnnounceSettings &)> check;
    } cases[] = {
        {"FTPAutoRefreshInterval=-5", [](const AnnounceSettings &s) { return s.ftpAutoRefreshInterval == 45; }},
        {"FTPAutoRefreshInterval=0", [](const AnnounceSettings &s) { return s.ftpAutoRefreshInterval == 0; }},
        {"FTPAutoRefreshInterval=abc", [](const AnnounceSettings &s) { return s.ftpAutoRefreshInterval == 0; }},
        {"LogoWidth=-10", [](const AnnounceSettings &s) { return s.logoWidth == 3600; }},
        {"LogoWidth=2000", [](const AnnounceSettings &s) { return s.logoWidth == 2000; }},
        {"DisplayMode=2.5", [](const AnnounceSettings &s) { return s.displayMode == 1; }},
        {"DisplayMode=3", [](const AnnounceSettings &s) { return s.displayMode == 3; }},
        {"LiveZdx=true", [](const AnnounceSettings &s) { return !s.liveZdx; }},
        {"LiveZdx=True", [](const AnnounceSettings &s) { return s.liveZdx; }},
        {"PassiveMode=true", [](const AnnounceSettings &s) { return s.passiveMode; }},
        {"ftpsite=x", [](const AnnounceSettings &s) { return s.ftpSite.isEmpty(); }},
        {"FTPOn=True\r\nFTPSite=ftp.example.org", [](const AnnounceSettings &s) { return !s.ftpOn && s.ftpSite.isEmpty(); }},
        {"EditionName=Dunmere=x", [](const AnnounceSettings &s) { return s.editionName == QLatin1String("Dunmere"); }},
    };
    for (const Case &c : cases) {
        AnnounceSettings s;
        ParseAnnounceSettings(QString::fromLatin1(c.line), &s);
        EXPECT_TRUE(c.check(s)) << c.line;
    }
}

class SettingsRoundTrip : public test::TempDataFolder {};

TEST_F(SettingsRoundTrip, TheEncipheredFileGivesBackWhatWasWritten)
{
    AnnounceSettings written;
    written.ftpAutoRefreshInterval = 30;
    written.liveZdx = true;
    written.ftpSmallBrowser = false;
    written.remoteCmds = true;
    written.suppressErrors = true;
    written.csvUpload = true;
    written.displayMode = 2;
    written.logoHeight = 900;
    written.editionName = QStringLiteral("Club");
    QString error;
    ASSERT_TRUE(SaveProfileText(AnnounceSettingsText(written), AnnounceSettingsPath(), &error)) << error.toStdString();
    // Enciphered on disk: no key in the clear.
    QFile raw(AnnounceSettingsPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("LiveZdx"));
    bool found = false;
    AnnounceSettings read;
    ParseAnnounceSettings(ReadSettingsFile(AnnounceSettingsPath(), &found), &read);
    EXPECT_TRUE(found);
    EXPECT_EQ(AnnounceSettingsText(read), AnnounceSettingsText(written));
    EXPECT_TRUE(messages_.messages.isEmpty());
    // A missing file says so and leaves the defaults.
    QFile::remove(AnnounceSettingsPath());
    AnnounceSettings defaults;
    ParseAnnounceSettings(ReadSettingsFile(AnnounceSettingsPath(), &found), &defaults);
    EXPECT_FALSE(found);
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("VmAnnounce configuration missing")}));
    EXPECT_EQ(AnnounceSettingsText(defaults), AnnounceSettingsText(AnnounceSettings()));
}

TEST(AnnounceSwitchesLine, WordsOfTheCommandLine)
{
    const AnnounceSwitches w = ParseAnnounceSwitches(
        {QStringLiteral("/vmstartannounce"), QStringLiteral("readonly"), QStringLiteral("/Clear"),
         QStringLiteral("DIR=/srv/Events")});
    EXPECT_TRUE(w.startSwitch);
    EXPECT_TRUE(w.readOnly);
    EXPECT_TRUE(w.clear);
    EXPECT_FALSE(w.live);
    EXPECT_EQ(w.watchBase, QStringLiteral("/srv/Events"));
    EXPECT_FALSE(ParseAnnounceSwitches({QStringLiteral("READONLY")}).startSwitch);
}

// ------------------------------------------------------------ remote command file

TEST(RemoteCommandFile, OnlyRefreshLinesAreCommands)
{
    const std::vector<RemoteCommand> cmds = ParseRemoteCommands(
        "' a comment REFRESH ALL\r\nrefresh sm\r\nREFRESHED STR\r\nREFRESH ALL\r\nREFRESH\r\n"
        "REFRESH ../etc\r\nREFRESH STR;rm\r\nDELETE STR\r\nrefresh gs\n");
    const std::vector<RemoteCommand> expected = {
        {false, QStringLiteral("SM")}, {true, QString()}, {false, QStringLiteral("GS")}};
    EXPECT_EQ(cmds, expected);
}

// Random lines around one command: only that command comes out.
TEST(RemoteCommandFile, NoiseAroundACommandLeavesOnlyTheCommand)
{
    QRandomGenerator rng(12);
    for (int i = 0; i < 500; ++i) {
        QByteArray file;
        const int before = int(rng.bounded(5));
        for (int k = 0; k < 6; ++k) {
            if (k == before)
                file += "REFRESH STR\r\n";
            QByteArray junk;
            for (int n = int(rng.bounded(40)); n > 0; --n) {
                char ch = char(rng.bounded(256));
                if (ch == '\r' || ch == '\n')
                    ch = ' ';
                junk += ch;
            }
            if (junk.toUpper().startsWith("REFRESH "))
                junk.prepend('x');
            file += junk + "\r\n";
        }
        const std::vector<RemoteCommand> expected = {{false, QStringLiteral("STR")}};
        EXPECT_EQ(ParseRemoteCommands(file), expected) << file.toStdString();
    }
}

} // namespace

namespace {

using namespace vm;
using namespace vm::announcer;

// The best-of-weekend comparison of a match-series course-1 run: which text
// each case gives, and that it replaces the plain comparison only in a
// match-series event whose database has the earlier days' runs.
TEST(Commentary, BestOfWeekend)
{
    constexpr std::optional<double> none;
    struct Case {
        double corrected;
        std::optional<double> earlier, today;
        const char *text;
    } cases[] = {
        {45.0, none, none, ", Best run of weekend "},
        {1000.0, 44.0, none, ", No Improvement"},
        {44.0, 44.0, 45.0, ", Best run of weekend"},
        {45.25, 46.0, 45.0, ", Slower than best of weekend by 0.250"},
        {43.5, 44.0, none, ", Improves over best of weekend by 0.500"},
        {46.0, none, 45.0, ", Slower than best of weekend by 1.000"},
        {144.0, 44.0, 44.0, ", Slower than best of weekend by 100.000"},
    };
    for (const Case &c : cases) {
        db::WeekendBests w;
        w.present = true;
        w.earlier = c.earlier;
        w.today = c.today;
        EXPECT_EQ(WeekendComparisonText(c.corrected, w), QString::fromLatin1(c.text)) << c.text;
    }

    db::DriverStatus status;
    status.bestCourse1 = 45.0;
    RunNotice rec;
    rec.course = 1;
    rec.run = 2;
    rec.status = 1;
    rec.raw = NoticeTimeOf(44.5);
    db::WeekendBests weekend;
    weekend.present = true;
    weekend.earlier = 44.0;
    const QString result = QStringLiteral("44.500");
    standings::AnnounceEvent series = eventOf(5);
    EXPECT_EQ(ComparisonText(series, rec, &status, result, &weekend),
              QStringLiteral(", Slower than best of weekend by 0.500"));
    weekend.present = false;
    EXPECT_EQ(ComparisonText(series, rec, &status, result, &weekend), QStringLiteral(" (Improves by 0.500)"));
    weekend.present = true;
    EXPECT_EQ(ComparisonText(eventOf(0), rec, &status, result, &weekend), QStringLiteral(" (Improves by 0.500)"));
    rec.course = 2;
    EXPECT_FALSE(ComparisonText(series, rec, &status, result, &weekend).contains(QLatin1String("weekend")));
}

// The comparison of the run line, case by case as the rules give it: a
// difference only for a valid run against a stored best; nothing for a
// first course-2 run, a run that is not valid, a single-course two-lane
// event, the RallyCross family or another course.
TEST(Commentary, ComparisonOnlyWhereTheRulesGiveOne)
{
    struct Case {
        const char *what;
        int family, style, course, run, status, cones;
        double raw;
        const char *best1, *best2, *total;
        const char *text;
    };
    const Case cases[] = {
        {"slower on course 1", 0, 1, 1, 2, 1, 0, 47.5, "46.250", "", "46.250", " (Slower by 1.250)"},
        {"a cone makes it slower", 0, 1, 1, 2, 1, 1, 45.5, "46.250", "", "46.250", " (Slower by 1.250)"},
        {"faster on course 1", 0, 1, 1, 2, 1, 0, 45.0, "46.250", "", "46.250", " (Improves by 1.250)"},
        {"equal to the best", 0, 1, 1, 2, 1, 0, 46.25, "46.250", "", "46.250", ""},
        {"no best yet", 0, 1, 1, 1, 1, 0, 47.5, "0", "", "0", ""},
        {"best is no time", 0, 1, 1, 2, 1, 0, 47.5, "10000", "", "10000", " (Improves over No Time)"},
        {"a DNF", 0, 1, 1, 2, 2, 0, 47.5, "46.250", "", "46.250", ""},
        {"a DNS", 0, 1, 1, 2, 8, 0, 47.5, "46.250", "", "46.250", ""},
        {"RallyCross", 2, 1, 1, 2, 1, 0, 47.5, "46.250", "", "46.250", ""},
        {"single-course two-lane", 1, 0, 1, 2, 1, 0, 47.5, "46.250", "", "46.250", ""},
        {"first run on course 2", 0, 1, 2, 1, 1, 0, 47.5, "46.250", "45.000", "91.250", ""},
        {"second run on course 2", 0, 1, 2, 2, 1, 0, 46.25, "46.250", "45.000", "91.250", " (Slower by 1.250)"},
        {"course 2 after a DNF there", 0, 1, 2, 2, 1, 0, 46.25, "46.250", "9999.997", "10046.247", " (Improves over DNF)"},
        {"course 3", 0, 1, 3, 2, 1, 0, 47.5, "46.250", "45.000", "91.250", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        standings::AnnounceEvent ev = eventOf(c.family);
        ev.style = c.style;
        db::DriverStatus status;
        status.bestCourse1 = columnNumber(c.best1);
        status.bestCourse2 = columnNumber(c.best2);
        status.total = columnNumber(c.total);
        RunNotice rec;
        rec.course = c.course;
        rec.run = c.run;
        rec.status = c.status;
        rec.cones = c.cones;
        rec.raw = NoticeTimeOf(c.raw);
        EXPECT_EQ(ComparisonText(ev, rec, &status, RunResultText(ev, rec)), QString::fromLatin1(c.text));
    }
}

// The weekend bests read from a match-series event (which has the earlier
// days' table) on both engines; an event without that table has none.
class WeekendBestsDb : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }
    void addRun(const char *table, const char *member, const QVariant &corrected, const QVariant &time)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO %1 (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CorrectedTime,"
                                              " CT_Time) VALUES (?, 'STR', '7', ?, ?)")
                                   .arg(QLatin1String(table)),
                               {QString::fromLatin1(member), corrected, time})
                        .ok());
    }
};

TEST_P(WeekendBestsDb, EarlierDaysAndTodayLeavingOutTheAnnouncedRun)
{
    addRun("CombTimesSAT", "M7", QStringLiteral("46.250"), 46.25);
    addRun("CombTimesSAT", "M7", QStringLiteral("45.100"), 45.1);
    addRun("CombTimesSAT", "M7", QStringLiteral("DNF"), 40.0);
    addRun("CombTimesSAT", "M8", QStringLiteral("30.000"), 30.0);
    addRun("CombTimes", "M7", QStringLiteral("44.900"), 44.9);
    addRun("CombTimes", "M7", QStringLiteral("44.000"), 44.0); // the run being announced
    addRun("CombTimes", "M7", QStringLiteral("0"), 0.0);
    db::AnnouncerStore store(db());
    db::WeekendBests w;
    QString error;
    ASSERT_TRUE(store.weekendBests(QStringLiteral("M7"), 44.0, &w, &error)) << error.toStdString();
    EXPECT_TRUE(w.present);
    ASSERT_TRUE(w.earlier && w.today);
    EXPECT_DOUBLE_EQ(*w.earlier, 45.1);
    EXPECT_DOUBLE_EQ(*w.today, 44.9);
    ASSERT_TRUE(store.weekendBests(QStringLiteral("M9"), 44.0, &w, &error));
    EXPECT_TRUE(w.present);
    EXPECT_EQ(w.earlier, std::nullopt);
    EXPECT_EQ(w.today, std::nullopt);
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE CombTimesSAT")).ok());
    ASSERT_TRUE(store.weekendBests(QStringLiteral("M7"), 44.0, &w, &error));
    EXPECT_FALSE(w.present);
}

// A member whose runs have no time (a DNF, a void run's figure, no time's
// figure) among timed members has no best on either day, and his run is
// the best of the weekend; the timed member beside him keeps his own bests.
TEST_P(WeekendBestsDb, AMemberWithoutATimeHasNoBestAmongTimedOnes)
{
    addRun("CombTimesSAT", "M5", QStringLiteral("DNF"), 41.0);
    addRun("CombTimesSAT", "M5", QStringLiteral("9999.997"), 42.0);
    addRun("CombTimesSAT", "M7", QStringLiteral("46.250"), 46.25);
    addRun("CombTimes", "M5", QStringLiteral("10000"), 43.0);
    addRun("CombTimes", "M5", QStringLiteral("47.000"), 47.0); // the run being announced
    addRun("CombTimes", "M7", QStringLiteral("45.500"), 45.5);
    db::AnnouncerStore store(db());
    db::WeekendBests w;
    QString error;
    ASSERT_TRUE(store.weekendBests(QStringLiteral("M5"), 47.0, &w, &error)) << error.toStdString();
    EXPECT_TRUE(w.present);
    EXPECT_EQ(w.earlier, std::nullopt);
    EXPECT_EQ(w.today, std::nullopt);
    EXPECT_EQ(WeekendComparisonText(47.0, w), QStringLiteral(", Best run of weekend "));
    ASSERT_TRUE(store.weekendBests(QStringLiteral("M7"), 44.0, &w, &error)) << error.toStdString();
    ASSERT_TRUE(w.earlier && w.today);
    EXPECT_DOUBLE_EQ(*w.earlier, 46.25);
    EXPECT_DOUBLE_EQ(*w.today, 45.5);
    // 44 against the weekend's best 45.5.
    EXPECT_EQ(WeekendComparisonText(44.0, w), QStringLiteral(", Improves over best of weekend by 1.500"));
}

VM_INSTANTIATE_ENGINES(WeekendBestsDb);

} // namespace

namespace {

using namespace vm;
using namespace vm::announcer;

// Whether a class has runs on a course, and the rows of the display log, on
// both engines.
class AnnouncerStoreDb : public test::EventTest {};

TEST_P(AnnouncerStoreDb, RunsOnCourseCountClassAndCourseExceptInTheMatchSeries)
{
    for (const auto &[cls, course] : {std::pair{"STR", 1}, std::pair{"STR", 1}, std::pair{"GS", 2}})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_CourseNum)"
                                                    " VALUES ('M1', ?, ?)"),
                               {QString::fromLatin1(cls), course})
                        .ok());
    struct Case {
        int family;
        const char *announceType; // nullptr: no VarName row
        const char *cls;
        int course;
        bool expected;
    } cases[] = {
        {0, nullptr, "STR", 1, true},  {0, nullptr, "STR", 2, false}, {0, nullptr, "GS", 2, true},
        {3, nullptr, "GS", 1, false},  {0, nullptr, " any ", 2, true}, {0, nullptr, "ANY", 3, false},
        {0, "LCQ", "STR", 2, false},   {5, nullptr, "STR", 1, false},  {5, "LCQ", "XX", 7, true},
        {5, "lcq", "STR", 1, false},   {5, "SS", "GS", 2, false},
    };
    db::AnnouncerStore store(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << ' ' << (c.announceType ? c.announceType : "-") << ' ' << c.cls
                                        << ' ' << c.course);
        ExecuteSql(db(), QStringLiteral("DELETE FROM VarName WHERE FieldName = 'VmAnnounceType'"));
        if (c.announceType) {
            ASSERT_TRUE(SetVarName(db(), QStringLiteral("VmAnnounceType"), QString::fromLatin1(c.announceType)));
        }
        bool runs = !c.expected;
        QString error;
        ASSERT_TRUE(store.hasRunsOnCourse(c.family, QString::fromLatin1(c.cls), c.course, &runs, &error))
            << error.toStdString();
        EXPECT_EQ(runs, c.expected);
    }
}

TEST_P(AnnouncerStoreDb, DisplayLogKeepsEachValueInItsOwnColumn)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Data")).ok());
    db::AnnouncerStore store(db());
    QString error;
    // A blank first value writes nothing.
    ASSERT_TRUE(store.writeDisplayLog({QStringLiteral("  "), QStringLiteral("x")}, &error)) << error.toStdString();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Data")).scalar(-1).toInt(), 0);
    // Values 1, 2 and 4: value 4 keeps column 4; a quote is stored as given.
    ASSERT_TRUE(store.writeDisplayLog({QStringLiteral("a"), QStringLiteral(" b'); DROP TABLE Data; --"),
                                       QStringLiteral(" "), QStringLiteral("d")},
                                      &error))
        << error.toStdString();
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT Data01_Value, Data02_Value, Data03_Value,"
                                                        " Data04_Value, Data05_Value FROM Data"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("a"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral(" b'); DROP TABLE Data; --"));
    EXPECT_TRUE(r.value(0, 2).isNull());
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("d"));
    EXPECT_TRUE(r.value(0, 4).isNull());
}

// The two-lane note's values: a class with a second-lane best between 10 and
// 999 gives its smallest total and the car's course-1 best (first run row).
TEST_P(AnnouncerStoreDb, TwoLaneGapOfAClassWithSecondLaneBests)
{
    auto row = [&](const char *cls, const char *car, QVariant c1, QVariant c2, QVariant total) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number,"
                                                    " CT_C1_Best, CT_C2_Best, CT_Total) VALUES ('M', ?, ?, ?, ?, ?)"),
                               {QString::fromLatin1(cls), QString::fromLatin1(car), c1, c2, total})
                        .ok());
    };
    const QVariant none{QMetaType(QMetaType::Double)};
    row("K", "7", 24.5, 25.0, 49.5);
    row("K", "7", 30.0, 25.0, 55.0); // a later row of car 7
    row("K", "9", 23.0, 24.0, 47.0);
    row("L", "3", 20.0, 9.5, 29.5);   // second-lane best below 10
    row("M", "4", 20.0, 1000.0, 30.0); // above 999
    row("N", "5", 20.0, none, 30.0);
    row("P", "6", 9999.998, 999.0, 1000.0);
    struct Case {
        const char *cls, *car;
        bool laneTwo;
        double bestTotal, ownBest; // -1: none
    } cases[] = {{"K", "7", true, 47.0, 24.5}, {"K", "9", true, 47.0, 23.0}, {"K", "8", true, 47.0, -1},
                 {"L", "3", false, -1, -1},    {"M", "4", false, -1, -1},    {"N", "5", false, -1, -1},
                 {"P", "6", true, 1000.0, 9999.998}};
    db::AnnouncerStore store(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cls << ' ' << c.car);
        db::TwoLaneClassGap g;
        QString error;
        ASSERT_TRUE(store.twoLaneClassGap(QString::fromLatin1(c.cls), QString::fromLatin1(c.car), &g, &error))
            << error.toStdString();
        EXPECT_EQ(g.laneTwoRuns, c.laneTwo);
        EXPECT_EQ(g.bestTotal.value_or(-1), c.bestTotal);
        EXPECT_EQ(g.ownBest.value_or(-1), c.ownBest);
    }
}

VM_INSTANTIATE_ENGINES(AnnouncerStoreDb);

// A class display writes a log row before and after itself exactly when the
// setting asks for it.
class DisplayLogTest : public test::AnnouncerFixture {};

TEST_P(DisplayLogTest, RowsBeforeAndAfterEachDisplayOnlyWhenSwitchedOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        TearDown();
        SetUp();
        prepareEvent({"Family0", 0, 1, false});
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Data")).ok());
        AnnounceSettings settings;
        settings.logDisplayStandings = on;
        makeController({}, settings);
        timeCar(QStringLiteral("7"), QStringLiteral("50"));
        ASSERT_EQ(takeFiles(), 1);
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT Data01_Value, Data02_Value, Data03_Value,"
                                                            " Data04_Value, Data05_Value, Data09_Value FROM Data"));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        if (!on) {
            EXPECT_EQ(r.size(), 0u);
            controller_.reset();
            continue;
        }
        ASSERT_EQ(r.size(), 2u);
        std::vector<QString> words;
        const QRegularExpression when(QStringLiteral("^\\d\\d/\\d{4}/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
        for (size_t i = 0; i < r.size(); ++i) {
            const QString stamp = r.value(i, 0).toString();
            EXPECT_TRUE(when.match(stamp).hasMatch()) << stamp.toStdString();
            // Month before year before day, in UTC.
            const QDateTime t = QDateTime::fromString(stamp, QStringLiteral("MM/yyyy/dd HH:mm:ss.zzz"));
            EXPECT_TRUE(t.isValid()) << stamp.toStdString();
            EXPECT_LT(qAbs(QDateTime(t.date(), t.time(), QTimeZone::utc()).secsTo(QDateTime::currentDateTimeUtc())), 120);
            words.push_back(r.value(i, 1).toString());
            EXPECT_EQ(r.value(i, 2).toString(), QStringLiteral("STR"));
            EXPECT_EQ(r.value(i, 3).toString(), QStringLiteral("2"));
            EXPECT_TRUE(r.value(i, 4).isNull());
            EXPECT_TRUE(r.value(i, 5).isNull());
        }
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, (std::vector<QString>{QStringLiteral("after DisplayStanding_OneRowEachDriver"),
                                               QStringLiteral("before DisplayStanding_OneRowEachDriver")}));
        controller_.reset();
    }
}

// The closing row names the class as the full standings took it (a group
// pattern's "%" read as "_"); a display whose query fails writes only the
// opening row.
TEST_P(DisplayLogTest, TheClosingRowHoldsTheClassAfterTheDisplayAndIsMissingAfterAFailure)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceSettings settings;
    settings.logDisplayStandings = true;
    AnnounceController &ann = makeController({}, settings);
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    const auto rows = [&] {
        std::vector<std::pair<QString, QString>> out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT Data02_Value, Data03_Value FROM Data"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        for (size_t i = 0; i < r.size(); ++i)
            out.emplace_back(r.value(i, 0).toString(), r.value(i, 1).toString());
        std::sort(out.begin(), out.end());
        return out;
    };
    using Rows = std::vector<std::pair<QString, QString>>;
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Data")).ok());
    ann.classPickerEnter(QStringLiteral("S%_"));
    EXPECT_EQ(rows(), (Rows{{QStringLiteral("after DisplayStanding_OneRowEachDriver"), QStringLiteral("S__")},
                            {QStringLiteral("before DisplayStanding_OneRowEachDriver"), QStringLiteral("S%_")}}));

    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Data")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Classes")).ok());
    ann.classPickerEnter(QStringLiteral("S%_"));
    EXPECT_EQ(rows(), (Rows{{QStringLiteral("before DisplayStanding_OneRowEachDriver"), QStringLiteral("S%_")}}));
}

VM_INSTANTIATE_ENGINES(DisplayLogTest);

// The gap to first of a car that has made all its course-1 runs and none on
// course 2 is told only when its class has runs on course 2.
TEST(BuildGridCarTextRule, GapToFirstAfterTheFirstCourseNeedsRunsOnCourseTwo)
{
    db::DriverStatus s;
    s.classDes = QStringLiteral("STR");
    s.number = QStringLiteral("7");
    s.currPos = 3;
    s.posDay1 = 3;
    s.total = 50.0;
    s.runToFirst = 1.25;
    s.runToUp = 0.5;
    struct Case {
        int runsCourse1, runsCourse2;
        bool courseTwoRuns;
        bool toldToFirst;
    } cases[] = {{4, 0, true, true}, {4, 0, false, false}, {2, 0, false, true}, {4, 1, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.runsCourse1 << '/' << c.runsCourse2 << ' ' << c.courseTwoRuns);
        s.runsCourse1 = c.runsCourse1;
        s.runsCourse2 = c.runsCourse2;
        int asked = 0;
        GapLookups gaps;
        gaps.courseTwoRuns = [&] {
            ++asked;
            return c.courseTwoRuns;
        };
        const QString text = BuildGridCarText(eventOf(0), &s, gaps);
        EXPECT_EQ(text.contains(QStringLiteral("  Needs 01.250 to move into 1st. ")), c.toldToFirst)
            << text.toStdString();
        EXPECT_EQ(asked, c.runsCourse1 == 4 && c.runsCourse2 == 0 ? 1 : 0);
    }
}

// In a single-course two-lane event the note on a waiting car compares its
// course-1 best with the class's best total: "  Needs " and the difference,
// or "  DNF'd Last Run" for a void best; nothing for the leader, with a gap
// of -1, or without the values.
TEST(BuildGridCarTextRule, SingleCourseTwoLaneGapToTheBestTotal)
{
    standings::AnnounceEvent ev = eventOf(1);
    ev.style = 0;
    db::DriverStatus s;
    s.classDes = QStringLiteral("K");
    s.number = QStringLiteral("7");
    s.name = QStringLiteral("Ann");
    s.lastName = QStringLiteral("Lee");
    s.total = 24.5;
    s.runsCourse1 = 2;
    s.runsCourse2 = 0;
    struct Case {
        const char *name, *currPos, *runToFirst;
        int style;
        bool values;
        double bestTotal, ownBest;
        const char *line2;
        int asked;
    } cases[] = {
        {"second", "2", "0.4", 0, true, 47.0, 24.5, "  Currently in 2nd.   Needs 22.500 to move into 1st. ", 1},
        {"void best", "3", "0.4", 0, true, 47.0, 9999.997, "  Currently in 3rd.   DNF'd Last Run", 1},
        {"just below void", "3", "0.4", 0, true, 10000.0, 9999.996, "  Currently in 3rd.   Needs 00.004 to move into 1st. ", 1},
        {"leader", "1", "0.4", 0, true, 47.0, 24.5, "  Currently in 1st. ", 0},
        {"gap -1", "2", "-1", 0, true, 47.0, 24.5, "  Currently in 2nd. ", 0},
        {"no values", "2", "0.4", 0, false, 0, 0, "  Currently in 2nd. ", 1},
        {"no position", "", "0.4", 0, true, 47.0, 24.5, "  Has not run yet", 0},
        // Two courses: the gaps of every other event (the stored gap to first).
        {"two courses", "2", "0.4", 1, true, 47.0, 24.5, "  Currently in 2nd.   Needs 00.400 to move into 1st. ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> place = columnNumber(c.currPos);
        s.currPos = place ? std::optional<int>(int(*place)) : std::nullopt;
        s.runToFirst = columnNumber(c.runToFirst);
        s.runToUp = s.runToFirst;
        ev.style = c.style;
        int asked = 0;
        GapLookups gaps;
        gaps.twoLaneGap = [&]() -> std::optional<std::pair<double, double>> {
            ++asked;
            if (!c.values)
                return std::nullopt;
            return std::make_pair(c.bestTotal, c.ownBest);
        };
        const QString text = BuildGridCarText(ev, &s, gaps);
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 1), QString::fromLatin1(c.line2));
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace

namespace {

using namespace vm;
using namespace vm::announcer;

// In a "Farholt" event a run shows its class group (the classes that differ
// only in the last character), finds the car's place by its driver's name,
// names the group in the closing words, and the cars on course get their
// place in the group.
class GroupEventTest : public test::AnnouncerFixture {};

TEST_P(GroupEventTest, ARunShowsItsClassGroup)
{
    prepareEvent({"Family0", 0, 1, false});
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Chair = 'Farholt'")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassDes = 'GTA' WHERE DR_Number = '12'")).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassDes = 'GTB' WHERE DR_Number <> '12'")).ok());
    for (const char *cls : {"GTA", "GTB"})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category,"
                                                    " Cl_Array_Position) VALUES (?, 1, 5)"),
                               {QString::fromLatin1(cls)})
                        .ok());
    AnnounceController &ann = makeController();
    ASSERT_TRUE(ann.event().farholtChair());
    struct Step {
        const char *car, *cls, *time, *closing;
    } steps[] = {{"7", "GTB", "50", "  moves to 1st in GT."},
                 {"12", "GTA", "45", "  moves to 1st in GT."},
                 {"3", "GTB", "47", "  moves to 2nd in GT."}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.car);
        ASSERT_GT(recorder_->addCar(QString::fromLatin1(s.car), QString::fromLatin1(s.cls)), 0);
        ASSERT_EQ(recorder_->JACTimer(QString::fromLatin1(s.time)), Intake::Stored);
        ASSERT_EQ(takeFiles(), 1);
        EXPECT_TRUE(ann.ticker().endsWith(QString::fromLatin1(s.closing) + kCrLf)) << ann.ticker().toStdString();
        ASSERT_GE(ann.highlightRow(), 0);
        EXPECT_EQ(ann.grid().cellText(ann.highlightRow(), 2).section(u'\n', 0, 0).trimmed(),
                  QString::fromLatin1(s.car));
    }
    // Both classes are in the display.
    EXPECT_EQ(ann.grid().cellText(0, 2).section(u'\n', 0, 0).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(ann.grid().cellText(2, 2).section(u'\n', 0, 0).trimmed(), QStringLiteral("7"));
    // Bob Ray waits at the start again: third of the group. The notes quote
    // the times to run (the leader's and the one of the place above), not
    // differences; the second of the group hears the leader's time twice.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_CurrPos = 9 WHERE DR_Number = '7'")).ok());
    ASSERT_GT(recorder_->addCar(QStringLiteral("7"), QStringLiteral("GTB")), 0);
    ASSERT_GT(recorder_->addCar(QStringLiteral("3"), QStringLiteral("GTB")), 0);
    ann.refreshCarsOnGrid();
    EXPECT_EQ(ann.carsText(), QStringLiteral("GTB 7 (Bob Ray) 2019 Mazda MX-5 Red\r\n"
                                             "  Currently in 3rd.   Needs 45.000 to move into 1st.   Needs 47.000 to move into 2nd\r\n"
                                             "GTB 3 (Cy Dee) 2019 Mazda MX-5 Red\r\n"
                                             "  Currently in 2nd.   Needs 45.000 to move into 1st.   Needs 45.000 to move into 1st\r\n"));
    // The place in the group is stored as the car's current place.
    const SqlResult stored = ExecuteSql(db(), QStringLiteral("SELECT DR_CurrPos FROM Driver WHERE DR_Number = '7'"));
    ASSERT_TRUE(stored.ok() && stored.size() == 1u) << stored.error.toStdString();
    EXPECT_EQ(stored.value(0, 0).toInt(), 3);
}

VM_INSTANTIATE_ENGINES(GroupEventTest);

// ReraUpload: after the full display of a run the outside sender gets the
// runs of the announced car as one argument; without the sender installed
// the announcer says so in a status line, not in a message box.
// The announcer with an empty program folder: nothing optional is
// installed beside it.
class EmptyProgramFolderTest : public test::AnnouncerFixture {
protected:
    void SetUp() override
    {
        AnnouncerFixture::SetUp();
        ASSERT_TRUE(programs_.isValid());
        before_ = DataFolder::shippedFolder();
        DataFolder::setShippedOverride(programs_.path());
    }
    void TearDown() override
    {
        DataFolder::setShippedOverride(before_);
        AnnouncerFixture::TearDown();
    }
    QTemporaryDir programs_;
    QString before_;
};

class ReraUploadTest : public EmptyProgramFolderTest {};

TEST(ReraUploadArgumentRule, ClassCarRunsAndTheLastCourse)
{
    auto run = [](double time, int status, int cone, int course) {
        db::RunRecord r;
        r.classDes = QStringLiteral("C1");
        r.carNumber = QStringLiteral("7");
        r.time = time;
        r.status = status;
        r.cone = cone;
        r.course = course;
        return r;
    };
    EXPECT_EQ(ReraUploadArgument({run(45.123, 1, 2, 1), run(46.001, 2, 0, 1)}, 0, false),
              QStringLiteral("C1,7,45.123,+2,46.001,DNF,1"));
    EXPECT_EQ(ReraUploadArgument({run(45.1, 1, 102, 1), run(44.5, 4, 0, 2)}, 2, false),
              QStringLiteral("C1,7,45.1,+1+2,44.5,RRN,2"));
    EXPECT_EQ(ReraUploadArgument({}, 0, false), QString());
}

TEST_P(ReraUploadTest, TheSenderGetsTheCarsRunsOrAStatusLineSaysItIsMissing)
{
    prepareEvent({"Family0", 0, 1, false});
    const QDir programs(programs_.path());
    AnnounceSettings settings;
    settings.reraUpload = true;
    AnnounceController &ann = makeController({}, settings);

    // Not installed: a status line, no message box.
    timeCar(QStringLiteral("7"), QStringLiteral("50"));
    ASSERT_EQ(takeFiles(), 1);
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("VavuVoda is not installed"))) << ann.statusText().toStdString();
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();

    // Installed beside the programs: started with the runs as one argument
    // (the desk stores a DNF run with the time 0).
    const QString sent = programs.filePath(QStringLiteral("sent.txt"));
    {
        QFile script(programs.filePath(QStringLiteral("VavuVoda")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$(dirname \"$0\")/sent.txt\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    timeCar(QStringLiteral("7"), QStringLiteral("44"), QStringLiteral("DNF"));
    ASSERT_EQ(takeFiles(), 1);
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(sent) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile got(sent);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << "the sender was not started";
    EXPECT_EQ(QString::fromUtf8(got.readAll()), QStringLiteral("1|STR,7,50,+0,0,DNF,1"));
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Uploading Class results")));
}

VM_INSTANTIATE_ENGINES(ReraUploadTest);

// CSVUpload on and no "CSVUpload.ctl" beside the programs: each run's full
// display says so on the status line, no message box waits for an OK, and
// the intake takes run after run.
class CsvUploadTest : public EmptyProgramFolderTest {};

TEST_P(CsvUploadTest, WithoutTheControlFileTheNextTenRunsAreTakenWithAStatusLine)
{
    prepareEvent({"Family0", 0, 1, false});
    AnnounceSettings settings;
    settings.csvUpload = true;
    AnnounceController &ann = makeController({}, settings);
    const QString line = QStringLiteral("Class CSV of STR: Upload Control file Missing");
    const char *cars[] = {"12", "7", "3"}; // four runs a course at most
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(run);
        timeCar(QString::fromLatin1(cars[run % 3]), QString::number(50 + run));
        ASSERT_EQ(takeFiles(), 1);
        EXPECT_EQ(ann.statusText().count(line), run) << ann.statusText().toStdString();
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    // The class CSV is written all the same, without data lines.
    EXPECT_TRUE(QFile::exists(DataFolder::filePath(QStringLiteral("web/STR.CSV"))));
}

VM_INSTANTIATE_ENGINES(CsvUploadTest);



} // namespace
