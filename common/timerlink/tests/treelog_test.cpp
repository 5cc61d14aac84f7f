// The tree log in each desk's form: where it lies beside the event and the
// line an entry writes; the one-car desk's log compared whole with its
// golden file (the two-lane one's is VmKas's, twolane/engine/tests).
#include "timerlink/treelog.h"

#include "golden.h"

#include "core/textcipher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;

namespace {

TEST(TreeLogForms, PathBesideTheEvent)
{
    struct Case {
        QString event, oneCar, twoLane;
    };
    const Case cases[] = {
        {QStringLiteral("/ev/Spring.TMR"), QStringLiteral("/ev/Spring.TRE"), QStringLiteral("/ev/Spring.elg")},
        {QStringLiteral("/ev/spring.tmr"), QStringLiteral("/ev/spring.TRE"), QStringLiteral("/ev/spring.elg")},
        // No ".TMR": the one-car desk keeps no log, the two-lane desk's is
        // the name and its extension.
        {QStringLiteral("/ev/Spring.db"), QString(), QStringLiteral("/ev/Spring.db.elg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        EXPECT_EQ(TreeLogPath(c.event), c.oneCar);
        EXPECT_EQ(TreeLogPath(c.event, OneCarTreeLogForm()), c.oneCar);
        EXPECT_EQ(TreeLogPath(c.event, TwoLaneTreeLogForm()), c.twoLane);
    }
    EXPECT_EQ(TreeLogPath(QString()), QString());
}

TEST(TreeLogForms, EntryLineOfEachDesk)
{
    QTemporaryDir dir;
    const QDateTime at(QDate(2025, 6, 14), QTime(13, 5, 9, 374));
    auto clock = [&] { return at; };
    const QString oneCarPath = dir.filePath(QStringLiteral("one.TRE"));
    const QString twoLanePath = dir.filePath(QStringLiteral("two.elg"));
    TreeLogWriter oneCar(OneCarTreeLogForm(), oneCarPath, clock);
    TreeLogWriter twoLane(TwoLaneTreeLogForm(), twoLanePath, clock);
    ASSERT_TRUE(oneCar.LogTree(QStringLiteral("L 1.234")));
    ASSERT_TRUE(oneCar.LogTree(QStringLiteral("R 2.5")));
    ASSERT_TRUE(twoLane.LogTree(QStringLiteral("L 1.234")));

    QFile one(oneCarPath);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), QByteArray("06/14/25 13:05:09 - L 1.234\r\n06/14/25 13:05:09 - R 2.5\r\n"));

    QFile two(twoLanePath);
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    const QByteArray all = two.readAll();
    const QByteArray plain = "06/14/2025 13:05:09.37 L 1.234";
    ASSERT_EQ(all.size(), plain.size() + 2);
    EXPECT_NE(all.left(plain.size()), plain);
    EXPECT_EQ(DecipherBytes(all.left(plain.size())), plain);
    EXPECT_TRUE(all.endsWith("\r\n"));

    // Without a path nothing is written.
    EXPECT_FALSE(TreeLogWriter(OneCarTreeLogForm()).LogTree(QStringLiteral("dropped")));
}

// VmEntry's tree log of a start and two finishes, whole as written.
TEST(GoldenTreeLog, OneCarDeskLog)
{
    QTemporaryDir dir;
    const QDateTime at(QDate(2025, 6, 14), QTime(13, 5, 9, 374));
    TreeLogWriter log(OneCarTreeLogForm(), dir.filePath(QStringLiteral("Spring.TRE")), [&] { return at; });
    for (const char *line : {"S 0.000", "L 45.123", "R 46.500"})
        ASSERT_TRUE(log.LogTree(QLatin1String(line)));
    QFile f(log.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    vm::test::ExpectGolden(QStringLiteral("entry/tree-log.TRE"), f.readAll());
}

} // namespace
