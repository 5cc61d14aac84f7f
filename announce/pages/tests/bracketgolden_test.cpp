// Golden files of the bracket sheet: an 8-car bonus bracket with a decided
// pairing and a 32-car match-series bracket with its runoff, each as the
// HTML page, the workbook (its cell dump) and the PDF (its laid-out text).
#include "bracket/bracket.h"
#include "fixtures.h"
#include "golden.h"

namespace {

using namespace vm;
using namespace vm::pages;

class GoldenBracketSheet : public vm::test::TempDataFolder
{
protected:
    BracketSlotTable slots_;
    std::vector<db::BracketRow> rows_;

    void add(int slot, const QString &car, const QString &cls, const QString &name, double dial, const QString &t1 = {},
             const QString &t2 = {})
    {
        ASSERT_TRUE(slots_.PlaceBracketEntry(slot, car, cls, name, dial));
        db::BracketRow r;
        r.position = slot;
        r.carNumber = car;
        r.classDes = cls;
        r.name = name;
        r.time1 = t1;
        r.time2 = t2;
        rows_.push_back(r);
    }

    void expectFiles(const BracketInput &in, const QString &page, const QString &golden)
    {
        QString error;
        ASSERT_FALSE(BuildExcelBracket(in, folder(), true, &error).isEmpty()) << error.toStdString();
        QFile html(dataPath(page));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        vm::test::ExpectGolden(golden + QStringLiteral(".html"), html.readAll());
        vm::test::ExpectGoldenWorkbook(golden + QStringLiteral(".xlsx.json"), dataPath(page + QStringLiteral(".xlsx")));
        vm::test::ExpectGoldenPdfText(golden + QStringLiteral(".pdf.txt"), dataPath(page + QStringLiteral(".pdf")));
    }
};

TEST_F(GoldenBracketSheet, EightCarBonusBracketWithADecidedPairing)
{
    const QStringList names{QStringLiteral("Ann Lee"),   QStringLiteral("Bo O'Hara"), QStringLiteral("Cy & Di"),
                            QStringLiteral("Dee Ray"),   QStringLiteral("Eve Stone"), QStringLiteral("Flo Park"),
                            QStringLiteral("Gus Hill"),  QStringLiteral("Hal Moor")};
    for (int i = 0; i < 8; ++i)
        add(49 + i, QString::number(10 + i), QStringLiteral("SS"), names[i], 8 + i * 0.25,
            QStringLiteral("9.%1").arg(500 + i), QStringLiteral("12.3+1"));
    add(57, QStringLiteral("10"), QStringLiteral("SS"), names[0], 8);
    BracketInput in;
    in.family = 0;
    in.type = QStringLiteral("BONUS");
    in.mode = 2;
    in.size = BracketSizeFromLowest(rows_);
    in.eventName = QStringLiteral("Spring Sprint");
    in.eventDate = QStringLiteral("06/01/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    in.showChalTimes = true;
    expectFiles(in, QStringLiteral("BonusChallenge.html"), QStringLiteral("bracket/bonus-8"));
}

TEST_F(GoldenBracketSheet, ThirtyTwoCarMatchSeriesBracketWithRunoff)
{
    for (int slot = 1; slot <= 32; ++slot)
        add(slot, QString::number(100 + slot), QStringLiteral("AS"), QStringLiteral("Driver %1").arg(slot), 10,
            QStringLiteral("9.%1").arg(100 + slot), slot % 3 ? QStringLiteral("0+1") : QStringLiteral("DNF"));
    for (int slot = 33; slot <= 63; ++slot)
        add(slot, QString::number(100 + (slot - 32) * 2 - 1), QStringLiteral("AS"),
            QStringLiteral("Driver %1").arg((slot - 32) * 2 - 1), 10);
    add(65, QStringLiteral("301"), QStringLiteral("AS"), QStringLiteral("Runoff One"), 10);
    add(66, QStringLiteral("302"), QStringLiteral("AS"), QStringLiteral("Runoff Two"), 10);
    BracketInput in;
    in.family = 5;
    in.type = QStringLiteral("SUPER3");
    in.mode = 8;
    in.size = 32;
    in.eventName = QStringLiteral("Finals");
    in.eventDate = QStringLiteral("06/02/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    expectFiles(in, QStringLiteral("SuperShootout.html"), QStringLiteral("bracket/super-shootout-32"));
}

} // namespace
