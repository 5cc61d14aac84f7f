#pragma once
// An event with four classes and a few entrants for the entrant form's
// tests: A and B (normal), PX (indexed), IX (index only).
#include "fixtures.h"

#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace vm::test {

class FormEvent : public EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void SetUp() override
    {
        EventTest::SetUp();
        exec("DELETE FROM Classes");
        int position = 0;
        for (const auto &c : {std::pair<const char *, int>{"A", 0}, {"B", 0}, {"PX", 1}, {"IX", 99}})
            exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Cl_Array_Position) VALUES (?, ?, ?)",
                 {c.first, c.second, position++});
        exec("DELETE FROM Driver");
        exec("UPDATE Event SET Event_Score_Method = 0, Event_Type = 0");
    }
    void addEntrant(const QString &cls, const QString &number, const QString &member, const QString &name,
                    const QString &lastName = QStringLiteral("Roe"), const QString &indexClass = QString())
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName,"
             " DR_ClassInxDes) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {cls, number, number.toInt(), member.isNull() ? QVariant() : QVariant(member), name, lastName,
              indexClass.isNull() ? QVariant() : QVariant(indexClass)});
    }
    bool createTable(const QString &name)
    {
        const TableDef *t = SchemaCatalog::event().table(name);
        if (!t)
            return false;
        for (const QString &sql : SchemaCatalog::createStatements(db().dialect(), *t))
            if (!ExecuteSql(db(), sql).ok())
                return false;
        return true;
    }
    // Every row of a query as "a | b" lines (nulls as "-").
    QStringList rows(const QString &sql, const QVariantList &binds = {})
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), sql, binds);
        if (!r.ok())
            return {QStringLiteral("ERROR ") + r.error};
        for (const QSqlRecord &rec : r.rows) {
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i)
                cells << (rec.isNull(i) ? QStringLiteral("-") : rec.value(i).toString());
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }
};

} // namespace vm::test
