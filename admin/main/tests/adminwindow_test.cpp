// VmAdmin's main window, offscreen, on both engines: new events of every
// type made from their base kinds and reopened from the recent list, the
// tree following added, moved and deleted entrants, menus by event state,
// and an Event row of NULLs that still opens.
#include "admintest.h"
#include "frmabout.h"
#include "guitexts.h"
#include <algorithm>
#include "adminstartup.h"
#include "dlgnewevent.h"
#include "ui_dlgnewevent.h"
#include "ui_frmeventconfig.h"
#include "ui_frmmain.h"

#include "eventconfigwindow.h"

#include "core/registry.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

namespace vm::admin::test {
namespace {

using AdminWindow = AdminWindowTest;

QStringList designations(DbConnection &conn)
{
    QStringList out;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Class_Designation FROM Classes ORDER BY Cl_Array_Position"));
    for (size_t i = 0; i < r.size(); ++i)
        out << r.value(i, 0).toString().trimmed();
    return out;
}

TEST_P(AdminWindow, NewEventOfEveryTypeComesFromItsBaseKindAndReopensFromTheRecentList)
{
    const QVector<EventTypeEntry> types = EventTypeTable::program().entries();
    ASSERT_GE(types.size(), 5) << "the shipped event-type list";
    // The Autocross class template was given a class (as the template editor
    // stores it in the data folder's copy): new events of its types, on the
    // server too, start with it.
    {
        OpenResult base = OpenJetConnection(dataPath(QStringLiteral("VmBaseEvent.add")));
        ASSERT_TRUE(ExecuteSql(base.conn, QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, "
                                                         "Class_Category, Class_CategoryName, Class_Scoring, Class_Index) "
                                                         "VALUES (99, 'X9', 'Added', 5, 'Other', 0, 1)"))
                        .ok());
    }
    const QString run = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    QStringList made;
    for (int i = 0; i < types.size(); ++i) {
        const EventTypeEntry &type = types.at(i);
        SCOPED_TRACE(type.name.toStdString());
        const QString path = engine() == DbEngine::Sqlite
                                 ? dataPath(QStringLiteral("New%1.TMR").arg(i))
                                 : QStringLiteral("adm21r%1t%2!.TMR").arg(run).arg(i);
        const QString name = QStringLiteral("Spring ") + type.name;
        chosenFile_ = path;
        hook_ = [&](QDialog &d) {
            if (auto *pick = qobject_cast<DlgNewEvent *>(&d)) {
                pick->ui().lbEventTypes->setCurrentRow(i);
                pick->ui().OKButton->click();
                return true;
            }
            if (auto *config = qobject_cast<config::FrmEventConfig *>(&d)) {
                config->show();
                config->ui().txtEventName->setPlainText(name);
                config->ui().cmdOK->click();
                return true;
            }
            return false;
        };
        messages_.messages.clear();
        window_->ui().mnuFileNew_0->trigger();

        if (type.code == 2) { // RallyCross events are refused before anything is made
            EXPECT_TRUE(messages_.messages.contains(QStringLiteral("This version of Dudide dud Irorero does not support RallyCross")))
                << messages_.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(engine() == DbEngine::Sqlite && QFileInfo::exists(path));
            continue;
        }
        ASSERT_TRUE(EventDatabase::current().isOpen()) << messages_.messages.join(QLatin1Char('|')).toStdString();
        DbConnection &conn = EventDatabase::current().connection();
        EXPECT_EQ(EventDatabase::current().currentEventFile(), path);
        EXPECT_EQ(ExecuteSql(conn, QStringLiteral("SELECT Event_Type FROM Event")).scalar().toInt(), type.code);
        EXPECT_EQ(ExecuteSql(conn, QStringLiteral("SELECT Event_Name FROM Event")).scalar().toString(), name);
        EXPECT_EQ(ReadEventTypeName(conn), type.name);
        // The classes are those of the type's base file.
        {
            OpenResult base = OpenJetConnection(dataPath(type.baseFile), true);
            ASSERT_TRUE(base.conn.isOpen()) << type.baseFile.toStdString();
            EXPECT_EQ(designations(conn), designations(base.conn));
            EXPECT_EQ(designations(conn).contains(QStringLiteral("X9")), type.baseFile == QLatin1String("VmBaseEvent.add"));
        }
        EXPECT_EQ(window_->windowTitle(), AdminCaption() + QStringLiteral(" - ") + name);
        EXPECT_TRUE(window_->ui().pnlClassDriver->isEnabled());
        EXPECT_GT(window_->ui().tvwClassDriver->topLevelItemCount(), 0);
        made.prepend(path);
    }
    // Close the last one: the File menu lists the newest five, newest first.
    window_->ui().mnuFileNew_0->setEnabled(true);
    ASSERT_TRUE(controller_->CloseEvent());
    window_->draw();
    const QList<RecentEventMenuItem> recent = controller_->recentItems();
    ASSERT_EQ(recent.size(), std::min<int>(made.size(), kRecentEventsMax));
    for (int i = 0; i < recent.size(); ++i) {
        EXPECT_EQ(recent.at(i).path, made.at(i));
        QAction *item = window_->findChild<QAction *>(QStringLiteral("mnuRecent_%1").arg(i));
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("&%1 ").arg(i + 1))) << item->text().toStdString();
    }
    // Each reopens from its item (wherever closing the one before moved it)
    // with what was stored.
    const QStringList listed = [&] {
        QStringList paths;
        for (const RecentEventMenuItem &r : recent)
            paths << r.path;
        return paths;
    }();
    for (const QString &path : listed) {
        int item = -1;
        for (int k = 0; k < controller_->recentItems().size(); ++k)
            if (controller_->recentItems().at(k).path == path)
                item = k;
        ASSERT_GE(item, 0) << path.toStdString();
        window_->findChild<QAction *>(QStringLiteral("mnuRecent_%1").arg(item))->trigger();
        ASSERT_TRUE(EventDatabase::current().isOpen());
        EXPECT_EQ(EventDatabase::current().currentEventFile(), path);
        EXPECT_TRUE(window_->windowTitle().startsWith(AdminCaption() + QStringLiteral(" - Spring ")));
        EXPECT_EQ(controller_->recentItems().size(), listed.size()); // one entry per event file
    }
}

TEST_P(AdminWindow, TreeFollowsAddedMovedAndDeletedEntrants)
{
    const QString a = plainClass(0), b = plainClass(1);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    auto add = [&](const QString &cls, const QString &number, const QString &first) {
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                            "VALUES (?, ?, ?, ?, ?, 'Roe')"),
             {cls, number, number.toInt(), QStringLiteral("M") + number, first});
    };
    add(a, QStringLiteral("5"), QStringLiteral("Ann"));
    add(a, QStringLiteral("12"), QStringLiteral("Bob"));
    exec(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
                        "CT_Stat, CT_Cone, CT_ORDER) VALUES (?, '12', 'M12', 1, 1, 50.5, 1, 0, 1)"),
         {a});
    ASSERT_TRUE(openFixtureEvent());

    // The tree after a change must be the tree a fresh build of the event gives.
    auto rebuilt = [&] {
        ClassDriverTree fresh;
        fresh.BuildEventTree(EventDatabase::current().connection(), controller_->showEmptyClasses());
        QStringList lines;
        std::function<void(int, int)> walk = [&](int node, int depth) {
            lines << QString(depth * 2, QLatin1Char(' ')) + fresh.nodes().at(node).text;
            for (int child : fresh.nodes().at(node).children)
                walk(child, depth + 1);
        };
        for (int i = 0; i < fresh.nodes().size(); ++i)
            if (fresh.nodes().at(i).parent < 0 && fresh.nodes().at(i).tag != 0)
                walk(i, 0);
        return lines;
    };
    auto stored = [&](const QString &cls, const QString &number) {
        db::DriverStore store(db());
        return *store.FindEntrantRecord(cls, number);
    };
    auto classLine = [&](const QString &cls) {
        for (const QString &line : shownTree())
            if (line.trimmed().startsWith(cls + QLatin1Char(' ')))
                return line.trimmed();
        return QString();
    };
    EXPECT_EQ(shownTree().join(QLatin1Char('\n')).toStdString(), rebuilt().join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(window_->ui().lblOutlineInfo->text(), QStringLiteral("All Heats (2 Drivers)"));

    // Added: car 7 goes between 5 and 12.
    add(a, QStringLiteral("7"), QStringLiteral("Cy"));
    controller_->entrantStored(QString(), QString(), stored(a, QStringLiteral("7")));
    window_->draw();
    EXPECT_EQ(shownTree().join(QLatin1Char('\n')).toStdString(), rebuilt().join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(classLine(a), a + QStringLiteral("   [3 drivers]"));
    EXPECT_EQ(window_->ui().lblOutlineInfo->text(), QStringLiteral("All Heats (3 Drivers)"));

    // Moved: car 7 to the other class as car 3.
    exec(QStringLiteral("UPDATE Driver SET DR_ClassDes = ?, DR_Number = '3', DR_Number_Int = 3 WHERE DR_ClassDes = ? AND DR_Number = '7'"),
         {b, a});
    controller_->entrantStored(a, QStringLiteral("7"), stored(b, QStringLiteral("3")));
    window_->draw();
    EXPECT_EQ(shownTree().join(QLatin1Char('\n')).toStdString(), rebuilt().join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(classLine(a), a + QStringLiteral("   [2 drivers]"));
    EXPECT_EQ(classLine(b), b + QStringLiteral("   [1 drivers]"));
    EXPECT_EQ(window_->ui().lblOutlineInfo->text(), QStringLiteral("All Heats (3 Drivers)"));

    // Deleted with the Delete key: asked first; No keeps it, Yes removes the
    // entrant, its runs and its node.
    const int car12 = controller_->tree().find(QStringLiteral("12") + a);
    ASSERT_GE(car12, 0);
    window_->ui().cmdExpand->click();
    window_->clickNode(car12);
    QAction *del = window_->findChild<QAction *>(QStringLiteral("actTreeDelete"));
    ASSERT_TRUE(del);
    messages_.answers = {Answer::No};
    del->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Delete #12 Bob Roe?"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Number = '12'")).scalar().toInt(), 1);

    window_->clickNode(car12);
    messages_.answers = {Answer::Yes};
    del->trigger();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Number = '12'")).scalar().toInt(), 0);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '12'")).scalar().toInt(), 0);
    EXPECT_EQ(shownTree().join(QLatin1Char('\n')).toStdString(), rebuilt().join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(classLine(a), a + QStringLiteral("   [1 drivers]"));
    EXPECT_EQ(window_->ui().lblOutlineInfo->text(), QStringLiteral("All Heats (2 Drivers)"));

    // A class node, or a read-only event, deletes nothing.
    const int classA = controller_->tree().classNode(a);
    window_->clickNode(classA);
    const int shownBefore = messages_.messages.size();
    del->trigger();
    EXPECT_EQ(messages_.messages.size(), shownBefore);
    controller_->state().readOnly = true;
    window_->clickNode(controller_->tree().find(QStringLiteral("5") + a));
    del->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Event is Readonly.  Cannot delete driver"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt(), 2);
}

TEST_P(AdminWindow, RightClickSetsAClassStatusAndTellsTheDisplays)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("UPDATE Classes SET Class_Status = NULL"));
    exec(QStringLiteral("UPDATE Classes SET Class_Status = 'final' WHERE Class_Designation = ?"), {plainClass(1)});
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES (?, '6', 6, 'Gus')"), {a});
    exec(QStringLiteral("DELETE FROM Announce"));
    ASSERT_TRUE(openFixtureEvent());
    const int classA = controller_->tree().classNode(a);
    ASSERT_GE(classA, 0);
    auto ticked = [&](int node) {
        QStringList out;
        for (const StatusMenuItem &i : controller_->registration().PickClassStatus(node))
            out << QStringLiteral("%1 %2%3").arg(i.number).arg(i.text, i.ticked ? QStringLiteral(" *") : QString());
        return out;
    };
    // No status: the default is ticked; a status differing in case only is ticked.
    EXPECT_EQ(ticked(classA), (QStringList{QStringLiteral("1 Unofficial *"), QStringLiteral("2 Provisional"), QStringLiteral("3 Final")}));
    EXPECT_EQ(ticked(controller_->tree().classNode(plainClass(1))),
              (QStringList{QStringLiteral("1 Unofficial"), QStringLiteral("2 Provisional"), QStringLiteral("3 Final *")}));
    // A driver node or a category node gives no popup.
    EXPECT_TRUE(controller_->registration().PickClassStatus(controller_->tree().find(QStringLiteral("6") + a)).isEmpty());
    EXPECT_TRUE(controller_->registration().PickClassStatus(controller_->tree().nodes().at(classA).parent).isEmpty());

    // Choosing "Provisional" stores it, posts an Announce row and colours the node.
    window_->setStatusMenuRunner([](QMenu &menu, const QPoint &) { return menu.actions().at(1); });
    window_->classStatusPopup(classA, QPoint(10, 10));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT Class_Status FROM Classes WHERE Class_Designation = ?"), {a}).scalar().toString(),
              QStringLiteral("Provisional"));
    const SqlResult announce = ExecuteSql(db(), QStringLiteral("SELECT AN_Action, AN_ClassDes FROM Announce"));
    ASSERT_EQ(announce.size(), 1u);
    EXPECT_EQ(announce.value(0, 0).toString(), QStringLiteral("Update"));
    EXPECT_EQ(announce.value(0, 1).toString(), a);
    QTreeWidgetItem *item = window_->itemOfNode(controller_->tree().classNode(a));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->foreground(0).color(), QColor(255, 128, 0));
    EXPECT_TRUE(item->font(0).bold());
    // The same choice again writes and posts again; dismissing writes nothing.
    window_->classStatusPopup(controller_->tree().classNode(a), QPoint(10, 10));
    window_->setStatusMenuRunner([](QMenu &, const QPoint &) { return nullptr; });
    window_->classStatusPopup(controller_->tree().classNode(a), QPoint(10, 10));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).scalar().toInt(), 2);
}

struct MenuCase {
    int eventType;
    int style;
    bool single, kas, tour, bonus; // expected availability after a fresh start
    bool recalcShown;
};

TEST_P(AdminWindow, MenusFollowTheEventState)
{
    // Before any event: the event's frames, menus and buttons are off.
    Ui::FrmMain &ui = window_->ui();
    EXPECT_FALSE(ui.mnuPrint->menuAction()->isEnabled());
    EXPECT_FALSE(ui.mnuCheckList->menuAction()->isEnabled());
    EXPECT_FALSE(ui.mnuUtils->menuAction()->isEnabled());
    EXPECT_FALSE(ui.fraEvent->isEnabled());
    EXPECT_FALSE(ui.cmdEvent->isEnabled());
    EXPECT_TRUE(ui.mnuFileOpen->isEnabled());
    EXPECT_FALSE(ui.mnuFileBackup->isVisible());
    EXPECT_FALSE(ui.mnuCoDrv->menuAction()->isVisible());
    EXPECT_TRUE(ui.mnuModifyClassTemplates->isVisible());
    EXPECT_FALSE(ui.mnuMasterOpen->isVisible()); // the master database is open

    const MenuCase cases[] = {
        {1, 0, true, false, false, true, true},  // two-lane, one course
        {1, 1, false, true, false, true, true},  // two-lane, two courses
        {0, 1, false, false, true, false, true}, // standard, two courses
        {9, 0, false, false, false, false, false},
        {0, 0, false, false, false, false, true}, // after Motorkhana, Recalculate is offered again
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.eventType << " style " << c.style);
        ASSERT_TRUE(controller_->CloseEvent());
        // The report submenus keep their state from event to event: start each case from off.
        for (const char *m : {"mnuSingleKasReports", "mnuKasReports", "mnuTourReports", "mnuBonusChallenge"})
            controller_->actions().enable(QLatin1String(m), false);
        exec(QStringLiteral("UPDATE Event SET Event_Type = ?, Event_Style = ?"), {c.eventType, c.style});
        ASSERT_TRUE(openFixtureEvent());
        // These four are hidden for the run; their availability is kept all the same.
        const ActionStates &states = controller_->actions();
        EXPECT_EQ(states.enabled(QStringLiteral("mnuSingleKasReports")), c.single);
        EXPECT_EQ(states.enabled(QStringLiteral("mnuKasReports")), c.kas);
        EXPECT_EQ(states.enabled(QStringLiteral("mnuTourReports")), c.tour);
        EXPECT_EQ(states.enabled(QStringLiteral("mnuBonusChallenge")), c.bonus);
        EXPECT_EQ(ui.mnuRecalcAllTimes->isVisible(), c.recalcShown);
        EXPECT_EQ(ui.mnuComputeBestTimes->isVisible(), c.recalcShown);
        EXPECT_TRUE(ui.mnuPrint->menuAction()->isEnabled());
        EXPECT_TRUE(ui.mnuUtils->menuAction()->isEnabled());
        EXPECT_TRUE(ui.cmdEvent->isEnabled());
        EXPECT_TRUE(ui.mnuMasterUpdate->isEnabled());
    }
    // A match-series event names its control panel.
    exec(QStringLiteral("UPDATE Event SET Event_Type = 5"));
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_EQ(ui.mnuPrintChallenge->text(), QStringLiteral("Brenmark Control Panel"));
    // Opening the Print menu offers "&Challenge" for two-lane events only.
    controller_->print().printMenuOpened();
    window_->draw();
    EXPECT_FALSE(controller_->actions().enabled(QStringLiteral("mnuPrintChallenge")));
    exec(QStringLiteral("UPDATE Event SET Event_Type = 1"));
    controller_->print().printMenuOpened();
    window_->draw();
    EXPECT_TRUE(controller_->actions().enabled(QStringLiteral("mnuPrintChallenge")));
    EXPECT_FALSE(ui.mnuPrintChallenge->isVisible()); // shown in the MIRB edition only
    // Another event opened after it: the menu's own caption again.
    ASSERT_TRUE(controller_->CloseEvent());
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_EQ(ui.mnuPrintChallenge->text(), QStringLiteral("&Challenge"));

    // Closing blanks the labels and empties the tree.
    ASSERT_TRUE(controller_->CloseEvent());
    window_->draw();
    EXPECT_EQ(ui.lblEventName->text(), QStringLiteral(" "));
    EXPECT_EQ(ui.tvwClassDriver->topLevelItemCount(), 0);
    EXPECT_FALSE(ui.mnuPrint->menuAction()->isEnabled());
    EXPECT_FALSE(ui.mnuMasterUpdate->isEnabled());
    EXPECT_EQ(window_->windowTitle(), AdminCaption());
}

// Every menu separates its groups with real separators: a separator
// carries no text, and no item reads "-".
TEST_P(AdminWindow, MenusSeparateGroupsWithSeparatorsNotDashItems)
{
    ASSERT_TRUE(openFixtureEvent());
    int separators = 0;
    for (QMenu *menu : window_->findChildren<QMenu *>()) {
        for (QAction *a : menu->actions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_NE(a->text().trimmed(), QStringLiteral("-"));
            if (a->isSeparator()) {
                EXPECT_TRUE(a->text().isEmpty());
                ++separators;
            }
        }
    }
    EXPECT_GE(separators, 8);
}

// The caption names the event after " - " only when the event has a name.
TEST_P(AdminWindow, TheCaptionEndsWithTheEventNameOrTheProgram)
{
    const struct {
        QVariant name;
        QString caption;
    } cases[] = {
        {QString(), AdminCaption()},
        {QStringLiteral("   "), AdminCaption()},
        {QVariant(QMetaType(QMetaType::QString)), AdminCaption()},
        {QStringLiteral("Spring Sprint"), AdminCaption() + QStringLiteral(" - Spring Sprint")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        exec(QStringLiteral("UPDATE Event SET Event_Name = ?"), {c.name});
        ASSERT_TRUE(openFixtureEvent());
        EXPECT_EQ(window_->windowTitle(), c.caption);
        EXPECT_FALSE(window_->windowTitle().endsWith(QStringLiteral(" - ")));
        ASSERT_TRUE(controller_->CloseEvent());
    }
}

// Texts as long as the event database holds them (an SQLite file takes a
// text of any length; a MariaDB column what it is declared for): the
// caption, the event's labels and the tree show at most kShownTextLength
// characters of each, so a huge text costs the window no more than a short
// one. The stored texts stay whole.
TEST_P(AdminWindow, LongTextsAreShownBounded)
{
    const QString a = plainClass(0);
    struct Case {
        const char *what;
        const char *plant; // one bound value: the long text
        int mariaDbLength; // the most the column holds there
    };
    const Case cases[] = {
        {"event name", "UPDATE Event SET Event_Name = ?", 60000},
        {"event date", "UPDATE Event SET Event_Date = ?", 25},
        {"category name", "UPDATE EventCategories SET Category_Name = ?", 50},
        {"driver's first name", "UPDATE Driver SET DR_Name = ?", 50},
        {"driver's last name", "UPDATE Driver SET DR_LName = ?", 30},
    };
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName) VALUES (?, '8', 8, 'Di', 'Lo')"),
         {a});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int length = engine() == DbEngine::Sqlite ? 4 * 1024 * 1024 : c.mariaDbLength;
        const QString text = QStringLiteral("W").repeated(length);
        exec(QString::fromLatin1(c.plant), {text});
        ASSERT_TRUE(openFixtureEvent());
        const int bound = int(AdminCaption().size()) + 3 + kShownTextLength;
        EXPECT_LE(window_->windowTitle().size(), bound);
        EXPECT_LE(window_->ui().lblEventName->text().size(), kShownTextLength);
        EXPECT_LE(window_->ui().lblEventDate->text().size(), kShownTextLength);
        qsizetype longest = 0;
        for (const QString &node : shownTree())
            longest = std::max(longest, node.trimmed().size());
        EXPECT_LE(longest, kShownTextLength);
        // Something of the text is shown; all of it stays stored.
        const QString shown = window_->windowTitle() + window_->ui().lblEventDate->text() + shownTree().join(QString());
        EXPECT_TRUE(shown.contains(text.left(std::min(length, 20))));
        ASSERT_TRUE(controller_->CloseEvent());
    }
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_LName FROM Driver WHERE DR_Number = '8'")).scalar().toString().size(),
              engine() == DbEngine::Sqlite ? 4 * 1024 * 1024 : 30);
}

TEST_P(AdminWindow, AnEventRowOfNullsStillOpensWithTheDefaults)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES (?, '8', 8, 'Di')"), {a});
    exec(QStringLiteral("UPDATE Event SET Event_Name = NULL, Event_Date = NULL, Event_Course1 = NULL, Event_Course2 = NULL, "
                        "Event_NumCourses = NULL, Event_NumRunDays = NULL, Event_NumRunsPerCourse = NULL, "
                        "Event_Score_Method = NULL, Event_Style = NULL, Event_Type = NULL, Event_ConePenality = NULL, "
                        "Event_GatePenality = NULL, Event_ShowDNFTimes = NULL, Event_ShowMissedGates = NULL"));
    ASSERT_TRUE(openFixtureEvent()) << messages_.messages.join(QLatin1Char('|')).toStdString();
    Ui::FrmMain &ui = window_->ui();
    EXPECT_TRUE(ui.pnlClassDriver->isEnabled());
    EXPECT_TRUE(ui.cmdEvent->isEnabled());
    EXPECT_EQ(ui.lblOutlineInfo->text(), QStringLiteral("All Heats (1 Drivers)"));
    EXPECT_EQ(ui.lblEventName->text(), QString());
    EXPECT_EQ(programEventSettings().conePenalty, 2.0);
    EXPECT_EQ(programEventSettings().gatePenalty, 10.0);
    EXPECT_FALSE(programEventSettings().showDnfTimes);
    EXPECT_EQ(window_->windowTitle(), AdminCaption()); // an event without a name adds nothing
    // The configuration window opens on it too, and keeps the tree afterwards.
    bool shown = false;
    hook_ = [&](QDialog &d) {
        if (auto *config = qobject_cast<config::FrmEventConfig *>(&d)) {
            config->show();
            shown = true;
            config->ui().cmdCancel->click();
        }
        return false;
    };
    ui.cmdEvent->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.pnlClassDriver->isEnabled());
    EXPECT_EQ(ui.lblOutlineInfo->text(), QStringLiteral("All Heats (1 Drivers)"));
}

TEST_P(AdminWindow, AnEventWhoseEventRowOrClassesCannotBeReadSaysSo)
{
    struct Case {
        QString breakIt;
        QString message;
    };
    // Each case breaks the event a step further.
    for (const Case &c : {Case{QStringLiteral("ALTER TABLE Classes DROP COLUMN Class_Run_Heat"),
                               QStringLiteral("Error reading class table ")},
                          Case{QStringLiteral("ALTER TABLE Event RENAME COLUMN Event_ID TO Event_Key"),
                               QStringLiteral("Error reading event record ")}}) {
        SCOPED_TRACE(c.breakIt.toStdString());
        exec(c.breakIt);
        messages_.messages.clear();
        openFixtureEvent();
        EXPECT_TRUE(std::any_of(messages_.messages.cbegin(), messages_.messages.cend(),
                                [&](const QString &m) { return m.startsWith(c.message); }))
            << messages_.messages.join(u'|').toStdString();
        EXPECT_EQ(window_->ui().tvwClassDriver->topLevelItemCount(), 0);
    }
}

TEST_P(AdminWindow, UpdateMasterFromTheEventGivesTheTreeItsCaptionBack)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name) "
                        "VALUES (?, '8', 8, 'M8', 'Di')"),
         {a});
    ASSERT_TRUE(openFixtureEvent());
    const QString caption = window_->ui().lblOutlineInfo->text();
    EXPECT_EQ(caption, QStringLiteral("All Heats (1 Drivers)"));
    messages_.answers << Answer::Yes;
    window_->ui().mnuMasterUpdate->trigger();
    EXPECT_TRUE(messages_.answers.isEmpty()) << "the question was asked";
    EXPECT_EQ(window_->ui().lblOutlineInfo->text(), caption);
}

// The grid-sheet print window opens with the co-driver pairs linked, without
// a question.
TEST_P(AdminWindow, GridPrintLinksTheCoDriversFirst)
{
    const QString a = plainClass(0);
    for (const char *car : {"5", "105", "7"}) {
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name) "
                            "VALUES (?, ?, ?, ?, 'Di')"),
             {a, QString::fromLatin1(car), QString::fromLatin1(car).toInt(), QStringLiteral("M") + car});
    }
    ASSERT_TRUE(openFixtureEvent());
    QString opened;
    QString linkedWhenOpened;
    hook_ = [&](QDialog &d) {
        opened = d.metaObject()->className();
        linkedWhenOpened = ExecuteSql(db(), QStringLiteral("SELECT Dr_Other_Dr_Nbr FROM Driver WHERE DR_Number = '5'"))
                               .scalar()
                               .toString();
        return false;
    };
    window_->ui().mnuPrintGrid->trigger();
    EXPECT_FALSE(opened.isEmpty()) << "the grid-sheet window was not opened";
    EXPECT_EQ(linkedWhenOpened, QStringLiteral("105"));
    auto other = [&](const char *car) {
        return ExecuteSql(db(), QStringLiteral("SELECT Dr_Other_Dr_Nbr FROM Driver WHERE DR_Number = ?"),
                          {QString::fromLatin1(car)})
            .scalar()
            .toString();
    };
    EXPECT_EQ(other("105"), QStringLiteral("5"));
    EXPECT_TRUE(other("7").isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
}

// The master car records the event's type as the Event row holds it: a type
// the event-type list does not name (family 0) stays itself.
TEST_P(AdminWindow, UpdateMasterFromTheEventRecordsTheEventsOwnType)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName) "
                        "VALUES (?, '8', 8, 'M8T', 'Di', 'Typed')"),
         {a});
    exec(QStringLiteral("UPDATE Event SET Event_Type = 7"));
    ASSERT_TRUE(openFixtureEvent());
    ASSERT_EQ(GetEventTypeFamily(EventDatabase::current().connection()), 0);
    messages_.answers << Answer::Yes;
    window_->ui().mnuMasterUpdate->trigger();
    EXPECT_FALSE(messages_.messages.contains(QStringLiteral("Unable to update master driver database")))
        << messages_.messages.join(u'|').toStdString();
    const SqlResult car = ExecuteSql(MasterDatabase::program().connection(),
                                     QStringLiteral("SELECT c.Event_Type FROM \"Master Car\" c INNER JOIN \"Master Driver\" d"
                                                    " ON d.\"Key\" = c.MCR_MDR_KEY WHERE d.Dr_ZOVA_No = 'M8T'"));
    ASSERT_TRUE(car.ok()) << car.error.toStdString();
    ASSERT_EQ(car.rows.size(), 1);
    EXPECT_EQ(car.scalar().toInt(), 7);
}

TEST_P(AdminWindow, AChangedInboxIntervalRunsFromTheConfigurationOk)
{
    ASSERT_TRUE(openFixtureEvent());
    struct Case {
        QString minutes;
        int intervalMs;
    };
    for (const Case &c : {Case{QStringLiteral("0.5"), 30000}, Case{QStringLiteral("3"), 60000},
                          Case{QStringLiteral("0"), 0}}) {
        SCOPED_TRACE(c.minutes.toStdString());
        hook_ = [&](QDialog &d) {
            if (auto *config = qobject_cast<config::FrmEventConfig *>(&d)) {
                config->show();
                config->ui().tbUser->setText(QStringLiteral("club"));
                config->ui().tbPswd->setText(QStringLiteral("secret"));
                config->ui().tbFTPEntriesMins->setText(c.minutes);
                config->ui().cmdOK->click();
                return true;
            }
            return false;
        };
        window_->ui().cmdEvent->click();
        hook_ = nullptr;
        ASSERT_TRUE(controller_->registration().inboxIntervalMs().has_value());
        EXPECT_EQ(*controller_->registration().inboxIntervalMs(), c.intervalMs) << messages_.messages.join(u'|').toStdString();
    }
}

// The main window with an event open, the new-event type picker and the
// About box open at a size where every caption reads whole on a screen of
// 1280 x 1024.
TEST_P(AdminWindow, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    exec(QStringLiteral("UPDATE Event SET Event_Name = ?"), {QStringLiteral("Spring Sprint at the Airfield")});
    ASSERT_TRUE(openFixtureEvent());
    window_->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(*window_).join(QLatin1Char('\n')).toStdString(), "");
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        d.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(vm::test::CutCaptions(d).join(QLatin1Char('\n')).toStdString(), "");
        d.close();
    };
    DlgNewEvent pick(EventTypeTable::program().entries());
    check(pick);
    FrmAbout about(Qt::green);
    check(about);
}

VM_INSTANTIATE_ENGINES(AdminWindow);

} // namespace
} // namespace vm::admin::test
