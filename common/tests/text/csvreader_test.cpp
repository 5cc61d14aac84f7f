// Reading CSV texts: records and fields as RFC 4180 writes them, and a text
// that breaks the grammar refused whole.
#include "io/csvreader.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace vm;

namespace {

struct Case {
    const char *text;
    QVector<QStringList> records;
};

QString quoted(const QString &v)
{
    QString q = v;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

TEST(CsvReader, RecordsAndFields)
{
    const Case cases[] = {
        {"a,b,c", {{"a", "b", "c"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"\"x,y\",z", {{"x,y", "z"}}},
        {"\"line\r\nbreak\",2", {{"line\r\nbreak", "2"}}},
        {"\"say \"\"hi\"\"\",", {{"say \"hi\"", ""}}},
        {",,\r\n", {{"", "", ""}}},
        {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"\"\"", {{""}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const CsvReadResult r = ReadCsvRecords(QString::fromUtf8(c.text));
        EXPECT_TRUE(r.ok) << c.text << r.error.toStdString();
        EXPECT_EQ(r.records, c.records) << c.text;
    }
}

TEST(CsvReader, OtherSeparator)
{
    const CsvReadResult r = ReadCsvRecords(QStringLiteral("a,b\t\"c\td\"\r\n"), QLatin1Char('\t'));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.records, QVector<QStringList>({{"a,b", "c\td"}}));
}

TEST(CsvReader, BrokenGrammarGivesNoRecordAndNamesTheLine)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"a,b\r\nc\"d,e", "line 2: a quote inside an unquoted field"},
        {"\"ab\"c,d", "line 1: text after a closing quote"},
        {"x\n\"open,\nstill open", "line 3: a quoted field is not closed"},
    };
    for (const auto &c : cases) {
        const CsvReadResult r = ReadCsvRecords(QString::fromUtf8(c.text));
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(r.records.isEmpty()) << c.text;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.text;
    }
}

TEST(CsvReader, DecodesUtf8ElseWindows1252)
{
    EXPECT_EQ(DecodeCsvBytes(QByteArray("\xEF\xBB\xBFJos\xC3\xA9")), QStringLiteral(u"Jos\u00e9"));
    EXPECT_EQ(DecodeCsvBytes(QByteArray("Jos\xE9")), QStringLiteral(u"Jos\u00e9"));
}

// Any values, each written in quotes, read back as themselves, whatever
// separators, quotes and line ends they hold.
TEST(CsvReader, QuotedValuesReadBackAsWritten)
{
    QRandomGenerator rng(4180);
    const QString alphabet = QStringLiteral("ab ,\"\r\n\t;'1");
    for (int round = 0; round < 500; ++round) {
        QVector<QStringList> records;
        QStringList lines;
        const int rows = 1 + int(rng.bounded(4));
        for (int r = 0; r < rows; ++r) {
            QStringList fields, cells;
            const int cols = 1 + int(rng.bounded(5));
            for (int c = 0; c < cols; ++c) {
                QString v;
                const int len = int(rng.bounded(6));
                for (int k = 0; k < len; ++k)
                    v += alphabet[int(rng.bounded(alphabet.size()))];
                fields << v;
                cells << quoted(v);
            }
            records << fields;
            lines << cells.join(QLatin1Char(','));
        }
        const QString text = lines.join(QLatin1String(rng.bounded(2) ? "\r\n" : "\n"));
        const CsvReadResult r = ReadCsvRecords(text);
        ASSERT_TRUE(r.ok) << text.toStdString();
        EXPECT_EQ(r.records, records) << text.toStdString();
    }
}
