#pragma once
// Events of a season for the season points tests: each a fresh event (an
// SQLite file in a folder of its own, or a server database) holding only
// the classes and people a test gives, each person with one run of their
// total.

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace vm::seasonpoints::seasontest {

struct Person {
    const char *cls;
    const char *number;
    const char *member;
    const char *first;
    const char *last;
    std::optional<double> total; // none: null
    const char *indexClass = nullptr;
    int kasMember = 0;
};

inline void SeasonExec(DbConnection &c, const char *sql, const QVariantList &binds = {})
{
    const SqlResult r = ExecuteSql(c, QString::fromLatin1(sql), binds);
    ASSERT_TRUE(r.ok()) << sql << ": " << r.error.toStdString();
}

// A fresh event in `folder` (made for it) holding only these classes
// (designation, index, scoring) and people, each person with one run of
// their total.
inline std::unique_ptr<vm::test::TestEvent> SeasonEvent(DbEngine engine, const QString &folder, const QString &name,
                                                        const QString &date,
                                                        const std::vector<std::tuple<const char *, double, int>> &classes,
                                                        const std::vector<Person> &people)
{
    QDir().mkpath(folder);
    QString error;
    auto ev = vm::test::TestEvent::create(engine, QStringLiteral("Event"), folder, &error);
    EXPECT_TRUE(ev) << error.toStdString();
    if (!ev)
        return ev;
    DbConnection &c = ev->conn();
    SeasonExec(c, "DELETE FROM Classes");
    SeasonExec(c, "DELETE FROM Driver");
    SeasonExec(c, "DELETE FROM CombTimes");
    SeasonExec(c, "UPDATE Event SET Event_Name = ?, Event_Date = ?", {name, date});
    int order = 0;
    for (const auto &[des, index, scoring] : classes)
        SeasonExec(c, "INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Scoring, Class_Index)"
                      " VALUES (?, ?, ?, ?, ?)",
                   {order++, des, QStringLiteral("Class ") + des, scoring, index});
    for (const Person &p : people) {
        SeasonExec(c, "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Total, DR_ClassInxDes,"
                      " Dr_Kas_Member, Dr_Kas_Exp, DR_Grid_Posn, DR_Car_Make) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '12/31/2026', 9, 'Mazda')",
                   {p.cls, p.number, p.member, p.first, p.last, p.total ? QVariant(*p.total) : QVariant(QMetaType(QMetaType::Double)),
                    p.indexClass ? QVariant(QString::fromLatin1(p.indexClass)) : QVariant(QMetaType(QMetaType::QString)),
                    p.kasMember});
        if (p.total)
            SeasonExec(c, "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
                          " CT_Stat, CT_Cone, CT_Total) VALUES (?, ?, ?, 1, 1, ?, 1, 0, ?)",
                       {p.cls, p.number, p.member, *p.total, *p.total});
    }
    return ev;
}

class SeasonEvents : public vm::test::TempDataFolder, public ::testing::WithParamInterface<DbEngine> {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        vm::test::copyBaseFiles(folder());
    }
    void TearDown() override
    {
        events_.clear();
        TempDataFolder::TearDown();
    }

    // A new event with the classes (designation, index, scoring) and people.
    int event(const QString &name, const QString &date,
              const std::vector<std::tuple<const char *, double, int>> &classes, const std::vector<Person> &people)
    {
        const QString sub = folder() + QStringLiteral("/e%1").arg(events_.size());
        events_.push_back(SeasonEvent(GetParam(), sub, name, date, classes, people));
        return int(events_.size()) - 1;
    }
    void exec(DbConnection &c, const char *sql, const QVariantList &binds = {}) { SeasonExec(c, sql, binds); }
    std::vector<std::unique_ptr<vm::test::TestEvent>> events_;
};

} // namespace vm::seasonpoints::seasontest
