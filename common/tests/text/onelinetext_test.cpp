// Names in pages and logs: one line whatever they hold, and run marks that
// come only from the standings, never from a name; texts shown in captions
// and grids bounded.
#include "core/pagewriter.h"
#include "core/textutil.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vm;

namespace
{

TEST(OneLineText, FoldsLineBreaksAndControlsToOneBlank)
{
    struct Case {
        QString text, line;
    };
    const Case cases[] = {
        {QStringLiteral("Ann Lee"), QStringLiteral("Ann Lee")},
        {QStringLiteral("Ann\r\nLee"), QStringLiteral("Ann Lee")},
        {QStringLiteral("Ann\nLee\r"), QStringLiteral("Ann Lee ")},
        {QStringLiteral("Ann\tLee"), QStringLiteral("Ann Lee")},
        {QStringLiteral("\u0002Ann\u0003"), QStringLiteral(" Ann ")},
        {QStringLiteral("Ann\u007F\u0085Lee"), QStringLiteral("Ann Lee")},
        {QStringLiteral("Ann\u2028Lee\u2029"), QStringLiteral("Ann Lee ")},
        {QStringLiteral("Ann  Lee"), QStringLiteral("Ann  Lee")},
        {QStringLiteral("<b>Zoë</b>"), QStringLiteral("<b>Zoë</b>")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OneLineText(c.text), c.line) << c.text.toStdString();
}

// Noise: any text keeps every printable character in order and holds no
// control character afterwards.
TEST(OneLineText, AnyTextKeepsItsPrintableCharacters)
{
    const QString alphabet = QStringLiteral("ab <>&\r\n\t\u0002\u0003\u000E\u000F\u0085\u2028é");
    QRandomGenerator random(10);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = int(random.bounded(12)); i > 0; --i)
            text += alphabet[qsizetype(random.bounded(int(alphabet.size())))];
        const QString line = OneLineText(text);
        QString printable = text;
        printable.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F-\\x9F\\x{2028}\\x{2029}]")));
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F-\\x9F\\x{2028}\\x{2029}]"))));
        QString squeezedText = printable;
        QString squeezedLine = line;
        squeezedText.remove(QLatin1Char(' '));
        squeezedLine.remove(QLatin1Char(' '));
        EXPECT_EQ(squeezedLine, squeezedText);
    }
}

TEST(ShownText, CutsToTheShownLengthNeverInsideACharacterPair)
{
    const QString pair = QStringLiteral("\U0001F3C1"); // two UTF-16 units
    struct Case {
        const char *what;
        QString text;
        qsizetype shown;
    };
    const Case cases[] = {
        {"short", QStringLiteral("Spring Sprint"), 13},
        {"exactly the length", QString(kShownTextLength, QLatin1Char('x')), kShownTextLength},
        {"one more", QString(kShownTextLength + 1, QLatin1Char('x')), kShownTextLength},
        {"huge", QString(4 * 1024 * 1024, QLatin1Char('x')), kShownTextLength},
        {"pair across the cut", QString(kShownTextLength - 1, QLatin1Char('x')) + pair, kShownTextLength - 1},
        {"pair before the cut", QString(kShownTextLength - 2, QLatin1Char('x')) + pair + QStringLiteral("yy"), kShownTextLength},
        {"empty", QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = ShownText(c.text);
        EXPECT_EQ(shown.size(), c.shown);
        EXPECT_TRUE(c.text.startsWith(shown));
    }
}

TEST(HtmlOfMarkedText, OnlyTheStandingsMarksBecomeTags)
{
    struct Case {
        const char *what;
        QString text, html;
    };
    const Case cases[] = {
        {"best run", QStringLiteral("12 Ann Lee ") + BoldRunMark(QStringLiteral("45.123")),
         QStringLiteral("12 Ann Lee <b>45.123</b>")},
        {"struck run", StruckRunMark(QStringLiteral("47.000")) + QStringLiteral("(1)"), QStringLiteral("<s>47.000</s>(1)")},
        {"tags in a name", QStringLiteral("<s>Ann</s> <b>Lee ") + BoldRunMark(QStringLiteral("45.1")),
         QStringLiteral("&lt;s&gt;Ann&lt;/s&gt; &lt;b&gt;Lee <b>45.1</b>")},
        {"script", QStringLiteral("<script>x(\"1\")</script> O'Hara & Co"),
         QStringLiteral("&lt;script&gt;x(&quot;1&quot;)&lt;/script&gt; O&#39;Hara &amp; Co")},
        {"no marks", QStringLiteral("Ann"), QStringLiteral("Ann")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HtmlOfMarkedText(c.text).toStdString(), c.html.toStdString());
    }
    EXPECT_EQ(RunMarkCount(BoldRunMark(QStringLiteral("1")) + StruckRunMark(QStringLiteral("2")) + QStringLiteral("<b>")), 2);
    // A name put in as one line can never carry a mark.
    const QString name = QChar(kBoldRunOpen) + QStringLiteral("Ann") + QChar(kStruckRunClose);
    EXPECT_EQ(HtmlOfMarkedText(OneLineText(name)), QStringLiteral(" Ann "));
}

} // namespace
