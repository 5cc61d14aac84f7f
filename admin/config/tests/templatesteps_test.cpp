// The class template editor step by step, offscreen, on a copy of
// VmBaseEvent.add: the load's and the save's column rules (a table of
// classes of every scoring), a template without the runs column, the
// checked emptying of each table with its waits, a base file that is gone,
// the "Updating" panel, switching and reloading templates, the column
// widths, and the class and category commands with their edge cases.
#include "fixtures.h"
#include "widgets/windowhelpers.h"
#include "templatewindow.h"
#include "ui_dlgmodifyclasstemplate.h"
#include "ui_dlgmodifyclasstemplateclass.h"

#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <functional>

namespace vm::config {
namespace {

// Records each message and question with whether the "Updating" panel was
// showing at that moment; questions take the answers in order.
class PanelSink : public MessageSink {
public:
    void show(const QString &text, MessageIcon, const QString &) override { record(text); }
    Answer askYesNo(const QString &text, const QString &, Answer fallback) override
    {
        record(text);
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }
    void record(const QString &text)
    {
        said << text;
        panelShown << (panel && panel->isVisible());
        if (onSay)
            onSay();
    }
    QWidget *panel = nullptr;
    std::function<void()> onSay;
    QStringList said;
    QList<bool> panelShown;
    QList<Answer> answers;
};

class TemplateStepsTest : public vm::test::TempDataFolder {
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
        EventTypeTable::program().clear();
        TempDataFolder::TearDown();
    }

    SqlResult inBase(const QString &sql, const QVariantList &binds = {}, const QString &file = QStringLiteral("VmBaseEvent.add"))
    {
        OpenResult r = OpenJetConnection(dataPath(file));
        return ExecuteSql(r.conn, sql, binds);
    }
    // Two templates: 0 "Autocross" (VmBaseEvent.add), 1 "Kastrel"
    // (VmBaseKas.add), and any more given.
    void eventTypes(QVector<EventTypeEntry> more = {})
    {
        QFile f(dataPath(QStringLiteral("EventTypes.dll")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QVector<EventTypeEntry> types{{0, QStringLiteral("Autocross"), QStringLiteral("VmBaseEvent.add")},
                                      {1, QStringLiteral("Kastrel"), QStringLiteral("VmBaseKas.add")}};
        types += more;
        EventTypeTable::program().setEntries(types);
    }
    static QStringList column(QTableWidget *g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }
    static QStringList names(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QStringList row(const ClassTemplateEditor &e, int r)
    {
        QStringList out;
        for (const QString &cell : e.rows().at(r))
            out << cell;
        return out;
    }

    std::function<bool(QDialog &)> hook_;
};

TEST_F(TemplateStepsTest, TheLoadShowsEachClassByItsScoring)
{
    ASSERT_TRUE(inBase(QStringLiteral("DELETE FROM Classes")).ok());
    ASSERT_TRUE(inBase(QStringLiteral("UPDATE EventCategories SET Category_Name = 'Driver''s' WHERE Category_ID = 4")).ok());
    struct Stored {
        int pos;
        const char *designation, *name;
        QVariant index, adjustment;
        int scoring;
        const char *category;
        QVariant categoryNumber, runs;
    };
    // Stored out of order: the grid follows the positions, which start at 1.
    const Stored stored[] = {
        {3, "C", "Gamma", 0.9, QVariant(), 99, "Index", 3, 2},
        {1, "A", "Alpha", 0.82, QVariant(), 0, "Street", 0, 0},
        {5, "E", "Epsilon", QVariant(), QVariant(), 0, "Other", QVariant(), -1},
        {2, "B", "Beta", 1, 0.95, 1, "Street", 0, 3},
        {4, "D", "O'Neil", 1.2, 0.5, 7, "Driver's", 4, QVariant()},
    };
    for (const Stored &s : stored) {
        ASSERT_TRUE(inBase(QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Index, "
                                          "Class_Index_Adjustment, Class_Scoring, Class_CategoryName, Class_Category, "
                                          "Class_MaxRunsToCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {s.pos, QString::fromUtf8(s.designation), QString::fromUtf8(s.name), s.index, s.adjustment,
                            s.scoring, QString::fromUtf8(s.category), s.categoryNumber, s.runs})
                        .ok());
    }
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    // Pos, Class, Name, Index, Scoring, Cat Name, Cat Num, IndexAdj, RunsCount.
    const QStringList expected[] = {
        {"1", "A", "Alpha", "0.820", "Normal", "Street", "0", "-", "All"},
        {"2", "B", "Beta", "-", "Indexed", "Street", "0", "0.950", "3"},
        {"3", "C", "Gamma", "0.900", "IndexOnly", "Index", "3", "-", "-"},
        {"4", "D", "O'Neil", "-", "Unknown", "Driver's", "4", "", "All"},
        // Null fields read as empty texts: no index, no category number.
        {"5", "E", "Epsilon", "", "Normal", "Other", "", "-", "All"},
    };
    ASSERT_EQ(editor.rows().size(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row(editor, r), expected[r]) << "row " << r;
        for (int c = 0; c < kTemplateColumns; ++c) {
            EXPECT_EQ(w.ui().fgClass->item(r, c)->text(), expected[r].at(c)) << r << "," << c;
        }
    }
    QStringList headers;
    for (int c = 0; c < kTemplateColumns; ++c)
        headers << w.ui().fgClass->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Pos", "Class", "Name", "Index", "Scoring", "Cat Name", "Cat Num", "IndexAdj", "RunsCount"}));
    EXPECT_EQ(names(w.ui().lbCategories), QStringList({"Street", "Prepared", "Modified", "Index", "Driver's", "Other"}));
    for (int i = 0; i < editor.categories().size(); ++i) {
        EXPECT_EQ(editor.categories()[i].number, i);
    }
    // Alignment: Name left, Cat Num right, the others centred.
    auto horizontal = [&](int c) { return w.ui().fgClass->item(0, c)->textAlignment() & int(Qt::AlignHorizontal_Mask); };
    EXPECT_EQ(horizontal(kName), int(Qt::AlignLeft));
    EXPECT_EQ(horizontal(kCatNum), int(Qt::AlignRight));
    for (int c : {kClass, kIndex, kScoring, kCatName, kIndexAdj, kRunsCount}) {
        EXPECT_EQ(horizontal(c), int(Qt::AlignHCenter)) << "column " << c;
    }
    EXPECT_FALSE(editor.modified());
}

TEST_F(TemplateStepsTest, TheSaveWritesEachCellByItsRuleAndNumbersFromZero)
{
    ASSERT_TRUE(inBase(QStringLiteral("UPDATE Classes SET Class_Run_Heat = 2, Class_Work_Heat = 3, Class_Best_Combined = 1, "
                                      "Cl_Array_Position = Cl_Array_Position + 1"))
                    .ok());
    ClassTemplateEditor editor;
    editor.open();
    ASSERT_EQ(editor.rows().size(), 7);
    ASSERT_TRUE(editor.renameCategory(0, QStringLiteral("Driver's")));
    // Pos, Class, Name, Index, Scoring, Cat Name, Cat Num, IndexAdj, RunsCount.
    const TemplateRow grid[] = {
        {"9", " A1 ", " Alpha ", "", "Normal", " Street", "0", "-", "All"},
        {"", "B1", "Beta", "0", "Normal", "Street", "0", "-", "4"},
        {"", "C1", "Gamma", "-0.5", "Normal", "Street", "0", "-", "0"},
        {"", "D1", "Delta", " 0.7 ", "Normal", "Street", "0", "-", ""},
        {"2", "E1", "Eps", "-", "Indexed", "Index", " 3", "0.950", "2"},
        {"1", "F1", "Phi", "0.900", "IndexOnly", "Index", "3", "-", "-"},
        {"", "G1", "O'Neil", "-", "Unknown", "Other", "5", "", ""},
    };
    editor.rows().clear();
    for (const TemplateRow &r : grid)
        editor.rows().append(r);
    // A read-only base file is made writable and saved.
    const QString base = dataPath(QStringLiteral("VmBaseEvent.add"));
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(editor.SaveClassTemplate(QStringLiteral("Standard"), 0)) << messages_.messages.join(u'|').toStdString();
    EXPECT_GE(clock.elapsed(), 2000) << "a second's wait after each of the two deletes";
    EXPECT_TRUE(QFile::permissions(base) & QFile::WriteOwner);
    EXPECT_FALSE(editor.modified());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();

    struct Written {
        int pos;
        const char *designation, *name;
        double index;
        QVariant adjustment;
        int scoring;
        const char *category;
        double categoryNumber;
        int runs; // 0: the table's default, the column not named
    };
    const Written written[] = {
        {0, "A1", "Alpha", 1, QVariant(), 0, " Street", 0, 0},
        {1, "B1", "Beta", 1, QVariant(), 0, "Street", 0, 4},
        {2, "C1", "Gamma", 1, QVariant(), 0, "Street", 0, 0},
        {3, "D1", "Delta", 0.7, QVariant(), 0, "Street", 0, 0},
        {4, "E1", "Eps", 1, 0.95, 1, "Index", 3, 2},
        {5, "F1", "Phi", 0.9, QVariant(), 99, "Index", 3, 0},
        {6, "G1", "O'Neil", 1, QVariant(), -1, "Other", 5, 0},
    };
    const SqlResult rows = inBase(QStringLiteral(
        "SELECT Cl_Array_Position, Class_Designation, Class_Name, Class_Index, Class_Index_Adjustment, Class_Scoring, "
        "Class_CategoryName, Class_Category, Class_MaxRunsToCount, Class_Work_Heat, Class_Run_Heat, "
        "Class_Not_Runnning_Challenge, Class_Best_Course_1, Class_Best_Course_2, Class_Best_Course_3, Class_Best_Combined "
        "FROM Classes ORDER BY Cl_Array_Position"));
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Written &w = written[i];
        SCOPED_TRACE(w.designation);
        EXPECT_EQ(rows.value(i, 0).toInt(), w.pos);
        EXPECT_EQ(rows.value(i, 1).toString(), QString::fromUtf8(w.designation));
        EXPECT_EQ(rows.value(i, 2).toString(), QString::fromUtf8(w.name));
        EXPECT_DOUBLE_EQ(rows.value(i, 3).toDouble(), w.index);
        EXPECT_EQ(rows.value(i, 4).isNull(), w.adjustment.isNull());
        if (!w.adjustment.isNull()) {
            EXPECT_DOUBLE_EQ(rows.value(i, 4).toDouble(), w.adjustment.toDouble());
        }
        EXPECT_EQ(rows.value(i, 5).toInt(), w.scoring);
        EXPECT_EQ(rows.value(i, 6).toString(), QString::fromUtf8(w.category));
        EXPECT_DOUBLE_EQ(rows.value(i, 7).toDouble(), w.categoryNumber);
        EXPECT_EQ(rows.value(i, 8).toInt(), w.runs);
        for (int c = 9; c <= 15; ++c) {
            EXPECT_EQ(rows.value(i, c).toInt(), 0) << "column " << c;
        }
    }
    const SqlResult cats = inBase(QStringLiteral("SELECT Category_ID, Category_Name, Cat_Array_Position FROM EventCategories ORDER BY Category_ID"));
    ASSERT_EQ(cats.size(), 6u);
    const QStringList catNames{"Driver's", "Prepared", "Modified", "Index", "Ladies", "Other"};
    for (size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats.value(i, 0).toInt(), static_cast<int>(i));
        EXPECT_EQ(cats.value(i, 1).toString(), catNames.at(static_cast<int>(i)));
        EXPECT_EQ(cats.value(i, 2).toInt(), static_cast<int>(i));
    }

    // What was written reads back with the apostrophes as typed.
    ClassTemplateEditor again;
    again.open();
    EXPECT_EQ(again.rows().at(6)[kName], QStringLiteral("O'Neil"));
    EXPECT_EQ(again.categories().at(0).name, QStringLiteral("Driver's"));
    EXPECT_EQ(again.rows().at(0)[kPos], QStringLiteral("0"));
}

TEST_F(TemplateStepsTest, ATemplateWithoutTheRunsColumnNeverShowsOrWritesIt)
{
    ASSERT_TRUE(inBase(QStringLiteral("ALTER TABLE Classes DROP COLUMN Class_MaxRunsToCount")).ok());
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.resize(1200, 700);
    w.show();
    EXPECT_FALSE(editor.runsColumn());
    QTableWidget *g = w.ui().fgClass;
    const QTableWidgetItem *header = g->horizontalHeaderItem(kRunsCount);
    EXPECT_TRUE(!header || header->text().isEmpty());
    EXPECT_EQ(column(g, kRunsCount), QStringList(7, QString()));
    EXPECT_TRUE(g->isColumnHidden(kRunsCount));
    // A cell typed anyway is not written: the table has no such column.
    editor.rows()[0][kRunsCount] = QStringLiteral("4");
    ASSERT_TRUE(editor.SaveClassTemplate(QStringLiteral("Standard"), 0)) << messages_.messages.join(u'|').toStdString();
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes")).scalar().toInt(), 7);
}

// The grid's columns take their shares of the grid's width, by the runs
// column: 0, 8, 37.72 | 30.72, 9.19, 12, 20.85 | 17.85, 0, 9.19, 0 | 10.5.
TEST_F(TemplateStepsTest, ColumnWidthsAreSharesOfTheGrid)
{
    for (bool runs : {true, false}) {
        SCOPED_TRACE(runs);
        if (!runs) {
            ASSERT_TRUE(inBase(QStringLiteral("ALTER TABLE Classes DROP COLUMN Class_MaxRunsToCount")).ok());
        }
        ClassTemplateEditor editor;
        DlgModifyClassTemplate w(editor);
        w.resize(1200, 700);
        w.show();
        QCoreApplication::processEvents();
        const double shares[] = {0, 8, runs ? 30.72 : 37.72, 9.19, 12, runs ? 17.85 : 20.85, 0, 9.19, runs ? 10.5 : 0};
        QTableWidget *g = w.ui().fgClass;
        const int width = g->viewport()->width();
        ASSERT_GT(width, 0);
        for (int c = 0; c < kTemplateColumns; ++c) {
            if (shares[c] == 0) {
                EXPECT_TRUE(g->isColumnHidden(c)) << "column " << c;
            } else {
                EXPECT_FALSE(g->isColumnHidden(c)) << "column " << c;
                EXPECT_EQ(g->columnWidth(c), static_cast<int>(std::lround(width * shares[c] / 100))) << "column " << c;
            }
        }
    }
}

TEST_F(TemplateStepsTest, EachDeleteIsCheckedAndTriedOnceMore)
{
    struct Case {
        const char *table;
        const char *message;
        qint64 atLeastMs; // 1 s after each delete, 2 s before the second
    } cases[] = {
        {"Classes", "Error updating class template", 4000},
        {"EventCategories", "Error updating class/category template", 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(inBase(QStringLiteral("CREATE TRIGGER keep_rows BEFORE DELETE ON %1 BEGIN SELECT RAISE(IGNORE); END")
                               .arg(QLatin1String(c.table)))
                        .ok());
        ClassTemplateEditor editor;
        DlgModifyClassTemplate w(editor);
        w.show();
        PanelSink sink;
        sink.panel = w.ui().pbUpdateMsg;
        ScopedMessageSink guard(&sink);
        editor.rows().removeLast();
        editor.rows()[0][kName] = QStringLiteral("Changed");
        ASSERT_TRUE(editor.MoveTemplateClassRow(1, true) == 0 && editor.modified());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(editor.SaveClassTemplate(QStringLiteral("Standard"), 0));
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        EXPECT_EQ(sink.said, QStringList({QString::fromLatin1(c.message)}));
        EXPECT_EQ(sink.panelShown, QList<bool>({false})) << "the panel goes before the message";
        EXPECT_TRUE(editor.modified());
        // Nothing of the save is stored (it is one transaction).
        EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes")).scalar().toInt(), 7);
        EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Name = 'Changed'")).scalar().toInt(), 0);
        EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM EventCategories")).scalar().toInt(), 6);
        ASSERT_TRUE(inBase(QStringLiteral("DROP TRIGGER keep_rows")).ok());
    }
}

TEST_F(TemplateStepsTest, AnEmptyGridAndListSaveEmptyTables)
{
    ASSERT_TRUE(inBase(QStringLiteral("DELETE FROM EventCategories")).ok());
    ClassTemplateEditor editor;
    editor.open();
    EXPECT_TRUE(editor.categories().isEmpty());
    editor.rows().clear();
    ASSERT_TRUE(editor.SaveClassTemplate(QStringLiteral("Standard"), 0));
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM Classes")).scalar().toInt(), 0);
    EXPECT_EQ(inBase(QStringLiteral("SELECT COUNT(*) FROM EventCategories")).scalar().toInt(), 0);
}

// A template whose base file is gone: the runs-column test and the load
// each say so; the list and grid keep the template shown before, the
// drop-down the new choice. A save into it writes nothing, with the panel
// up while its message shows.
TEST_F(TemplateStepsTest, AMissingBaseFileIsReportedByTheTemplatesName)
{
    eventTypes({{2, QStringLiteral("Lost"), QStringLiteral("VmBaseNone.add")}});
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    ASSERT_EQ(w.ui().cbEventType->count(), 3);
    const QStringList before = column(w.ui().fgClass, kClass);
    const QStringList categoriesBefore = names(w.ui().lbCategories);
    w.ui().lbCategories->setCurrentRow(1);
    w.ui().cbEventType->setCurrentIndex(2);
    Q_EMIT w.ui().cbEventType->activated(2);
    EXPECT_EQ(w.ui().lbCategories->currentRow(), 1) << "the list kept is kept with its selection";
    EXPECT_EQ(messages_.messages,
              QStringList({"Cannot find class template Lost", "Cannot find class template Lost"}));
    EXPECT_EQ(column(w.ui().fgClass, kClass), before);
    EXPECT_EQ(names(w.ui().lbCategories), categoriesBefore);
    EXPECT_EQ(w.ui().cbEventType->currentText(), QStringLiteral("Lost"));
    EXPECT_EQ(editor.currentName(), QStringLiteral("Lost"));
    EXPECT_FALSE(editor.runsColumn());

    PanelSink sink;
    sink.panel = w.ui().pbUpdateMsg;
    ScopedMessageSink guard(&sink);
    EXPECT_FALSE(editor.SaveClassTemplate(QStringLiteral("Lost"), 2));
    EXPECT_EQ(sink.said, QStringList({"Cannot find class template Lost"}));
    EXPECT_EQ(sink.panelShown, QList<bool>({true}));
    EXPECT_FALSE(w.ui().pbUpdateMsg->isVisible());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("VmBaseNone.add"))));
}

// The panel stands over the middle of the grid, in 18 pt bold, only while
// the save runs: not while "Save?" is asked. Here the base file is gone by
// the time of the save, so its message shows with the panel up.
TEST_F(TemplateStepsTest, TheUpdatingPanelShowsOverTheGridWhileTheSaveRuns)
{
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.resize(1200, 700);
    w.show();
    QLabel *panel = w.ui().pbUpdateMsg;
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->font().pointSizeF(), 18);
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->text(), QStringLiteral("Updating\n\nPlease Wait..."));
    ASSERT_EQ(editor.MoveTemplateClassRow(0, false), 1);
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("VmBaseEvent.add"))));
    PanelSink sink;
    sink.panel = panel;
    QList<QPoint> offsets; // the panel's centre from the grid's, at each message
    ScopedMessageSink guard(&sink);
    sink.answers = {Answer::Yes, Answer::No};
    sink.onSay = [&] { offsets << panel->geometry().center() - w.ui().fgClass->geometry().center(); };
    EXPECT_FALSE(w.close()) << "a failed save keeps the window and the edits";
    EXPECT_EQ(sink.said, QStringList({"Template has been modified.  Save?", "Cannot find class template Standard"}));
    EXPECT_EQ(sink.panelShown, QList<bool>({false, true}));
    ASSERT_EQ(offsets.size(), 2);
    EXPECT_LE(std::abs(offsets[1].x()), 1) << offsets[1].x();
    EXPECT_LE(std::abs(offsets[1].y()), 1) << offsets[1].y();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(editor.modified());
    EXPECT_TRUE(w.close());
}

TEST_F(TemplateStepsTest, SwitchingWithNoDiscardsAndChoosingTheShownTemplateReloadsIt)
{
    eventTypes();
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    ASSERT_EQ(editor.currentName(), QStringLiteral("Autocross"));
    const QStringList autocross = column(w.ui().fgClass, kClass);

    // The shown template chosen again: read from its file, nothing asked,
    // the mark kept.
    ASSERT_EQ(editor.MoveTemplateClassRow(0, false), 1);
    ASSERT_TRUE(inBase(QStringLiteral("UPDATE Classes SET Class_Name = 'From the file' WHERE Class_Designation = 'S1'")).ok());
    w.ui().lbCategories->setCurrentRow(2);
    Q_EMIT w.ui().cbEventType->activated(0);
    EXPECT_EQ(w.ui().lbCategories->currentRow(), -1) << "a list read anew has nothing selected";
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    EXPECT_EQ(column(w.ui().fgClass, kClass), autocross);
    EXPECT_EQ(w.ui().fgClass->item(0, kName)->text(), QStringLiteral("From the file"));
    EXPECT_TRUE(editor.modified());

    // Another template, "No": the edits are dropped and the new one loads
    // with the mark cleared; neither file is written.
    const SqlResult kasBefore = inBase(QStringLiteral("SELECT Class_Designation FROM Classes ORDER BY Cl_Array_Position"), {},
                                       QStringLiteral("VmBaseKas.add"));
    messages_.answers = {Answer::No};
    w.ui().cbEventType->setCurrentIndex(1);
    Q_EMIT w.ui().cbEventType->activated(1);
    EXPECT_EQ(messages_.messages, QStringList({"Template has been modified.  Save?"}));
    EXPECT_EQ(editor.currentName(), QStringLiteral("Kastrel"));
    EXPECT_EQ(editor.currentPosition(), 1);
    EXPECT_FALSE(editor.modified());
    QStringList kas;
    for (size_t i = 0; i < kasBefore.size(); ++i)
        kas << kasBefore.value(i, 0).toString();
    EXPECT_EQ(column(w.ui().fgClass, kClass), kas);
    EXPECT_EQ(inBase(QStringLiteral("SELECT Class_Designation FROM Classes WHERE Cl_Array_Position = 0")).scalar().toString(),
              QStringLiteral("S1"));
}

TEST_F(TemplateStepsTest, ClassRowsMoveAddAndEditByTheirRules)
{
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    Ui::dlgModifyClassTemplate &ui = w.ui();
    QTableWidget *g = ui.fgClass;
    // Up on the first row and Down on the last do nothing.
    g->setCurrentCell(0, kClass);
    ui.cmdUp->click();
    g->setCurrentCell(6, kClass);
    ui.cmdDown->click();
    EXPECT_EQ(column(g, kClass), QStringList({"S1", "S2", "P1", "M1", "PAX", "S1L", "N"}));
    EXPECT_FALSE(editor.modified());
    // A moved row keeps its Pos cell and stays the current row, selected whole.
    g->setCurrentCell(1, kIndex);
    ui.cmdDown->click();
    EXPECT_EQ(column(g, kClass).mid(0, 3), QStringList({"S1", "P1", "S2"}));
    EXPECT_EQ(column(g, kPos).mid(0, 3), QStringList({"0", "2", "1"}));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->selectionModel()->selectedIndexes().size(), kTemplateColumns);
    EXPECT_TRUE(editor.modified());

    // Add below the selected row: the dialog starts empty with "Normal", the
    // first category and the selected row's runs to count.
    editor.rows()[2][kRunsCount] = QStringLiteral("3");
    w.draw();
    g->setCurrentCell(2, kClass);
    QStringList seen;
    hook_ = [&](QDialog &d) {
        auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
        Ui::dlgModifyClassTemplateClass &u = dlg.ui();
        seen << dlg.windowTitle() << u.tbDesignation->text() << u.tbName->text() << u.tbIndex->text()
             << u.cbScoringType->currentText() << u.cbCategory->currentText() << u.tbMaxRunsToCount->text();
        u.tbDesignation->setText(QStringLiteral("X1"));
        u.tbIndex->setText(QStringLiteral("0.9"));
        u.tbMaxRunsToCount->setText(QStringLiteral("0"));
        u.cmdOK->click();
        return true;
    };
    ui.cmdAdd->click();
    EXPECT_EQ(seen, QStringList({"Add Class", "", "", "", "Normal", "Street", "3"}));
    EXPECT_EQ(column(g, kClass), QStringList({"S1", "P1", "S2", "X1", "M1", "PAX", "S1L", "N"}));
    // The new row: no Pos, the name from the designation, "All" for a runs
    // count not above zero.
    EXPECT_EQ(row(editor, 3), QStringList({"", "X1", "X1", "0.900", "Normal", "Street", "0", "-", "All"}));
    EXPECT_EQ(g->currentRow(), 3);

    // Modify an Indexed class: its index box holds 1 and hides, its
    // adjustment shows formatted; the category follows the Cat Num.
    const int pax = column(g, kClass).indexOf(QStringLiteral("PAX"));
    ASSERT_GE(pax, 0);
    editor.rows()[pax][kIndexAdj] = QStringLiteral("0.95");
    w.draw();
    g->setCurrentCell(pax, kClass);
    seen.clear();
    hook_ = [&](QDialog &d) {
        auto &dlg = static_cast<DlgModifyClassTemplateClass &>(d);
        Ui::dlgModifyClassTemplateClass &u = dlg.ui();
        dlg.show();
        seen << dlg.windowTitle() << u.tbDesignation->text() << u.cbScoringType->currentText() << u.tbIndex->text()
             << (u.tbIndex->isVisible() ? "index shown" : "index hidden") << u.tbIndexAdj->text()
             << (u.tbIndexAdj->isVisible() ? "adj shown" : "adj hidden") << u.cbCategory->currentText();
        QStringList others;
        for (int i = 0; i < u.lbCurClassList->count(); ++i)
            others << u.lbCurClassList->item(i)->text();
        EXPECT_FALSE(others.contains(QStringLiteral("PAX")));
        EXPECT_EQ(others.size(), 7);
        u.cbScoringType->setCurrentText(QStringLiteral("IndexOnly"));
        u.tbIndex->setText(QStringLiteral("0.8"));
        u.cmdOK->click();
        return true;
    };
    Q_EMIT g->cellDoubleClicked(pax, kClass);
    EXPECT_EQ(seen, QStringList({"Modify Class", "PAX", "Indexed", "1", "index hidden", "0.950", "adj shown", "Index"}));
    EXPECT_EQ(row(editor, pax), QStringList({"4", "PAX", "Index", "0.800", "IndexOnly", "Index", "3", "-", "-"}));

    // A category the list does not hold: the message, the other cells
    // written, Cat Num kept.
    TemplateClassValues v{QStringLiteral("PAX"), QStringLiteral("Index"), QStringLiteral("Nowhere"), QStringLiteral("Normal"),
                          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")};
    messages_.messages.clear();
    editor.applyClass(0, pax, v);
    EXPECT_EQ(messages_.messages, QStringList({"Error saving template data"}));
    EXPECT_EQ(row(editor, pax), QStringList({"4", "PAX", "Index", "1.000", "Normal", "Nowhere", "3", "-", "2"}));

    // Remove asks with the class's designation.
    messages_.messages.clear();
    messages_.answers = {Answer::No, Answer::Yes};
    g->setCurrentCell(0, kClass);
    ui.cmdRemove->click();
    EXPECT_EQ(g->rowCount(), 8);
    ui.cmdRemove->click();
    EXPECT_EQ(messages_.messages, QStringList({"Confirm Removal of S1", "Confirm Removal of S1"}));
    EXPECT_EQ(column(g, kClass).first(), QStringLiteral("P1"));
}

TEST_F(TemplateStepsTest, CategoriesAddRemoveRenameAndMoveAroundOther)
{
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    Ui::dlgModifyClassTemplate &ui = w.ui();
    QTableWidget *g = ui.fgClass;
    QString answer;
    w.setInputBox([&](const QString &, const QString &, const QString &) { return answer; });
    auto catNums = [&] { return column(g, kCatNum); };
    // Street 0, Prepared 1, Modified 2, Index 3, Ladies 4, Other 5; the
    // classes S1 S2 P1 M1 PAX S1L N are in 0 0 1 2 3 4 5.
    ASSERT_EQ(catNums(), QStringList({"0", "0", "1", "2", "3", "4", "5"}));

    // A class command keeps the category selected; added after a selected
    // entry, the later categories' classes move up one and the selection
    // stays.
    ui.lbCategories->setCurrentRow(1);
    g->setCurrentCell(0, kClass);
    ui.cmdDown->click();
    EXPECT_EQ(ui.lbCategories->currentRow(), 1);
    answer = QStringLiteral("Vintage");
    ui.cmdCatAdd->click();
    EXPECT_EQ(names(ui.lbCategories), QStringList({"Street", "Prepared", "Vintage", "Modified", "Index", "Ladies", "Other"}));
    EXPECT_EQ(ui.lbCategories->currentRow(), 1);
    EXPECT_EQ(catNums(), QStringList({"0", "0", "1", "3", "4", "5", "6"}));
    // A blank answer adds nothing.
    answer = QStringLiteral("   ");
    ui.cmdCatAdd->click();
    EXPECT_EQ(ui.lbCategories->count(), 7);

    // Removing a category no class uses asks only for confirmation.
    ui.lbCategories->setCurrentRow(2);
    messages_.messages.clear();
    messages_.answers = {Answer::Yes};
    int dialogs = 0;
    hook_ = [&](QDialog &) {
        ++dialogs;
        return false;
    };
    ui.cmdCatRemove->click();
    EXPECT_EQ(messages_.messages, QStringList({"Confirm Removal of Vintage Cateogry"}));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(catNums(), QStringList({"0", "0", "1", "2", "3", "4", "5"}));

    // Removing one that classes use, the move dialog cancelled: all stays,
    // the mark too.
    {
        ClassTemplateEditor fresh;
        DlgModifyClassTemplate w2(fresh);
        w2.show();
        w2.ui().lbCategories->setCurrentRow(1);
        messages_.answers = {Answer::Yes};
        hook_ = [&](QDialog &d) {
            auto *dlg = qobject_cast<DlgRemoveCategory *>(&d);
            EXPECT_TRUE(dlg);
            if (dlg) {
                EXPECT_EQ(dlg->findChild<QLabel *>(QStringLiteral("lblFromClass"))->text(), QStringLiteral("Prepared"));
                dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            }
            return false;
        };
        w2.ui().cmdCatRemove->click();
        EXPECT_EQ(w2.ui().lbCategories->count(), 6);
        EXPECT_EQ(column(w2.ui().fgClass, kCatName).at(2), QStringLiteral("Prepared"));
        EXPECT_FALSE(fresh.modified());
    }

    // Classes whose Cat Name differs only in case: not moved by a removal,
    // not renamed, but found by their number.
    editor.rows()[3][kCatName] = QStringLiteral("MODIFIED"); // M1
    w.draw();
    EXPECT_EQ(editor.FindCategoryNumber(QStringLiteral("MODIFIED")), 2);
    ui.lbCategories->setCurrentRow(2); // Modified
    answer = QStringLiteral("Mods");
    Q_EMIT ui.lbCategories->itemDoubleClicked(ui.lbCategories->item(2));
    EXPECT_EQ(ui.lbCategories->item(2)->text(), QStringLiteral("Mods"));
    EXPECT_EQ(column(g, kCatName).at(3), QStringLiteral("MODIFIED"));
    // A new name that differs only by blanks around it changes nothing.
    answer = QStringLiteral("  Mods ");
    Q_EMIT ui.lbCategories->itemDoubleClicked(ui.lbCategories->item(2));
    EXPECT_EQ(ui.lbCategories->item(2)->text(), QStringLiteral("Mods"));
    // Removing Prepared, its classes moved to Street.
    ui.lbCategories->setCurrentRow(1);
    messages_.answers = {Answer::Yes};
    hook_ = [&](QDialog &d) {
        auto *dlg = qobject_cast<DlgRemoveCategory *>(&d);
        EXPECT_TRUE(dlg);
        if (dlg) {
            auto *to = dlg->findChild<QComboBox *>(QStringLiteral("cbCategory"));
            to->setCurrentIndex(to->findText(QStringLiteral("Street")));
            dlg->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        }
        return true;
    };
    ui.cmdCatRemove->click();
    EXPECT_EQ(names(ui.lbCategories), QStringList({"Street", "Mods", "Index", "Ladies", "Other"}));
    EXPECT_EQ(column(g, kCatName), QStringList({"Street", "Street", "Street", "MODIFIED", "Index", "Ladies", "Other"}));
    EXPECT_EQ(catNums(), QStringList({"0", "0", "0", "2", "2", "3", "4"}))
        << "M1's MODIFIED names no entry now: it keeps its number";

    // OTHER never moves, the category above it does not move down onto it,
    // and it can be neither removed nor renamed.
    const int other = ui.lbCategories->count() - 1;
    ui.lbCategories->setCurrentRow(other);
    ui.cmdCatUp->click();
    ui.cmdCatDown->click();
    ui.lbCategories->setCurrentRow(other - 1);
    ui.cmdCatDown->click();
    ui.lbCategories->setCurrentRow(0);
    ui.cmdCatUp->click();
    EXPECT_EQ(names(ui.lbCategories), QStringList({"Street", "Mods", "Index", "Ladies", "Other"}));
    messages_.messages.clear();
    ui.lbCategories->setCurrentRow(other);
    ui.cmdCatRemove->click();
    Q_EMIT ui.lbCategories->itemDoubleClicked(ui.lbCategories->item(other));
    EXPECT_EQ(messages_.messages, QStringList({"Cannot remove Other Category", "Cannot change this category name"}));
    // Up moves a category and its classes follow the numbers.
    ui.lbCategories->setCurrentRow(2); // Index
    ui.cmdCatUp->click();
    EXPECT_EQ(names(ui.lbCategories), QStringList({"Street", "Index", "Mods", "Ladies", "Other"}));
    EXPECT_EQ(ui.lbCategories->currentRow(), 1);
    EXPECT_EQ(column(g, kCatNum).at(4), QStringLiteral("1")); // PAX in Index
}

TEST_F(TemplateStepsTest, ClosingWithTheMarkAndCancelKeepsTheWindowAndTheEdits)
{
    ClassTemplateEditor editor;
    DlgModifyClassTemplate w(editor);
    w.show();
    w.ui().fgClass->setCurrentCell(0, kClass);
    w.ui().cmdDown->click();
    messages_.answers = {Answer::Cancel};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(column(w.ui().fgClass, kClass).mid(0, 2), QStringList({"S2", "S1"}));
    EXPECT_EQ(messages_.messages, QStringList({"Template has been modified.  Save?"}));
    // Escape asks the same; Cancel again keeps it all.
    messages_.answers = {Answer::Cancel};
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(messages_.messages.size(), 2);
    // No: closes without writing, the mark cleared.
    messages_.answers = {Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(inBase(QStringLiteral("SELECT Class_Designation FROM Classes WHERE Cl_Array_Position = 0")).scalar().toString(),
              QStringLiteral("S1"));
}

} // namespace
} // namespace vm::config
