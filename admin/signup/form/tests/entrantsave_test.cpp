// Leaving the entrant form: save, cancel, the moves between entrants and the
// work-assignment buttons (both engines).
#include "entrantformcontroller.h"
#include "formtestutil.h"
#include "golden.h"
#include "workassignments.h"

#include "core/datafile.h"
#include "entrants/classdrivertree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace vm;
using namespace vm::entrantform;

namespace {

class EntrantSaveTest : public test::FormEvent {
protected:
    void SetUp() override
    {
        FormEvent::SetUp();
        addEntrant("A", "1", "M1", "Ann", "Ash");
        addEntrant("A", "2", "M2", "Ben", "Birch");
        addEntrant("A", "3", "M3", "Cy", "Cedar");
        addEntrant("B", "4", "M4", "Di", "Dogwood");
        ASSERT_TRUE(tree_.BuildEventTree(db(), true));
    }
    EntrantFormSetup setup(bool readOnly = false)
    {
        EntrantFormSetup s;
        s.event = &db();
        s.settings = ReadEntrantSettings(db(), false, QString());
        s.readOnly = readOnly;
        s.tree = &tree_;
        return s;
    }
    // A form whose hooks note what the opener would be told.
    std::unique_ptr<EntrantFormController> form(EntrantFormMode mode, const QString &cls, const QString &car,
                                                bool readOnly = false)
    {
        auto f = std::make_unique<EntrantFormController>(setup(readOnly));
        f->hooks().stored = [this](const QString &oldClass, const QString &oldNumber, const db::DriverRecord &r) {
            told_ << QStringLiteral("stored %1/%2 -> %3/%4").arg(oldClass, oldNumber, r.classDes, r.number);
        };
        f->hooks().classChanged = [this](const QString &cls) { told_ << "class " + cls; };
        f->hooks().selected = [this](const QString &cls, const QString &n) { told_ << "selected " + cls + "/" + n; };
        f->hooks().askSaveChanges = [this](const QString &text) {
            told_ << "asked " + text;
            return answer_;
        };
        EXPECT_TRUE(f->open(mode, cls, car));
        f->activate();
        return f;
    }
    QStringList drivers() { return rows("SELECT DR_ClassDes, DR_Number, DR_Name, DR_ZOVA_No FROM Driver ORDER BY DR_ID"); }

    ClassDriverTree tree_;
    QStringList told_;
    Answer answer_ = Answer::Cancel;
};

TEST_P(EntrantSaveTest, SaveReturnStoresNewAndEditedEntrants)
{
    const QStringList before = drivers();
    // A new entrant of class A.
    auto f = form(EntrantFormMode::NewEntrant, "A", "");
    f->form().number = "5";
    f->form().name = "Eve";
    f->form().lastName = "Elm";
    f->form().memberId = "M5";
    f->form().carMake = "Mazda";
    f->form().carModel = "Miata";
    EXPECT_EQ(f->saveReturn(), EntrantFormController::Leave::Close);
    EXPECT_EQ(drivers(), before + QStringList({"A | 5 | Eve | M5"}));
    EXPECT_EQ(told_, QStringList({"stored / -> A/5"}));
    ASSERT_TRUE(f->lastSaved().has_value());
    EXPECT_EQ(f->lastSaved()->classDes, "A");
    EXPECT_EQ(f->lastSaved()->number, "5");
    EXPECT_EQ(f->lastSaved()->makeModel, "Mazda Miata");

    // An edit that changes the class: the tree is rebuilt for the new class.
    told_.clear();
    auto e = form(EntrantFormMode::ExistingEntrant, "A", "2");
    EXPECT_EQ(e->form().name, "Ben");
    e->form().name = "Benny";
    e->chooseClass(1);
    EXPECT_EQ(e->saveReturn(), EntrantFormController::Leave::Close);
    EXPECT_EQ(rows("SELECT DR_ClassDes, DR_Name FROM Driver WHERE DR_ZOVA_No = 'M2'"), QStringList({"B | Benny"}));
    EXPECT_EQ(told_, QStringList({"stored A/2 -> B/2", "class B"}));
    // The form now stands for the stored entry: saving again passes the member check.
    told_.clear();
    auto again = form(EntrantFormMode::ExistingEntrant, "B", "2");
    EXPECT_EQ(again->caption(), "Info for B #2, Benny Birch");
    EXPECT_EQ(again->saveReturn(), EntrantFormController::Leave::Close);
    EXPECT_EQ(told_, QStringList({"stored B/2 -> B/2"}));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join("; ").toStdString();
}

TEST_P(EntrantSaveTest, RefusalsAndFailuresStoreNothing)
{
    struct Case {
        const char *what;
        bool readOnly;
        QString number, member;
        const char *fault;
        EntrantFormController::Leave leave;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"read-only event", true, "6", "M6", nullptr, EntrantFormController::Leave::Close,
         {"Event is readonly, will not save Driver Data"}},
        {"a check fails", false, "1", "M6", nullptr, EntrantFormController::Leave::Stay,
         {"Car Number Already exists.  Already assigned to Ann Ash (A)"}},
        {"the write fails", false, "6", "M6", "before driver row", EntrantFormController::Leave::Stay,
         {"Error adding driver injected failure", "Cannot save driver Info"}},
    };
    const QStringList before = drivers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages_.messages.clear();
        told_.clear();
        auto f = form(EntrantFormMode::NewEntrant, "A", "", c.readOnly);
        if (c.fault)
            f->faultAt = [&](const QString &step) { return step == c.fault; };
        f->form().number = c.number;
        f->form().memberId = c.member;
        f->form().name = "Fay";
        EXPECT_EQ(f->saveReturn(), c.leave);
        EXPECT_EQ(messages_.messages, c.messages);
        EXPECT_EQ(drivers(), before);
        EXPECT_TRUE(told_.isEmpty());
        EXPECT_FALSE(f->lastSaved().has_value());
    }
    // An edit whose write fails keeps the stored row and its runs as they were.
    auto e = form(EntrantFormMode::ExistingEntrant, "A", "3");
    e->faultAt = [](const QString &step) { return step == "after run move"; };
    exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat)"
         " VALUES ('A', '3', 'M3', 1, 1, 50.5, 1)");
    e->form().number = "33";
    EXPECT_EQ(e->saveReturn(), EntrantFormController::Leave::Stay);
    EXPECT_EQ(drivers(), before);
    EXPECT_EQ(rows("SELECT CT_DR_Number FROM CombTimes"), QStringList({"3"}));
}

TEST_P(EntrantSaveTest, RandomMemberNumberAndSaveContinue)
{
    exec("UPDATE Event SET Event_Score_Method = 2");
    auto f = form(EntrantFormMode::NewEntrant, "A", "");
    f->form().number = "7";
    f->form().name = "Gus";
    EXPECT_EQ(f->saveReturn(), EntrantFormController::Leave::Close);
    const QStringList stored = rows("SELECT DR_ZOVA_No FROM Driver WHERE DR_Number = '7'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(QRegularExpression("^E[1-9][0-9]{5}$").match(stored.first()).hasMatch()) << stored.first().toStdString();

    // Save, Continue keeps the window for the next entrant of the class.
    exec("UPDATE Event SET Event_Score_Method = 0");
    told_.clear();
    auto c = form(EntrantFormMode::NewEntrant, "B", "");
    c->form().number = "8";
    c->form().name = "Hal";
    c->form().memberId = "M8";
    c->form().division = "North";
    c->saveContinue();
    EXPECT_EQ(told_, QStringList({"stored / -> B/8"}));
    EXPECT_EQ(c->form().number, "");
    EXPECT_EQ(c->form().name, "");
    EXPECT_EQ(c->form().division, "North"); // not cleared for the next entrant
    EXPECT_EQ(c->classItems().at(c->classIndex()), "B");
    EXPECT_FALSE(c->lastSaved().has_value());
}

TEST_P(EntrantSaveTest, CancelAsksOnlyAfterAChange)
{
    struct Case {
        const char *what;
        bool changed;
        bool readOnly;
        Answer answer;
        EntrantFormController::Leave leave;
        bool asked;
        QString storedName;
    };
    const std::vector<Case> cases = {
        {"no change", false, false, Answer::Yes, EntrantFormController::Leave::Close, false, "Ann"},
        {"changed, No", true, false, Answer::No, EntrantFormController::Leave::Close, true, "Ann"},
        {"changed, Cancel", true, false, Answer::Cancel, EntrantFormController::Leave::Stay, true, "Ann"},
        {"changed, Yes", true, false, Answer::Yes, EntrantFormController::Leave::Close, true, "Annie"},
        {"changed, Yes on a read-only event", true, true, Answer::Yes, EntrantFormController::Leave::Close, true,
         "Annie"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        told_.clear();
        answer_ = c.answer;
        auto f = form(EntrantFormMode::ExistingEntrant, "A", "1", c.readOnly);
        if (c.changed) {
            f->form().name = c.readOnly ? "Bogus" : "Annie";
            f->markChanged();
        }
        EXPECT_EQ(f->cancel(), c.leave);
        EXPECT_EQ(told_.contains("asked Driver has changed. Save changes?"), c.asked);
        EXPECT_EQ(rows("SELECT DR_Name FROM Driver WHERE DR_ZOVA_No = 'M1'"), QStringList({c.storedName}));
    }
}

TEST_P(EntrantSaveTest, NextAndPreviousStayInTheClass)
{
    auto f = form(EntrantFormMode::ExistingEntrant, "A", "2");
    f->form().name = "Ben2";
    EXPECT_EQ(f->moveNext(), EntrantFormController::Leave::Stay);
    EXPECT_EQ(f->caption(), "Info for A #3, Cy Cedar");
    EXPECT_EQ(rows("SELECT DR_Name FROM Driver WHERE DR_ZOVA_No = 'M2'"), QStringList({"Ben2"}));
    EXPECT_TRUE(f->prevEnabled());
    EXPECT_FALSE(f->nextEnabled()); // 3 is the class's last entrant
    EXPECT_TRUE(f->saveIsDefault());
    EXPECT_EQ(told_.last(), "selected A/3");
    f->movePrevious();
    f->movePrevious();
    EXPECT_EQ(f->caption(), "Info for A #1, Ann Ash");
    EXPECT_FALSE(f->prevEnabled());
    EXPECT_TRUE(f->nextEnabled());

    struct Case {
        const char *what;
        QString car;
        bool forward;
        bool prev, next, saveIsDefault;
    };
    // Opened on the class's last (first) entrant, Next # (Prev #) saves and
    // disables itself; Next # also takes the default from Save, Return.
    for (const Case &c : {Case{"next on the last", "3", true, true, false, false},
                          Case{"prev on the first", "1", false, false, true, true}}) {
        SCOPED_TRACE(c.what);
        told_.clear();
        auto g = form(EntrantFormMode::ExistingEntrant, "A", c.car);
        g->form().comments = "saved";
        c.forward ? g->moveNext() : g->movePrevious();
        EXPECT_EQ(g->form().number, c.car);
        EXPECT_EQ(g->prevEnabled(), c.prev);
        EXPECT_EQ(g->nextEnabled(), c.next);
        EXPECT_EQ(g->saveIsDefault(), c.saveIsDefault);
        EXPECT_EQ(rows("SELECT Dr_Comments FROM Driver WHERE DR_ClassDes = 'A' AND DR_Number = ?", {c.car}),
                  QStringList({"saved"}));
        EXPECT_EQ(told_, QStringList({"stored A/" + c.car + " -> A/" + c.car}));
    }
    // A failed check leaves both buttons and the entrant as they were.
    f->form().name = "";
    f->moveNext();
    EXPECT_FALSE(f->prevEnabled());
    EXPECT_TRUE(f->nextEnabled());
    EXPECT_EQ(f->caption(), "Info for A #1, Ann Ash");
    EXPECT_EQ(messages_.messages, QStringList({"You must enter a name"}));
}

class WorkAssignmentTest : public test::FormEvent {
protected:
    void SetUp() override
    {
        FormEvent::SetUp();
        ASSERT_TRUE(createTable("WorkDriver"));
        ASSERT_TRUE(createTable("WorkClass"));
    }
};

TEST_P(WorkAssignmentTest, AutoAssignFromTheClass)
{
    exec("INSERT INTO WorkClass (WorkClass_ClassDes, WorkClass_RunDays, WorkClass_WorkHeat) VALUES"
         " ('A', 'ALL', '2'), ('B', 'HEFW', '3'), ('PX', 'XYZ', '1')");
    struct Case {
        QString cls;
        QString heats, days;
    };
    for (const Case &c : {Case{"A", "2", "ALL"}, Case{"B", "3", "Thu East/Fri West"}, Case{"PX", "1", ""},
                          Case{"IX", "old", "Tue East/Wed West"}}) {
        SCOPED_TRACE(c.cls.toStdString());
        EntrantFormSetup s;
        s.event = &db();
        EntrantFormController f(s);
        ASSERT_TRUE(f.open(EntrantFormMode::NewEntrant, c.cls == "IX" ? "A" : c.cls, ""));
        f.activate();
        f.form().heats = "old";
        f.form().workDaysText = "Tue East/Wed West";
        if (c.cls == "IX")
            f.chooseClass(-1); // no class chosen: nothing to look up
        f.workAutoAssign();
        EXPECT_EQ(f.form().heats, c.heats);
        EXPECT_EQ(f.form().workDaysText, c.days);
        EXPECT_FALSE(f.changed());
    }
    // A class without a row changes nothing.
    QString heats = "x", days = "y";
    EXPECT_FALSE(WorkAutoAssign(db(), "B2", &heats, &days));
    EXPECT_EQ(heats + days, "xy");
}

TEST_P(WorkAssignmentTest, BlankListsEntrantsWithoutAssignment)
{
    addEntrant("A", "1", "M1", "Ann", "Zed");
    addEntrant("A", "2", "M2", "Ben", "Young");
    addEntrant("B", "3", "M2", "Ben", "Young"); // shares M2
    addEntrant("B", "4", QString(), "Cy", "Xu");
    addEntrant("PX", "5", "M5", "Di", "Able");
    exec("INSERT INTO WorkDriver (Work_MemberID, Work_Position) VALUES ('M1', NULL)");
    struct Case {
        const char *what;
        const char *extraWork; // a further WorkDriver member id, or nullptr
        QString text;
    };
    const std::vector<Case> cases = {
        {"two without, one pair sharing", nullptr, "5 PX Di Able\r\n4 B Cy Xu\r\n2 A Ben Young\r\n3 B Ben Young\r\n"},
        {"the shared member assigned", "M2", "5 PX Di Able\r\n4 B Cy Xu\r\n"},
        {"an empty member id covers entrants without one", "", "5 PX Di Able\r\n"},
        {"everyone assigned", "M5", ""},
    };
    EntrantFormSetup s;
    s.event = &db();
    EntrantFormController f(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.extraWork)
            exec("INSERT INTO WorkDriver (Work_MemberID) VALUES (?)", {QString::fromLatin1(c.extraWork)});
        messages_.messages.clear();
        ASSERT_TRUE(f.writeBlankList(folder()));
        QFile file(QDir(folder()).filePath("BlankWorkAssignments.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(file.readAll()), c.text);
        EXPECT_EQ(messages_.messages, QStringList({"Done"}));
    }
}

// The file the Blank button writes, whole: one line per entrant without a
// work assignment ("<number> <class> <first name> <last name>"), in the
// Windows code page (the accented name one byte a letter) with its line ends.
TEST_P(WorkAssignmentTest, GoldenBlankWorkAssignmentsFile)
{
    addEntrant("A", "1", "M1", "Ann", "Zed");
    addEntrant("A", "2", "M2", QString::fromUtf8("Zoë"), "Young");
    addEntrant("B", "4", QString(), "Cy", "Xu");
    exec("INSERT INTO WorkDriver (Work_MemberID, Work_Position) VALUES ('M1', 'Timing')");
    EntrantFormSetup s;
    s.event = &db();
    EntrantFormController f(s);
    ASSERT_TRUE(f.writeBlankList(folder()));
    QFile file(QDir(folder()).filePath("BlankWorkAssignments.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    test::ExpectGolden(QStringLiteral("paperwork/BlankWorkAssignments.txt"), file.readAll());
}

TEST(WorkerPositions, FileLines)
{
    struct Case {
        const char *what;
        QString text;
        QStringList positions;
    };
    const std::vector<Case> cases = {
        {"three fields", "POSITION,Timing,1\r\n", {"Timing"}},
        {"two fields add nothing", "POSITION,Grid\r\n", {}},
        {"lower case word", "position,Corner,2\r\n", {"Corner"}},
        {"blank lines and other words", "\r\n  \r\nRADIO,Base,1\r\nPOSITION,Start,1,x\r\n", {"Start"}},
        {"kept as written, once, sorted", "POSITION, Gate ,1\r\nPOSITION,Audit,1\r\nPOSITION,Audit,3\r\n",
         {" Gate ", "Audit"}},
        {"no file", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseWorkerPositions(c.text), c.positions);
    }
    EXPECT_EQ(WorkerPositionFile(0), "VmWorkerNT.ini");
    EXPECT_EQ(WorkerPositionFile(2), "VmWorkerRALLY.ini");
    EXPECT_EQ(WorkerPositionFile(5), "VmWorkerOZM.ini");
    EXPECT_EQ(WorkerPositionFile(3), "");
}

VM_INSTANTIATE_ENGINES(EntrantSaveTest);
VM_INSTANTIATE_ENGINES(WorkAssignmentTest);

} // namespace
