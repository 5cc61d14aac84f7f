// The "Import Data" window driven through its controls, offscreen, on both
// engines.
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "programstest.h"
#include "guitexts.h"

#include <QCoreApplication>
#include "frmtransfer.h"
#include "ui_frmtransfer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::import;

namespace {

class FrmTransferTest : public test::ProgramsFolderTest {
protected:
    int drivers() { return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(-1).toInt(); }
};

// No control file: the window says so and is not shown.
TEST_P(FrmTransferTest, NoControlFileNoWindow)
{
    FrmTransfer w(db(), QString());
    EXPECT_FALSE(w.hasControlFiles());
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("No Import Configuration Found"));
}

// One control file: no list shown; two: the list shows both, the first
// chosen, and the chosen layout maps the file.
TEST_P(FrmTransferTest, ControlFileListAndCsvImport)
{
    putControl(QStringLiteral("CSVImport.dll"), QStringLiteral("DR_Number,DR_ClassDes,DR_Name"));
    {
        FrmTransfer one(db(), QString());
        EXPECT_TRUE(one.hasControlFiles());
        EXPECT_FALSE(one.ui().cbImportCTLFile->isVisibleTo(&one));
        EXPECT_EQ(one.ui().cbImportCTLFile->currentIndex(), -1);
    }
    putControl(QStringLiteral("CSVImport-Club.dll"), QStringLiteral("DR_Name,DR_Number,DR_ClassDes"));
    FrmTransfer w(db(), QString());
    ASSERT_EQ(w.ui().cbImportCTLFile->count(), 2);
    EXPECT_TRUE(w.ui().cbImportCTLFile->isVisibleTo(&w));
    EXPECT_EQ(w.ui().cbImportCTLFile->itemText(0), QStringLiteral("Club"));
    EXPECT_EQ(w.ui().cbImportCTLFile->itemText(1), QStringLiteral("_Standard"));
    EXPECT_EQ(w.ui().cbImportCTLFile->currentIndex(), 0);
    EXPECT_TRUE(w.ui().optFileType_6->isChecked());
    EXPECT_FALSE(w.ui().optFileType_8->isVisibleTo(&w));
    EXPECT_FALSE(w.ui().statusLog->isVisibleTo(&w));

    // A cancelled file dialog: "Transfer Failed...", the user may choose again.
    w.chooseFile = [](const QString &, const QString &) { return QString(); };
    w.ui().cmdOK->click();
    EXPECT_EQ(w.ui().lblInfo->text(), QStringLiteral("Transfer Failed..."));
    EXPECT_TRUE(w.ui().cmdOK->isEnabled());

    const QString csv = folder() + QStringLiteral("/club.csv");
    put(csv, "name,number,class\r\nAnn,12,S1\r\nBo,14,S2\r\n");
    QString filter;
    w.chooseFile = [&](const QString &, const QString &f) {
        filter = f;
        return csv;
    };
    QSignalSpy imported(&w, &FrmTransfer::imported);
    w.ui().cmdOK->click();
    EXPECT_EQ(filter, QStringLiteral("CSV Files (*.CSV *.TXT);;All Files (*.*)"));
    EXPECT_EQ(imported.count(), 1);
    EXPECT_EQ(drivers(), 2);
    EXPECT_TRUE(w.ui().statusLog->isVisibleTo(&w));
    EXPECT_TRUE(w.ui().statusLog->toPlainText().endsWith(QStringLiteral("2 Drivers Registered")));
    ASSERT_EQ(w.ui().lbImported->count(), 2);
    EXPECT_EQ(w.ui().lbImported->item(0)->text(), QStringLiteral("12 S1 Ann  Registered"));
    EXPECT_EQ(w.ui().cmdCancel->text(), QStringLiteral("Close"));
    EXPECT_FALSE(w.ui().cmdOK->isEnabled());
    EXPECT_TRUE(w.ui().cmdCopyLog->isVisibleTo(&w));
    w.ui().cmdCopyLog->click();
    EXPECT_EQ(QApplication::clipboard()->text(), w.ui().statusLog->toPlainText().replace(u'\n', QLatin1String("\r\n"))
                                                     + QStringLiteral("\r\n"));
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Import log copied to clipboard"));
}

// Shift with the right button on the progress bar shows "RunTime Data";
// any other press does not. The fixed-width and run-time imports run
// through the window.
TEST_P(FrmTransferTest, FixedWidthAndRunTimeImports)
{
    putControl(QStringLiteral("CSVImport.dll"), QStringLiteral("DR_Number,DR_ClassDes,DR_Name"));
    put(programs_ + QStringLiteral("/FixedWidthFormat.ctl"), "1|Number|3|DR_Number\r\n2|Class|3|DR_ClassDes\r\n3|Name|5|DR_Name\r\n");
    FrmTransfer w(db(), QString());
    QTest::mouseClick(w.ui().pbProgress, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(w.ui().pbProgress, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(w.ui().optFileType_8->isVisibleTo(&w));
    QTest::mouseClick(w.ui().pbProgress, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(w.ui().optFileType_8->isVisibleTo(&w));
    QTest::mouseDClick(w.ui().fraType, Qt::LeftButton);
    EXPECT_TRUE(w.ui().tbControlFile->isVisibleTo(&w));

    const QString fixed = folder() + QStringLiteral("/fixed.txt");
    put(fixed, "12 S1 Ann  \r\n14 S2 Bo   \r\n");
    w.ui().optFileType_7->setChecked(true);
    w.chooseFile = [&](const QString &, const QString &) { return fixed; };
    w.ui().cmdOK->click();
    EXPECT_EQ(drivers(), 2);
    EXPECT_EQ(w.ui().statusLog->toPlainText(), QStringLiteral("2 Drivers Registered"));

    FrmTransfer again(db(), QString());
    QTest::mouseClick(again.ui().pbProgress, Qt::RightButton, Qt::ShiftModifier);
    again.ui().optFileType_8->setChecked(true);
    const QString runs = folder() + QStringLiteral("/runs.csv");
    put(runs, "h\r\n,x,12,S1,50.5,,0,1,1\r\n");
    again.chooseFile = [&](const QString &, const QString &) { return runs; };
    again.ui().cmdOK->click();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar().toInt(), 1);
    EXPECT_EQ(again.ui().lbImported->count(), 1);
    EXPECT_TRUE(again.ui().statusLog->toPlainText().contains(QStringLiteral("1 rows Added")));
    EXPECT_EQ(again.ui().cmdCancel->text(), QStringLiteral("Close"));
}

// The Import Data window opens at a size where every caption reads whole on
// a screen of 1280 x 1024.
TEST_P(FrmTransferTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    putControl(QStringLiteral("CSVImport.dll"), QStringLiteral("DR_Number,DR_ClassDes,DR_Name"));
    putControl(QStringLiteral("CSVImport-Club.dll"), QStringLiteral("DR_Name,DR_Number,DR_ClassDes"));
    FrmTransfer w(db(), QString());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(w).join(QLatin1Char('\n')).toStdString(), "");
}

VM_INSTANTIATE_ENGINES(FrmTransferTest);

} // namespace
