// The layout files: every layout of ours parses and is shipped; a layout
// text that is not one is refused naming its line; layout names map to
// their files.

#include "reports/layout.h"
#include "reports/renderer.h"

#include "core/datafolder.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

namespace vm::test {
namespace {

using namespace vm::reports;

QStringList sourceLayouts()
{
    return QDir(QStringLiteral(VELMAR_REPORT_LAYOUT_DIR)).entryList({QStringLiteral("*.layout")}, QDir::Files);
}

class LayoutTest : public TempDataFolder {};

TEST_F(LayoutTest, EveryShippedLayoutLoads)
{
    const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    ASSERT_FALSE(shipped.isEmpty());
    DataFolder::setShippedOverride(shipped);
    const QStringList names = sourceLayouts();
    ASSERT_GT(names.size(), 20);
    for (const QString &file : names) {
        const QString name = QFileInfo(file).completeBaseName();
        QString error;
        const std::optional<ReportLayout> layout = LoadLayout(name, &error);
        EXPECT_TRUE(layout.has_value()) << name.toStdString() << ": " << error.toStdString();
        if (layout) {
            EXPECT_EQ(layout->name, name + QStringLiteral(".dll"));
            EXPECT_FALSE(layout->columns.isEmpty()) << name.toStdString();
        }
    }
    DataFolder::setShippedOverride(folder());
}

TEST(LayoutNames, MapToTheirFiles)
{
    const struct {
        const char *name, *file;
    } cases[] = {
        {"resaud.rpt", "resaud.dll"},     {"Grid.RPT", "Grid.dll"}, {"MemNumcl", "MemNumcl.dll"},
        {"drcl.dll", "drcl.dll"},         {"clinfo.rpt", "clinfo.dll"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutFileName(QLatin1String(c.name)), QLatin1String(c.file)) << c.name;
}

TEST(LayoutText, RefusedNamingTheLine)
{
    const struct {
        const char *text, *error;
    } cases[] = {
        {"source drivers\ncolumn 0 DR_Number", "Layout line 2: the width \"0\" is not a whole number from 1 to 200"},
        {"source drivers\ncolumn 201 DR_Number", "Layout line 2: the width \"201\" is not a whole number from 1 to 200"},
        {"source drivers\ncolumn x DR_Number", "Layout line 2: the width \"x\" is not a whole number from 1 to 200"},
        {"source drivers\ncolumn 5", "Layout line 2: column takes a width and a field"},
        {"# c\nsource drivers\nselect * from Driver\ncolumn 5 a", "Layout line 3: unknown statement \"select\""},
        {"column 5 DR_Number", "Layout line 1: no source"},
        {"source drivers", "Layout line 1: no column"},
        {"source a b\ncolumn 5 x", "Layout line 1: source takes one name"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(ParseLayout(QString::fromUtf8(c.text), &error).has_value()) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

TEST(LayoutText, ReadsEveryStatement)
{
    const std::optional<ReportLayout> l = ParseLayout(QStringLiteral("# list\r\ntitle Class List\r\nsource Drivers\r\n"
                                                                     "order class number\r\ngroup DR_ClassDes\r\n"
                                                                     "keep DR_Work_Print 1\r\n"
                                                                     "column 6 DR_Number Car No\r\ncolumn 3 x\r\n"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->title, QStringLiteral("Class List"));
    EXPECT_EQ(l->source, QStringLiteral("drivers"));
    EXPECT_EQ(l->order, QStringList({QStringLiteral("class"), QStringLiteral("number")}));
    EXPECT_EQ(l->group, QStringLiteral("DR_ClassDes"));
    EXPECT_EQ(l->keepField, QStringLiteral("DR_Work_Print"));
    ASSERT_EQ(l->columns.size(), 2);
    EXPECT_EQ(l->columns.at(0).heading, QStringLiteral("Car No"));
    EXPECT_EQ(l->columns.at(1).width, 3);
}

// Noise around a valid layout: whatever the inserted line, the result is a
// layout with the original columns or a refusal naming that line, never a
// crash or a silently changed layout.
TEST(LayoutText, NoiseLinesAreRefusedOrIgnored)
{
    const QString valid = QStringLiteral("source drivers\ncolumn 6 DR_Number Car\n");
    const QStringList noise = {QStringLiteral("\t"), QStringLiteral("#column 9 x"), QStringLiteral("column"),
                               QStringLiteral("columnx 5 a"), QStringLiteral("keep a"), QStringLiteral("group"),
                               QStringLiteral("\x01\x02"), QStringLiteral("column -1 a"), QStringLiteral("title")};
    for (const QString &n : noise) {
        QString error;
        const std::optional<ReportLayout> l = ParseLayout(n + QLatin1Char('\n') + valid, &error);
        if (l) {
            ASSERT_EQ(l->columns.size(), 1) << n.toStdString();
            EXPECT_EQ(l->columns.at(0).field, QStringLiteral("DR_Number"));
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Layout line 1:"))) << n.toStdString() << error.toStdString();
        }
    }
}

TEST_F(LayoutTest, FileExistsOnlyForARegularFile)
{
    QFile f(dataPath(QStringLiteral("resaud.dll")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ReportFileExists(QStringLiteral("resaud.rpt")));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("resraw.rpt")));
    QDir(folder()).mkdir(QStringLiteral("resraw.dll"));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("resraw.rpt")));
    EXPECT_FALSE(ReportFileExists(QStringLiteral("../resaud.rpt")));
}

} // namespace
} // namespace vm::test
