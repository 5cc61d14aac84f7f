// The points window driven through its controls: the list and its Delete
// key, the counters, the settings kept from one opening to the next, and a
// season table run over events built here (both engines) and exported.

#include "dlgkaspoints.h"
#include "fixtures.h"
#include "guitexts.h"
#include "ui_dlgkaspoints.h"

#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "widgets/windowhelpers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace vm::seasonpoints {
namespace {

class PointsWindow : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        profile = SettingsProfile(dataPath(QStringLiteral("VmAdmin.ECF")));
        profile.load();
        ASSERT_TRUE(profile.replaceText(QStringLiteral("[APP_SETTINGS]\r\nOther=1\r\n")));
    }
    static QStringList listed(DlgKasPoints &dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg.ui().lstTMR->count(); ++i)
            out << dlg.ui().lstTMR->item(i)->text();
        return out;
    }
    static QStringList files(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("/season/R%1.TMR").arg(i);
        return out;
    }
    SettingsProfile profile;
};

TEST_F(PointsWindow, OpensEmptyWithItsInitialState)
{
    DlgKasPoints dlg(profile, folder());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Season Points"));
    EXPECT_EQ(dlg.ui().lbStatus->text(), QStringLiteral("Load Event Files, then Select Class or ZDX Points"));
    EXPECT_FALSE(dlg.ui().cmdExport->isEnabled());
    EXPECT_TRUE(dlg.ui().ckGroupClasses->isChecked());
    EXPECT_EQ(dlg.ui().lbEventsToCount->text(), QStringLiteral("All"));
    EXPECT_EQ(dlg.ui().lbMinEvents->text(), QStringLiteral("N/A"));
    EXPECT_EQ(dlg.ui().grdPoints->model()->rowCount(), 0);
    EXPECT_EQ(listed(dlg), QStringList());
    // The workbook button lies below the window's area, reached by focus only.
    EXPECT_GE(dlg.ui().cmdClassPoints->y(), dlg.height());
    EXPECT_TRUE(dlg.ui().cmdClassPoints->isEnabled());
}

// Every caption of the window reads whole at its opening size, and the
// window fits a screen of 1280 x 1024.
TEST_F(PointsWindow, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    DlgKasPoints dlg(profile, folder());
    dlg.show();
    EXPECT_EQ(test::CutCaptions(dlg).join(QLatin1Char('\n')).toStdString(), "");
    if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
        dlg.grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
}

TEST_F(PointsWindow, ListTakesChosenFilesAndDeleteRemovesTheSelectedOne)
{
    DlgKasPoints dlg(profile, folder());
    dlg.controller().pickEventFiles = [] { return QStringList{"/s/A.TMR", "/s/B.TMR", "/s/C.TMR"}; };
    QTest::mouseClick(dlg.ui().cmdLoadTMR, Qt::LeftButton);
    dlg.controller().pickEventFiles = [] { return QStringList{"/s/A.TMR"}; };
    QTest::mouseClick(dlg.ui().cmdLoadTMR, Qt::LeftButton);
    dlg.controller().pickEventFiles = [] { return QStringList(); };
    QTest::mouseClick(dlg.ui().cmdLoadTMR, Qt::LeftButton);
    EXPECT_EQ(listed(dlg), (QStringList{"/s/A.TMR", "/s/B.TMR", "/s/C.TMR", "/s/A.TMR"}));
    dlg.ui().lstTMR->setCurrentRow(1);
    QTest::keyClick(dlg.ui().lstTMR, Qt::Key_Delete);
    EXPECT_EQ(listed(dlg), (QStringList{"/s/A.TMR", "/s/C.TMR", "/s/A.TMR"}));
    dlg.ui().lstTMR->clearSelection();
    QTest::keyClick(dlg.ui().lstTMR, Qt::Key_Delete);
    EXPECT_EQ(listed(dlg).size(), 3);
}

TEST_F(PointsWindow, CountersStepWithinTheListAndNeverShowZero)
{
    struct Case {
        int listed;
        bool eventsToCount;
        const char *clicks; // u up, d down
        const char *shown;  // the label after each click, "," between
    };
    const Case cases[] = {
        {4, true, "ddddu uuu", "3,2,1,1,2,3,All,All"},
        {4, false, "uuuuuddddd", "1,2,3,All,All,3,2,1,N/A,N/A"},
        {1, true, "dud", "All,All,All"},
        {1, false, "duudd", "N/A,1,All,N/A,N/A"},
    };
    for (const Case &c : cases) {
        DlgKasPoints dlg(profile, folder());
        dlg.ui().lstTMR->addItems(files(c.listed));
        QStringList shown;
        for (const char *k = c.clicks; *k; ++k) {
            if (*k == ' ')
                continue;
            QToolButton *b = c.eventsToCount ? (*k == 'u' ? dlg.ui().udNumEventsToCount_up : dlg.ui().udNumEventsToCount_down)
                                             : (*k == 'u' ? dlg.ui().udMinEvents_up : dlg.ui().udMinEvents_down);
            QTest::mouseClick(b, Qt::LeftButton);
            shown << (c.eventsToCount ? dlg.ui().lbEventsToCount : dlg.ui().lbMinEvents)->text();
        }
        EXPECT_EQ(shown.join(QLatin1Char(',')).toStdString(), c.shown) << c.clicks;
    }
}

TEST_F(PointsWindow, KeepsThirteenFilesAndTheClassListOnceWhenClosed)
{
    {
        DlgKasPoints dlg(profile, folder());
        dlg.ui().lstTMR->addItems(files(15));
        dlg.ui().tbIncludeExcludeClasses->setText(QStringLiteral("A, B"));
        dlg.ui().opIncludeExclude_0->setChecked(true);
        QTest::mouseClick(dlg.ui().cmdCancel, Qt::LeftButton);
        // A second close of the same window writes nothing more.
        dlg.ui().lstTMR->clear();
        dlg.close();
    }
    SettingsProfile reread(profile.path());
    reread.load();
    EXPECT_EQ(reread.value("APP_SETTINGS", "PointsEvent12"), QStringLiteral("/season/R12.TMR"));
    {
        DlgKasPoints dlg(reread, folder());
        EXPECT_EQ(listed(dlg), files(13));
        EXPECT_EQ(dlg.ui().tbIncludeExcludeClasses->text(), QStringLiteral("A, B"));
        EXPECT_FALSE(dlg.ui().opIncludeExclude_0->isChecked());
        EXPECT_FALSE(dlg.ui().opIncludeExclude_1->isChecked());
        dlg.ui().lstTMR->setCurrentRow(1);
        QTest::keyClick(dlg.ui().lstTMR, Qt::Key_Delete);
        dlg.close();
    }
    reread.load();
    EXPECT_EQ(reread.value("APP_SETTINGS", "PointsEvent1"), QStringLiteral("/season/R2.TMR"));
    EXPECT_EQ(reread.value("APP_SETTINGS", "PointsEvent12"), QString());
    // Every key once in the file.
    EXPECT_EQ(reread.text().count(QStringLiteral("PointsEvent0=")), 1);
    // A list whose third slot is empty stops there.
    ASSERT_TRUE(profile.replaceText(QStringLiteral("[APP_SETTINGS]\r\nPointsEvent0=/a.TMR\r\nPointsEvent1=/b.TMR\r\n"
                                                   "PointsEvent2=\r\nPointsEvent3=/d.TMR\r\n")));
    DlgKasPoints dlg(profile, folder());
    EXPECT_EQ(listed(dlg), (QStringList{"/a.TMR", "/b.TMR"}));
}

class PointsWindowDb : public test::EventTest {};

TEST_P(PointsWindowDb, RunsTheSeasonWhileTheWindowAnswersAndExportsIt)
{
    auto exec = [this](const char *sql, const QVariantList &binds = {}) {
        const SqlResult r = ExecuteSql(db(), QString::fromLatin1(sql), binds);
        ASSERT_TRUE(r.ok()) << sql << r.error.toStdString();
    };
    exec("DELETE FROM Driver");
    exec("DELETE FROM Classes");
    exec("UPDATE Event SET Event_Name = 'R1', Event_Date = '05/01/2026'");
    exec("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Index) VALUES (0, 'A', 'Alpha', 1)");
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Total) VALUES ('A', '1', 'M1', 'Ann', 'Lee', 50)");
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Total) VALUES ('A', '2', 'M2', 'Bob', 'Ray', 51)");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_Total) VALUES ('A', '1', 50)");
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_Total) VALUES ('A', '2', 51)");
    SettingsProfile profile(dataPath(QStringLiteral("VmAdmin.ECF")));
    profile.load();
    DlgKasPoints dlg(profile, folder());
    dlg.ui().lstTMR->addItem(event().name());
    QSignalSpy done(&dlg.controller(), &PointsWindowController::finished);
    QTest::mouseClick(dlg.ui().cmdClassPointsGRD, Qt::LeftButton);
    EXPECT_TRUE(dlg.controller().running());
    EXPECT_FALSE(dlg.controller().ComputeSeasonPoints(SeasonMode::Zdx)); // never twice at once
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(dlg.ui().lbStatus->text(), QStringLiteral("Generating Class Points Complete."));
    EXPECT_TRUE(dlg.ui().cmdExport->isEnabled());
    EXPECT_TRUE(dlg.ui().ckGroupClasses->isEnabled());
    QAbstractItemModel *m = dlg.ui().grdPoints->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->columnCount(), 10);
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), QStringLiteral("05/01/2026"));
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("15.000"));
    EXPECT_TRUE(dlg.ui().grdPoints->isColumnHidden(0));
    // The total's heading reads whole.
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Total Points"));
    EXPECT_GE(dlg.ui().grdPoints->columnWidth(1), dlg.ui().grdPoints->horizontalHeader()->sectionSizeHint(1));

    const QString out = dataPath(QStringLiteral("season.csv"));
    dlg.controller().pickExportFile = [&](PointsExportKind) { return out; };
    dlg.controller().ExportPoints(PointsExportKind::Csv);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Exported to ") + out);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Class: A\r\nA,,Ann Lee,M1,,,,15.000,15.000\r\n"));

    // The hidden "Class Points" button writes the workbook.
    dlg.ui().cmdClassPoints->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Done"));
    EXPECT_TRUE(QFile::exists(folder() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy"))
                              + QStringLiteral(" Kastrel Points.xlsx")));
    // Its title goes into the grid's first cell, the table's rows stay.
    EXPECT_EQ(m->index(0, 0).data().toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral(" Kastrel Points"));
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("Ann Lee"));

    QTest::mouseClick(dlg.ui().cmdZDXPoints, Qt::LeftButton);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_FALSE(dlg.ui().ckGroupClasses->isEnabled());
    EXPECT_FALSE(dlg.ui().ckGroupClasses->isChecked());
    EXPECT_EQ(dlg.ui().lbStatus->text(), QStringLiteral("Generating ZDX Points Complete."));
}

VM_INSTANTIATE_ENGINES(PointsWindowDb);

} // namespace
} // namespace vm::seasonpoints
