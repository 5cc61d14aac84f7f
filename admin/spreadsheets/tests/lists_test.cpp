// The class list, the registration lists and the small classes on both engines.
#include "papertestsupport.h"
#include "spreadsheets/reports.h"

#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class ListsTest : public test::PaperworkTest {
protected:
    // Categories 1 Street and 2 Prepared (3 has no row); classes in
    // position order: SS (Street, heat 1), AS (Street, heat 3), XP
    // (Prepared, heat 2), BS (Street, heat 1), ZR (category 3, heat 1),
    // EM (Prepared, heat 0, no entrants), NH (no run heat).
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        addCategory(1, QStringLiteral("Street"));
        addCategory(2, QStringLiteral("Prepared"));
        addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
        addClass(1, QStringLiteral("AS"), QStringLiteral("A Street"), 1, 3);
        addClass(2, QStringLiteral("XP"), QStringLiteral("X Prepared"), 2, 2);
        addClass(3, QStringLiteral("BS"), QStringLiteral("B Street"), 1, 1);
        addClass(4, QStringLiteral("ZR"), QStringLiteral("Z Race"), 3, 1);
        addClass(5, QStringLiteral("EM"), QStringLiteral("E Modified"), 2, 0);
        addClass(6, QStringLiteral("NH"), QStringLiteral("No Heat"), 2, std::nullopt);
        addTire(0, QStringLiteral("Hoosier"));
        addTire(1, QStringLiteral("Bridgestone Potenza"));
        test::Entrant a;
        a.classDes = QStringLiteral("SS");
        a.number = QStringLiteral("10");
        a.name = QStringLiteral("Ann");
        a.lastName = QStringLiteral("Zed");
        a.tire = 1;
        a.other = QStringLiteral("110");
        a.region = QStringLiteral("North");
        a.division = QStringLiteral("Div 1");
        a.work = QStringLiteral("Grid");
        a.sponsor = QStringLiteral("Acme");
        a.comments = QStringLiteral("=cmd|' /C calc'!A0");
        addEntrant(a);
        test::Entrant b;
        b.classDes = QStringLiteral("SS");
        b.number = QStringLiteral("2");
        b.name = QStringLiteral("Bob");
        b.lastName.reset(); // no last name: listed and counted
        b.tire = 7;         // no such maker
        b.model.clear();
        b.color.clear();
        addEntrant(b);
        addEntrants(QStringLiteral("AS"), 1, 30);
        addEntrants(QStringLiteral("XP"), 10, 40);
        addEntrants(QStringLiteral("BS"), 1, 60);
        addEntrants(QStringLiteral("ZR"), 1, 70);
        addEntrants(QStringLiteral("NH"), 1, 80);
        test::Entrant stray;
        stray.classDes = QStringLiteral("QQ"); // no such class
        stray.number = QStringLiteral("99");
        stray.name = QStringLiteral("Stray");
        addEntrant(stray);
    }
    static QString row(const test::ReadBook &r, int row, int lastCol)
    {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << r.text(1, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(row));
        return cells.join(QLatin1Char('|'));
    }
};

TEST_P(ListsTest, ClassListOfChosenHeats)
{
    const test::ReadBook r = read(CreateClassListReport(context(), QStringLiteral("1,3")));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 1);
    EXPECT_EQ(r.text(1, QStringLiteral("B1")), QStringLiteral("Class List"));
    EXPECT_EQ(r.text(1, QStringLiteral("F1")), QStringLiteral("Heat: 1,3"));
    EXPECT_EQ(r.text(1, QStringLiteral("B2")), QStringLiteral("Spring Sprint 5/4/2026"));
    EXPECT_EQ(r.cell(1, QStringLiteral("E1")).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F1")).value(QStringLiteral("align")).toString(), QString());
    EXPECT_EQ(row(r, 4, 5), QStringLiteral("Nbr|Driver's Name|Car/Sponsor|Tire|Reg/Division|Work Assignment"));
    EXPECT_NEAR(r.width(1, QStringLiteral("C")), 31.56, 0.08);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QString());
    EXPECT_EQ(r.text(1, QStringLiteral("A6")), QStringLiteral("Street Category"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A6")).value(QStringLiteral("size")).toDouble(), 14);
    // Both entrants count, the one without a last name too.
    EXPECT_EQ(row(r, 7, 5), QStringLiteral("Super Street|||Drivers: 2|Trophies: 1|Run Heat: 1"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F7")).value(QStringLiteral("top")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C7")).value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(r.cell(1, QStringLiteral("G7")).value(QStringLiteral("top")).toString(), QString());
    // The maker's name cut to ten characters; no maker of that code: empty.
    EXPECT_EQ(row(r, 8, 5), QStringLiteral("10|Ann Zed|2001 Mazda Miata Red|Bridgeston|North|Grid"));
    EXPECT_EQ(row(r, 9, 5), QStringLiteral("[110]|Town, ST|Acme||Div 1|"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A9")).value(QStringLiteral("align")).toString(), QStringLiteral("right"));
    EXPECT_EQ(row(r, 10, 5), QStringLiteral("2|Bob |2001 Mazda  |||"));
    EXPECT_EQ(r.text(1, QStringLiteral("A11")), QString());
    // AS (heat 3) then BS (heat 1) in class order under the same heading;
    // ZR's category has no row: no heading and no empty row.
    EXPECT_EQ(r.text(1, QStringLiteral("A12")), QStringLiteral("A Street"));
    EXPECT_EQ(r.text(1, QStringLiteral("A15")), QStringLiteral("B Street"));
    EXPECT_EQ(r.text(1, QStringLiteral("A18")), QStringLiteral("Z Race"));
    EXPECT_EQ(r.maxRow(1), 20);
    const QJsonObject page = r.page(1);
    EXPECT_EQ(page.value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$4"));
    EXPECT_EQ(page.value(QStringLiteral("leftFooter")).toString(), QStringLiteral("5/4/2026 9:05:07 AM"));
    EXPECT_EQ(page.value(QStringLiteral("centerFooter")).toString(), QStringLiteral("Vm2007 v13.03"));
    EXPECT_EQ(page.value(QStringLiteral("rightFooter")).toString(), QStringLiteral("Page &P of &N"));
    EXPECT_DOUBLE_EQ(page.value(QStringLiteral("bottom")).toDouble(), 0.75);
    EXPECT_TRUE(page.value(QStringLiteral("hcenter")).toBool());
}

TEST_P(ListsTest, ClassListHeatAnswers)
{
    struct Case {
        const char *answer;
        const char *heading;
        QStringList classes; // class header names in order
    };
    const Case cases[] = {
        {"ALL", "Heat: ALL", {"Super Street", "A Street", "X Prepared", "B Street", "Z Race"}},
        {"", "Heat: ALL", {"Super Street", "A Street", "X Prepared", "B Street", "Z Race"}},
        {"0", "Heat: 0", {}}, // EM has no entrants: its heading only
        {"2", "Heat: 2", {"X Prepared"}},
        {"4", "Heat: 4", {}},
    };
    for (const Case &c : cases) {
        const test::ReadBook r = read(CreateClassListReport(context(), QLatin1String(c.answer)));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.text(1, QStringLiteral("F1")), QLatin1String(c.heading));
        QStringList headers;
        for (int row = 5; row <= r.maxRow(1); ++row)
            if (r.text(1, QStringLiteral("D%1").arg(row)).startsWith(QStringLiteral("Drivers: ")))
                headers << r.text(1, QStringLiteral("A%1").arg(row));
        EXPECT_EQ(headers, c.classes) << c.answer;
    }
    // Heat 0: the Prepared heading of a class without entrants, nothing under it.
    const test::ReadBook zero = read(CreateClassListReport(context(), QStringLiteral("0")));
    EXPECT_EQ(zero.text(1, QStringLiteral("A6")), QStringLiteral("Prepared Category"));
    EXPECT_EQ(zero.maxRow(1), 6);
    // The X Prepared class of 10 shows 4 trophies.
    const test::ReadBook two = read(CreateClassListReport(context(), QStringLiteral("2")));
    EXPECT_EQ(two.text(1, QStringLiteral("E7")), QStringLiteral("Trophies: 4"));
    // A stray word refuses the answer: no workbook, a message.
    for (const char *answer : {"1,two", "all", "1; DELETE FROM Driver"}) {
        const ReportOutcome out = CreateClassListReport(context(), QLatin1String(answer));
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing) << answer;
        EXPECT_TRUE(out.message.contains(QStringLiteral("not a heat number"))) << out.message.toStdString();
        EXPECT_TRUE(out.path.isEmpty());
    }
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt(), 17);
}

TEST_P(ListsTest, RegistrationListByClass)
{
    const test::ReadBook r = read(CreateRegistrationListByClass(context(), QStringLiteral("1")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("B1")), QStringLiteral("Registation List"));
    EXPECT_EQ(r.text(1, QStringLiteral("G1")), QStringLiteral("Heat: 1"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F2")).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous"));
    EXPECT_EQ(row(r, 4, 6), QStringLiteral("Nbr|Driver's Name|Oth|Car|Work Assign|Tires|Comments"));
    EXPECT_EQ(r.text(1, QStringLiteral("A6")), QStringLiteral("Street Category"));
    EXPECT_EQ(r.text(1, QStringLiteral("D7")), QStringLiteral("Drivers: 2"));
    EXPECT_EQ(r.cell(1, QStringLiteral("G7")).value(QStringLiteral("bottom")).toString(), QStringLiteral("thin"));
    // Car 2 before car 10; the heat before the work assignment.
    EXPECT_EQ(row(r, 8, 6), QStringLiteral("2|Bob ||2001 Mazda  |1 ||"));
    EXPECT_EQ(row(r, 9, 6), QStringLiteral("10|Ann Zed|[110]|2001 Mazda Miata Red|1 Grid|Bridgeston|=cmd|' /C calc'!A0"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C9")).value(QStringLiteral("align")).toString(), QString());
    EXPECT_EQ(r.cell(1, QStringLiteral("G9")).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(r.text(1, QStringLiteral("A10")), QStringLiteral("B Street"));
    EXPECT_EQ(r.page(1).value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$4"));
}

TEST_P(ListsTest, RegistrationListByLastName)
{
    test::Entrant twin;
    twin.classDes = QStringLiteral("BS");
    twin.number = QStringLiteral("61");
    twin.name = QStringLiteral("Aaron");
    twin.lastName = QStringLiteral("Zed");
    addEntrant(twin);
    const test::ReadBook r = read(CreateRegistrationListByLastName(context(), QStringLiteral("1,2")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.text(1, QStringLiteral("B1")), QStringLiteral("Alphabetical Driver List"));
    EXPECT_EQ(row(r, 4, 6), QStringLiteral("Driver's Name/Hometown|Class|Nbr|Car/Sponsor|Tire|Reg/Division|Work Assign"));
    // By last name; no last name first; equal last names as entered (Ann
    // before Aaron); AS (heat 3), NH and the stray class are not listed.
    QStringList names;
    for (int line = 5; line <= r.maxRow(1); line += 2)
        names << r.text(1, QStringLiteral("A%1").arg(line));
    EXPECT_EQ(names, QStringList({QStringLiteral("Bob "), QStringLiteral("XP40 Last"), QStringLiteral("XP41 Last"),
                                  QStringLiteral("XP42 Last"), QStringLiteral("XP43 Last"), QStringLiteral("XP44 Last"),
                                  QStringLiteral("XP45 Last"), QStringLiteral("XP46 Last"), QStringLiteral("XP47 Last"),
                                  QStringLiteral("XP48 Last"), QStringLiteral("XP49 Last"), QStringLiteral("BS60 Last"),
                                  QStringLiteral("ZR70 Last"), QStringLiteral("Ann Zed"), QStringLiteral("Aaron Zed")}));
    const int ann = 5 + 2 * 13;
    EXPECT_EQ(row(r, ann, 6), QStringLiteral("Ann Zed|SS|10|2001 Mazda Miata Red|Bridgeston|North|1 Grid"));
    EXPECT_EQ(row(r, ann + 1, 6), QStringLiteral("      Town, ST||[110]|Acme||Div 1|"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C%1").arg(ann + 1)).value(QStringLiteral("align")).toString(), QStringLiteral("right"));
    EXPECT_EQ(r.cell(1, QStringLiteral("A%1").arg(ann)).value(QStringLiteral("size")).toDouble(), 10);
    EXPECT_EQ(r.cell(1, QStringLiteral("A%1").arg(ann + 1)).value(QStringLiteral("size")).toDouble(), 9);
    EXPECT_EQ(r.text(1, QStringLiteral("G7")), QStringLiteral("2 "));
}

TEST_P(ListsTest, SmallClasses)
{
    addClass(7, QStringLiteral("JR"), QStringLiteral("Junior Karts"), 1, 1);
    addClass(8, QStringLiteral("KT"), QStringLiteral("junior karts"), 1, 1);
    addClass(9, QStringLiteral("F5"), QStringLiteral("Five"), 1, 1);
    addClass(10, QStringLiteral("F4"), QStringLiteral("Four"), 1, 1);
    addClass(11, QStringLiteral("SAEX"), QStringLiteral("SAE Formula"), 1, 1);
    addEntrants(QStringLiteral("JR"), 2, 100);
    addEntrants(QStringLiteral("KT"), 1, 110);
    addEntrants(QStringLiteral("F5"), 5, 120);
    addEntrants(QStringLiteral("F4"), 4, 130);
    addEntrants(QStringLiteral("SAEX"), 1, 140);
    const ReportOutcome out = CreateSmallClassesReport(context());
    EXPECT_EQ(out.message, QStringLiteral("Done"));
    const test::ReadBook r = read(out);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 1);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Classes with less than 5 cars"));
    EXPECT_NEAR(r.width(1, QStringLiteral("D")), 34, 0.08);
    QStringList headings;
    for (int line = 2; line <= r.maxRow(1); ++line)
        if (r.text(1, QStringLiteral("D%1").arg(line)).endsWith(QStringLiteral(" Cars")))
            headings << r.text(1, QStringLiteral("A%1").arg(line)) + QLatin1Char(' ') + r.text(1, QStringLiteral("D%1").arg(line));
    // SS counts its entrant without a last name; XP has 10; KT is listed
    // (junior in lower case); F5 has five.
    EXPECT_EQ(headings, QStringList({QStringLiteral("SS 2 Cars"), QStringLiteral("AS 1 Cars"), QStringLiteral("BS 1 Cars"),
                                     QStringLiteral("ZR 1 Cars"), QStringLiteral("NH 1 Cars"), QStringLiteral("KT 1 Cars"),
                                     QStringLiteral("F4 4 Cars")}));
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("SS"));
    EXPECT_TRUE(r.cell(1, QStringLiteral("A2")).value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(row(r, 3, 3), QStringLiteral("10|SS|Ann Zed|2001 Mazda Miata Red"));
    EXPECT_EQ(row(r, 4, 3), QStringLiteral("2|SS|Bob |2001 Mazda  "));
    EXPECT_FALSE(r.cell(1, QStringLiteral("A3")).value(QStringLiteral("bold")).toBool());
}

TEST_P(ListsTest, SmallClassesWithoutEntrants)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Driver")).ok());
    const ReportOutcome out = CreateSmallClassesReport(context());
    const test::ReadBook r = read(out);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(out.message, QStringLiteral("Done"));
    EXPECT_EQ(r.maxRow(1), 2);
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QString());
}

VM_INSTANTIATE_ENGINES(ListsTest);

} // namespace
} // namespace vm::spreadsheets
