// The check-in desk window on the offscreen platform: a check-in by keyboard
// (find box, Enter, Space on the grid) stored and ticked, Space typed in the
// find box, Ctrl+B, the label options and the printer list, a custom layout's
// headings; and the label itself printed to PDF, its text read back with
// pdftotext and its barcode decoded with zbarimg.
#include "barcodelabel.h"
#include "dlgregistrationcheckin.h"
#include "ui_dlgregistrationcheckin.h"
#include "fixtures.h"
#include "guitexts.h"

#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "entrants/tests/entranttestutil.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using namespace vm::checkin;

namespace {

class CheckInWindow : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        vm::test::addEntrant(db(), QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("12345"), QStringLiteral("Ann"),
                             QStringLiteral("Smith"));
        vm::test::addEntrant(db(), QStringLiteral("S2"), QStringLiteral("2"), QStringLiteral("777-12"), QStringLiteral("Bob"),
                             QStringLiteral("Jones"));
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_ClassInxDes = ' '")).ok());
    }
    std::unique_ptr<CheckInDesk> makeDesk(const QString &layoutFolder = QString(), bool readOnly = false)
    {
        DeskContext ctx;
        ctx.event = &db();
        ctx.readOnly = readOnly;
        ctx.layoutFolder = layoutFolder;
        ctx.readSetting = [this](const QString &key) { return settings_.value(key); };
        ctx.saveSetting = [this](const QString &key, const QString &value) { settings_[key] = value; };
        DeskHooks h;
        h.message = [this](const QString &m) { messages_ << m; };
        h.printLabel = [this](const QString &f, const QString &l, const QString &m) { labels_ << f + u'|' + l + u'|' + m; };
        auto desk = std::make_unique<CheckInDesk>(ctx, h);
        EXPECT_TRUE(desk->load()) << desk->lastError().toStdString();
        return desk;
    }
    DeskWindowHooks windowHooks()
    {
        DeskWindowHooks h;
        h.portLabel = [] { return QStringLiteral("COM3"); };
        h.closedWithPortLabel = [this](const QString &label) { portLabel_ = label; };
        h.printers = [] { return QStringList({"Office", "Label Jet"}); };
        h.currentPrinter = [] { return QStringLiteral("Office"); };
        return h;
    }
    QString stored(const QString &number)
    {
        return ExecuteSql(db(), QStringLiteral("SELECT Dr_CheckIn FROM Driver WHERE DR_Number = ?"), {number})
            .scalar(QStringLiteral("null"))
            .toString();
    }
    static bool ticked(DlgRegistrationCheckin &w, int row)
    {
        const QVariant pic = w.ui().gridRegistration->model()->index(row, 0).data(Qt::DecorationRole);
        const QImage img = pic.value<QPixmap>().toImage();
        return !img.isNull() && img.pixelColor(8, 11) != QColor(Qt::white); // the tick's stroke
    }
    QHash<QString, QString> settings_;
    QStringList messages_, labels_;
    QString portLabel_;
};

TEST_P(CheckInWindow, ChecksInByKeyboardAndKeepsTheLabelOptions)
{
    settings_[QStringLiteral("BarCodePrinter")] = QStringLiteral("Label Jet");
    settings_[QStringLiteral("BarCodeOneLine")] = QStringLiteral("TRUE");
    auto desk = makeDesk();
    DlgRegistrationCheckin w(*desk, windowHooks());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Registration Check In"));
    EXPECT_EQ(w.ui().lbPort->text(), QStringLiteral("COM3"));
    EXPECT_EQ(w.ui().cbPrinters->currentText(), QStringLiteral("Label Jet"));
    EXPECT_TRUE(w.ui().ckBarCodeOneLine->isChecked());
    EXPECT_TRUE(w.ui().ckBarCodePrintName->isChecked());
    EXPECT_FALSE(w.ui().ckAutoPrintBarCode->isChecked());
    EXPECT_FALSE(w.ui().tbBarCodeFont->isVisible());
    EXPECT_TRUE(w.ui().cmdNew->isVisible());
    QHeaderView *header = w.ui().gridRegistration->horizontalHeader();
    EXPECT_EQ(header->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Member #"));

    // The last name typed, Enter finds it, Space on the grid checks in.
    QTest::keyClicks(w.ui().tbFind, QStringLiteral("jon"));
    QTest::keyClick(w.ui().tbFind, Qt::Key_Return);
    ASSERT_EQ(w.ui().gridRegistration->currentIndex().row(), 0) << "Jones is the first row";
    EXPECT_TRUE(w.ui().tbFind->text().isEmpty());
    EXPECT_TRUE(w.ui().gridRegistration->hasFocus());
    QTest::keyClick(w.ui().gridRegistration, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("2")), QStringLiteral("R"));
    EXPECT_TRUE(ticked(w, 0));
    EXPECT_FALSE(ticked(w, 1));

    // A member number typed; Space in the find box types a blank and checks
    // nobody in.
    w.ui().tbFind->setFocus();
    QTest::keyClicks(w.ui().tbFind, QStringLiteral("123"));
    QTest::keyClick(w.ui().tbFind, Qt::Key_Space);
    EXPECT_EQ(w.ui().tbFind->text(), QStringLiteral("123 "));
    EXPECT_EQ(stored(QStringLiteral("2")), QStringLiteral("R"));
    QTest::keyClick(w.ui().tbFind, Qt::Key_Backspace);
    w.ui().cmdFind->click();
    EXPECT_EQ(w.ui().gridRegistration->currentIndex().row(), 1);
    EXPECT_EQ(stored(QStringLiteral("1")), QString());
    w.ui().gridRegistration->setFocus();
    QTest::keyClick(w.ui().gridRegistration, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("1")), QStringLiteral("R"));
    EXPECT_TRUE(ticked(w, 1));
    QTest::keyClick(w.ui().gridRegistration, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("1")), QString());
    EXPECT_FALSE(ticked(w, 1));

    // Ctrl+B prints the current row's label, also from the find box;
    // Ctrl+Shift+B prints nothing.
    w.ui().tbFind->setFocus();
    QTest::keyClick(w.ui().tbFind, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(labels_.isEmpty());
    QTest::keyClick(w.ui().tbFind, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(labels_, QStringList({"Ann|Smith|12345"}));

    // Close saves the options shown and hands the port label back.
    w.ui().ckBarCodePrintName->setChecked(false);
    w.ui().tbBarCodeFontSize->setText(QStringLiteral(" 30"));
    w.ui().cmdClose->click();
    EXPECT_EQ(settings_.value(QStringLiteral("BarCodeFontSize")), QStringLiteral("30"));
    EXPECT_EQ(settings_.value(QStringLiteral("BarCodePrintName")), QStringLiteral("FALSE"));
    EXPECT_EQ(settings_.value(QStringLiteral("BarCodeOneLine")), QStringLiteral("TRUE"));
    EXPECT_EQ(portLabel_, QStringLiteral("COM3"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// A member number found with Enter leaves the focus in the emptied find
// box: Space then checks the found row in, as it would on the grid. A box
// being typed into, or a find that found nobody, keeps Space a blank.
TEST_P(CheckInWindow, SpaceAfterAFindChecksInTheFoundRow)
{
    auto desk = makeDesk();
    DlgRegistrationCheckin w(*desk, windowHooks());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit *find = w.ui().tbFind;
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("12345"));
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_EQ(w.ui().gridRegistration->currentIndex().row(), 1) << "Smith holds 12345";
    ASSERT_TRUE(find->hasFocus());
    QTest::keyClick(find, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("1")), QStringLiteral("R"));
    EXPECT_TRUE(ticked(w, 1));
    EXPECT_EQ(find->text(), QString());

    // Typing starts a new find: the blank is typed.
    QTest::keyClicks(find, QStringLiteral("Jo"));
    QTest::keyClick(find, Qt::Key_Space);
    EXPECT_EQ(find->text(), QStringLiteral("Jo "));
    find->clear();
    // A number nobody holds empties the box; Space then types a blank.
    QTest::keyClicks(find, QStringLiteral("999"));
    QTest::keyClick(find, Qt::Key_Return);
    QTest::keyClick(find, Qt::Key_Space);
    EXPECT_EQ(find->text(), QStringLiteral(" "));
    EXPECT_EQ(stored(QStringLiteral("2")), QString());
    EXPECT_EQ(stored(QStringLiteral("1")), QStringLiteral("R"));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// The form's layouts give every label and button the room its text needs:
// nothing reads "Iame:" or "Printe", at the designed size or a small one.
TEST_P(CheckInWindow, LabelsAndButtonsShowTheirWholeTexts)
{
    auto desk = makeDesk();
    DlgRegistrationCheckin w(*desk, windowHooks());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(vm::test::CutShortTexts(&w), QStringList());
    const QSize designed = w.size();
    w.resize(200, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutShortTexts(&w), QStringList());
    EXPECT_GT(w.ui().gridRegistration->height(), 0);
    w.resize(designed);
    QCoreApplication::processEvents();
    EXPECT_GT(w.ui().gridRegistration->height(), 200) << "the grid takes the room the rows of controls leave";
}

// The check-in desk opens at a size where every caption and heading reads
// whole on a screen of 1280 x 1024.
TEST_P(CheckInWindow, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    auto desk = makeDesk();
    DlgRegistrationCheckin w(*desk, windowHooks());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(vm::test::CutShortColumns(w.ui().gridRegistration).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(CheckInWindow, ShowsACustomLayout)
{
    const QByteArray plain = "SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName, Dr_CheckIn, DR_ZOVA_No FROM Driver, Classes"
                             " WHERE Class_Designation = DR_ClassDes ORDER BY DR_LName, DR_Name\r\n"
                             "CHECKEDIN,Here,CENTER\r\nDR_Number,Car,RIGHT\r\nDR_ClassDes,Cls,LEFT\r\nDR_Name+DR_LName,Driver,\r\n";
    ASSERT_TRUE(WriteWholeFileBytes(MakeShippedDataFile(plain), QDir(folder()).filePath(QStringLiteral("Checkin.dll"))));
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = 'R' WHERE DR_Number = '1'")).ok());
    auto desk = makeDesk(folder(), true);
    DlgRegistrationCheckin w(*desk, windowHooks());
    w.show();
    EXPECT_FALSE(w.ui().cmdNew->isVisible()) << "a locked event takes no new entry";
    QAbstractItemModel *m = w.ui().gridRegistration->model();
    QStringList headings;
    for (int c = 0; c < 5; ++c)
        headings << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"Here", "Car", "Cls", "Driver", ""}));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("Bob Jones "));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m->index(1, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(ticked(w, 0));
    EXPECT_TRUE(ticked(w, 1));
}

VM_INSTANTIATE_ENGINES(CheckInWindow);

// ---- The label ---------------------------------------------------------------------------------

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints a label to a PDF; the PDF's text and the barcode read back.
struct PrintedLabel {
    bool printed = false;
    QString text;    // pdftotext
    QString decoded; // zbarimg of the page at 300 dpi
};

PrintedLabel printToPdf(const QString &member, const LabelOptions &o, const QString &first = QStringLiteral("Ann"),
                        const QString &last = QStringLiteral("Smith"))
{
    QTemporaryDir dir;
    PrintedLabel out;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter); // a label printer's edge
    out.printed = PrintBarcodeLabel(printer, first, last, member, o);
    if (!out.printed || !QFileInfo::exists(pdf))
        return out;
    out.text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    out.decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), dir.filePath(QStringLiteral("page.png"))})
                      .trimmed();
    return out;
}

TEST(CheckInLabel, PrintsTheMemberNumberAsCode39WithItsLines)
{
    EXPECT_EQ(BarcodeSymbolText(QStringLiteral(" 12345-1 ")), QStringLiteral("*12345-1*"));
    // Code 39 has no "_": the bars carry "-", as the number line shows it.
    EXPECT_EQ(BarcodeSymbolText(QStringLiteral("12_34")), QStringLiteral("*12-34*"));
    QString error;
    EXPECT_TRUE(BarcodeSymbolText(QStringLiteral("12#34"), &error).isEmpty()) << "Code 39 has no #";
    EXPECT_FALSE(error.isEmpty());

    struct Case {
        const char *member;
        bool number, name, compact;
        const char *text;    // what pdftotext reads
        const char *decoded; // what the scanner reads (the member number when empty)
    } cases[] = {
        {"12345-1", true, true, false, "12345-1 Ann Smith", ""},
        {"12345_1", true, true, false, "12345-1 Ann Smith", "12345-1"},
        {" 4_5_6 ", true, false, true, "4-5-6", "4-5-6"},
        {"A123456", true, false, true, "A123456", ""},
        {"4512", false, true, true, "Ann Smith", ""},
        {"777", false, false, false, "", ""},
    };
    for (const Case &c : cases) {
        LabelOptions o;
        o.printNumber = c.number;
        o.printName = c.name;
        o.oneLine = c.compact;
        const PrintedLabel l = printToPdf(QString::fromUtf8(c.member), o);
        ASSERT_TRUE(l.printed) << c.member;
        EXPECT_EQ(l.text, QString::fromUtf8(c.text)) << c.member;
        const QString scanned = QString::fromUtf8(*c.decoded ? c.decoded : c.member);
        EXPECT_EQ(l.decoded, QStringLiteral("CODE-39:") + scanned) << c.member;
    }
}

TEST(CheckInLabel, AFailureEndsTheJobAndIsReturned)
{
    LabelOptions o;
    o.fontSize = QStringLiteral("big");
    EXPECT_FALSE(printToPdf(QStringLiteral("12345"), o).printed);
    EXPECT_FALSE(printToPdf(QStringLiteral("12#345"), LabelOptions{}).printed);
    EXPECT_FALSE(printToPdf(QStringLiteral("  "), LabelOptions{}).printed);
}

} // namespace
