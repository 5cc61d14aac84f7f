// The Kastrel class points workbook over event files and server events
// built here, read back with openpyxl.

#include "points/kastrelbook.h"

#include "seasonevents.h"
#include "workbookreader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vm::seasonpoints {
namespace {

class KastrelBook : public seasontest::SeasonEvents {
protected:
    QString event(const QString &name, const std::vector<seasontest::Person> &people)
    {
        const int e = SeasonEvents::event(name, QStringLiteral("05/01/2026"), {{"A", 1.0, 0}, {"B", 1.0, 0}, {"L1", 1.0, 0}},
                                          people);
        return events_[size_t(e)]->name();
    }
    KastrelBookOutcome write(const QStringList &files)
    {
        KastrelBookRequest r;
        r.eventFiles = files;
        r.programFolder = folder();
        r.outputPath = dataPath(QStringLiteral("kastrel.xlsx"));
        r.today = QDate(2026, 6, 1);
        return ComputeKastrelClassPoints(r, SeasonHooks{[this](const QString &m) { shown << m; }, {}});
    }
    QStringList shown;
};

TEST_P(KastrelBook, FirstEventRowsThenLaterEventsFoundOrAppended)
{
    const QString r1 = event(QStringLiteral("2026 Spring Round"),
                             {{"A", "1", "M1", "Ann", "Lee", 50, ""}, {"A", "2", "M2", "Bob", "Ray", 51, ""},
                              {"L1", "3", "M3", "Cy", "Orr", 52, "A"}});
    const QString r2 = event(QStringLiteral("Summer"),
                             {{"A", "1", "M1", "Ann", "Lee", 52, ""}, {"A", "4", "M4", "Di", "Fox", 49, ""},
                              {"L1", "3", "M3", "Cy", "Orr", 52, "B"}});
    const QString missing = folder() + QStringLiteral("/gone.TMR");
    ASSERT_TRUE(write({r1, missing, r2}).written);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Cannot open TMR file ") + missing, QStringLiteral("Done")}));
    const test::ReadBook b = test::ReadWorkbook(dataPath(QStringLiteral("kastrel.xlsx")));
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(b.text(1, "A1"), QStringLiteral("2026 Kastrel Points"));
    EXPECT_TRUE(b.cell(1, "A1")["bold"].toBool()) << QJsonDocument(b.cell(1, "A1")).toJson().toStdString();
    EXPECT_EQ(b.text(1, "J1"), QStringLiteral(" Spring Round"));
    EXPECT_EQ(b.text(1, "J2"), QStringLiteral("05/01/2026"));
    EXPECT_EQ(b.text(1, "K1"), QString()); // the event that did not open
    EXPECT_EQ(b.text(1, "L1"), QStringLiteral("Summer"));
    EXPECT_NEAR(b.width(1, "C"), 21.25, 0.1);
    auto row = [&](int sheet, int r) {
        QStringList cells;
        for (const char *col : {"A", "B", "C", "D", "F", "J", "K", "L"})
            cells << b.text(sheet, QString::fromLatin1(col) + QString::number(r));
        return cells.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(row(1, 3), "A||Bob Ray|M2|Mazda|12||");
    EXPECT_EQ(row(1, 4), "A||Ann Lee|M1|Mazda|15||12");
    EXPECT_EQ(row(2, 5), "L1|A|Cy Orr|M3|Mazda|15||");
    EXPECT_EQ(row(1, 6), "|||||||");
    EXPECT_EQ(row(1, 7), "A||Di Fox|M4|Mazda|||15");
    EXPECT_EQ(row(2, 8), "L1|B|Cy Orr|M3|Mazda|||15");
    EXPECT_EQ(row(1, 8), "|||||||");
}

TEST_P(KastrelBook, EventsPastColumnZGoOnInDoubleLetters)
{
    QStringList files;
    for (int i = 0; i < 18; ++i)
        files << event(QStringLiteral("R%1").arg(i), {{"A", "1", "M1", "Ann", "Lee", 50, ""}});
    ASSERT_TRUE(write(files).written);
    const test::ReadBook b = test::ReadWorkbook(dataPath(QStringLiteral("kastrel.xlsx")));
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(b.text(1, "Z1"), QStringLiteral("R16"));
    EXPECT_EQ(b.text(1, "AA1"), QStringLiteral("R17"));
    EXPECT_EQ(b.text(1, "AA3"), QStringLiteral("15"));
}

TEST_P(KastrelBook, NothingForAnEmptyListAndTheFirstEventMustOpen)
{
    EXPECT_FALSE(write({}).written);
    EXPECT_TRUE(shown.isEmpty());
    const QString missing = folder() + QStringLiteral("/gone.TMR");
    EXPECT_FALSE(write({missing}).written);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot open TMR file ") + missing});
}

VM_INSTANTIATE_ENGINES(KastrelBook);

} // namespace
} // namespace vm::seasonpoints
