// Window helpers: picker filters and the save dialog, centring, the wheel
// forwarder's arguments and hook, and the two-choice dialog's answers.
#include "filedialogdriver.h"
#include "fixtures.h"
#include "guitexts.h"
#include "widgets/dlgoptions.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace
{

// The patterns of a file-dialog filter "Description (*.a *.b)".
QStringList filterPatterns(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether the dialog, showing `filter`, offers a file of that name (file
// names here are case-sensitive, as the dialog matches them).
bool selects(const QString &filter, const QString &fileName)
{
    for (const QString &pattern : filterPatterns(filter)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

TEST(FilePicker, EachKindsFiltersSelectTheFilesOfThatKind)
{
    const struct {
        const char *kind;
        const char *filter; // the start of the filter's description
        const char *file;
        bool selected;
    } cases[] = {
        {"TMR", "Timer Database", "event.TMR", true},
        {"TMR", "Timer Database", "event.tmr", true},
        {"TMR", "Timer Database", "event.MDB", false},
        {"TMR", "Timer Database", "event.TMR.bak", false},
        {"TMR", "Timer Database", "TMR", false},
        {"TMR", "All Files", "notes.txt", true},
        {"TMR", "All Files", "no-extension", true},
        {"MDB", "Access Database", "old.MDB", true},
        {"MDB", "Access Database", "old.mdb", true},
        {"MDB", "Access Database", "old.TMR", false},
        {"MDB", "All Files", "old.TMR", true},
        {"IMG", "All Picture Files", "logo.gif", true},
        {"IMG", "All Picture Files", "logo.JPG", true},
        {"IMG", "All Picture Files", "logo.bmp", true},
        {"IMG", "All Picture Files", "logo.dib", false},
        {"IMG", "All Picture Files", "logo.png", false},
        {"IMG", "Bitmap Files", "logo.BMP", true},
        {"IMG", "Bitmap Files", "logo.dib", true},
        {"IMG", "Bitmap Files", "logo.gif", false},
        {"IMG", "GIF Files", "logo.GIF", true},
        {"IMG", "GIF Files", "logo.jpg", false},
        {"IMG", "JPEG Files", "logo.jpg", true},
        {"IMG", "JPEG Files", "logo.bmp", false},
        {"IMG", "All Files", "logo.png", true},
    };
    for (const auto &c : cases) {
        const QStringList filters = vm::FileDialogFilters(vm::FileFilterList(QString::fromLatin1(c.kind)));
        const auto it = std::find_if(filters.begin(), filters.end(),
            [&](const QString &f) { return f.startsWith(QString::fromLatin1(c.filter)); });
        ASSERT_NE(it, filters.end()) << c.kind << ": no filter " << c.filter;
        EXPECT_EQ(selects(*it, QString::fromLatin1(c.file)), c.selected)
            << c.kind << ", " << c.filter << ": " << c.file << " in " << it->toStdString();
    }
    // Every kind's list ends with the filter that shows every file, and a
    // kind the pickers do not know offers no filters at all.
    for (const char *kind : {"TMR", "MDB", "IMG"}) {
        const QStringList filters = vm::FileDialogFilters(vm::FileFilterList(QString::fromLatin1(kind)));
        ASSERT_FALSE(filters.isEmpty()) << kind;
        EXPECT_TRUE(selects(filters.constLast(), QStringLiteral("anything.at.all"))) << kind;
    }
    EXPECT_TRUE(vm::FileDialogFilters(vm::FileFilterList(QStringLiteral("XYZ"))).isEmpty());
}

class SaveTarget : public vm::test::TempDataFolder
{
};

TEST_F(SaveTarget, UnknownModeIsReported)
{
    QString path = QStringLiteral("unchanged");
    EXPECT_FALSE(vm::GetEventFileName(nullptr, 3, path, QStringLiteral("TMR")));
    EXPECT_EQ(path, QStringLiteral("unchanged"));
    EXPECT_EQ(messages_.messages, QStringList { QStringLiteral("Can't execute GetEventFileName, opt = 3") });
}

// The save dialog only names the file: an existing file the user picks
// (and agrees to replace) is still there, unchanged, when it returns; the
// command that writes it decides what happens to it.
TEST_F(SaveTarget, PickerNeverDeletesWhatWasPicked)
{
    const QString full = dataPath(QStringLiteral("old.TMR"));
    const QString empty = dataPath(QStringLiteral("empty.TMR"));
    {
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
        QFile(empty).open(QIODevice::WriteOnly);
    }
    for (const QString &picked : {full, empty}) {
        vm::test::FileDialogDriver driver(picked);
        QString path;
        EXPECT_TRUE(vm::GetEventFileName(nullptr, 2, path, QStringLiteral("TMR")));
        EXPECT_EQ(path, picked);
        EXPECT_TRUE(QFile::exists(picked)) << picked.toStdString();
        EXPECT_EQ(driver.dialogName, QStringLiteral("CMDialog1"));
        EXPECT_EQ(QDir(driver.dialogFolder).canonicalPath(), QDir(folder()).canonicalPath());
    }
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("data"));
}

TEST(Centring, OverTheMainWindowEvenBeyondTheScreen)
{
    EXPECT_EQ(vm::CenteredPosition(QRect(100, 50, 800, 600), QSize(200, 100)), QPoint(400, 300));
    EXPECT_EQ(vm::CenteredPosition(QRect(0, 0, 300, 200), QSize(500, 400)), QPoint(-100, -100));
}

TEST(MouseWheel, ArgumentsAsThePlatformMessageCarriesThem)
{
    const vm::WheelArguments towardsUser
        = vm::wheelArguments(Qt::NoButton, Qt::NoModifier, -120, QPoint(10, 20));
    EXPECT_EQ(towardsUser.delta, -120);
    EXPECT_EQ(towardsUser.keys, 0);
    const vm::WheelArguments leftOfScreen = vm::wheelArguments(
        Qt::LeftButton | Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, 240, QPoint(-5, -7));
    EXPECT_EQ(leftOfScreen.keys, 1 | 4 | 8 | 16);
    EXPECT_EQ(leftOfScreen.x, 65531); // above 32767
    EXPECT_EQ(leftOfScreen.y, -7);
}

class WheelTarget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE void ScrollMouseWheel(int keys, int delta, int x, int y)
    {
        calls << QList<int> { keys, delta, x, y };
    }
    QList<QList<int>> calls;
    int wheelEventsSeen = 0;

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        ++wheelEventsSeen;
        e->accept();
    }
};

TEST(MouseWheel, HookedWindowGetsScrollMouseWheelAndStillTheEvent)
{
    WheelTarget target;
    auto send = [&] {
        QWheelEvent event(QPointF(5, 5), QPointF(30, 40), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    };
    vm::HookMouseWheel(&target);
    send();
    ASSERT_EQ(target.calls.size(), 1);
    EXPECT_EQ(target.calls[0], (QList<int> { 0, -120, 30, 40 }));
    EXPECT_EQ(target.wheelEventsSeen, 1);

    vm::UnhookMouseWheel();
    send();
    EXPECT_EQ(target.calls.size(), 1);
    EXPECT_EQ(target.wheelEventsSeen, 2);
}

// Runs the dialog; `act` is done on it once it shows.
void runOptions(const std::function<void(vm::DlgOptions &)> &act)
{
    vm::DlgOptions dialog;
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    dialog.exec();
}

TEST(TwoChoiceDialog, AnswersAndCaptions)
{
    vm::OptionsPrompt() = QStringLiteral("Select Barcode Print Order|Order By Last Name|Order By Car Number");
    vm::OptionsChoice().clear();
    runOptions([](vm::DlgOptions &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Barcode Print Order"));
        EXPECT_EQ(d.findChild<QRadioButton *>(QStringLiteral("obText_1"))->text(),
            QStringLiteral("Order By Last Name"));
        EXPECT_TRUE(d.findChild<QRadioButton *>(QStringLiteral("obText_1"))->isChecked());
        // Every caption reads whole on a screen of 1280 x 1024.
        EXPECT_EQ(vm::test::CutCaptions(d).join(u'\n').toStdString(), "");
        d.findChild<QRadioButton *>(QStringLiteral("obText_2"))->setChecked(true);
        d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    EXPECT_EQ(vm::OptionsChoice(), QStringLiteral("OPTION2"));

    runOptions([](vm::DlgOptions &d) { d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click(); });
    EXPECT_EQ(vm::OptionsChoice(), QStringLiteral("OPTION1"));

    runOptions([](vm::DlgOptions &d) { d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click(); });
    EXPECT_EQ(vm::OptionsChoice(), QString());

    // The close box leaves what the caller set.
    vm::OptionsChoice() = QStringLiteral("as set");
    runOptions([](vm::DlgOptions &d) { d.close(); });
    EXPECT_EQ(vm::OptionsChoice(), QStringLiteral("as set"));

    vm::OptionsPrompt().clear();
    runOptions([](vm::DlgOptions &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Dialog Caption"));
        EXPECT_EQ(d.findChild<QRadioButton *>(QStringLiteral("obText_2"))->text(), QStringLiteral("Option2"));
        d.reject();
    });
}

} // namespace

#include "windowhelpers_test.moc"
