// VmUtils's window offscreen on an event file: Backup fills in the default
// name and copies the event, Compact asks its questions through the hooks
// and reports, and every outcome reaches the status list.
#include "frmutils.h"

#include "db/eventcopy.h"
#include "fixtures.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vm::test {
namespace {

class FrmUtilsTest : public EventTest {};

TEST_P(FrmUtilsTest, CommandsReportInTheStatusList)
{
    db().close();
    utilsapp::FrmUtils w;
    w.hooks().ask = [](const QString &, const QString &, adminops::QuestionButtons) {
        return adminops::QuestionAnswer::Yes;
    };
    w.hooks().message = [](const QString &) {};
    w.show();
    auto *eventBox = w.findChild<QLineEdit *>(QStringLiteral("txtEvent"));
    auto *target = w.findChild<QLineEdit *>(QStringLiteral("txtTarget"));
    auto *status = w.findChild<QListWidget *>(QStringLiteral("lstStatus"));
    ASSERT_TRUE(eventBox && target && status);
    eventBox->setText(event().name());

    w.findChild<QPushButton *>(QStringLiteral("cmdBackup"))->click();
    EXPECT_EQ(target->text(), tools::DefaultBackupName(event().name()));
    ASSERT_EQ(status->count(), 1);
    EXPECT_EQ(status->item(0)->text(), QStringLiteral("Backup complete: ") + target->text());
    if (engine() == DbEngine::Sqlite) {
        EXPECT_TRUE(QFileInfo::exists(target->text()));
    }

    w.findChild<QPushButton *>(QStringLiteral("cmdCompact"))->click();
    ASSERT_EQ(status->count(), 2);
    EXPECT_EQ(status->item(1)->text(), QStringLiteral("Database Compact Complete"));

    w.findChild<QPushButton *>(QStringLiteral("cmdBackup"))->click(); // the same name again
    ASSERT_EQ(status->count(), 3);
    EXPECT_TRUE(status->item(2)->text().startsWith(QStringLiteral("Backup NOT completed!")));
    RemoveEventDatabase(EventLocation::fromName(target->text()));
}

VM_INSTANTIATE_ENGINES(FrmUtilsTest);

} // namespace
} // namespace vm::test
