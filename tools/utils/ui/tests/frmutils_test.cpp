// VmUtils's window offscreen on an event file: Backup fills in the default
// name and copies the event, Compact asks its questions through the hooks
// and reports, and every outcome reaches the status list.
#include "frmutils.h"

#include "db/eventcopy.h"
#include "fixtures.h"
#include "guitexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// A refusal naming a long path reads whole in the status list: its line
// wraps within the list's width instead of being cut.
TEST_P(FrmUtilsTest, ARefusalLineReadsWhole)
{
    const QString path = dataPath(QStringLiteral("A Folder Of Season Events With A Long Name/Shopping List For The Club Day.TMR"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile notAnEvent(path);
    ASSERT_TRUE(notAnEvent.open(QIODevice::WriteOnly));
    notAnEvent.write("eggs, milk, bread\n");
    notAnEvent.close();
    utilsapp::FrmUtils w;
    w.hooks().ask = [](const QString &, const QString &, adminops::QuestionButtons) {
        return adminops::QuestionAnswer::Yes;
    };
    w.hooks().message = [](const QString &) {};
    w.resize(w.size()); // as it opens
    w.show();
    auto *status = w.findChild<QListWidget *>(QStringLiteral("lstStatus"));
    w.findChild<QLineEdit *>(QStringLiteral("txtEvent"))->setText(path);
    w.findChild<QPushButton *>(QStringLiteral("cmdCompact"))->click();
    ASSERT_EQ(status->count(), 1);
    const QString line = status->item(0)->text();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Cannot open event ") + path)) << line.toStdString();
    QCoreApplication::processEvents();
    const QRect shown = status->visualItemRect(status->item(0));
    const int room = status->viewport()->width();
    EXPECT_LE(shown.right(), room);
    const QRect needed = status->fontMetrics().boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap, line);
    EXPECT_LE(needed.height(), shown.height()) << line.toStdString();
    EXPECT_LE(w.width() + 16, 1280);
    if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
        w.grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
}

// The window opens at a size where every caption reads whole on a screen
// of 1280 x 1024, before and after a command has reported.
TEST_P(FrmUtilsTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    db().close();
    utilsapp::FrmUtils w;
    w.hooks().ask = [](const QString &, const QString &, adminops::QuestionButtons) {
        return adminops::QuestionAnswer::Yes;
    };
    w.hooks().message = [](const QString &) {};
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
    w.findChild<QLineEdit *>(QStringLiteral("txtEvent"))->setText(event().name());
    w.findChild<QPushButton *>(QStringLiteral("cmdCompact"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
}

VM_INSTANTIATE_ENGINES(FrmUtilsTest);

} // namespace
} // namespace vm::test
