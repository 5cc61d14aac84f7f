// The report engine's windows offscreen: the preview window shows the
// report and prints it through the printer, the save dialog starts in the
// data folder, "Cancel Printing?" is asked with Yes and No.

#include "reports/ui/reportwindows.h"

#include "core/datafolder.h"
#include "fixtures.h"
#include "guitexts.h"
#include "widgets/windowhelpers.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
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

// The Output Window fills the screen with its frame, on a 1280 x 1024
// screen as on the test's: Print and Close stay on the screen, full height
// or half.
TEST_F(ReportWindowsTest, OutputWindowFitsTheScreen)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Class List\nAnn Ash"));
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half screen" : "full screen");
        FrmReportPreview w;
        w.setReport(doc, QStringLiteral("Output Window"), half);
        w.show();
        EXPECT_EQ(WindowFitFaults(w, true).join(u'\n').toStdString(), "");
        QCoreApplication::processEvents();
        EXPECT_EQ(vm::test::CutCaptions(w).join(u'\n').toStdString(), "");
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_EQ(WindowFitFaults(w, true, screen.size()).join(u'\n').toStdString(), "");
        // Its width and height (or half of it) are the screen's, less the frame.
        EXPECT_EQ(w.geometry().width(), screen.width() - 2 * kFrameAllowanceSide);
        const int height = half ? qRound(screen.height() / 2.0) : screen.height();
        EXPECT_EQ(w.geometry().height(), height - kFrameAllowanceTop - kFrameAllowanceSide);
        for (const char *button : {"cmdPrint", "cmdClose"}) {
            const QPushButton *b = w.findChild<QPushButton *>(QLatin1String(button));
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->isVisible()) << button;
            EXPECT_LE(b->mapTo(&w, QPoint(0, b->height())).y() + w.geometry().y(), screen.bottom() + 1) << button;
        }
    }
}

TEST(FrameFit, ContentsWithinTheFrame)
{
    struct Case {
        QRect area;
        int left, top, right, bottom;
        QRect contents;
    };
    const Case cases[] = {
        // The platform's frame as it reports it.
        {QRect(0, 0, 1280, 1024), 4, 30, 4, 4, QRect(4, 30, 1272, 990)},
        // A window never shown: the allowance.
        {QRect(0, 0, 1280, 1024), 0, 0, 0, 0,
         QRect(kFrameAllowanceSide, kFrameAllowanceTop, 1280 - 2 * kFrameAllowanceSide,
               1024 - kFrameAllowanceTop - kFrameAllowanceSide)},
        // Half the screen below a panel.
        {QRect(0, 24, 1280, 500), 2, 20, 2, 2, QRect(2, 44, 1276, 478)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContentsWithinFrame(c.area, c.left, c.top, c.right, c.bottom), c.contents);
}

// A printer the computer does not have: the print says so, from the
// output and from the preview's Print button alike.
TEST_F(ReportWindowsTest, PrinterThatDoesNotExistSaysWhatFailed)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Class List"));
    WindowReportOutput output;
    output.printerName = QStringLiteral("No Such Printer");
    QString error;
    EXPECT_FALSE(output.print(doc, 1, &error));
    const QString said = QStringLiteral("The printer No Such Printer does not exist on this computer.");
    EXPECT_EQ(error, said);
    output.runModal = [](FrmReportPreview &w) { w.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click(); };
    output.preview(doc, QStringLiteral("Output Window"), false);
    EXPECT_EQ(messages_.messages, QStringList{said});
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
    // A name without an extension takes the default TXT; one with its own
    // keeps it.
    for (const auto &[given, kept] : {std::pair{"/x/results", "/x/results.TXT"}, std::pair{"/x/r.csv", "/x/r.csv"}}) {
        const QString name = QLatin1String(given);
        EXPECT_EQ(GetReportOutputFile(nullptr, [&](QWidget *, const QString &, const QString &,
                                                   const QString &) { return name; }),
                  QLatin1String(kept));
    }

    messages_.answers = {Answer::Yes, Answer::No};
    EXPECT_TRUE(ConfirmCancelPrinting());
    EXPECT_FALSE(ConfirmCancelPrinting());
    EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Cancel Printing?"), QStringLiteral("Cancel Printing?")}));
}

} // namespace
} // namespace vm::test
