// The live window's keys and class picker: classes published by code, the
// knockout index view's keys in a match-series event, and keys that do
// nothing elsewhere.
#include "livecontroller.h"
#include "pagespublisher.h"

#include <QFile>

#include "db/sqlexecutor.h"
#include "fixtures.h"

namespace vm::live {
namespace {

class KeysPublisher : public LivePublisher {
public:
    void publishClass(const RunNotice &r, const QString &mode) override
    {
        calls << r.classDes + (mode.isEmpty() ? QString() : u' ' + mode);
    }
    void publishBracket(const QString &type, int mode) override
    {
        calls << QStringLiteral("bracket ") + type + u' ' + QString::number(mode);
    }
    void writeRunTicker(const RunNotice &) override {}
    void writeTimeslip(const QString &, const QString &, const QString &) override {}
    QStringList calls;
};

class LiveKeysTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM Classes")).ok());
        for (const char *cls : {"A", "B", "XA"})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation) VALUES (?)"),
                                   {QString::fromLatin1(cls)})
                            .ok());
        for (const char *cls : {"A", "XA"})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES (?, '1')"),
                                   {QString::fromLatin1(cls)})
                            .ok());
    }
    std::unique_ptr<LiveController> controller(int family, const QString &chair = QString(), bool liveZdx = false,
                                               const QString &edition = QString())
    {
        LiveEventValues ev;
        ev.family = family;
        ev.chair = chair;
        ev.runsPerCourse = family == 5 ? 4 : 3;
        LiveIntakeSettings s;
        s.liveZdx = liveZdx;
        s.liveChal = true;
        s.edition = edition;
        return std::make_unique<LiveController>(db(), ev, s, pub, QString());
    }
    KeysPublisher pub;
};

TEST_P(LiveKeysTest, PickerCodesPublishWhatTheyName)
{
    struct Case {
        int family;
        const char *chair, *edition, *code;
        bool taken;
        QStringList calls;
    } cases[] = {
        {0, "", "", "A", true, {QStringLiteral("A")}},
        {0, "", "", "A!", true, {QStringLiteral("A ZURORU")}},
        {0, "", "", "ZZ", false, {}},
        {0, "", "", "X", false, {}},
        {0, "Farholt", "", "X", true, {QStringLiteral("X")}},
        {0, "", "", "ALL", true, {QStringLiteral("A"), QStringLiteral("XA")}},
        {0, "", "", "FULL", true, {QStringLiteral("FULL ZURORU")}},
        {1, "", "", "PLC", true, {QStringLiteral("bracket LADIES 1")}},
        {1, "", "", "XPSC", true, {QStringLiteral("bracket SUPER 3")}},
        {0, "", "", "PLC", false, {}},
        {0, "", "Tarnwick", "SHOOT", true, {QStringLiteral("bracket SUPER1 3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        pub.calls.clear();
        auto ctl = controller(c.family, QString::fromLatin1(c.chair), false, QString::fromLatin1(c.edition));
        EXPECT_EQ(ctl->classPickerEnter(QString::fromLatin1(c.code)), c.taken);
        EXPECT_EQ(pub.calls, c.calls);
    }
    // The class last shown fills a record without a class.
    auto ctl = controller(0);
    ASSERT_TRUE(ctl->classPickerEnter(QStringLiteral("B")));
    EXPECT_EQ(ctl->dispatcher().lastClassShown(), QStringLiteral("B"));
}

TEST_P(LiveKeysTest, IndexViewKeysInAMatchSeriesEvent)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO VarName (FieldName, FieldValue) VALUES ('CurrentHeat', '2')"))
                    .ok());
    // Outside family 5 (or without LiveZdx) function keys do nothing;
    // letters open the picker everywhere.
    for (const auto &[family, zdx] : {std::pair{0, true}, std::pair{5, false}}) {
        auto ctl = controller(family, QString(), zdx);
        EXPECT_EQ(ctl->processKey(113), KeyEffect::None);
        EXPECT_FALSE(ctl->indexView().visible);
        EXPECT_EQ(ctl->processKey(int('Q')), KeyEffect::OpenPicker);
        // The numeric pad: 1 to 9 and its operators (97..111) read as letters;
        // its 0 (96) does not.
        for (int code : {97, 105, 106, 111})
            EXPECT_EQ(ctl->processKey(code), KeyEffect::OpenPicker) << code;
        EXPECT_EQ(ctl->processKey(96), KeyEffect::None);
    }
    auto ctl = controller(5, QString(), true);
    ctl->processKey(112); // F1: the Super Shootout (no LCQ announced)
    EXPECT_TRUE(ctl->indexView().visible);
    EXPECT_EQ(ctl->indexView().header, QString::fromLatin1(kIndexHeaderH1));
    EXPECT_EQ(ctl->indexView().color, 0x00C800);
    EXPECT_EQ(ctl->indexView().lines.value(0), QStringLiteral("SuperShootout Index Results"));
    EXPECT_TRUE(ctl->currentIndexView().isEmpty());
    ctl->processKey(112); // F1 again hides it
    EXPECT_FALSE(ctl->indexView().visible);
    ctl->processKey(115); // F4, then a digit: the ladies of that heat
    EXPECT_EQ(ctl->currentIndexView(), QStringLiteral("LADIES|0"));
    ctl->processKey(int('3'));
    EXPECT_EQ(ctl->indexView().header, QString::fromLatin1(kIndexHeaderH2));
    EXPECT_EQ(ctl->indexView().color, 0xFA0000);
    EXPECT_EQ(ctl->indexView().lines.value(0), QStringLiteral("KnockOut Index Results, Heat: 3"));
    // F5 with four runs a course: round 5 is knockout round 1.
    ctl->processKey(116);
    EXPECT_TRUE(ctl->indexView().lines.value(0).startsWith(QStringLiteral("KnockOut Round 1 Results (")))
        << ctl->indexView().lines.value(0).toStdString();
    // Picker codes: heat and round, or a round with the current heat.
    EXPECT_TRUE(ctl->classPickerEnter(QStringLiteral("H2K3")));
    EXPECT_TRUE(ctl->indexView().lines.value(0).startsWith(QStringLiteral("Heat 2 KnockOut Round 3 Results (")));
    EXPECT_TRUE(ctl->classPickerEnter(QStringLiteral("K2")));
    EXPECT_TRUE(ctl->indexView().lines.value(0).startsWith(QStringLiteral("Heat 2 KnockOut Round 2 Results (")));
    EXPECT_TRUE(pub.calls.isEmpty());
}

VM_INSTANTIATE_ENGINES(LiveKeysTest);

} // namespace
} // namespace vm::live

namespace vm::live {
namespace {

// "/BLOCKCC" with "TABLE" pages: the deny list is fetched and every class
// named in Driver gets its plain page in web/.
class DenyListTest : public test::EventTest {};

TEST_P(DenyListTest, EveryDriverClassGetsItsPlainPage)
{
    int number = 0;
    for (const char *cls : {"A", "B", "A"})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES (?, ?)"),
                               {QString::fromLatin1(cls), QString::number(++number)})
                        .ok());
    LiveSettings s;
    s.classResultsFormat = QStringLiteral("TABLE");
    PagesPublisher pages(db(), s, folder(), nullptr);
    QStringList lines, fetched;
    pages.setStatus([&lines](const QString &l) { lines << l; });
    pages.prepareDenyList([&fetched](const QString &name, const QString &remote) { fetched << name + u'|' + remote; });
    EXPECT_EQ(fetched, QStringList{QStringLiteral("ccblk.aip|")});
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/web/A.html")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/web/B.html")));
    EXPECT_EQ(lines.filter(QStringLiteral("Uploading cc HTML for Class ")).size(), 2);
}

VM_INSTANTIATE_ENGINES(DenyListTest);

} // namespace
} // namespace vm::live
