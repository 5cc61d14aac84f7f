// The car, class and name finders over the tree of a small event, on both
// engines: hits open the entrant, misses beep and say so, a car that is
// not entered can be added in driver-entry mode.
#include "finders.h"

#include "entranttestutil.h"
#include "fixtures.h"

#include "db/sqlexecutor.h"
#include "entrants/classdrivertree.h"

using namespace vm;
using namespace vm::entrymaster;
using vm::test::addEntrant;

namespace {

class Finders : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), "S1", "12", "M1", "Jan", "Doe");
        addEntrant(db(), "S1", "3", "M2", "Al", "Bee");
        addEntrant(db(), "PAX", "7", "M3", "Cy", "Dee");
        addEntrant(db(), "PAX", "12", "M4", "Di", "Doe");
        addEntrant(db(), "XX", "9", "M5", "Un", "Known");
        rebuild();
    }
    void rebuild()
    {
        ASSERT_TRUE(tree_.BuildEventTree(db(), false));
        host_.tree = &tree_;
        host_.event = [this]() -> DbConnection * { return &db(); };
        host_.selectNode = [this](int n) { selected_ = n; };
        host_.expandNode = [this](int n) { expanded_ << n; };
        host_.displayMode = [this] { return mode_; };
        host_.setDisplayMode = [this](int m) { mode_ = m; };
        host_.mainWindowDriverEntry = [this] { return mainDriverEntry_; };
        host_.openSelectedDriver = [this] {
            opened_ << (mode_ == 1 ? "entrant " : "time ") + tree_.nodes().at(selected_).text;
        };
        host_.openTimeEditor = [this](const QString &c, const QString &n) { opened_ << "time editor " + c + " #" + n; };
        host_.openEntrantForm = [this](const EntrantFormRequest &r) {
            opened_ << "new entrant " + r.classDes + " #" + r.carNumber;
        };
        host_.beep = [this] { ++beeps_; };
    }
    void setUnique(bool on)
    {
        ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Score_Method = ?", {on ? 1 : 0}).ok());
    }
    void clear()
    {
        opened_.clear();
        beeps_ = 0;
        selected_ = -1;
        messages_.messages.clear();
    }
    ClassDriverTree tree_;
    FinderHost host_;
    int selected_ = -1;
    QVector<int> expanded_;
    int mode_ = 1;
    bool mainDriverEntry_ = true;
    QStringList opened_;
    int beeps_ = 0;
};

TEST_P(Finders, FindCarClass)
{
    struct Case {
        const char *cls, *number;
        int mode;
        bool unique;
        Answer answer;
        const char *info;
        const char *opened; // "" none
        bool beep;
    };
    const Case cases[] = {
        {"", "", 1, false, Answer::No, "", "", false},                        // nothing typed: nothing happens
        {"S1", "12", 1, false, Answer::No, "Last entry: S1 12", "entrant #12 Jan Doe", false},
        {"pax", "7", 2, false, Answer::No, "Last entry: pax 7", "time #7 Cy Dee", false},
        {"", "3", 1, false, Answer::No, "Last entry: S1 3", "entrant #3 Al Bee", false}, // class from the number
        {"", "12", 1, false, Answer::No, "Class  not found in tree", "", true},         // two classes hold 12
        {"", "7", 1, true, Answer::No, "Last entry: PAX 7", "entrant #7 Cy Dee", false}, // unique: the row's class
        {"", "77", 1, false, Answer::No, "Class  not found in tree", "", true},
        {"S1", "012", 2, false, Answer::No, "S1 012 not found.", "", true},          // numbers compare as text
        {"S1", "", 2, false, Answer::No, "S1  not found.", "", true},
        {"S1", "40", 1, false, Answer::No, "S1 40 Not added", "", true},
        {"S1", "40", 1, false, Answer::Yes, "Last entry: S1 40", "new entrant S1 #40", false},
        {"UD", "9", 1, false, Answer::No, "Last entry: UD 9", "entrant #9 Un Known", false},
        {"ZZ", "1", 1, false, Answer::No, "Class ZZ not found in tree", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.number);
        setUnique(c.unique);
        clear();
        mode_ = c.mode;
        CarClassFinder f(host_);
        f.setClass(c.cls);
        f.setNumber(c.number);
        messages_.answers = {c.answer};
        f.lookUp();
        EXPECT_EQ(f.info(), c.info);
        EXPECT_EQ(opened_.join(";"), c.opened);
        EXPECT_EQ(beeps_ > 0, c.beep);
    }
    // Back from the entrant window with a class typed: the number is emptied.
    CarClassFinder f(host_);
    f.setClass("S1");
    f.setNumber("12");
    f.activate();
    EXPECT_EQ(f.number(), "");
    EXPECT_EQ(f.classDes(), "S1");
    f.cancel();
    EXPECT_EQ(f.classDes(), "");
}

TEST(FinderKeys, NumberAndClassBoxes)
{
    QString number, cls;
    for (QChar c : QStringLiteral("1a2.b-3"))
        if (CarClassFinder::numberKeyAllowed(c))
            number += c;
    for (QChar c : QStringLiteral("es-1 b"))
        cls += CarClassFinder::classKey(c);
    EXPECT_EQ(number, "12.3");
    EXPECT_EQ(cls, "ES-1 B");
}

TEST_P(Finders, EnterCarKeys)
{
    struct Case {
        const char *keys; // after the first digit
        QChar first;
        bool driverEntry;
        bool unique;
        CarKeyEntry::Outcome last;
        const char *opened;
        bool beep;
    };
    const QChar bs(8), esc(27), enter(13);
    const Case cases[] = {
        {"2S1\r", '1', true, false, CarKeyEntry::Outcome::Found, "entrant #12 Jan Doe", false},
        {"2 s1\r", '1', true, false, CarKeyEntry::Outcome::Found, "entrant #12 Jan Doe", false},
        {"\bAS12\r", '5', true, false, CarKeyEntry::Outcome::Miss, "", true},   // AS is no class with car 12
        {"\bPAX12\r", '5', true, false, CarKeyEntry::Outcome::Found, "entrant #12 Di Doe", false},
        {"2\r", '1', true, false, CarKeyEntry::Outcome::Found, "", true},      // two classes: no class, beep
        {"2\r", '1', false, false, CarKeyEntry::Outcome::Found, "time editor  #12", false},
        {"S1\r", '7', true, true, CarKeyEntry::Outcome::Found, "entrant #7 Cy Dee", false}, // unique: the row's class wins
        {"\r", '7', false, false, CarKeyEntry::Outcome::Found, "time editor PAX #7", false},
        {"5\r", '5', true, false, CarKeyEntry::Outcome::Miss, "", true},
        {"\x1b", '3', true, false, CarKeyEntry::Outcome::Closed, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        setUnique(c.unique);
        clear();
        mainDriverEntry_ = c.driverEntry;
        mode_ = 1;
        CarKeyEntry e(host_);
        e.start(c.first);
        CarKeyEntry::Outcome last = CarKeyEntry::Outcome::Kept;
        for (const char *k = c.keys; *k; ++k)
            last = e.key(QChar(*k == '\b' ? bs : *k == '\x1b' ? esc : *k == '\r' ? enter : QChar(*k)));
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(opened_.join(";"), c.opened);
        EXPECT_EQ(beeps_ > 0, c.beep);
        if (last == CarKeyEntry::Outcome::Miss || last == CarKeyEntry::Outcome::Found) {
            EXPECT_EQ(e.entry(), "");
        }
    }
    // Typing shows capitals; Backspace on an empty entry does nothing.
    CarKeyEntry e(host_);
    e.start('5');
    e.key(bs);
    e.key(bs);
    e.key('a');
    e.key('s');
    e.key(QChar(1));
    EXPECT_EQ(e.entry(), "AS");
}

TEST_P(Finders, FindName)
{
    NameFinder f(host_);
    struct Case {
        const char *name;
        QStringList lines;
    };
    const Case cases[] = {
        {"doe", {"PAX #12 Di Doe", "S1 #12 Jan Doe", "---2 Matches---"}},
        {"#12", {"PAX #12 Di Doe", "S1 #12 Jan Doe", "---2 Matches---"}},
        {"Nobody", {"---0 Matches---"}},
        {" Bee", {"S1 #3 Al Bee", "---1 Matches---"}}, // searched as typed, not trimmed
    };
    for (const Case &c : cases) {
        f.setName(c.name);
        f.search();
        QStringList got;
        for (const NameMatch &m : f.lines())
            got << m.text;
        EXPECT_EQ(got, c.lines) << c.name;
    }
    // Blank names append "Enter name" each time.
    f.setName("  ");
    f.search();
    f.search();
    ASSERT_EQ(f.lines().size(), 4);
    EXPECT_EQ(f.lines()[2].text, "Enter name");
    EXPECT_EQ(f.lines()[3].text, "Enter name");
    // A double-click on a match opens it; on the count line or nothing, nothing.
    f.setName("Doe");
    f.search();
    clear();
    EXPECT_FALSE(f.open(2));
    EXPECT_FALSE(f.open(-1));
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(f.open(1));
    EXPECT_EQ(opened_, QStringList({"entrant #12 Jan Doe"}));
}

VM_INSTANTIATE_ENGINES(Finders);

} // namespace
