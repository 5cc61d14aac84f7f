// Control files to layouts: directives, the header and field lines, the
// modes, the pre-pass triggers, the run expansion forms, and what is refused
// before any row is read.

#include "export/csvlayout.h"

#include <gtest/gtest.h>

namespace vm::csvexport {
namespace {

LayoutColumns columns()
{
    LayoutColumns c;
    c.main = {QStringLiteral("DR_ID"), QStringLiteral("DR_ClassDes"), QStringLiteral("DR_Number"), QStringLiteral("DR_Name"),
              QStringLiteral("DR_LName"), QStringLiteral("DR_Total"), QStringLiteral("Class_Name")};
    c.qualifiers = QualifierColumns();
    return c;
}

LayoutParse parse(const QString &text) { return ParseCsvLayout(text, columns()); }

TEST(CsvLayout, DirectiveLineSetsTheSeparatorOrTheSelection)
{
    struct Case {
        QString text;
        QString separator;
        bool hasDirective;
        bool hasSelect;
    } cases[] = {
        {"Car,Name\r\nDR_Number,DR_Name", ",", false, false},
        {"#SEPARATOR=TAB\r\nCar,Name\r\nDR_Number,DR_Name", "\t", true, false},
        {"#SEPARATOR=tab\r\nCar,Name\r\nDR_Number,DR_Name", "tab", true, false},
        {"#SEPARATOR=\r\nCar,Name\r\nDR_Number,DR_Name", "", true, false},
        {"#SEPARATOR=;;\r\nCar,Name\r\nDR_Number,DR_Name", ";;", true, false},
        {"# SEPARATOR=| SELECT=DR_ClassDes='A'\r\nCar\r\nDR_Number", "| SELECT=DR_ClassDes='A'", true, false},
        {"#SELECT=DR_ClassDes = 'A' AND DR_Total < 60\r\nCar\r\nDR_Number", ",", true, true},
        {"#nothing\r\nCar\r\nDR_Number", ",", true, false},
    };
    for (const Case &c : cases) {
        const LayoutParse p = parse(c.text);
        ASSERT_TRUE(p.ok) << c.text.toStdString() << ": " << p.message.toStdString();
        EXPECT_EQ(p.layout.separator, c.separator) << c.text.toStdString();
        EXPECT_EQ(p.layout.hasDirective, c.hasDirective) << c.text.toStdString();
        EXPECT_EQ(p.layout.hasSelect, c.hasSelect) << c.text.toStdString();
    }
    const LayoutParse s = parse("#SELECT=DR_ClassDes = 'A' AND DR_Total < 60\r\nCar\r\nDR_Number");
    ASSERT_EQ(s.layout.select.terms.size(), 2);
    EXPECT_EQ(s.layout.select.terms[0].value.toString(), QStringLiteral("A"));
}

TEST(CsvLayout, ASelectionThatIsNotAConditionOverDriverAndClassesColumnsIsRefused)
{
    const LayoutParse heat = parse("#SELECT=Classes.Class_Run_Heat = 2 OR DR_Total < 60\r\nCar\r\nDR_Number");
    ASSERT_TRUE(heat.ok) << heat.message.toStdString();
    ASSERT_EQ(heat.layout.select.terms.size(), 2);
    EXPECT_EQ(heat.layout.select.terms[0].table, db::FilterTable::Classes);
    EXPECT_EQ(heat.layout.select.terms[1].table, db::FilterTable::Driver);
    for (const char *select : {"DR_ClassDes='A'; DELETE FROM Driver", "1=1", "DR_ClassDes='A' -- x",
                               "NoSuchColumn = 3", "DR_ClassDes IN (SELECT ChalClass FROM Challenge)",
                               "Classes.Class_Nope = 1", "Challenge.ChalClass = 'A'", "CT_Time < 50"}) {
        const LayoutParse p = parse(QStringLiteral("#SELECT=") + QString::fromLatin1(select) + QStringLiteral("\r\nCar\r\nDR_Number"));
        EXPECT_FALSE(p.ok) << select;
        EXPECT_FALSE(p.message.isEmpty());
    }
}

TEST(CsvLayout, FormErrorsAreFoundBeforeAnyRow)
{
    struct Case {
        QString text;
        QString message; // empty: any refusal
    } cases[] = {
        {"", kControlFileErrorMessage},
        {"Car,Name", kControlFileErrorMessage},
        {"Car,Name\nDR_Number,DR_Name", kControlFileErrorMessage}, // LF alone: one line
        {"#SEPARATOR=TAB\r\nCar,Name", QString()},                // no field line
        {"Car\r\n %TOTAL%", kFormatErrorMessage},                  // fields are not trimmed
        {"Car\r\n%NOSUCH%", kFormatErrorMessage},
        {"Car\r\nDR_Number,%CAT(DR_Name%", kFormatErrorMessage},
        {"Car\r\n DR_Number", QString()},                           // a blank before a column name
        {"Car\r\nDR_Number,,DR_Name", QString()},                   // an empty field
        {"Car\r\nDR_Nope", QString()},
        {"Car\r\n%CAT(DR_Name|DR_Nope)%", QString()},
        {"Car\r\n%CHALLENGEQUAL%,Class_Name", QString()},           // not a qualifier row column
    };
    for (const Case &c : cases) {
        const LayoutParse p = parse(c.text);
        EXPECT_FALSE(p.ok) << c.text.toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(p.message, c.message) << c.text.toStdString();
        else
            EXPECT_FALSE(p.message.isEmpty());
    }
}

TEST(CsvLayout, FieldsAreTypedAndPlaceholdersReadWithoutRegardToCase)
{
    const LayoutParse p = parse("Car,Total,Name,Class,Runs,Stamp,Lines\r\n"
                                "dr_number,%total%,%CAT(DR_LName|$COMMA$|DR_Name)%,Class_Name,%EXPANDRUNS3%,%TimeStamp%,%COMBTIMES%");
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    const auto &f = p.layout.fields;
    ASSERT_EQ(f.size(), size_t(7));
    EXPECT_EQ(f[0].kind, FieldKind::Column);
    EXPECT_EQ(f[0].column, QStringLiteral("DR_Number")); // the table's spelling
    EXPECT_EQ(f[1].kind, FieldKind::Placeholder);
    EXPECT_EQ(f[1].placeholder, Placeholder::Total);
    EXPECT_EQ(f[2].kind, FieldKind::Cat);
    EXPECT_EQ(f[2].catParts, (QStringList{QStringLiteral("DR_LName"), QString(), QStringLiteral("DR_Name")}));
    EXPECT_EQ(f[3].column, QStringLiteral("Class_Name"));
    EXPECT_EQ(f[4].kind, FieldKind::ExpandRuns);
    EXPECT_EQ(f[5].kind, FieldKind::TimeStamp);
    EXPECT_EQ(f[6].kind, FieldKind::CombTimes);
    EXPECT_EQ(p.layout.headers.size(), 7);
}

TEST(CsvLayout, RunExpansionForms)
{
    struct Case {
        const char *field;
        int count;
        int course;
        RunExpansion::Form form;
        bool corrected;
    } cases[] = {
        {"%EXPANDRUNS3%", 3, 0, RunExpansion::Plain, false},
        {"%EXPANDRUNS%", 0, 0, RunExpansion::Plain, false},
        {"%EXPANDRUNS10%", 0, 0, RunExpansion::Plain, false},
        {"%EXPANDRUNS12%", 2, 0, RunExpansion::Plain, false},
        {"%EXPANDRUNS5-COURSE1%", 0, 1, RunExpansion::Plain, false},
        {"%EXPANDRUNS-course1%", 0, 0, RunExpansion::Plain, false},
        {"%EXPANDRUNS+CONE-COURSE2%", 0, 2, RunExpansion::PlusCone, false},
        {"%EXPANDRUNS&PENALTY%", 0, 0, RunExpansion::Penalty, false},
        {"%EXPANDRUNS+CONE&PENALTY%", 0, 0, RunExpansion::PlusCone, false},
        {"%EXPANDRUNSCORRECTED%", 0, 0, RunExpansion::Plain, true},
        {"%EXPANDRUNSCORRECTED4%", 4, 0, RunExpansion::Plain, true},
        {"%EXPANDRUNS+CONE3%", 3, 0, RunExpansion::Plain, false}, // modifiers act only without a count
    };
    for (const Case &c : cases) {
        const LayoutParse p = parse(QStringLiteral("Runs\r\n") + QString::fromLatin1(c.field));
        ASSERT_TRUE(p.ok) << c.field;
        const RunExpansion &x = p.layout.fields[0].runs;
        EXPECT_EQ(x.count, c.count) << c.field;
        EXPECT_EQ(x.course, c.course) << c.field;
        EXPECT_EQ(x.form, c.form) << c.field;
        EXPECT_EQ(x.corrected, c.corrected) << c.field;
    }
}

TEST(CsvLayout, ModesAndPointsPrePasses)
{
    struct Case {
        const char *fields;
        CsvMode mode;
        bool ladies, zdx, cls, cam;
    } cases[] = {
        {"DR_Number,%TOTAL%", CsvMode::Main, false, false, false, false},
        {"DR_Number,%CHALLENGEQUAL%", CsvMode::ChallengeQualifiers, false, false, false, false},
        {"DR_Number,%CHALLENGEQUALLAD%", CsvMode::ChallengeQualifiers, true, false, false, false},
        {"%CHALLENGEQUALLAD%,%CHALLENGEQUAL%", CsvMode::ChallengeQualifiers, false, false, false, false},
        {"%CHALLENGEQUAL%,%OVERALLZDXPOINTS%,%CLASSPOINTS%", CsvMode::ChallengeQualifiers, false, false, false, false},
        {"%OVERALLZDXPOINTS%", CsvMode::Main, false, true, false, false},
        {"%OVERALLZDXPOINTS-MIN%", CsvMode::Main, false, true, false, false},
        {"%ZDXPLACE%", CsvMode::Main, false, true, false, false},
        {"%OVERALLZDXTIME%", CsvMode::Main, false, false, false, false},
        {"%CLASSPOINTS%", CsvMode::Main, false, false, true, false},
        {"%CLASSPOINTS-NODNF%", CsvMode::Main, false, false, true, false},
        {"%CAMPOINTS%", CsvMode::Main, false, false, true, true},
        {"%CLASSPOINTS%,%CAMPOINTS%,%ZDXPLACE%", CsvMode::Main, false, true, true, true},
    };
    for (const Case &c : cases) {
        const LayoutParse p = parse(QStringLiteral("T\r\n") + QString::fromLatin1(c.fields));
        ASSERT_TRUE(p.ok) << c.fields << ": " << p.message.toStdString();
        EXPECT_EQ(p.layout.mode, c.mode) << c.fields;
        EXPECT_EQ(p.layout.ladiesChallenge, c.ladies) << c.fields;
        EXPECT_EQ(p.layout.zdxPrePass, c.zdx) << c.fields;
        EXPECT_EQ(p.layout.classPrePass, c.cls) << c.fields;
        EXPECT_EQ(p.layout.camPoints, c.cam) << c.fields;
    }
}

// Noise around a valid control text: every outcome is a layout or a
// refusal with a message, never a crash or a layout naming an unknown column.
TEST(CsvLayout, NoiseAroundAControlTextGivesALayoutOrARefusal)
{
    const QString base = QStringLiteral("#SELECT=DR_Total < 60\r\nCar,Name\r\nDR_Number,%CAT(DR_Name|$COMMA$)%,%EXPANDRUNS3%,%TOTAL%");
    const QString alphabet = QStringLiteral("%#,|$()=<>'\"\r\nDR_TOTALCAT; ");
    quint32 seed = 12345;
    auto next = [&](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int i = 0; i < 3000; ++i) {
        QString t = base;
        for (int e = 0; e < 3; ++e) {
            const int at = int(next(quint32(t.size() + 1)));
            const QChar c = alphabet[int(next(quint32(alphabet.size())))];
            if (next(2) == 0)
                t.insert(at, c);
            else if (at < t.size())
                t.remove(at, 1);
        }
        const LayoutParse p = parse(t);
        if (!p.ok) {
            EXPECT_FALSE(p.message.isEmpty());
            continue;
        }
        for (const CsvField &f : p.layout.fields) {
            if (f.kind == FieldKind::Column) {
                EXPECT_TRUE(columns().main.contains(f.column)) << t.toStdString();
            }
            for (const QString &part : f.catParts)
                EXPECT_TRUE(part.isEmpty() || columns().main.contains(part)) << t.toStdString();
        }
    }
}

} // namespace
} // namespace vm::csvexport
