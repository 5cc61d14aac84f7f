// Start-up of the timing desk window: the profile and event checks that end
// the program, and the layout of the window by event type.
#include "desktest.h"
#include "guitexts.h"
#include "core/buildversion.h"

#include "recording/finishlist.h"

#include "db/sqlexecutor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>

namespace vm::test
{
namespace
{

class DeskStartupTest : public EventTest
{
protected:
    DeskLaunch launch(const QStringList &args = {})
    {
        chooserCalls = 0;
        return LaunchDesk(args, dataPath(QStringLiteral("VmEntry.ECF")), [this](QWidget *) {
            ++chooserCalls;
            return event().name();
        });
    }
    void writeProfile(const QStringList &extra = {})
    {
        WriteDeskProfile(folder(),
            QStringList {
                QStringLiteral("JACComPort=/nonexistent/timer"), QStringLiteral("TimerInterval=10") }
                + extra);
    }
    int chooserCalls = 0;
};

TEST_P(DeskStartupTest, MissingProfileEndsWithItsMessageOnly)
{
    DeskLaunch l = launch();
    EXPECT_EQ(l.outcome, StartupOutcome::MissingProfile);
    EXPECT_EQ(l.window, nullptr);
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(messages_.messages,
        QStringList {
            QStringLiteral("Error starting VmEntry.  Missing configuration file (code: 1N1356h).") });
    EXPECT_TRUE(ReadDeskAudit(event().name()).isEmpty());
}

TEST_P(DeskStartupTest, NoEventChosenEndsSilently)
{
    writeProfile();
    DeskLaunch l
        = LaunchDesk({}, dataPath(QStringLiteral("VmEntry.ECF")), [](QWidget *) { return QString(); });
    EXPECT_EQ(l.outcome, StartupOutcome::NoEvent);
    EXPECT_EQ(l.window, nullptr);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(DeskStartupTest, RallyCrossIsRefusedAfterTheStartLine)
{
    writeProfile();
    SetEventColumns(db(), { { QStringLiteral("Event_Type"), 2 } });
    DeskLaunch l = launch();
    EXPECT_EQ(l.outcome, StartupOutcome::RallyCross);
    EXPECT_EQ(l.window, nullptr);
    EXPECT_EQ(messages_.messages,
        QStringList { QStringLiteral("RallyCross events not supported with this software") });
    EXPECT_EQ(ReadDeskAudit(event().name()),
        QStringList { QStringLiteral("START APP- *** START VmEntry") + BuildCaptionVersion() + QStringLiteral(" ***") });
}

TEST_P(DeskStartupTest, OpensTheEventWithCaptionHeatAndAuditLines)
{
    writeProfile();
    SetEventColumns(db(),
        { { QStringLiteral("Event_Name"), QStringLiteral("Spring\r\nSprint ") },
            { QStringLiteral("Event_Date"), QStringLiteral("05/17/2026") },
            { QStringLiteral("Event_CurHeat"), 3 } });
    DeskLaunch l = launch({ QStringLiteral("/TIMER=B") });
    ASSERT_NE(l.window, nullptr);
    Mainform &w = *l.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VmEntry") + BuildCaptionVersion() + QStringLiteral(" - Spring Sprint - 05/17/2026"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbHeatNum"))->text(), QStringLiteral("3"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblTimerSide"))->text(), QStringLiteral("B"));
    // A switch without a port: the timer is port 1 whatever the profile says.
    EXPECT_EQ(w.startup().settings.jacComPort, QStringLiteral("1"));
    w.close();
    const QStringList audit = ReadDeskAudit(event().name());
    ASSERT_EQ(audit.size(), 3);
    EXPECT_EQ(audit[0], QStringLiteral("START APP- *** START VmEntry") + BuildCaptionVersion() + QStringLiteral(" ***"));
    EXPECT_EQ(audit[1], QStringLiteral("LOAD TMR - LOAD TMR FILE Spring Sprint  (") + event().name() + u')');
    EXPECT_EQ(audit[2], QStringLiteral("EXIT APP - *** NORMAL EXIT VmEntry") + BuildCaptionVersion() + QStringLiteral(" ***"));
}

// VmAdmin's Start Timing Desk names its open event: the desk opens it
// without the file dialog, and the name is no switch (the profile's timer
// port stays).
TEST_P(DeskStartupTest, TheEventNamedByVmAdminOpensWithoutAsking)
{
    writeProfile();
    int asked = 0;
    DeskLaunch l = LaunchDesk({ QStringLiteral("EVENT=") + event().name() }, dataPath(QStringLiteral("VmEntry.ECF")),
        [&](QWidget *) {
            ++asked;
            return QString();
        });
    ASSERT_NE(l.window, nullptr) << messages_.messages.join(u'\n').toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(l.window->startup().location.path, event().name());
    EXPECT_EQ(l.window->startup().settings.jacComPort, QStringLiteral("/nonexistent/timer"));
    l.window->close();
}

// The window by event type: which controls show, their captions, the
// finish-list columns.
struct LayoutCase {
    const char *label;
    int eventType;
    const char *typeName;
    const char *edition;
    int missedGates;
    QStringList shown;
    QStringList hidden;
    QList<QPair<QString, QString>> captions;
    QList<int> visibleColumns;
};

const QList<int> kStandardColumns { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
const QList<int> kType1Columns { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };

// The desk of every event type and option opens at a size where every
// caption and heading reads whole on a screen of 1280 x 1024.
TEST_P(DeskStartupTest, EveryLayoutReadsWholeOnAScreenOf1280By1024)
{
    struct Case {
        const char *label;
        int eventType;
        const char *typeName;
        int missedGates;
    };
    const Case cases[] = {{"autocross", 0, "Autocross", 0}, {"missed gates", 0, "Autocross", 1},
                          {"drag race", 1, "Kastrel", 0}, {"castovar challenge", 5, "Castovar Challenge", 0},
                          {"other type 5", 5, "Brenmark", 0}, {"flat track", 6, "", 0}, {"motorkhana", 9, "", 0},
                          {"motorkhana with gates", 9, "", 1}};
    writeProfile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SetEventColumns(db(), {{QStringLiteral("Event_Type"), c.eventType},
                               {QStringLiteral("Event_TypeName"), QString::fromLatin1(c.typeName)},
                               {QStringLiteral("Event_ShowMissedGates"), c.missedGates}});
        DeskLaunch l = launch();
        ASSERT_NE(l.window, nullptr);
        l.window->show();
        QCoreApplication::processEvents(); // the columns are laid out as the window is sized
        EXPECT_EQ(CutCaptions(*l.window).join(u'\n').toStdString(), "");
        if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT") && c.missedGates)
            l.window->grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT") + QString::number(c.eventType) + QStringLiteral(".png"));
        l.window->close();
    }
}

TEST_P(DeskStartupTest, LayoutByEventType)
{
    const QList<LayoutCase> cases = {
        { "autocross", 0, "Autocross", "", 0,
            { "cmdDNF", "cmdCone", "cmdRestore", "lbHeat", "lbHeatNum", "Label2", "lbHotKeyInfo_0",
                "lbHotKeyInfo_1" },
            { "cmdGate", "cmdNewHeat", "frMultiCourse", "cmdMultiPenalty", "cmdClearPenalty", "cmdRL",
                "ckPracticeMode", "cmdChallenge_1", "cmdChallenge_4", "pbRACarsOnCourse", "cmdReset_0",
                "lbOzmStart", "lbPortTree", "cmdPrintTimeSlip", "cmdRRN", "tbJACTime", "cmdTime",
                "debugBox", "cmdShiftTimes" },
            { { "cmdNewHeat", "Start New Heat" } }, kStandardColumns },
        { "missed gates", 0, "Autocross", "", 1, { "cmdGate" }, {}, {}, kStandardColumns },
        { "drag race", 1, "Kastrel", "", 0, { "cmdDNF" }, { "cmdNewHeat" }, {}, kType1Columns },
        { "castovar challenge", 5, "Castovar Challenge", "", 0,
            { "pbRACarsOnCourse", "lblRACarsOnCourse", "lblRACarsOnCourseLabel" },
            { "lbHeat", "lbHeatNum", "cmdNewHeat" },
            { { "cmdNewHeat", "Start New Round" }, { "lblRACarsOnCourse", "1" },
                { "lblRACarsOnCourseLabel", "       Round" } },
            kStandardColumns },
        { "other type 5", 5, "Brenmark", "", 0,
            { "cmdChallenge_2", "cmdChallenge_4", "cmdChallenge_6", "lbSuperChalHeat",
                "UpDownSuperChalHeat" },
            { "cmdChallenge_1", "cmdChallenge_3", "cmdChallenge_7" }, {}, kStandardColumns },
        { "flat track", 6, "", "", 0, { "cmdDNF" }, { "cmdCone", "cmdRestore" }, {}, kStandardColumns },
        { "motorkhana", 9, "", "", 0, { "frMultiCourse", "cmdMultiPenalty", "cmdClearPenalty", "cmdNewHeat" },
            { "cmdDNF", "cmdGate", "Label2", "Label3" }, { { "cmdNewHeat", "Runs Remaining" } },
            kStandardColumns },
        { "motorkhana with gates", 9, "", "", 1, { "cmdGate" }, { "cmdDNF" }, {}, kStandardColumns },
        { "farholt edition", 0, "", "Farholt", 0, { "cmdNewHeat" }, {}, {}, kStandardColumns },
        { "mirb edition", 5, "Brenmark", "MIRB", 0, { "cmdChallenge_4" },
            { "cmdChallenge_2", "cmdChallenge_6", "lbSuperChalHeat", "UpDownSuperChalHeat" },
            { { "cmdChallenge_4", "Shootout" }, { "lbHeat", "# Runs:" }, { "lbHeatNum", "0" } },
            kStandardColumns },
    };
    writeProfile();
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.label);
        SetEventColumns(db(),
            { { QStringLiteral("Event_Type"), c.eventType },
                { QStringLiteral("Event_TypeName"), QString::fromLatin1(c.typeName) },
                { QStringLiteral("Event_ShowMissedGates"), c.missedGates } });
        DeskLaunch l = [&] {
            // The edition is fixed before the window's start-up runs.
            const DeskCommandLine cmd;
            auto st = std::make_unique<DeskStartup>();
            EXPECT_EQ(st->readProfile(dataPath(QStringLiteral("VmEntry.ECF"))), StartupOutcome::Ready);
            EXPECT_EQ(st->openEvent(event().name()), StartupOutcome::Ready);
            EXPECT_EQ(st->readEvent(), StartupOutcome::Ready);
            DeskLaunch out;
            out.window = std::make_unique<Mainform>(std::move(st), cmd);
            out.window->setEdition(QString::fromLatin1(c.edition));
            out.window->finishStartUp();
            return out;
        }();
        ASSERT_NE(l.window, nullptr);
        Mainform &w = *l.window;
        for (const QString &name : c.shown) {
            QWidget *widget = w.findChild<QWidget *>(name);
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_FALSE(widget->isHidden()) << name.toStdString() << " should show";
        }
        for (const QString &name : c.hidden) {
            QWidget *widget = w.findChild<QWidget *>(name);
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_TRUE(widget->isHidden()) << name.toStdString() << " should be hidden";
        }
        for (const auto &[name, text] : c.captions) {
            QWidget *widget = w.findChild<QWidget *>(name);
            ASSERT_NE(widget, nullptr) << name.toStdString();
            const QString shown = qobject_cast<QAbstractButton *>(widget)
                ? qobject_cast<QAbstractButton *>(widget)->text()
                : qobject_cast<QLabel *>(widget)->text();
            EXPECT_EQ(shown, text) << name.toStdString();
        }
        auto *list = w.findChild<QTableView *>(QStringLiteral("lstFinish"));
        QList<int> visible;
        for (int col = 0; col < 13; ++col)
            if (!list->isColumnHidden(col))
                visible << col;
        EXPECT_EQ(visible, c.visibleColumns);
        EXPECT_EQ(w.finishList().headerData(1, Qt::Horizontal).toString(),
            c.eventType == 9 ? QStringLiteral("Test") : QStringLiteral("Course"));
        w.close();
    }
}

TEST_P(DeskStartupTest, EditionComesFromItsProfileLine)
{
    writeProfile({QStringLiteral("Edition=Farholt")});
    DeskLaunch l = launch();
    ASSERT_NE(l.window, nullptr);
    EXPECT_FALSE(l.window->findChild<QWidget *>(QStringLiteral("cmdNewHeat"))->isHidden());
}

TEST_P(DeskStartupTest, ReadOnlyEventDisablesTheRunButtonsAndRefusesPenalties)
{
    writeProfile();
    auto st = std::make_unique<DeskStartup>();
    ASSERT_EQ(st->readProfile(dataPath(QStringLiteral("VmEntry.ECF"))), StartupOutcome::Ready);
    ASSERT_EQ(st->openEvent(event().name()), StartupOutcome::Ready);
    ASSERT_EQ(st->readEvent(), StartupOutcome::Ready);
    st->event.rules.readOnly = true;
    Mainform w(std::move(st), DeskCommandLine());
    w.finishStartUp();
    for (const char *name : { "cmdDNF", "cmdCone", "cmdDelete", "cmdMoveUp", "cmdMoveDown" })
        EXPECT_FALSE(w.findChild<QWidget *>(QString::fromLatin1(name))->isEnabled()) << name;
    messages_.messages.clear();
    w.updateFinishCar(QStringLiteral("+"));
    EXPECT_EQ(messages_.messages, QStringList { QStringLiteral("Read Only.  Cannot modify runs") });
}

INSTANTIATE_TEST_SUITE_P(Engines, DeskStartupTest, ::testing::Values(DbEngine::Sqlite), engineName);

// Files the desk cannot time on end the program with a message: an event
// that lacks a table every program reads (named), and one whose finish list
// cannot be read.
class DeskRefusalTest : public EventTest
{
protected:
    DeskLaunch launch()
    {
        WriteDeskProfile(folder(),
            { QStringLiteral("JACComPort=/nonexistent/timer"), QStringLiteral("TimerInterval=10") });
        return LaunchDesk(
            {}, dataPath(QStringLiteral("VmEntry.ECF")), [this](QWidget *) { return event().name(); });
    }
};

TEST_P(DeskRefusalTest, AnEventLackingATableIsRefusedNamingIt)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Driver")).ok());
    DeskLaunch l = launch();
    EXPECT_EQ(l.outcome, StartupOutcome::NotAnEvent);
    EXPECT_EQ(l.window, nullptr);
    EXPECT_EQ(messages_.messages, QStringList { QStringLiteral("Cannot open event ") + event().name()
                                                + QStringLiteral(": Not an event file: it has no table Driver.") });
}

TEST_P(DeskRefusalTest, AFinishListThatCannotBeReadEndsTheProgram)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE Finish")).ok());
    DeskLaunch l = launch();
    EXPECT_EQ(l.outcome, StartupOutcome::BadEvent);
    EXPECT_EQ(l.window, nullptr);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Cannot load the finish list: ")))
        << messages_.messages[0].toStdString();
}

VM_INSTANTIATE_ENGINES(DeskRefusalTest);

} // namespace
} // namespace vm::test
