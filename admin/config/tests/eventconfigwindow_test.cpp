// The event configuration window, offscreen: every setting round-trips
// through the Event row (and the profile), category and class edits are
// stored at once, a renamed class takes its entrants and runs along, and
// OK and Cancel keep or drop what the window holds.
#include "configtestsupport.h"
#include "eventconfigwindow.h"
#include "fixtures.h"
#include "guitexts.h"
#include "templatewindow.h"
#include "ui_dlgaddclass.h"
#include "ui_dlgcoursenames.h"
#include "ui_frmeventconfig.h"

#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "ftpsettings.h"
#include "net/ftppassword.h"
#include "net/uploadqueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vm::config {
namespace {

class EventConfigWindowTest : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
        profile_.setPath(dataPath(QStringLiteral("VmAdmin.ECF")));
        profile_.load();
        profile_.replaceText(QStringLiteral("[APP_SETTINGS]\r\n"));
        modalRunner() = [this](QDialog &d) { return dialogHook_ ? dialogHook_(d) : false; };
    }
    void TearDown() override
    {
        modalRunner() = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
        EventDatabase::current().CloseEventDatabase();
        EventTest::TearDown();
    }

    std::unique_ptr<FrmEventConfig> openWindow()
    {
        controller_ = std::make_unique<EventConfigController>(EventDatabase::current(), &profile_, dataPath(QStringLiteral("web")));
        auto w = std::make_unique<FrmEventConfig>(*controller_);
        w->show();
        return w;
    }

    QVariant eventValue(const char *column)
    {
        return ExecuteSql(EventDatabase::current().connection(), QStringLiteral("SELECT * FROM Event")).value(0, QLatin1String(column));
    }
    SqlResult query(const QString &sql, const QVariantList &binds = {})
    {
        return ExecuteSql(EventDatabase::current().connection(), sql, binds);
    }

    SettingsProfile profile_;
    std::unique_ptr<EventConfigController> controller_;
    std::function<bool(QDialog &)> dialogHook_;
};

TEST_P(EventConfigWindowTest, EverySettingRoundTripsThroughTheEventRow)
{
    {
        auto w = openWindow();
        Ui::frmEventConfig &ui = w->ui();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Event Information (") + event().name() + QLatin1Char(')'));
        EXPECT_EQ(w->tag(), QStringLiteral("!"));
        ui.txtEventName->setPlainText(QStringLiteral("Spring \"Sprint\" & <Cup>\nDay 2"));
        ui.txtEventDates->setText(QStringLiteral("04/05-04/06"));
        ui.txtEventSponsors->setPlainText(QStringLiteral("O'Neil Tyres"));
        ui.tbCourseName1->setText(QStringLiteral("North"));
        ui.tbCourseName2->setText(QStringLiteral("South"));
        ui.tbNumCourses->setText(QStringLiteral("2"));
        ui.tbNumRunDays->setText(QStringLiteral("2"));
        ui.tbNumRunsPerCourse->setText(QStringLiteral("4"));
        ui.tbSecsPerCone->setText(QStringLiteral("1.5"));
        ui.tbSecsPerGate->setText(QStringLiteral("5"));
        ui.ckShowMissedGates->setChecked(true);
        ui.ckShowDNFTimes->setChecked(true);
        ui.ckUniqueNumbers->setChecked(true);
        ui.ckGenerateRandomZOVANo->setChecked(false);
        ui.ckLetterInCarNum->setChecked(true);
        ui.ckAutoDriverCheckin->setChecked(true);
        ASSERT_EQ(ui.cmbEventType->count(), 1);
        EXPECT_EQ(ui.cmbEventType->itemText(0), QStringLiteral("Autocross"));
        ui.tbWebSite->setText(QStringLiteral("results.example"));
        ui.tbUser->setText(QStringLiteral("clubuser"));
        ui.tbPswd->setText(QStringLiteral("pw-1"));
        ui.tbDir->setText(QStringLiteral("/pages"));
        ui.tbFTPEntriesMins->setText(QStringLiteral("2.5"));
        ui.tbFTPEntryDir->setText(QStringLiteral("/inbox"));
        ui.cmdOK->click();
        EXPECT_EQ(w->result(), QDialog::Accepted) << messages_.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w->tag(), QStringLiteral("!"));
        EXPECT_EQ(w->inboxTimer().intervalMs, 60000);
        EXPECT_EQ(w->inboxTimer().minutes, 2);
    }
    // The stored row.
    EXPECT_EQ(eventValue("Event_Name").toString(), QStringLiteral("Spring \"Sprint\" & <Cup>\r\nDay 2"));
    EXPECT_EQ(eventValue("Event_Style").toInt(), 1);
    EXPECT_EQ(eventValue("Event_Score_Method").toInt(), 5);
    EXPECT_DOUBLE_EQ(eventValue("Event_ConePenality").toDouble(), 1.5);
    EXPECT_EQ(eventValue("Event_Type").toInt(), 0);
    EXPECT_EQ(profile_.value(QStringLiteral("APP_SETTINGS"), QStringLiteral("AutoCheckInDriver")), QStringLiteral("TRUE"));
    // The password goes to the secrets file only.
    EXPECT_FALSE(ProfileHoldsFtpPassword(profile_.text()));
    EXPECT_EQ(ReadFtpPassword(QLatin1String(kAdminFtpProgram)), QStringLiteral("pw-1"));

    // A fresh window shows every value again.
    auto w = openWindow();
    Ui::frmEventConfig &ui = w->ui();
    EXPECT_EQ(ui.txtEventName->toPlainText(), QStringLiteral("Spring \"Sprint\" & <Cup>\nDay 2"));
    EXPECT_EQ(ui.txtEventDates->text(), QStringLiteral("04/05-04/06"));
    EXPECT_EQ(ui.txtEventSponsors->toPlainText(), QStringLiteral("O'Neil Tyres"));
    EXPECT_EQ(ui.tbCourseName1->text(), QStringLiteral("North"));
    EXPECT_EQ(ui.tbCourseName2->text(), QStringLiteral("South"));
    EXPECT_EQ(ui.tbNumCourses->text(), QStringLiteral("2"));
    EXPECT_EQ(ui.tbNumRunDays->text(), QStringLiteral("2"));
    EXPECT_EQ(ui.tbNumRunsPerCourse->text(), QStringLiteral("4"));
    EXPECT_EQ(ui.tbSecsPerCone->text(), QStringLiteral("1.5"));
    // An Autocross event shows no gate settings: the gate box holds 0.
    EXPECT_DOUBLE_EQ(eventValue("Event_GatePenality").toDouble(), 5);
    EXPECT_EQ(ui.tbSecsPerGate->text(), QStringLiteral("0"));
    EXPECT_FALSE(ui.ckShowMissedGates->isChecked());
    EXPECT_TRUE(ui.ckShowMissedGates->isHidden());
    EXPECT_TRUE(ui.ckShowDNFTimes->isChecked());
    EXPECT_FALSE(ui.ckShowDNFTimes->isHidden());
    EXPECT_TRUE(ui.ckUniqueNumbers->isChecked());
    EXPECT_FALSE(ui.ckGenerateRandomZOVANo->isChecked());
    EXPECT_TRUE(ui.ckLetterInCarNum->isChecked());
    EXPECT_TRUE(ui.ckAutoDriverCheckin->isChecked());
    EXPECT_EQ(ui.cmbEventType->currentText(), QStringLiteral("Autocross"));
    EXPECT_EQ(ui.tbWebSite->text(), QStringLiteral("results.example"));
    EXPECT_EQ(ui.tbUser->text(), QStringLiteral("clubuser"));
    EXPECT_EQ(ui.tbPswd->text(), QStringLiteral("pw-1"));
    EXPECT_EQ(ui.tbPswd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ui.tbDir->text(), QStringLiteral("/pages"));
    EXPECT_EQ(ui.tbFTPEntriesMins->text(), QStringLiteral("2.5"));
    EXPECT_EQ(ui.tbFTPEntryDir->text(), QStringLiteral("/inbox"));
}

TEST_P(EventConfigWindowTest, CancelStoresNothing)
{
    const QVariant before = eventValue("Event_Name");
    auto w = openWindow();
    w->ui().txtEventName->setPlainText(QStringLiteral("Changed"));
    w->ui().tbWebSite->setText(QStringLiteral("elsewhere"));
    w->ui().cmdCancel->click();
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_EQ(eventValue("Event_Name"), before);
    EXPECT_TRUE(profile_.value(QStringLiteral("APP_SETTINGS"), QStringLiteral("FTPSite")).isEmpty());
}

TEST_P(EventConfigWindowTest, AnEditedSiteWithoutPasswordIsRefusedBeforeAnythingIsStored)
{
    const QVariant before = eventValue("Event_Name");
    auto w = openWindow();
    w->ui().txtEventName->setPlainText(QStringLiteral("Changed"));
    w->ui().tbWebSite->setText(QStringLiteral("results.example"));
    w->ui().tbPswd->clear();
    w->ui().cmdOK->click();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages_.messages.value(0), MissingLoginMessage());
    EXPECT_EQ(eventValue("Event_Name"), before);
    EXPECT_TRUE(profile_.value(QStringLiteral("APP_SETTINGS"), QStringLiteral("FTPSite")).isEmpty());
}

TEST_P(EventConfigWindowTest, CategoryRenameIsStoredAtOnceAndSurvivesCancel)
{
    auto w = openWindow();
    w->ui().tabEventConfig->setCurrentIndex(1);
    QTableWidget *g = w->ui().fgCategories;
    ASSERT_GE(g->rowCount(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Category Name"));
    g->setCurrentCell(1, 1);
    Q_EMIT g->cellDoubleClicked(1, 1);
    ASSERT_TRUE(w->ui().tbEditCategory->isVisible());
    EXPECT_EQ(w->ui().tbEditCategory->text(), g->item(1, 1)->text());
    w->ui().tbEditCategory->setText(QStringLiteral("Pilot's <Cat>"));
    Q_EMIT w->ui().tbEditCategory->returnPressed();
    EXPECT_FALSE(w->ui().tbEditCategory->isVisible());
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("Pilot's <Cat>"));
    // Escape drops the next edit.
    Q_EMIT g->cellDoubleClicked(1, 1);
    w->ui().tbEditCategory->setText(QStringLiteral("Dropped"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->ui().tbEditCategory, &esc);
    EXPECT_FALSE(w->ui().tbEditCategory->isVisible());
    w->ui().cmdCancel->click();
    const SqlResult r = query(QStringLiteral("SELECT Category_Name FROM EventCategories WHERE Category_ID = ?"),
                              {g->item(1, 0)->text().toInt()});
    EXPECT_EQ(r.scalar().toString(), QStringLiteral("Pilot's <Cat>"));
}

TEST_P(EventConfigWindowTest, ClassEditIsStoredAtOnceAndARenameTakesEntrantsAndRunsAlong)
{
    ASSERT_TRUE(test::SeedClasses(db(), {{QStringLiteral("STR"), 3}, {QStringLiteral("MOD"), 2}}));
    ASSERT_TRUE(query(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat) "
                                     "VALUES ('STR', '1', 1, 1, 50.5, 1)"))
                    .ok());
    ASSERT_TRUE(query(QStringLiteral("UPDATE Driver SET DR_ClassInxDes = 'STR' WHERE DR_ClassDes = 'MOD'")).ok());
    auto w = openWindow();
    QTableWidget *g = w->ui().fgClasses;
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("STR"));
    // The tab tells where classes are added.
    w->ui().tabEventConfig->setCurrentWidget(w->ui().fraConfig_2);
    EXPECT_TRUE(w->ui().lblClassTemplateHint->isVisible());
    EXPECT_TRUE(w->ui().lblClassTemplateHint->text().contains(QStringLiteral("Master > Modify Class Templates")));
    EXPECT_EQ(g->item(0, 5)->text(), QStringLiteral("0.900"));
    dialogHook_ = [](QDialog &d) {
        auto &dlg = static_cast<DlgAddClass &>(d);
        // The dialog edits the class it was opened on, under its one caption.
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Add New Class"));
        EXPECT_EQ(dlg.ui().tbDesignation->text(), QStringLiteral("STR"));
        EXPECT_EQ(dlg.ui().cbIndexed->currentText(), QStringLiteral("No"));
        dlg.ui().tbDesignation->setText(QStringLiteral("ST'R"));
        dlg.ui().tbName->setText(QStringLiteral("Street \"R\""));
        dlg.ui().tbIndex->setText(QStringLiteral("0.855"));
        dlg.ui().tbMaxRunsToCount->setText(QStringLiteral("3"));
        dlg.ui().cmdOK->click();
        return dlg.result() == QDialog::Accepted;
    };
    g->setCurrentCell(0, 2);
    Q_EMIT g->cellDoubleClicked(0, 2);
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("ST'R"));
    EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("3"));
    const SqlResult cls = query(QStringLiteral("SELECT Class_Designation, Class_Name, Class_Index, Class_MaxRunsToCount FROM Classes "
                                               "WHERE Cl_Array_Position = 0"));
    EXPECT_EQ(cls.value(0, 0).toString(), QStringLiteral("ST'R"));
    EXPECT_EQ(cls.value(0, 1).toString(), QStringLiteral("Street \"R\""));
    EXPECT_DOUBLE_EQ(cls.value(0, 2).toDouble(), 0.855);
    EXPECT_EQ(cls.value(0, 3).toInt(), 3);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'STR'")).scalar().toInt(), 0);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ?"), {QStringLiteral("ST'R")}).scalar().toInt(), 3);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassInxDes = ?"), {QStringLiteral("ST'R")}).scalar().toInt(), 2);
    EXPECT_EQ(query(QStringLiteral("SELECT CT_ClassDes FROM CombTimes")).scalar().toString(), QStringLiteral("ST'R"));

    // Renaming onto another class's designation is refused and stores nothing.
    dialogHook_ = [](QDialog &d) {
        auto &dlg = static_cast<DlgAddClass &>(d);
        dlg.ui().tbDesignation->setText(QStringLiteral("mod"));
        dlg.ui().cmdOK->click();
        return true;
    };
    Q_EMIT g->cellDoubleClicked(0, 2);
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Class name already in use"));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("ST'R"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'MOD'")).scalar().toInt(), 2);

    // An index-less Normal class is refused by the dialog.
    dialogHook_ = [this](QDialog &d) {
        auto &dlg = static_cast<DlgAddClass &>(d);
        dlg.ui().tbIndex->setText(QStringLiteral("0"));
        dlg.ui().cmdOK->click();
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("Please specify an index"));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        return false;
    };
    Q_EMIT g->cellDoubleClicked(0, 2);
}

TEST_P(EventConfigWindowTest, HeatsTabShowsTheButtonsAndSavesMovedClasses)
{
    ASSERT_TRUE(test::SeedClasses(db(), {{QStringLiteral("A"), 2}, {QStringLiteral("SS-L"), 4}, {QStringLiteral("C"), 0}}));
    ASSERT_TRUE(query(QStringLiteral("UPDATE Classes SET Class_Run_Heat = 5 WHERE Class_Designation = 'A'")).ok());
    auto w = openWindow();
    Ui::frmEventConfig &ui = w->ui();
    EXPECT_FALSE(ui.cmdAutoRunOrder->isVisible());
    ui.tabEventConfig->setCurrentIndex(3);
    EXPECT_TRUE(ui.cmdAutoRunOrder->isVisible());
    EXPECT_EQ(ui.lbNumHeats->text(), QStringLiteral("1"));
    EXPECT_EQ(w->heatList(Side::Run, 5)->item(0)->text(), QStringLiteral("A-2"));
    EXPECT_EQ(w->countLabel(Side::Run, 5)->text(), QStringLiteral("2"));
    // Double-click the heat 2 label, then the SS-L entry of the unassigned run list.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->heatLabel(Side::Run, 2), &dbl);
    EXPECT_TRUE(w->heatLabel(Side::Run, 2)->font().bold());
    QListWidget *unassigned = w->heatList(Side::Run, 0);
    const QList<QListWidgetItem *> found = unassigned->findItems(QStringLiteral("SS-L-4"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Q_EMIT unassigned->itemDoubleClicked(found.first());
    EXPECT_EQ(w->heatList(Side::Run, 2)->item(0)->text(), QStringLiteral("SS-L-4"));
    ui.cmdOK->click();
    ASSERT_EQ(w->result(), QDialog::Accepted) << messages_.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'SS-L'")).scalar().toInt(), 2);
    EXPECT_EQ(query(QStringLiteral("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'A'")).scalar().toInt(), 5);
    EXPECT_EQ(query(QStringLiteral("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'C'")).scalar().toInt(), 0);
}

TEST_P(EventConfigWindowTest, HeatsTabSaveGivesEachRunHeatARunOrder)
{
    ASSERT_TRUE(test::SeedClasses(db(), {{QStringLiteral("A"), 2}, {QStringLiteral("SS-L"), 4}, {QStringLiteral("C"), 3}}));
    ASSERT_TRUE(query(QStringLiteral("UPDATE Classes SET Class_Run_Heat = 5 WHERE Class_Designation IN ('A', 'C')")).ok());
    ASSERT_TRUE(query(QStringLiteral("DELETE FROM GridHeat")).ok());
    // Heat 5 already has an order set under Grid Run Order: the first drivers
    // of C. It stays first; A is appended; C, already named, is not added again.
    ASSERT_TRUE(query(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder,"
                                     " GH_NumberCarsClass) VALUES ('5', 'C', '-100', 0, 3)")).ok());
    auto w = openWindow();
    Ui::frmEventConfig &ui = w->ui();
    ui.tabEventConfig->setCurrentIndex(3);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->heatLabel(Side::Run, 1), &dbl);
    QListWidget *unassigned = w->heatList(Side::Run, 0);
    const QList<QListWidgetItem *> found = unassigned->findItems(QStringLiteral("SS-L-4"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Q_EMIT unassigned->itemDoubleClicked(found.first());
    ui.cmdOK->click();
    ASSERT_EQ(w->result(), QDialog::Accepted) << messages_.messages.join(QLatin1Char('|')).toStdString();
    const SqlResult r = query(QStringLiteral("SELECT GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder, GH_NumberCarsClass"
                                             " FROM GridHeat ORDER BY GH_GridHeat, GH_ClassRunOrder"));
    ASSERT_TRUE(r.ok());
    QStringList rows;
    for (size_t i = 0; i < r.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << r.value(i, c).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, QStringList({"1|SS-L|ALL|0|4", "5|C|-100|0|3", "5|A|ALL|1|2"}));
}

TEST_P(EventConfigWindowTest, TestNamesStoreOnlyWhatChangedOnOk)
{
    DlgCourseNames dlg(EventDatabase::current().connection());
    QTableWidget *g = dlg.ui().grdCourseNames;
    ASSERT_GE(g->rowCount(), 2);
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable);
    g->item(0, 2)->setText(QStringLiteral("O'Brien's \"Loop\""));
    dlg.ui().cmdOK->click();
    EXPECT_EQ(dlg.tag(), QStringLiteral("OK"));
    EXPECT_EQ(query(QStringLiteral("SELECT Course_Name FROM CourseNames WHERE Course_Number = 1")).scalar().toString(),
              QStringLiteral("O'Brien's \"Loop\""));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM CourseNames WHERE Course_Name <> ''")).scalar().toInt(), 1);
    // Cancel drops what the grid holds.
    DlgCourseNames again(EventDatabase::current().connection());
    again.ui().grdCourseNames->item(0, 2)->setText(QStringLiteral("Dropped"));
    again.ui().cmdCancel->click();
    EXPECT_EQ(query(QStringLiteral("SELECT Course_Name FROM CourseNames WHERE Course_Number = 1")).scalar().toString(),
              QStringLiteral("O'Brien's \"Loop\""));
}

// The test names are typed in the edit box over the "Name" cell: a double
// click on that column opens it, Enter keeps the text in the grid, Escape and
// a click on the grid drop it, Tab keeps it and opens the next row (the same
// row on the last one), OK keeps what is being typed.
TEST_P(EventConfigWindowTest, TestNamesAreTypedInTheEditBoxOverTheNameCell)
{
    DlgCourseNames dlg(EventDatabase::current().connection());
    QTableWidget *g = dlg.ui().grdCourseNames;
    QLineEdit *box = dlg.ui().tbEdit;
    bool rejected = false;
    QObject::connect(&dlg, &QDialog::rejected, [&] { rejected = true; });
    const int last = g->rowCount() - 1;
    ASSERT_GE(last, 1);
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    };
    auto type = [&](const QString &text) {
        box->selectAll();
        box->insert(text);
    };
    // Only the "Name" column opens the box.
    Q_EMIT g->cellDoubleClicked(0, 1);
    EXPECT_TRUE(box->isHidden());
    const QString before = g->item(0, 2)->text();
    Q_EMIT g->cellDoubleClicked(0, 2);
    ASSERT_FALSE(box->isHidden());
    EXPECT_EQ(box->text(), before);
    EXPECT_EQ(box->selectedText(), before);
    type(QStringLiteral("Escaped"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(g->item(0, 2)->text(), before);
    EXPECT_FALSE(rejected) << "Escape closed the dialog";

    Q_EMIT g->cellDoubleClicked(0, 2);
    type(QStringLiteral("Garage"));
    key(Qt::Key_Return);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("Garage"));
    EXPECT_TRUE(dlg.tag().isEmpty()) << "Enter pressed OK";

    // Tab keeps the name and opens the next row; on the last row the same row.
    Q_EMIT g->cellDoubleClicked(last - 1, 2);
    type(QStringLiteral("Slalom"));
    key(Qt::Key_Tab);
    EXPECT_EQ(g->item(last - 1, 2)->text(), QStringLiteral("Slalom"));
    ASSERT_FALSE(box->isHidden());
    EXPECT_EQ(g->currentRow(), last);
    type(QStringLiteral("Box"));
    key(Qt::Key_Tab);
    EXPECT_EQ(g->item(last, 2)->text(), QStringLiteral("Box"));
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(g->currentRow(), last);

    // A click on the grid drops the typed text, and the double click it
    // belongs to opens nothing.
    type(QStringLiteral("Dropped"));
    Q_EMIT g->cellClicked(0, 2);
    Q_EMIT g->cellDoubleClicked(0, 2);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(g->item(last, 2)->text(), QStringLiteral("Box"));

    // OK keeps the name being typed.
    Q_EMIT g->cellDoubleClicked(0, 2);
    ASSERT_FALSE(box->isHidden());
    type(QStringLiteral("garage"));
    dlg.ui().cmdOK->click();
    EXPECT_EQ(dlg.tag(), QStringLiteral("OK"));
    EXPECT_EQ(query(QStringLiteral("SELECT Course_Name FROM CourseNames WHERE ID = ?"), {g->item(0, 0)->text()})
                  .scalar()
                  .toString(),
              QStringLiteral("garage"));
    EXPECT_EQ(query(QStringLiteral("SELECT Course_Name FROM CourseNames WHERE ID = ?"), {g->item(last, 0)->text()})
                  .scalar()
                  .toString(),
              QStringLiteral("Box"));
}

TEST_P(EventConfigWindowTest, UploadFileStoresTheFtpFieldsAndOpensTheUploadDialogEachTime)
{
    auto w = openWindow();
    Ui::frmEventConfig &ui = w->ui();
    UploadQueue queue;
    w->setWebSiteUpload(&queue, [](QWidget *) { return QString(); });
    ui.tbWebSite->setText(QStringLiteral("results.example"));
    ui.tbUser->setText(QStringLiteral("clubuser"));
    ui.tbPswd->setText(QStringLiteral("pw-1"));
    QStringList shown;
    dialogHook_ = [&](QDialog &d) {
        shown << d.objectName() + QLatin1Char('/') + d.windowTitle();
        return false;
    };
    EXPECT_EQ(ui.cmdUpLoad->text(), QStringLiteral("Upload File"));
    ui.cmdUpLoad->click();
    ui.cmdUpLoad->click();
    EXPECT_EQ(shown, (QStringList{"DlgUpload/Upload File", "DlgUpload/Upload File"}));
    EXPECT_EQ(profile_.value(QStringLiteral("APP_SETTINGS"), QStringLiteral("FTPSite")), QStringLiteral("results.example"));
    EXPECT_FALSE(profile_.text().contains(QStringLiteral("pw-1")));
    // The site update asks first; No sends and removes nothing.
    messages_.answers = {Answer::No};
    ui.cmdUpdateQuorvex->click();
    EXPECT_TRUE(ui.lblFTPStatus->text().isEmpty());
    // Yes without the web site's settings: nothing is sent.
    messages_.answers = {Answer::Yes};
    messages_.messages.clear();
    ui.cmdUpdateQuorvex->click();
    ASSERT_EQ(messages_.messages.size(), 2); // the question, then the refusal
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("ftp information missing"));
}

// "Show DNF Times" shows when the right button is released over the frame
// "Event Format " with Alt and no other modifier held; any other gesture
// leaves it hidden.
TEST_P(EventConfigWindowTest, AltRightReleaseOverEventFormatShowsShowDnfTimes)
{
    struct Case {
        const char *what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        bool shown;
    };
    const Case cases[] = {
        {"right with Alt", Qt::RightButton, Qt::AltModifier, true},
        {"right alone", Qt::RightButton, Qt::NoModifier, false},
        {"right with Alt and Shift", Qt::RightButton, Qt::AltModifier | Qt::ShiftModifier, false},
        {"right with Ctrl", Qt::RightButton, Qt::ControlModifier, false},
        {"left with Alt", Qt::LeftButton, Qt::AltModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWindow();
        Ui::frmEventConfig &ui = w->ui();
        ui.ckShowDNFTimes->setVisible(false);
        const QPoint at(5, ui.Frame4->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, ui.Frame4->mapToGlobal(at), c.button, c.button, c.mods);
        QApplication::sendEvent(ui.Frame4, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, ui.Frame4->mapToGlobal(at), c.button, Qt::NoButton,
                            c.mods);
        QApplication::sendEvent(ui.Frame4, &release);
        EXPECT_EQ(!ui.ckShowDNFTimes->isHidden(), c.shown);
    }
}

// "Show DNF Times" by edition and stored value; the missed-gates box, the
// gate label and the gate box by event-type family.
TEST_P(EventConfigWindowTest, DnfAndGateSettingsShownByEditionAndFamily)
{
    struct Case {
        const char *what;
        const char *edition;
        int type;
        int showDnf;
        bool dnfShown, gatesShown;
    };
    const Case cases[] = {
        {"Autocross, DNF times off", "", 0, 0, false, false},
        {"Autocross, DNF times on", "", 0, 1, true, false},
        {"MIRB edition, DNF times off", "MIRB", 0, 0, true, false},
        {"RallyCross", "", 2, 0, false, true},
        {"Motorkhana", "", 9, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        profile_.replaceText(QStringLiteral("[APP_SETTINGS]\r\nEdition=%1\r\n").arg(QLatin1String(c.edition)));
        ASSERT_TRUE(query(QStringLiteral("UPDATE Event SET Event_Type = ?, Event_ShowDNFTimes = ?, "
                                        "Event_GatePenality = 7, Event_ShowMissedGates = 1"),
                         {c.type, c.showDnf})
                        .ok());
        auto w = openWindow();
        Ui::frmEventConfig &ui = w->ui();
        // A class table with a maximum of runs to count always shows the box.
        EXPECT_EQ(!ui.ckShowDNFTimes->isHidden(), c.dnfShown || controller_->forceShowDnfTimes());
        EXPECT_EQ(ui.ckShowDNFTimes->isChecked(), c.showDnf == 1);
        EXPECT_EQ(!ui.ckShowMissedGates->isHidden(), c.gatesShown);
        EXPECT_EQ(!ui.lbl_tbSecsPerGate->isHidden(), c.gatesShown);
        EXPECT_EQ(!ui.tbSecsPerGate->isHidden(), c.gatesShown);
        EXPECT_EQ(ui.ckShowMissedGates->isChecked(), c.gatesShown);
        EXPECT_EQ(ui.tbSecsPerGate->text(), c.gatesShown ? QStringLiteral("7") : QStringLiteral("0"));
    }
}

// The event configuration window and the small windows of the event and
// template set-up open at a size where every caption reads whole on a
// screen of 1280 x 1024.
TEST_P(EventConfigWindowTest, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    auto check = [](QDialog &d) {
        SCOPED_TRACE(d.objectName().toStdString());
        d.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(vm::test::CutCaptions(d).join(QLatin1Char('\n')).toStdString(), "");
        d.close();
    };
    std::unique_ptr<FrmEventConfig> w = openWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm::test::CutCaptions(*w).join(QLatin1Char('\n')).toStdString(), "");
    w->close();
    DlgAddClass add;
    check(add);
    DlgCourseNames courses(db());
    check(courses);
    DlgRemoveCategory remove;
    check(remove);
    for (bool runsColumn : {false, true}) {
        DlgModifyClassTemplateClass templateClass(runsColumn);
        check(templateClass);
    }
    ClassTemplateEditor editor;
    DlgModifyClassTemplate templates(editor);
    check(templates);
}

VM_INSTANTIATE_ENGINES(EventConfigWindowTest);

} // namespace
} // namespace vm::config

namespace vm::config {
namespace {

// A match-series event: the shootout rows are settings of the window too.
class ShootoutWindowTest : public EventConfigWindowTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }
};

TEST_P(ShootoutWindowTest, ShootoutRowsRoundTrip)
{
    {
        auto w = openWindow();
        ASSERT_TRUE(w->ui().frOzmShootout->isVisible());
        auto *format = w->findChild<QComboBox *>(QStringLiteral("cbOzmFormat_2"));
        auto *number = w->findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_2"));
        ASSERT_TRUE(format && number);
        format->setCurrentIndex(format->findText(QStringLiteral("DIFF")));
        number->setText(QStringLiteral("12"));
        w->findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_1"))->clear();
        w->findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_3"))->clear();
        w->ui().cmdOK->click();
        ASSERT_EQ(w->result(), QDialog::Accepted) << messages_.messages.join(QLatin1Char('|')).toStdString();
    }
    const SqlResult r = query(QStringLiteral("SELECT Method, NumTransfer FROM OzmCompTypeData WHERE CompType = 2"));
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("DIFF"));
    EXPECT_EQ(r.value(0, 1).toInt(), 12);
    auto w = openWindow();
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cbOzmFormat_2"))->currentText(), QStringLiteral("DIFF"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("tbOzmNumPerHeat_2"))->text(), QStringLiteral("12"));
}

VM_INSTANTIATE_ENGINES(ShootoutWindowTest);

} // namespace
} // namespace vm::config

namespace vm::config {
namespace {

class NewEventSaveTest : public vm::test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        vm::test::copyBaseFiles(folder());
    }
    void TearDown() override
    {
        event_.CloseEventDatabase();
        TempDataFolder::TearDown();
    }
    EventDatabase event_;
};

TEST_F(NewEventSaveTest, WithoutAnEventOkAsksForAFileAndMakesTheEvent)
{
    EventConfigController c(event_, nullptr, dataPath(QStringLiteral("web")));
    c.activate();
    EventRowInput in;
    in.eventName = QStringLiteral("Fresh");
    // Cancelling the file choice keeps the window open and the path empty.
    c.setNewFileChooser([] { return QString(); });
    EXPECT_FALSE(c.ok(in, c.ftpSettings()));
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Could not save event!"));
    EXPECT_TRUE(event_.currentEventFile().isEmpty());
    // A chosen file becomes the new event, made from the tour base file.
    const QString path = dataPath(QStringLiteral("fresh.TMR"));
    c.setNewFileChooser([path] { return path; });
    ASSERT_TRUE(c.ok(in, c.ftpSettings())) << messages_.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(event_.currentEventFile(), path);
    ASSERT_TRUE(event_.isOpen());
    EXPECT_EQ(ExecuteSql(event_.connection(), QStringLiteral("SELECT Event_Name FROM Event")).scalar().toString(),
              QStringLiteral("Fresh"));
}

} // namespace
} // namespace vm::config
