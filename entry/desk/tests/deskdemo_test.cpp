// The first-start preparation of a data folder.
#include "fixtures.h"

#include "desk/deskdemo.h"

#include "timerlink/deskprofile.h"

#include <QDir>
#include <QFile>

namespace vm::test
{
namespace
{

class DeskDemoTest : public TempDataFolder
{
};

TEST_F(DeskDemoTest, WritesADefaultProfileAndAnEventOnce)
{
    copyBaseFiles(folder());
    const DemoPreparation first = PrepareDeskDemo(folder());
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(first.wroteProfile);
    EXPECT_EQ(first.createdEvent, QDir(folder()).filePath(QStringLiteral("Demo.TMR")));

    DeskSettings settings;
    settings.allowOnlyValidCarNum = false;
    DeskProfile profile(dataPath(QStringLiteral("VmEntry.ECF")));
    ASSERT_TRUE(profile.load(settings));
    EXPECT_TRUE(settings.allowOnlyValidCarNum);
    EXPECT_TRUE(profile.parsed().badLines.isEmpty());

    const DemoPreparation second = PrepareDeskDemo(folder());
    ASSERT_TRUE(second.ok);
    EXPECT_FALSE(second.wroteProfile);
    EXPECT_TRUE(second.createdEvent.isEmpty());
}

TEST_F(DeskDemoTest, MissingBaseFileIsReported)
{
    const DemoPreparation prep = PrepareDeskDemo(folder());
    EXPECT_FALSE(prep.ok);
    EXPECT_TRUE(prep.error.contains(QStringLiteral("VmBaseEvent.add")));
}

} // namespace
} // namespace vm::test
