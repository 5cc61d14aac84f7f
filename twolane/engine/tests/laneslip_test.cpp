// The two-lane time slip's text: centring with halves to the even
// neighbour, the event line, the columns cut from the right or the left,
// and one whole slip line by line.
#include "engine/tests/panecaptions.h"
#include "engine/laneslip.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vm::twolane;

namespace {

TEST(LaneSlip, CentredLines)
{
    const struct {
        int length, blanks;
    } cases[] = {{27, 6}, {25, 8}, {4, 18}, {39, 0}, {38, 1}, {40, 0}, {41, 0}, {0, 20}};
    for (const auto &c : cases) {
        const QString text(c.length, u'x');
        EXPECT_EQ(CentredSlipLine(text), QString(c.blanks, u' ') + text) << c.length;
    }
}

TEST(LaneSlip, EventLineDropsTheDateBeyondFortyCharacters)
{
    const QString date = QStringLiteral("06/15/2024");
    const QString name27(27, u'N'); // 27 + 3 + 10 = 40
    EXPECT_EQ(SlipEventLine(name27, date), name27 + QStringLiteral(" - ") + date);
    const QString name28(28, u'N');
    EXPECT_EQ(SlipEventLine(name28, date), QString(6, u' ') + name28);
}

PaneRecord car(const char *no, const char *cls, const QString &name, const char *time, const char *rt,
               const char *rl, const char *sixty)
{
    PaneRecord p;
    p.carNo = QString::fromLatin1(no);
    p.carClass = QString::fromLatin1(cls);
    p.name = name;
    p.time = ReadPaneClock(QString::fromLatin1(time));
    p.rt = ReadPaneFigure(QString::fromLatin1(rt));
    p.rl = ReadPaneLight(QString::fromLatin1(rl));
    p.sixtyFt = ReadPaneFigure(QString::fromLatin1(sixty));
    return p;
}

TEST(LaneSlip, WholeSlip)
{
    const PaneRecord left = car("12", "SS", QStringLiteral("Christopher Longname"), "12.345\r\n+2", "0.512", "NO",
                                "1.901");
    const PaneRecord right = car("7", "DS", QStringLiteral("Christopher Longname"), "13.001", "0.498", "YES", "2.010");
    const QDateTime now(QDate(2024, 6, 15), QTime(14, 5, 9));
    const QString text = LaneSlipText(left, right, QStringLiteral("Spring Drags"), QStringLiteral("06/15/2024"), now,
                                      QStringLiteral("www.example.org"));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.left(text.size() - 2).split(QStringLiteral("\r\n"));
    const QStringList expected = {
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QString(18, u' ') + QStringLiteral("ZOVA"),
        QString(8, u' ') + QStringLiteral("Spring Drags - 06/15/2024"), // 15 free: 7.5 gives 8
        QStringLiteral(" "),
        QStringLiteral("            LEFT        RIGHT           "),
        QStringLiteral(" "),
        QStringLiteral("           12 SS        7 DS            "),
        QStringLiteral("stopher Longname") + QString(8, u' ') + QStringLiteral("Christopher Long"),
        QStringLiteral("      12.345"), // the cones' line break is kept
        QStringLiteral("+2  TIME  13.001          "),
        QStringLiteral("           0.512   RT   0.498           "),
        QStringLiteral("              NO   RL   YES             "),
        QStringLiteral("           1.901  60ft  2.010           "),
        QStringLiteral(" "),
        QString(4, u' ') + QStringLiteral("Run on 06/15/2024 at 02:05:09 PM"),
        QString(12, u' ') + QStringLiteral("www.example.org"),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
    };
    EXPECT_EQ(lines, expected) << text.toStdString();
}

TEST(LaneSlip, EmptyPaneAndOnePaneTwice)
{
    const PaneRecord empty;
    const PaneRecord one = car("12", "SS", QStringLiteral("Ann Lee"), "12.345", "0.512", "NO", "1.901");
    const QDateTime now(QDate(2024, 6, 15), QTime(9, 0, 0));
    const QStringList lines = LaneSlipText(one, empty, QStringLiteral("E"), QStringLiteral("D"), now, QString())
                                  .split(QStringLiteral("\r\n"));
    // Lines 9 to 14: the empty pane's column is blanks only.
    for (int i = 8; i <= 13; ++i)
        EXPECT_EQ(lines[i].mid(24), QString(16, u' ')) << i;
    const QStringList twice = LaneSlipText(one, one, QStringLiteral("E"), QStringLiteral("D"), now, QString())
                                  .split(QStringLiteral("\r\n"));
    EXPECT_EQ(twice[8], QStringLiteral("           12 SS        12 SS           "));
    EXPECT_EQ(twice[9], QStringLiteral("         Ann Lee        Ann Lee         "));
    EXPECT_EQ(twice[15], QString(4, u' ') + QStringLiteral("Run on 06/15/2024 at 09:00:00 AM"));
}

} // namespace
