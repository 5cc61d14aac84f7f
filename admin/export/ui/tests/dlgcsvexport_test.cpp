// The CSV export picker driven through its controls.
#include "dlgcsvexport.h"
#include "fixtures.h"
#include "guitexts.h"
#include "ui_dlgcsvexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace vm::csvexport {
namespace {

class CsvExportPickerTest : public test::TempDataFolder {
protected:
    void touch(const QString &name)
    {
        QFile f(dataPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(CsvExportPickerTest, ListsTheLayoutsByDisplayNameBesideTheirFiles)
{
    for (const char *name : {"CSVOutput.dll", "CSVOutput-Points.dll", "csvoutputClub.DLL", "CSVOutput-Alpha.dll",
                             "Other.dll", "CSVOutput-Text.txt"})
        touch(QString::fromLatin1(name));
    CsvExportPicker picker(ListCsvExports(folder()));
    DlgCSVExport dlg(picker);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("CSV Export"));
    EXPECT_EQ(dlg.ui().Label1->text(), QStringLiteral("Select CSV Export:"));
    QStringList names, files;
    for (int i = 0; i < dlg.ui().lbCSVExports->count(); ++i) {
        names << dlg.ui().lbCSVExports->item(i)->text();
        files << dlg.ui().lbCSVFileName->item(i)->text();
    }
    EXPECT_EQ(names, (QStringList{"_Standard", "Alpha", "Club", "Points"}));
    EXPECT_EQ(files, (QStringList{"CSVOutput.dll", "CSVOutput-Alpha.dll", "csvoutputClub.DLL", "CSVOutput-Points.dll"}));
    EXPECT_FALSE(dlg.ui().lbCSVFileName->isVisibleTo(&dlg));

    dlg.ui().lbCSVExports->setCurrentRow(3);
    dlg.ui().cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(picker.csvExportName(), QStringLiteral("Points"));
    EXPECT_EQ(picker.csvExportFile(), QStringLiteral("CSVOutput-Points.dll"));
    EXPECT_EQ(CsvExportOutputPath(QStringLiteral("/ev/Club.tmr"), picker.csvExportName()), QStringLiteral("/ev/Club-Points.csv"));
}

// The picker opens at a size where every caption reads whole on a screen of
// 1280 x 1024.
TEST_F(CsvExportPickerTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    for (const char *name : {"CSVOutput.dll", "CSVOutput-Points.dll"})
        touch(QString::fromLatin1(name));
    CsvExportPicker picker(ListCsvExports(folder()));
    DlgCSVExport dlg(picker);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::CutCaptions(dlg).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(CsvExportPickerTest, OkWithoutAChoiceAsksForOneAndCancelChoosesNothing)
{
    CsvExportPicker picker({});
    DlgCSVExport dlg(picker);
    dlg.show();
    dlg.ui().cmdOK->click();
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Please select an export")});
    EXPECT_TRUE(dlg.isVisible());
    dlg.ui().cmdCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.csvExportName().isEmpty());
    EXPECT_TRUE(picker.csvExportFile().isEmpty());
}

// The layout that stands selected when the picker opens is the one OK
// takes, with no click on it first: one layout alone, or the first of several.
TEST_F(CsvExportPickerTest, OkTakesTheLayoutThatStandsSelected)
{
    struct Case {
        QStringList files;
        const char *name;
        const char *file;
    };
    const Case cases[] = {{{"CSVOutput.dll"}, "_Standard", "CSVOutput.dll"},
                          {{"CSVOutput-Points.dll", "CSVOutput-Alpha.dll"}, "Alpha", "CSVOutput-Alpha.dll"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        for (const QString &f : c.files)
            touch(f);
        CsvExportPicker picker(ListCsvExports(folder()));
        DlgCSVExport dlg(picker);
        dlg.show();
        const QList<QListWidgetItem *> selected = dlg.ui().lbCSVExports->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front()->text(), QLatin1String(c.name));
        dlg.ui().cmdOK->click();
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(picker.csvExportName(), QLatin1String(c.name));
        EXPECT_EQ(picker.csvExportFile(), QLatin1String(c.file));
    }
}

TEST_F(CsvExportPickerTest, ADoubleClickChoosesAtOnce)
{
    touch(QStringLiteral("CSVOutput.dll"));
    touch(QStringLiteral("CSVOutput-Points.dll"));
    CsvExportPicker picker(ListCsvExports(folder()));
    DlgCSVExport dlg(picker);
    dlg.show();
    QListWidget *list = dlg.ui().lbCSVExports;
    const QRect r = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(picker.csvExportName(), QStringLiteral("_Standard"));
    EXPECT_EQ(picker.csvExportFile(), QStringLiteral("CSVOutput.dll"));
}

} // namespace
} // namespace vm::csvexport
