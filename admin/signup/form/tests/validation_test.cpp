// The entrant form's checks: key filter, live colour and the checks before
// a save, on an event with entrants in several classes (both engines).
#include "entrantvalidation.h"
#include "formtestutil.h"

using namespace vm;
using namespace vm::entrantform;

namespace {

class ValidationTest : public test::FormEvent {
protected:
    void SetUp() override
    {
        FormEvent::SetUp();
        addEntrant("A", "12", "M12", "Jane", "Roe");
        addEntrant("B", "12", "M212", "Bob", "Doe");
        addEntrant("A", "7", "M7", "Al", "Poe");
        addEntrant("B", "8", "M7", "Al", "Poe"); // one person entered twice
    }
};

TEST_P(ValidationTest, ChecksBeforeSaving)
{
    const QString newA = "Enter new A Driver";
    const QString infoA12 = "Info for A #12, Jane Roe";
    const QString infoA7 = "Info for A #7, Al Poe";
    struct Case {
        const char *what;
        int scoreMethod;
        bool classSelected;
        QString cls;
        bool indexSelected;
        QString number, member, id, name, caption;
        QStringList messages;
        QString focus;
        int page;
    };
    const QString carTaken = "Car Number Already exists.  Already assigned to ";
    const QString memberTaken = "Membership Number Already exists.  Already assigned to ";
    const std::vector<Case> cases = {
        {"a new entrant that passes", 0, true, "A", false, "13", "M13", "", "Ann", newA, {}, "", -1},
        {"no class", 0, false, "", false, "13", "M13", "", "Ann", newA, {"You must select a class"}, "cmbClasses", -1},
        {"indexed class without index class", 0, true, "PX", false, "13", "M13", "", "Ann", "Enter new PX Driver",
         {"You must select an index class"}, "cmbInxClasses", -1},
        {"indexed class with index class", 0, true, "PX", true, "13", "M13", "", "Ann", "Enter new PX Driver", {}, "", -1},
        {"no car number", 0, true, "A", false, "  ", "M13", "", "Ann", newA, {"You must enter a car number"},
         "txtNumber", -1},
        {"no member number", 0, true, "A", false, "13", " ", "", "Ann", newA, {"You must enter a Membership Number"},
         "txtZOVANo", MembershipPage},
        {"no name", 0, true, "A", false, "13", "M13", "", " ", newA, {"You must enter a name"}, "txtName", PersonalPage},
        {"ID # at the limit", 0, true, "A", false, "13", "M13", "32767", "Ann", newA, {}, "", -1},
        {"ID # over the limit", 0, true, "A", false, "13", "M13", "32768", "Ann", newA, {"ID # must be less than 32767"},
         "txtIDNo", MembershipPage},
        {"ID # not a number", 0, true, "A", false, "13", "M13", "abc", "Ann", newA, {}, "", -1},
        {"no class and a large ID #", 0, false, "", false, "13", "M13", "40000", "Ann", newA,
         {"You must select a class", "ID # must be less than 32767"}, "txtIDNo", MembershipPage},
        {"number used in another class", 0, true, "B", false, "7", "M13", "", "Ann", "Enter new B Driver", {}, "", -1},
        {"number used in the class", 0, true, "A", false, "12", "M13", "", "Ann", newA, {carTaken + "Jane Roe (A)"},
         "txtNumber", -1},
        {"unique numbers: used in another class", 1, true, "B", false, "7", "M13", "", "Ann", "Enter new B Driver",
         {carTaken + "Al Poe (A)"}, "txtNumber", -1},
        {"unique numbers: existing keeps its number", 1, true, "A", false, "12", "M12", "", "Jane", infoA12, {}, "", -1},
        {"unique numbers: existing takes a used number", 1, true, "A", false, "8", "M12", "", "Jane", infoA12,
         {carTaken + "Al Poe (B)"}, "txtNumber", -1},
        {"unique numbers: same value written otherwise", 1, true, "A", false, "012", "M12", "", "Jane", infoA12, {}, "",
         -1},
        {"existing moves within its class (left to the store)", 0, true, "A", false, "7", "M12", "", "Jane", infoA12, {},
         "", -1},
        {"new entrant with a used member number", 0, true, "A", false, "13", "M212", "", "Ann", newA,
         {memberTaken + "Bob Doe (B 12)"}, "txtZOVANo", MembershipPage},
        {"existing entrant with its own member number", 0, true, "B", false, "99", "M12", "", "Jane", infoA12, {}, "",
         -1},
        {"existing entrant with a member number of two others", 0, true, "A", false, "12", "M7", "", "Jane", infoA12,
         {memberTaken + "A 7,B 8"}, "txtZOVANo", MembershipPage},
        {"existing entrant sharing its number with one other", 0, true, "A", false, "7", "M7", "", "Al", infoA7,
         {memberTaken + "B 8"}, "txtZOVANo", MembershipPage},
        {"a duplicate ends the checks before the name", 0, true, "A", false, "12", "M13", "", "", newA,
         {carTaken + "Jane Roe (A)"}, "txtNumber", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE Event SET Event_Score_Method = ?", {c.scoreMethod});
        messages_.messages.clear();
        ValidationInput in;
        in.classSelected = c.classSelected;
        in.classText = c.cls;
        in.indexClassSelected = c.indexSelected;
        in.number = c.number;
        in.memberId = c.member;
        in.idNumber = c.id;
        in.name = c.name;
        in.caption = c.caption;
        const ValidationResult r = ValidateDriverEntry(db(), in);
        EXPECT_EQ(r.ok, c.messages.isEmpty());
        EXPECT_EQ(messages_.messages, c.messages);
        const QString focus = r.failures.isEmpty() ? QString() : r.failures.last().focus;
        int page = -1;
        for (const ValidationFailure &f : r.failures)
            if (f.page >= 0)
                page = f.page;
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(page, c.page);
    }
}

TEST_P(ValidationTest, CarNumberBoxKeysAndColour)
{
    struct Key {
        QChar typed;
        int method;
        QChar result;
    };
    for (const Key &k : {Key{'a', 4, 'A'}, Key{'a', 0, QChar()}, Key{'Z', 5, 'Z'}, Key{'.', 0, '.'}, Key{'7', 0, '7'},
                         Key{QChar(8), 0, QChar(8)}, Key{'-', 4, QChar()}, Key{' ', 0, QChar()}}) {
        SCOPED_TRACE(QString(k.typed).toStdString());
        EXPECT_EQ(FilterCarNumberKey(k.typed, k.method), k.result);
    }
    struct Case {
        const char *what;
        int method;
        QString number, cls, caption;
        NumberColour colour;
    };
    const std::vector<Case> cases = {
        {"empty box", 0, "", "A", "Enter new A Driver", NumberColour::White},
        {"free in the class", 0, "8", "A", "Enter new A Driver", NumberColour::Green},
        {"taken in the class (class typed in lower case)", 0, "12", "a", "Enter new A Driver", NumberColour::Red},
        {"own number, numbers per class", 0, "12", "A", "Info for A #12, Jane Roe", NumberColour::Red},
        {"no class chosen", 0, "12", "", "Enter new A Driver", NumberColour::Unchanged},
        {"unique numbers: used elsewhere", 1, "8", "A", "Enter new A Driver", NumberColour::Red},
        {"unique numbers: free", 1, "99", "A", "Enter new A Driver", NumberColour::Green},
        {"unique numbers: own number", 1, "7", "A", "Info for A #7, Al Poe", NumberColour::White},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CarNumberColour(db(), c.method, c.number, c.cls, c.caption), c.colour);
    }
}

VM_INSTANTIATE_ENGINES(ValidationTest);

} // namespace
