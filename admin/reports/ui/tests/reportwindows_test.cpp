// The report engine's windows offscreen: the preview window shows the
// report and prints it through the printer, the save dialog starts in the
// data folder, "Cancel Printing?" is asked with Yes and No.

#include "reports/ui/reportwindows.h"

#include "core/datafolder.h"
#include "fixtures.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>

namespace vm::test {
namespace {

using namespace vm::reports;

class ReportWindowsTest : public TempDataFolder {};

TEST_F(ReportWindowsTest, PreviewShowsAndPrintsTheReport)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Class List\nAnn Ash"));
    WindowReportOutput output;
    QString shown, printed;
    int copies = 0;
    output.printer = [&](QTextDocument &d, int n, QString *) {
        printed = d.toPlainText();
        copies = n;
        return true;
    };
    output.runModal = [&](FrmReportPreview &w) {
        shown = w.findChild<QTextBrowser *>(QStringLiteral("txtReport"))->toPlainText();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Output Window"));
        w.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    };
    output.preview(doc, QStringLiteral("Output Window"), true);
    EXPECT_EQ(shown, QStringLiteral("Class List\nAnn Ash"));
    EXPECT_EQ(printed, shown);
    EXPECT_EQ(copies, 1);

    // The printer refusing: its reason is shown.
    output.printer = [](QTextDocument &, int, QString *error) {
        *error = QStringLiteral("The printer is off line.");
        return false;
    };
    output.preview(doc, QStringLiteral("Output Window"), false);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("The printer is off line."));
}

TEST_F(ReportWindowsTest, SaveDialogAndCancelQuestion)
{
    QString folderAsked, filterAsked;
    const QString chosen = GetReportOutputFile(nullptr, [&](QWidget *, const QString &, const QString &folder,
                                                            const QString &filter) {
        folderAsked = folder;
        filterAsked = filter;
        return QStringLiteral("/x/out.TXT");
    });
    EXPECT_EQ(chosen, QStringLiteral("/x/out.TXT"));
    EXPECT_EQ(folderAsked, DataFolder::path());
    EXPECT_TRUE(filterAsked.startsWith(QStringLiteral("Text Files (*.TXT)")));
    EXPECT_TRUE(GetReportOutputFile(nullptr, [](QWidget *, const QString &, const QString &, const QString &) {
                    return QString();
                }).isEmpty());

    messages_.answers = {Answer::Yes, Answer::No};
    EXPECT_TRUE(ConfirmCancelPrinting());
    EXPECT_FALSE(ConfirmCancelPrinting());
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Cancel Printing?"), QStringLiteral("Cancel Printing?")}));
}

} // namespace
} // namespace vm::test
