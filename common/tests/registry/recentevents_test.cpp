// VmAdmin's recent-events list.
#include "core/messages.h"
#include "core/recentevents.h"
#include "core/registry.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;

namespace
{

class RecentEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setRegistryFilePath(dir_.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override { setRegistryFilePath(QString()); }

    // The stored values Event1, Event2 ... in order.
    QStringList stored() const
    {
        QStringList out;
        const QStringList names = RegistryValueNames(RegistryRoot::LocalMachine, RecentEventsKey());
        for (int n = 1; n <= names.size(); ++n)
            out << GetRegistryString(RegistryRoot::LocalMachine, RecentEventsKey(), RecentEventValueName(n));
        return out;
    }
    void set(int n, const QString &value)
    {
        QString v = value;
        ASSERT_TRUE(WriteRegistryValue(RegistryRoot::LocalMachine, RecentEventsKey(),
            RegistryValueKind::String, RecentEventValueName(n), v));
    }
    static QStringList captions(const QList<RecentEventMenuItem> &items)
    {
        QStringList out;
        for (const RecentEventMenuItem &i : items)
            out << i.caption + QStringLiteral(" -> ") + i.path;
        return out;
    }

    QTemporaryDir dir_;
};

// Every program closes its event through the shared event database, which
// records it; VmAdmin's recent-events menu (what its window lists) then
// offers it, newest first, once per file, whichever program closed it.
TEST_F(RecentEventsTest, AnEventAnyProgramClosesIsOfferedInVmAdminsMenu)
{
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("one")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("two")));
    QString error;
    auto first = test::TestEvent::create(DbEngine::Sqlite, QStringLiteral("Event"), dir_.filePath("one"), &error);
    ASSERT_TRUE(first) << error.toStdString();
    auto second = test::TestEvent::create(DbEngine::Sqlite, QStringLiteral("Event"), dir_.filePath("two"), &error);
    ASSERT_TRUE(second) << error.toStdString();

    // The timing desk times the first event, the announcer follows the
    // second, then the desk opens the first again.
    EventDatabase &ev = EventDatabase::current();
    for (const QString &name : {first->name(), second->name(), first->name()}) {
        ASSERT_TRUE(ev.OpenEventDatabase(name)) << sink.messages.join('\n').toStdString();
        ASSERT_TRUE(ev.CloseEventDatabase());
    }

    // VmAdmin, started afterwards, reads the list afresh.
    setRegistryFilePath(dir_.filePath(QStringLiteral("registry.ini")));
    const QList<RecentEventMenuItem> items = RecentEventMenuItems();
    ASSERT_EQ(items.size(), 2) << captions(items).join('\n').toStdString();
    EXPECT_EQ(items[0].path, first->name());
    EXPECT_EQ(items[1].path, second->name());
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(paths, (QStringList { first->name(), second->name() }));
    EXPECT_EQ(names,
        (QStringList { EventDatabase::displayTextFor(first->name()), EventDatabase::displayTextFor(second->name()) }));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
}

TEST_F(RecentEventsTest, EmptyRegistryGivesOneEmptyItemAndNoMenu)
{
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, QStringList { QString() });
    EXPECT_EQ(paths, QStringList { QString() });
    EXPECT_TRUE(RecentEventMenuItems().isEmpty());
}

TEST_F(RecentEventsTest, AddPutsTheEntryFirst)
{
    AddRecentEvent(QStringLiteral("A.TMR"), QStringLiteral("/ev/A.TMR"));
    AddRecentEvent(QStringLiteral("B.TMR"), QStringLiteral("/ev/B.TMR"));
    EXPECT_EQ(
        stored(), (QStringList { QStringLiteral("B.TMR,/ev/B.TMR"), QStringLiteral("A.TMR,/ev/A.TMR") }));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, (QStringList { QStringLiteral("B.TMR"), QStringLiteral("A.TMR") }));
    EXPECT_EQ(paths, (QStringList { QStringLiteral("/ev/B.TMR"), QStringLiteral("/ev/A.TMR") }));
    EXPECT_EQ(captions(RecentEventMenuItems()),
        (QStringList { QStringLiteral("&1 B.TMR -> /ev/B.TMR"), QStringLiteral("&2 A.TMR -> /ev/A.TMR") }));
}

TEST_F(RecentEventsTest, ReopeningMovesTheEntryToTheTopAndClosesTheGap)
{
    for (const char *n : { "A", "B", "C", "D" })
        AddRecentEvent(QString::fromLatin1(n) + QStringLiteral(".TMR"),
            QStringLiteral("/ev/") + QString::fromLatin1(n) + QStringLiteral(".TMR"));
    AddRecentEvent(QStringLiteral("B.TMR"), QStringLiteral("/ev/B.TMR"));
    EXPECT_EQ(stored(),
        (QStringList { QStringLiteral("B.TMR,/ev/B.TMR"), QStringLiteral("D.TMR,/ev/D.TMR"),
            QStringLiteral("C.TMR,/ev/C.TMR"), QStringLiteral("A.TMR,/ev/A.TMR") }));
}

TEST_F(RecentEventsTest, ASixthEventDropsTheOldest)
{
    for (const char *n : { "A", "B", "C", "D", "E", "F" })
        AddRecentEvent(
            QString::fromLatin1(n), QStringLiteral("/ev/") + QString::fromLatin1(n) + QStringLiteral(".TMR"));
    EXPECT_EQ(stored(),
        (QStringList { QStringLiteral("F,/ev/F.TMR"), QStringLiteral("E,/ev/E.TMR"),
            QStringLiteral("D,/ev/D.TMR"), QStringLiteral("C,/ev/C.TMR"), QStringLiteral("B,/ev/B.TMR") }));
    EXPECT_EQ(RecentEventMenuItems().size(), 5);
}

TEST_F(RecentEventsTest, OneEntryPerFileWhateverItsDisplayText)
{
    // Opened (file name), then closed (full path as display text): one entry.
    AddRecentEvent(QStringLiteral("Day1.TMR"), QStringLiteral("/srv/events/Day1.TMR"));
    AddRecentEvent(QStringLiteral("Other.TMR"), QStringLiteral("/srv/events/Other.TMR"));
    AddRecentEvent(QStringLiteral("/srv/events/Day1.TMR"), QStringLiteral("/srv/events/Day1.TMR"));
    EXPECT_EQ(stored(),
        (QStringList { QStringLiteral("/srv/events/Day1.TMR,/srv/events/Day1.TMR"),
            QStringLiteral("Other.TMR,/srv/events/Other.TMR") }));
    // Closing it again later leaves one entry for it.
    AddRecentEvent(QStringLiteral("/srv/events/Day1.TMR"), QStringLiteral("/srv/events/Day1.TMR"));
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(RecentEventsTest, EmptyMiddleValueEndsTheMenuButNotTheRewrite)
{
    set(1, QStringLiteral("a,/p/a"));
    set(2, QString());
    set(3, QStringLiteral("c,/p/c"));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, QStringList { QStringLiteral("a") });
    EXPECT_EQ(paths, QStringList { QStringLiteral("/p/a") });
    AddRecentEvent(QStringLiteral("n"), QStringLiteral("/p/n"));
    EXPECT_EQ(stored(),
        (QStringList { QStringLiteral("n,/p/n"), QStringLiteral("a,/p/a"), QStringLiteral("c,/p/c") }));
}

TEST_F(RecentEventsTest, MissingSecondValueShowsOnlyTheFirst)
{
    set(1, QStringLiteral("a,/p/a"));
    set(3, QStringLiteral("c,/p/c"));
    EXPECT_EQ(captions(RecentEventMenuItems()), QStringList { QStringLiteral("&1 a -> /p/a") });
    // AddRecentEvent also stops at the first missing value.
    AddRecentEvent(QStringLiteral("n"), QStringLiteral("/p/n"));
    EXPECT_EQ(stored(), (QStringList { QStringLiteral("n,/p/n"), QStringLiteral("a,/p/a") }));
}

TEST_F(RecentEventsTest, ValueWithoutCommaTakesNoItemAndLeavesNoGap)
{
    set(1, QStringLiteral("a,/p/a"));
    set(2, QStringLiteral("junk"));
    set(3, QStringLiteral("c,/p/c"));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, (QStringList { QStringLiteral("a"), QString(), QStringLiteral("c") }));
    EXPECT_EQ(paths, (QStringList { QStringLiteral("/p/a"), QString(), QStringLiteral("/p/c") }));
    EXPECT_EQ(captions(RecentEventMenuItems(names, paths)),
        (QStringList { QStringLiteral("&1 a -> /p/a"), QStringLiteral("&2 c -> /p/c") }));
    // A trailing value without a comma does not lengthen the lists.
    set(4, QStringLiteral("junk2"));
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names.size(), 3);
}

TEST_F(RecentEventsTest, BlanksAroundTheCommaAreTrimmed)
{
    set(1, QStringLiteral("  Day 1.TMR  ,  /ev/Day 1.TMR  "));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, QStringList { QStringLiteral("Day 1.TMR") });
    EXPECT_EQ(paths, QStringList { QStringLiteral("/ev/Day 1.TMR") });
}

struct SplitCase {
    const char *value;
    bool ok;
    const char *name;
    const char *path;
};

const SplitCase kSplitCases[] = {
    { "Day1.TMR,/ev/Day1.TMR", true, "Day1.TMR", "/ev/Day1.TMR" },
    // A display text with a comma no longer splits wrongly (fault mended).
    { "Day 1, Heat 2.TMR,/ev/Day 1, Heat 2.TMR", true, "Day 1, Heat 2.TMR", "/ev/Day 1, Heat 2.TMR" },
    { "Events/a,b.TMR , /srv/Timing/Events/a,b.TMR", true, "Events/a,b.TMR", "/srv/Timing/Events/a,b.TMR" },
    // Windows paths from an older list.
    { "Day1.TMR,C:\\Events\\Day1.TMR", true, "Day1.TMR", "C:\\Events\\Day1.TMR" },
    // Without an absolute path: the first comma.
    { "a,b,c", true, "a", "b,c" },
    { ",", true, "", "" },
    { "no comma", false, "", "" },
};

class SplitRecentEventValueTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitRecentEventValueTable, SplitsDisplayTextAndPath)
{
    const SplitCase &c = GetParam();
    QString name, path;
    EXPECT_EQ(SplitRecentEventValue(QString::fromUtf8(c.value), &name, &path), c.ok);
    if (c.ok) {
        EXPECT_EQ(name.toStdString(), std::string(c.name));
        EXPECT_EQ(path.toStdString(), std::string(c.path));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRecentEventValueTable, ::testing::ValuesIn(kSplitCases));

TEST_F(RecentEventsTest, WholeTextEqualEntryIsDropped)
{
    set(1, QStringLiteral("x,/p/x"));
    set(2, QStringLiteral("y,/p/y"));
    AddRecentEvent(QStringLiteral("y"), QStringLiteral("/p/y"));
    EXPECT_EQ(stored(), (QStringList { QStringLiteral("y,/p/y"), QStringLiteral("x,/p/x") }));
}

TEST_F(RecentEventsTest, EntryWithoutPathIsNotAdded)
{
    AddRecentEvent(QStringLiteral("A"), QStringLiteral("/p/A.TMR"));
    AddRecentEvent(QString(), QString());
    AddRecentEvent(QStringLiteral("B"), QString());
    EXPECT_EQ(stored(), QStringList { QStringLiteral("A,/p/A.TMR") });
    // Without a display text the file name stands in.
    AddRecentEvent(QString(), QStringLiteral("/p/C.TMR"));
    EXPECT_EQ(stored().first(), QStringLiteral("C.TMR,/p/C.TMR"));
}

TEST_F(RecentEventsTest, ValueLongerThan1024BytesReadsAsMissingAndEndsTheList)
{
    set(1, QStringLiteral("a,/p/a"));
    set(2, QStringLiteral("b,/") + QString(1100, QLatin1Char('b')));
    set(3, QStringLiteral("c,/p/c"));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names, QStringList { QStringLiteral("a") });
    AddRecentEvent(QStringLiteral("n"), QStringLiteral("/p/n"));
    EXPECT_EQ(stored(), (QStringList { QStringLiteral("n,/p/n"), QStringLiteral("a,/p/a") }));
}

TEST_F(RecentEventsTest, HandEditedListBeyondFiveIsCutToFive)
{
    for (int n = 1; n <= 8; ++n)
        set(n, QStringLiteral("e%1,/p/e%1").arg(n));
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    EXPECT_EQ(names.size(), 5);
    AddRecentEvent(QStringLiteral("new"), QStringLiteral("/p/new"));
    EXPECT_EQ(stored(),
        (QStringList { QStringLiteral("new,/p/new"), QStringLiteral("e1,/p/e1"), QStringLiteral("e2,/p/e2"),
            QStringLiteral("e3,/p/e3"), QStringLiteral("e4,/p/e4") }));
}

struct CloseNameCase {
    const char *path;
    const char *folder;
    const char *name;
};

const CloseNameCase kCloseNameCases[] = {
    { "/srv/Timing/Events/Day1.TMR", "/srv/Timing", "Events/Day1.TMR" },
    { "/srv/Timing/Day1.TMR", "/srv/Timing/", "Day1.TMR" },
    { "/home/x/Events/Day1.TMR", "/srv/Timing", "/home/x/Events/Day1.TMR" },
    // Only a real subfolder counts (fault mended: the old rule matched any text).
    { "/srv/Timing2/Day1.TMR", "/srv/Timing", "/srv/Timing2/Day1.TMR" },
    { "/backup/srv/Timing/Day1.TMR", "/srv/Timing", "/backup/srv/Timing/Day1.TMR" },
    // Case matters on Linux.
    { "/srv/timing/Day1.TMR", "/srv/Timing", "/srv/timing/Day1.TMR" },
    { "/srv/Timing/Day1.TMR", "", "/srv/Timing/Day1.TMR" },
};

class RecentEventNameOnCloseTable : public ::testing::TestWithParam<CloseNameCase>
{
};

TEST_P(RecentEventNameOnCloseTable, IsRelativeOnlyInsideTheProgramFolder)
{
    const CloseNameCase &c = GetParam();
    EXPECT_EQ(RecentEventNameOnClose(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)).toStdString(),
        std::string(c.name));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentEventNameOnCloseTable, ::testing::ValuesIn(kCloseNameCases));

TEST(RecentEventNameOnOpen, IsTheFileName)
{
    EXPECT_EQ(RecentEventNameOnOpen(QStringLiteral("/srv/events/Day1.TMR")), QStringLiteral("Day1.TMR"));
    EXPECT_EQ(RecentEventNameOnOpen(QStringLiteral("C:\\Events\\Day1.TMR")), QStringLiteral("Day1.TMR"));
    EXPECT_EQ(RecentEventNameOnOpen(QStringLiteral("Day1.TMR")), QStringLiteral("Day1.TMR"));
}

TEST_F(RecentEventsTest, MenuSkipsEntriesWithAnEmptyPart)
{
    const QStringList names = { QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d") };
    const QStringList paths
        = { QStringLiteral("/p/a"), QStringLiteral("/p/b"), QString(), QStringLiteral("/p/d") };
    EXPECT_EQ(captions(RecentEventMenuItems(names, paths)),
        (QStringList { QStringLiteral("&1 a -> /p/a"), QStringLiteral("&2 d -> /p/d") }));
}

} // namespace
