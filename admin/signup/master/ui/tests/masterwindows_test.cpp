// The master database windows, the finders and the maker kind picker,
// offscreen, driven through their controls on a small fixture (event and
// master on both engines), and the registration window on a master file of
// 20,000 drivers.
#include "masterwindows.h"
#include "mastertestutil.h"
#include "ui_dlgcarinput.h"
#include "ui_frmmasterentry.h"
#include "ui_frmmfgsel.h"
#include "ui_frmmreg.h"
#include "ui_frmnamesel.h"
#include "ui_frmnumsel.h"
#include "guitexts.h"

#include "db/classtable.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "entrants/classdrivertree.h"
#include "entrants/manufacturers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::entrymaster;
using vm::test::addEntrant;
using vm::test::rows;

namespace {

class MasterWindows : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        QString error;
        master_ = test::makeMaster(event(), folder(), &error);
        ASSERT_TRUE(master_.isOpen()) << error.toStdString();
        db::MasterStore store(master_);
        db::MasterDriverRecord d;
        d.lastName = "Doe";
        d.name = "Jan";
        d.memberId = "777";
        ASSERT_TRUE(store.insertDriver(d));
        doe_ = d.key;
        for (const char *colour : {"Blue", "White"}) {
            db::MasterCarRecord c;
            c.driverKey = doe_;
            c.classDes = "S1";
            c.number = "12";
            c.carMake = "Mazda";
            c.carColor = colour;
            c.makers[2] = 0;
            ASSERT_TRUE(store.insertCar(c));
            cars_ << c.key;
        }
        ClassTable::program().reset();
        LoadClassTable(db(), ClassTable::program());
        makers_.ClearManufacturerLists();
        ASSERT_TRUE(makers_.LoadManufacturerLists(&db(), &master_));

        addEntrant(db(), "S1", "12", "M1", "Jan", "Doe");
        addEntrant(db(), "S1", "3", "M2", "Al", "Bee");
        addEntrant(db(), "PAX", "7", "M3", "Cy", "Dee");
        ASSERT_TRUE(tree_.BuildEventTree(db(), false));
        host_.tree = &tree_;
        host_.event = [this]() -> DbConnection * { return &db(); };
        host_.selectNode = [this](int n) { selected_ = n; };
        host_.displayMode = [this] { return mode_; };
        host_.setDisplayMode = [this](int m) { mode_ = m; };
        host_.mainWindowDriverEntry = [] { return true; };
        host_.openSelectedDriver = [this] { opened_ << tree_.nodes().at(selected_).text; };
        host_.openEntrantForm = [this](const EntrantFormRequest &r) { opened_ << "new " + r.classDes + " #" + r.carNumber; };
        host_.beep = [this] { ++beeps_; };
    }
    void TearDown() override
    {
        master_.close();
        test::EventTest::TearDown();
    }
    MasterEntryEditor::KindDatabase kindDb()
    {
        return [this](int kind) { return kind < 2 ? &db() : &master_; };
    }
    DbConnection master_;
    ManufacturerLists makers_;
    qint64 doe_ = 0;
    QVector<qint64> cars_;
    ClassDriverTree tree_;
    FinderHost host_;
    int selected_ = -1;
    int mode_ = 1;
    QStringList opened_;
    int beeps_ = 0;
};

TEST_P(MasterWindows, MasterEditorThroughItsControls)
{
    MasterEntryEditor editor(master_, makers_, kindDb());
    ASSERT_TRUE(editor.load(doe_, cars_[0]));
    FrmMasterEntry w(editor);
    EXPECT_EQ(w.windowTitle(), "Master Driver Information");
    w.show();
    EXPECT_FALSE(editor.changed()); // activation clears what the fill set
    EXPECT_EQ(w.ui().txtName->text(), "Jan");
    EXPECT_EQ(w.ui().txtClass->text(), "S1");
    EXPECT_EQ(w.ui().cmbManShocks->currentText(), "None");
    EXPECT_EQ(w.ui().cmbManTires->currentIndex(), -1);
    EXPECT_EQ(w.ui().tabMode->count(), 4);
    EXPECT_EQ(w.ui().tabMode->tabText(3), "Membership Info");

    // The car number takes digits and a point only.
    w.ui().txtNumber->clear();
    QTest::keyClicks(w.ui().txtNumber, "12a.5");
    EXPECT_EQ(w.ui().txtNumber->text(), "12.5");
    EXPECT_TRUE(editor.changed());

    // "Mfg Info" by hand, then Next: "Car Info".
    w.ui().tabMode->setCurrentIndex(2);
    w.ui().cmdNext->click();
    EXPECT_EQ(w.ui().tabMode->currentIndex(), 1);

    // An empty first name: the message, and "Personal Info" is shown.
    w.ui().txtName->setText("  ");
    w.ui().cmdSaveReturn->click();
    EXPECT_EQ(messages_.messages, QStringList({"You must enter a name"}));
    EXPECT_EQ(w.ui().tabMode->currentIndex(), 0);
    EXPECT_FALSE(w.isHidden());

    // "Add..." in the shocks box stores a new maker and selects it.
    w.setAskName([](const QString &) { return QStringLiteral("Koni"); });
    const int add = w.ui().cmbManShocks->findText("Add...");
    ASSERT_GE(add, 0);
    w.ui().cmbManShocks->setCurrentIndex(add);
    emit w.ui().cmbManShocks->activated(add);
    EXPECT_EQ(w.ui().cmbManShocks->currentText(), "Koni");

    // Work assignment text marks the window changed but is not stored.
    w.ui().txtWorkStr->setText("Timing");
    w.ui().txtName->setText("Janet");
    int asked = 0;
    w.setAsk([&](const QString &, const QString &) {
        ++asked;
        return Answer::Yes;
    });
    w.ui().cmdCancel->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(rows(master_, "SELECT d.Dr_Name, c.DR_Number, c.Dr_Manuf_3 FROM \"Master Driver\" d INNER JOIN"
                            " \"Master Car\" c ON d.\"Key\" = c.MCR_MDR_KEY WHERE c.MCR_Key = ?",
                   {cars_[0]}),
              QStringList({"Janet | 12.5 | 1"}));
}

TEST_P(MasterWindows, RegistrationWindow)
{
    QStringList registered;
    MasterRegistrationDesk::Hooks hooks;
    hooks.event = [this]() -> DbConnection * { return &db(); };
    hooks.openEntrantForm = [&](const EntrantFormRequest &r) {
        registered << r.prefill->lastName + " " + r.classDes + " #" + r.carNumber;
    };
    hooks.kindDatabase = kindDb();
    hooks.showEditor = [&](MasterEntryEditor &editor) {
        FrmMasterEntry w(editor);
        w.show();
        w.ui().txtColor->setText("Green");
        w.ui().cmdSaveReturn->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    };
    FrmMReg w(master_, ClassTable::program(), makers_, hooks);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Register Entrants from Master Database");
    EXPECT_TRUE(w.ui().optCriteria_0->isChecked());
    EXPECT_FALSE(w.ui().cmdSearch->isEnabled());
    QTest::keyClicks(w.ui().txtValue, "   ");
    EXPECT_FALSE(w.ui().cmdSearch->isEnabled());
    w.ui().txtValue->setText("do");
    ASSERT_TRUE(w.ui().cmdSearch->isEnabled());
    w.ui().cmdSearch->click();
    ASSERT_EQ(w.ui().lstResults->count(), 3);
    EXPECT_EQ(w.ui().lstResults->item(2)->text(), "* * * 2 matching records * * *");
    EXPECT_FALSE(w.ui().cmdRegister->isEnabled());

    w.ui().lstResults->setCurrentRow(0);
    EXPECT_TRUE(w.ui().cmdRegister->isEnabled());
    EXPECT_TRUE(w.ui().cmdEditMaster->isEnabled());
    messages_.answers = {Answer::Yes};
    w.ui().cmdRegister->click();
    EXPECT_EQ(registered, QStringList({"Doe S1 #"})); // car 12 is in use: a new number is asked for
    EXPECT_EQ(messages_.messages.size(), 1);

    // Edit: the list is searched again and shows the saved colour.
    w.ui().lstResults->setCurrentRow(1);
    w.ui().cmdEditMaster->click();
    ASSERT_EQ(w.ui().lstResults->count(), 3);
    EXPECT_TRUE(w.ui().lstResults->item(1)->text().contains("Green"));
    EXPECT_EQ(w.ui().lstResults->currentRow(), -1);

    // Delete, answered No and then Yes.
    w.ui().lstResults->setCurrentRow(0);
    messages_.answers = {Answer::No};
    w.ui().cmdDelete->click();
    EXPECT_EQ(w.ui().lstResults->count(), 3);
    w.ui().lstResults->setCurrentRow(0);
    messages_.answers = {Answer::Yes};
    w.ui().cmdDelete->click();
    EXPECT_EQ(w.ui().lstResults->count(), 2);
    // Escape does not close the window; "&Done" does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.ui().cmdDone->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(MasterWindows, FindCarClassWindow)
{
    FrmNumSel w(host_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Find Car/Class");
    EXPECT_TRUE(w.ui().optMode_0->isChecked());
    QTest::keyClicks(w.ui().txtNumber, "1x2");
    QTest::keyClicks(w.ui().txtClass, "s1");
    EXPECT_EQ(w.ui().txtNumber->text(), "12");
    EXPECT_EQ(w.ui().txtClass->text(), "S1");
    w.ui().cmdOK->click();
    EXPECT_EQ(w.ui().lblInfo->text(), "Last entry: S1 12");
    EXPECT_EQ(opened_, QStringList({"#12 Jan Doe"}));
    // Back from the entrant window: the number box is empty, the class stays.
    EXPECT_EQ(w.ui().txtNumber->text(), "");
    EXPECT_EQ(w.ui().txtClass->text(), "S1");
    // Time entry chosen here changes the program's display form.
    w.ui().optMode_1->click();
    EXPECT_EQ(mode_, 2);
    w.ui().txtNumber->setText("40");
    w.ui().cmdOK->click();
    EXPECT_EQ(w.ui().lblInfo->text(), "S1 40 not found.");
    EXPECT_EQ(beeps_, 1);
    // Cancel empties both boxes and closes.
    w.ui().cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.ui().txtClass->text(), "");
}

TEST_P(MasterWindows, CarKeysAndFindName)
{
    {
        DlgCarInput d(host_, '1');
        d.show();
        EXPECT_EQ(d.windowTitle(), "Enter Car/Class");
        EXPECT_EQ(d.ui().clEnter->text(), "1");
        QTest::keyClicks(&d, "2s");
        QTest::keyClick(&d, Qt::Key_Backspace);
        QTest::keyClicks(&d, "s1");
        EXPECT_EQ(d.ui().clEnter->text(), "12S1");
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(opened_, QStringList({"#12 Jan Doe"}));
    }
    {
        // A miss keeps the window open with an empty entry.
        DlgCarInput d(host_, '9');
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ui().clEnter->text(), "");
        EXPECT_EQ(beeps_, 1);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
    opened_.clear();
    FrmNameSel w(host_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Find Name");
    QTest::keyClicks(w.ui().txtName, "dEe");
    w.ui().cmdSearch->click();
    ASSERT_EQ(w.ui().lstResults->count(), 2);
    EXPECT_EQ(w.ui().lstResults->item(0)->text(), "PAX #7 Cy Dee");
    EXPECT_EQ(w.ui().lstResults->item(1)->text(), "---1 Matches---");
    emit w.ui().lstResults->itemDoubleClicked(w.ui().lstResults->item(1));
    EXPECT_TRUE(opened_.isEmpty());
    emit w.ui().lstResults->itemDoubleClicked(w.ui().lstResults->item(0));
    EXPECT_EQ(opened_, QStringList({"#7 Cy Dee"}));
}

// The master editor, the registration window, the finders, the car keys
// window and the maker kind picker open at a size where every caption reads
// whole on a screen of 1280 x 1024.
TEST_P(MasterWindows, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    MasterEntryEditor editor(master_, makers_, kindDb());
    ASSERT_TRUE(editor.load(doe_, cars_[0]));
    FrmMasterEntry entry(editor);
    MasterRegistrationDesk::Hooks hooks;
    hooks.event = [this]() -> DbConnection * { return &db(); };
    hooks.kindDatabase = kindDb();
    hooks.showEditor = [](MasterEntryEditor &) {};
    FrmMReg registration(master_, ClassTable::program(), makers_, hooks);
    FrmNumSel number(host_);
    DlgCarInput keys(host_, '1');
    FrmNameSel name(host_);
    FrmMfgSel maker;
    for (QDialog *d : std::initializer_list<QDialog *>{&entry, &registration, &number, &keys, &name, &maker}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), "");
        if (d == &entry)
            for (int page = 1; page < entry.ui().tabMode->count(); ++page) {
                SCOPED_TRACE(entry.ui().tabMode->tabText(page).toStdString());
                entry.ui().tabMode->setCurrentIndex(page);
                QCoreApplication::processEvents();
                EXPECT_EQ(test::CutCaptions(entry).join(QLatin1Char('\n')).toStdString(), "");
            }
        d->hide();
    }
}

VM_INSTANTIATE_ENGINES(MasterWindows);

TEST(MakerKindWindow, AnswersTheChosenKind)
{
    struct Case {
        int click; // -1: none
        int answer;
    };
    for (const Case &c : {Case{-1, 1}, Case{1, 2}, Case{6, 7}}) {
        FrmMfgSel w;
        EXPECT_EQ(w.windowTitle(), "Select Manufacturer");
        EXPECT_EQ(w.answer(), 0);
        EXPECT_EQ(w.ui().optMfg_5->text(), "Spark Plug");
        if (c.click >= 0)
            w.findChild<QRadioButton *>(QString("optMfg_%1").arg(c.click))->click();
        w.ui().cmdOK->click();
        EXPECT_EQ(w.answer(), c.answer);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
}

// 20,000 master drivers: a one-letter search fills the window with 100
// result lines and the closing line; the window never holds the file.
TEST(LargeMasterWindow, SearchFillsAtMostOneHundredLines)
{
    QTemporaryDir dir;
    QString error;
    DbConnection master = DbConnection::createSqlite(dir.filePath("DRVRMAST.VMD"), &error);
    ASSERT_TRUE(master.isOpen()) << error.toStdString();
    for (const TableDef &t : SchemaCatalog::master().tables())
        for (const QString &sql : SchemaCatalog::createStatements(master.dialect(), t))
            ASSERT_TRUE(ExecuteSql(master, sql).ok());
    ASSERT_TRUE(RunInTransaction(master, [&] {
                    for (int i = 0; i < 20000; ++i)
                        if (!ExecuteSql(master, "INSERT INTO \"Master Driver\" (\"Key\", Dr_LName, Dr_Name) VALUES (?, ?, 'X')",
                                        {i + 1, QString("Smith%1").arg(i)})
                                 .ok()
                            || !ExecuteSql(master, "INSERT INTO \"Master Car\" (MCR_MDR_KEY, DR_ClassDes) VALUES (?, 'S1')",
                                           {i + 1})
                                    .ok())
                            return false;
                    return true;
                }).committed());
    ManufacturerLists makers;
    FrmMReg w(master, ClassTable::program(), makers, {});
    w.show();
    w.ui().txtValue->setText("smith");
    w.ui().cmdSearch->click();
    ASSERT_EQ(w.ui().lstResults->count(), 101);
    EXPECT_EQ(w.ui().lstResults->item(100)->text(), "* * * 100 matching records * * *");
    EXPECT_TRUE(w.ui().lstResults->item(0)->text().startsWith("Smith0, X"));
    master.close();
}

} // namespace
