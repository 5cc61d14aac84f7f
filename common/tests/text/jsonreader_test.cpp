// The order-preserving JSON reader: members in the text's order, numbers as
// written, and any text outside the grammar refused whole.
#include "io/jsonreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace vm;

TEST(JsonReader, MembersKeepTheirOrderAndNumbersTheirText)
{
    QString error;
    const std::optional<JsonValue> v = JsonValue::parse(
        QStringLiteral(R"( {"zeta": 1.50, "alpha": [true, null, "a\"b\u00e9\n"], "mid": {"x": -0, "x": 2e3}} )"), &error);
    ASSERT_TRUE(v) << error.toStdString();
    ASSERT_EQ(v->count(), 3);
    EXPECT_EQ(v->keyAt(1), "zeta");
    EXPECT_EQ(v->keyAt(2), "alpha");
    EXPECT_EQ(v->keyAt(3), "mid");
    EXPECT_EQ(v->item("zeta").text(), "1.50");
    const JsonValue &a = v->item("alpha");
    ASSERT_TRUE(a.isArray());
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(a.at(1).text(), "true");
    EXPECT_TRUE(a.at(2).isNull());
    EXPECT_EQ(a.at(3).text(), QStringLiteral(u"a\"b\u00e9\n"));
    EXPECT_TRUE(a.at(4).isNull()); // past the end
    EXPECT_EQ(v->item("mid").item("x").text(), "-0"); // the first of a repeated key
    EXPECT_EQ(v->item("mid").at(2).text(), "2e3");
    EXPECT_TRUE(v->item("missing").isNull());
    EXPECT_TRUE(v->item("zeta").item("x").isNull()); // a scalar has no members
}

TEST(JsonReader, TextOutsideTheGrammarGivesNoValue)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "character 1: a value is missing"},
        {"{\"a\":1,}", "character 8: a member name is missing"},
        {"[1,2", "character 5: a ',' or ']' is missing"},
        {"{\"a\" 1}", "character 6: a ':' is missing"},
        {"01", "character 2: text after the value"},
        {"1.", "character 3: a number without digits after its point"},
        {"\"tab\there\"", "character 6: a control character in a string"},
        {"\"\\x\"", "character 4: an unknown escape"},
        {"tru", "character 1: an unknown word"},
        {"{\"a\":1} x", "character 9: text after the value"},
        {"'a'", "character 1: not a value"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(JsonValue::parse(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
    QString deep = QString(kMaxJsonDepth + 1, u'[') + QString(kMaxJsonDepth + 1, u']');
    QString error;
    EXPECT_FALSE(JsonValue::parse(deep, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("nested too deeply")));
    EXPECT_TRUE(JsonValue::parse(QString(kMaxJsonDepth, u'[') + QString(kMaxJsonDepth, u']')));
}

// Whatever Qt's own writer makes of random values reads back with the same
// members and values; a character of noise put into such a text is either
// refused or leaves a document a lenient reader reads alike.
TEST(JsonReader, ReadsWhatAJsonWriterWritesAndNoiseIsRefusedOrHarmless)
{
    QRandomGenerator rng(8259);
    const QString alphabet = QStringLiteral(u"ab \"\\/\n\t\u00e9{}[],:0-");
    for (int round = 0; round < 300; ++round) {
        QVariantMap map;
        QStringList keys;
        for (int k = 0; k < 1 + int(rng.bounded(5)); ++k) {
            QString key = QStringLiteral("k%1").arg(k), value;
            for (int n = 0; n < int(rng.bounded(8)); ++n)
                value += alphabet[int(rng.bounded(alphabet.size()))];
            map.insert(key, value);
        }
        const QString text = QString::fromUtf8(QJsonDocument::fromVariant(map).toJson());
        const std::optional<JsonValue> v = JsonValue::parse(text);
        ASSERT_TRUE(v) << text.toStdString();
        ASSERT_EQ(v->count(), map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            EXPECT_EQ(v->item(it.key()).text(), it.value().toString());

        // Noise: what this reader takes, a lenient reader takes too, with
        // the same members; the reverse need not hold (a raw line break
        // inside a string is not JSON).
        QString noisy = text;
        noisy.insert(int(rng.bounded(noisy.size() + 1)), alphabet[int(rng.bounded(alphabet.size()))]);
        const QJsonDocument qt = QJsonDocument::fromJson(noisy.toUtf8());
        if (const std::optional<JsonValue> n = JsonValue::parse(noisy)) {
            ASSERT_FALSE(qt.isNull()) << noisy.toStdString();
            EXPECT_EQ(n->count(), qt.isObject() ? qt.object().size() : qt.array().size()) << noisy.toStdString();
        }
    }
}
