// "Print" of the ladder frame: each press writes a new workbook in the data
// folder with the open event's name and opens it with the desktop's
// application, saying where the file is when no viewer starts.
#include "lanes/ladder/ladderprint.h"

#include "engine/kasdesk.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "standinviewer.h"
#include "workbookreader.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

namespace {

class LadderPrintTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
};

TEST_P(LadderPrintTest, EachPressWritesAndOpensANewWorkbook)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = 'Drag Night', Event_Date = '05/02/2026'"))
                    .ok());
    KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    ASSERT_EQ(desk.startUp(event().name()), KasStartOutcome::Started);
    LadderSheetInput ladder;
    ladder.type = QStringLiteral("LADIES");
    ladder.mode = 1;
    ladder.captions[1] = QStringLiteral("12SS Ann Lee 12.345");
    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    const QString first = PrintLadderWorkbook(desk, ladder, open);
    const QString second = PrintLadderWorkbook(desk, ladder, open);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(dataPath(QStringLiteral("x"))).absolutePath());
    const test::ReadBook b = test::ReadWorkbook(second);
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(b.text(1, QStringLiteral("A1")), QStringLiteral("LADIES CHALLENGE"));
    EXPECT_EQ(b.text(1, QStringLiteral("A2")), QStringLiteral("Drag Night 05/02/2026"));
    EXPECT_EQ(b.text(1, QStringLiteral("C4")), QStringLiteral("12SS Ann Lee"));
}

// Print where the desktop has no viewer for the workbook: xdg-open refuses
// it, and the message names the workbook just written.
TEST_P(LadderPrintTest, NoViewerIsSaidWithTheWorkbooksPath)
{
    KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    ASSERT_EQ(desk.startUp(event().name()), KasStartOutcome::Started);
    LadderSheetInput ladder;
    ladder.type = QStringLiteral("LADIES");
    ladder.mode = 1;
    ladder.captions[1] = QStringLiteral("12SS Ann Lee 12.345");
    test::StandInViewer viewer(dataPath(QStringLiteral("bin")));
    viewer.exitWith(3);
    messages_.messages.clear();
    const QString path = PrintLadderWorkbook(desk, ladder);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(path));
    test::StandInViewer::awaitMessage(messages_);
    EXPECT_EQ(messages_.messages,
              QStringList{QStringLiteral("No program could be started to open the file. It is in ")
                          + QDir::toNativeSeparators(path) + QLatin1Char('.')});
}

VM_INSTANTIATE_ENGINES(LadderPrintTest);

} // namespace
