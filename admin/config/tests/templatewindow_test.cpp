// The class template editor, offscreen, on a copy of VmBaseEvent.add: edits
// of the list and grid saved on closing and read back by a new editor; a
// save the database refuses leaves the file as it was, names the refused
// row, and keeps the window open with the edits; the class dialog's checks.
#include "fixtures.h"
#include "widgets/windowhelpers.h"
#include "templatewindow.h"
#include "ui_dlgmodifyclasstemplate.h"
#include "ui_dlgmodifyclasstemplateclass.h"

#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace vm::config {
namespace {

class TemplateWindowTest : public vm::test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        vm::test::copyBaseFiles(folder());
        modalRunner() = [this](QDialog &d) { return hook_ ? hook_(d) : false; };
    }
    void TearDown() override
    {
        modalRunner() = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
        TempDataFolder::TearDown();
    }

    SqlResult inBase(const QString &sql)
    {
        OpenResult r = OpenJetConnection(dataPath(QStringLiteral("VmBaseEvent.add")));
        return ExecuteSql(r.conn, sql);
    }

    static QStringList column(QTableWidget *g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }

    std::function<bool(QDialog &)> hook_;
};

TEST_F(TemplateWindowTest, EditsAreSavedOnCloseAndReadBack)
{
    {
        ClassTemplateEditor editor;
        DlgModifyClassTemplate w(editor);
        w.setInputBox([](const QString &title, const QString &, const QString &value) {
            return title == QLatin1String("Add Category") ? QStringLiteral("Vintage") : value + QStringLiteral("'s");
        });
        w.show();
        Ui::dlgModifyClassTemplate &ui = w.ui();
        EXPECT_EQ(ui.cbEventType->currentText(), QStringLiteral("Standard"));
        EXPECT_EQ(column(ui.fgClass, kClass), QStringList({"S1", "S2", "P1", "M1", "PAX", "S1L", "N"}));
        EXPECT_EQ(ui.fgClass->item(4, kIndex)->text(), QStringLiteral("-"));
        EXPECT_EQ(ui.fgClass->item(0, kIndex)->text(), QStringLiteral("0.820"));
        EXPECT_EQ(ui.fgClass->horizontalHeaderItem(kRunsCount)->text(), QStringLiteral("RunsCount"));
        EXPECT_FALSE(editor.modified());

        // A category added with nothing selected goes just before Other.
        ui.lbCategories->setCurrentRow(-1);
        ui.cmdCatAdd->click();
        EXPECT_EQ(ui.lbCategories->item(5)->text(), QStringLiteral("Vintage"));
        EXPECT_EQ(ui.lbCategories->item(6)->text(), QStringLiteral("Other"));
        EXPECT_EQ(ui.fgClass->item(6, kCatNum)->text(), QStringLiteral("6")) << "Other's classes follow its new number";
        // Renaming Street carries its classes along.
        ui.lbCategories->setCurrentRow(0);
        Q_EMIT ui.lbCategories->itemDoubleClicked(ui.lbCategories->item(0));
        EXPECT_EQ(ui.lbCategories->item(0)->text(), QStringLiteral("Street's"));
        EXPECT_EQ(ui.fgClass->item(0, kCatName)->text(), QStringLiteral("Street's"));

        // Add a class below P1.
        ui.fgClass->setCurrentCell(2, kClass);
        hook_ = [](QDialog &d) {
            auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Add Class"));
            dlg.ui().tbDesignation->setText(QStringLiteral("V1"));
            dlg.ui().tbName->setText(QStringLiteral("Vintage One"));
            dlg.ui().cbCategory->setCurrentIndex(dlg.ui().cbCategory->findText(QStringLiteral("Vintage")));
            dlg.ui().tbIndex->setText(QStringLiteral("0.7"));
            dlg.ui().tbMaxRunsToCount->setText(QStringLiteral("4"));
            dlg.ui().cmdOK->click();
            return dlg.result() == QDialog::Accepted;
        };
        ui.cmdAdd->click();
        EXPECT_EQ(column(ui.fgClass, kClass), QStringList({"S1", "S2", "P1", "V1", "M1", "PAX", "S1L", "N"}));
        EXPECT_EQ(ui.fgClass->item(3, kIndex)->text(), QStringLiteral("0.700"));
        EXPECT_EQ(ui.fgClass->item(3, kCatNum)->text(), QStringLiteral("5"));
        // Move S1 down one.
        ui.fgClass->setCurrentCell(0, kClass);
        ui.cmdDown->click();
        EXPECT_EQ(column(ui.fgClass, kClass).mid(0, 2), QStringList({"S2", "S1"}));
        EXPECT_TRUE(editor.modified());

        messages_.answers = {Answer::Yes};
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(editor.modified());
    }
    const SqlResult positions = inBase(QStringLiteral("SELECT Cl_Array_Position, Class_Designation, Class_MaxRunsToCount FROM Classes ORDER BY Cl_Array_Position"));
    ASSERT_EQ(positions.size(), 8u);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions.value(i, 0).toInt(), static_cast<int>(i));
    EXPECT_EQ(positions.value(3, 1).toString(), QStringLiteral("V1"));
    EXPECT_EQ(positions.value(3, 2).toInt(), 4);
    const SqlResult cats = inBase(QStringLiteral("SELECT Category_ID, Cat_Array_Position, Category_Name FROM EventCategories ORDER BY Category_ID"));
    ASSERT_EQ(cats.size(), 7u);
    for (size_t i = 0; i < cats.size(); ++i)
        EXPECT_EQ(cats.value(i, 0).toInt(), cats.value(i, 1).toInt());
    EXPECT_EQ(cats.value(0, 2).toString(), QStringLiteral("Street's"));

    // A new editor reads the same template back.
    ClassTemplateEditor again;
    DlgModifyClassTemplate w2(again);
    EXPECT_EQ(column(w2.ui().fgClass, kClass), QStringList({"S2", "S1", "P1", "V1", "M1", "PAX", "S1L", "N"}));
    EXPECT_EQ(w2.ui().fgClass->item(3, kName)->text(), QStringLiteral("Vintage One"));
    EXPECT_EQ(w2.ui().fgClass->item(3, kCatName)->text(), QStringLiteral("Vintage"));
    EXPECT_EQ(w2.ui().fgClass->item(3, kRunsCount)->text(), QStringLiteral("4"));
    EXPECT_EQ(w2.ui().lbCategories->count(), 7);
    EXPECT_FALSE(again.modified());
}

// A fresh install: the data folder holds no base file and no event-type
// list; they stand, read-only, beside the programs. The editor opens the
// shipped templates, a class added there is saved into the data folder's
// copy (the shipped file stays as it was), and a new event made afterwards
// has that class.
TEST_F(TemplateWindowTest, AFreshInstallEditsTheShippedTemplateAndNewEventsHaveTheClass)
{
    for (const QString &f : QDir(folder()).entryList({QStringLiteral("*.add")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(dataPath(f)));
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    const QDir source(vm::test::baseFilesFolder());
    const QStringList shipped = source.entryList({QStringLiteral("*.add"), QStringLiteral("EventTypes.dll")}, QDir::Files);
    ASSERT_TRUE(shipped.contains(QStringLiteral("VmBaseEvent.add")));
    ASSERT_TRUE(shipped.contains(QStringLiteral("EventTypes.dll")));
    for (const QString &f : shipped) {
        ASSERT_TRUE(QFile::copy(source.filePath(f), programs.filePath(f)));
        QFile::setPermissions(programs.filePath(f), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QFile::setPermissions(programs.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(programs.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EventTypeTable::program().clear();
    });
    DataFolder::setShippedOverride(programs.path());
    ASSERT_EQ(EventTypeTable::program().load(DataFolder::shippedFilePath(QStringLiteral("EventTypes.dll"))),
              EventTypesLoad::Loaded);
    auto contents = [&](const QString &name) {
        QFile f(programs.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    QHash<QString, QByteArray> before;
    for (const QString &f : shipped)
        before.insert(f, contents(f));

    {
        ClassTemplateEditor editor;
        DlgModifyClassTemplate w(editor);
        w.show();
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
        EXPECT_EQ(w.ui().cbEventType->currentText(), QStringLiteral("Autocross"));
        EXPECT_EQ(column(w.ui().fgClass, kClass), QStringList({"S1", "S2", "P1", "M1", "PAX", "S1L", "N"}));
        w.ui().fgClass->setCurrentCell(0, kClass);
        hook_ = [](QDialog &d) {
            auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
            dlg.ui().tbDesignation->setText(QStringLiteral("X1"));
            dlg.ui().tbName->setText(QStringLiteral("Extra One"));
            dlg.ui().tbIndex->setText(QStringLiteral("0.9"));
            dlg.ui().cmdOK->click();
            return true;
        };
        w.ui().cmdAdd->click();
        messages_.answers = {Answer::Yes};
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(editor.modified());
        EXPECT_EQ(messages_.messages, QStringList({QStringLiteral("Template has been modified.  Save?")}));
    }
    auto designations = [](const QString &path) {
        OpenResult r = OpenJetConnection(path);
        QStringList out;
        const SqlResult rows = ExecuteSql(r.conn, QStringLiteral("SELECT Class_Designation FROM Classes ORDER BY Cl_Array_Position"));
        for (size_t i = 0; i < rows.size(); ++i)
            out << rows.value(i, 0).toString();
        return out;
    };
    EXPECT_EQ(designations(dataPath(QStringLiteral("VmBaseEvent.add"))),
              QStringList({"S1", "X1", "S2", "P1", "M1", "PAX", "S1L", "N"}));
    // Not a byte of a shipped file changed (run as an administrator, its
    // read-only mode would not have stopped a write), and nothing was made
    // beside them.
    for (const QString &f : shipped)
        EXPECT_EQ(contents(f), before.value(f)) << f.toStdString();
    EXPECT_EQ(QDir(programs.path()).entryList(QDir::Files | QDir::Hidden).size(), shipped.size())
        << QDir(programs.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(designations(programs.filePath(QStringLiteral("VmBaseEvent.add"))),
              QStringList({"S1", "S2", "P1", "M1", "PAX", "S1L", "N"}));

    // File > New Event of that type copies the edited template.
    const QString eventFile = dataPath(QStringLiteral("Spring.TMR"));
    ASSERT_TRUE(CreateEventDatabase(eventFile, 0, QStringLiteral("VmBaseEvent.add"), [](const QString &) { return true; }));
    EXPECT_EQ(designations(eventFile), QStringList({"S1", "X1", "S2", "P1", "M1", "PAX", "S1L", "N"}));
}

TEST_F(TemplateWindowTest, ARefusedSaveKeepsTheFileTheWindowAndTheEdits)
{
    // The base file refuses a class named BAD.
    {
        OpenResult r = OpenJetConnection(dataPath(QStringLiteral("VmBaseEvent.add")));
        ASSERT_TRUE(ExecuteSql(r.conn, QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON Classes "
                                                      "WHEN NEW.Class_Designation = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                        .ok());
    }
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    w.ui().fgClass->setCurrentCell(4, kClass);
    hook_ = [](QDialog &d) {
        auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
        dlg.ui().tbDesignation->setText(QStringLiteral("BAD"));
        dlg.ui().tbIndex->setText(QStringLiteral("1"));
        dlg.ui().cmdOK->click();
        return true;
    };
    w.ui().cmdAdd->click();
    ASSERT_EQ(w.ui().fgClass->rowCount(), 8);
    messages_.answers = {Answer::Yes};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(w.ui().fgClass->rowCount(), 8);
    ASSERT_FALSE(messages_.messages.isEmpty());
    EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Error updating class template Standard: class BAD")))
        << messages_.messages.last().toStdString();
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes")).scalar().toInt(), 7) << "the file is as it was";
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM EventCategories")).scalar().toInt(), 6);
    // "No" then closes without saving.
    messages_.answers = {Answer::No};
    EXPECT_TRUE(w.close());
}

TEST_F(TemplateWindowTest, SwitchingTemplatesSavesIntoThePreviousFileAndKeepsEditsWhoseSaveFailed)
{
    // With the event-type list every type is a template: 0 Autocross is
    // VmBaseEvent.add, 1 Kastrel is VmBaseKas.add.
    ASSERT_TRUE(QFile::copy(vm::test::baseFilesFolder() + QStringLiteral("/EventTypes.dll"), dataPath(QStringLiteral("EventTypes.dll"))));
    ASSERT_EQ(EventTypeTable::program().load(dataPath(QStringLiteral("EventTypes.dll"))), EventTypesLoad::Loaded);
    {
        OpenResult r = OpenJetConnection(dataPath(QStringLiteral("VmBaseEvent.add")));
        ASSERT_TRUE(ExecuteSql(r.conn, QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON Classes "
                                                      "WHEN NEW.Class_Designation = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                        .ok());
    }
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    ASSERT_GE(w.ui().cbEventType->count(), 2);
    EXPECT_EQ(w.ui().cbEventType->itemText(1), QStringLiteral("Kastrel"));
    auto addClass = [&](const QString &designation) {
        w.ui().fgClass->setCurrentCell(0, kClass);
        hook_ = [designation](QDialog &d) {
            auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
            dlg.ui().tbDesignation->setText(designation);
            dlg.ui().tbIndex->setText(QStringLiteral("1"));
            dlg.ui().cmdOK->click();
            return true;
        };
        w.ui().cmdAdd->click();
    };
    // A refused save: the window stays on Autocross with the new row.
    addClass(QStringLiteral("BAD"));
    messages_.answers = {Answer::Yes};
    Q_EMIT w.ui().cbEventType->activated(1);
    EXPECT_EQ(w.ui().cbEventType->currentIndex(), 0);
    EXPECT_EQ(editor.currentName(), QStringLiteral("Autocross"));
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(w.ui().fgClass->item(1, kClass)->text(), QStringLiteral("BAD"));
    // A good save goes into the previous template's file, then Kastrel loads.
    editor.rows()[1][kClass] = QStringLiteral("GOOD");
    messages_.answers = {Answer::Yes};
    Q_EMIT w.ui().cbEventType->activated(1);
    EXPECT_EQ(editor.currentName(), QStringLiteral("Kastrel"));
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Designation = 'GOOD'")).scalar().toInt(), 1);
    OpenResult kas = OpenJetConnection(dataPath(QStringLiteral("VmBaseKas.add")));
    EXPECT_EQ(ExecuteSql(kas.conn, QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Designation = 'GOOD'")).scalar().toInt(), 0);
    EventTypeTable::program().clear();
}

// The editor opens at a size that shows a class whole: on a 1280 x 1024
// screen every control lies inside the window, every cell of the class
// grid fits its column, and the class dialog shows a long class name whole.
TEST_F(TemplateWindowTest, OpensLargeEnoughToReadAClass)
{
    const QString longName = QStringLiteral("Street Touring Roadster Modified");
    ASSERT_TRUE(inBase(QStringLiteral("UPDATE Classes SET Class_Name = '%1' WHERE Class_Designation = 'P1'").arg(longName)).ok());
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    EXPECT_EQ(vm::WindowFitFaults(w).join(u'\n').toStdString(), "");
    QTableWidget *g = w.ui().fgClass;
    const QFontMetrics fm(g->font());
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        for (int r = 0; r < g->rowCount(); ++r) {
            const QString text = g->item(r, c)->text();
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(text) + 8) << "column " << c << ": " << text.toStdString();
        }
    }

    // The class dialog of the long-named class.
    int checked = 0;
    hook_ = [&](QDialog &d) {
        auto *cls = qobject_cast<DlgModifyClassTemplateClass *>(&d);
        if (!cls)
            return false;
        cls->show();
        EXPECT_EQ(vm::WindowFitFaults(*cls).join(u'\n').toStdString(), "");
        QLineEdit *name = cls->ui().tbName;
        EXPECT_EQ(name->text(), longName);
        EXPECT_GE(name->width(), QFontMetrics(name->font()).horizontalAdvance(longName) + 8);
        ++checked;
        return false;
    };
    const int row = column(g, kClass).indexOf(QStringLiteral("P1"));
    ASSERT_GE(row, 0);
    g->setCurrentCell(row, kClass);
    emit g->cellDoubleClicked(row, kClass);
    hook_ = nullptr;
    EXPECT_EQ(checked, 1);
}

TEST(TemplateClassDialogTest, OkChecks)
{
    struct Case {
        const char *designation, *name, *type, *index;
        const char *message;
    };
    const Case cases[] = {
        {"S1", "", "Normal", "1", "Class name already in use"},
        {"s1", "", "Normal", "1", "Class name already in use"},
        {"  ", "", "Normal", "1", "Class Designation is required"},
        {"1A", "", "Normal", "1", "Class Designation must start with a letter"},
        {"A1", "", "Normal", "", "Index is required"},
        {"A1", "", "Normal", "x", "Index must be a number"},
        {"A1", "", "Normal", "0", "Index must be a greater than zero"},
        {"A1", "", "Normal", "25.001", "Index cannot be greater than 25"},
        {"A1", "", "Normal", "25", ""},
        {"A1", "", "Indexed", "", ""},
        {"A1", "", "IndexOnly", "", ""},
    };
    for (const Case &c : cases) {
        TemplateClassValues v{QString::fromLatin1(c.designation), QString::fromLatin1(c.name), QString(),
                              QString::fromLatin1(c.type), QString::fromLatin1(c.index), QString(), QString()};
        EXPECT_EQ(CheckTemplateClass(v, {QStringLiteral("S1")}), QString::fromLatin1(c.message)) << c.designation << " " << c.index;
    }
    TemplateClassValues filled{QStringLiteral("1A"), QString(), QString(), QStringLiteral("Normal"), QStringLiteral("1"), {}, {}};
    CheckTemplateClass(filled, {});
    EXPECT_EQ(filled.name, QStringLiteral("1A")) << "an empty name takes the designation even when refused";
    QChar typed;
    EXPECT_TRUE(DesignationKeyAccepted(QStringLiteral("AB"), QLatin1Char('c'), &typed));
    EXPECT_EQ(typed, QLatin1Char('C'));
    EXPECT_FALSE(DesignationKeyAccepted(QStringLiteral("ABCDEF"), QLatin1Char('G'), &typed));
    EXPECT_FALSE(DesignationKeyAccepted(QStringLiteral("AB"), QLatin1Char('<'), &typed));
    EXPECT_FALSE(NameKeyAccepted(QLatin1Char('\'')));
    QString whole;
    EXPECT_FALSE(RunsKeyAccepted(QLatin1Char('a'), &whole));
    EXPECT_EQ(whole, QStringLiteral("All"));
}

} // namespace
} // namespace vm::config
