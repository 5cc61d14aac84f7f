#pragma once
// Small helpers of the entrant tests: rows put straight into an event, and
// tables of rows printed as the tests go.
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "entrants/entrantform.h"

#include <QSqlRecord>
#include <QStringList>
#include <iostream>

namespace vm::test {

inline void addEntrant(DbConnection &db, const QString &cls, const QString &number, const QString &member,
                       const QString &name, const QString &lastName = QStringLiteral("Roe"))
{
    const SqlResult r = ExecuteSql(db,
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name,"
                                                  " DR_LName) VALUES (?, ?, ?, ?, ?, ?)"),
                                   {cls, number, number.toInt(), member, name, lastName});
    if (!r.ok())
        std::cerr << "addEntrant: " << r.error.toStdString() << "\n";
}

inline void addRun(DbConnection &db, const QString &cls, const QString &number, const QString &member, int run,
                   double time)
{
    const SqlResult r = ExecuteSql(db,
                                   QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                                  " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_ORDER, CT_TimeStamp,"
                                                  " CT_CorrectedTime) VALUES (?, ?, ?, 1, ?, ?, 1, 0, ?, ?, ?)"),
                                   {cls, number, member, run, time, run,
                                    QStringLiteral("06/01/2026 10:00:%1").arg(run, 2, 10, QLatin1Char('0')),
                                    QString::number(time, 'f', 3)});
    if (!r.ok())
        std::cerr << "addRun: " << r.error.toStdString() << "\n";
}

// Every row of a query as "a | b | c" lines (nulls as "-").
inline QStringList rows(DbConnection &db, const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    const SqlResult r = ExecuteSql(db, sql, binds);
    if (!r.ok()) {
        out << QStringLiteral("ERROR ") + r.error;
        return out;
    }
    for (const QSqlRecord &rec : r.rows) {
        QStringList cells;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = rec.value(i);
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                cells << QString::number(v.toDouble(), 'g', 10);
            else
                cells << v.toString();
        }
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

inline void printTable(const QString &title, const QStringList &lines)
{
    std::cout << "  " << title.toStdString() << "\n";
    for (const QString &l : lines)
        std::cout << "    " << l.toStdString() << "\n";
}

// Creates the tables a kind lacks (WorkDriver, WorkClass ...) on one engine.
inline bool createTable(DbConnection &db, const QString &name, const SchemaCatalog &catalog = SchemaCatalog::event())
{
    const TableDef *t = catalog.table(name);
    if (!t)
        return false;
    for (const QString &sql : SchemaCatalog::createStatements(db.dialect(), *t))
        if (!ExecuteSql(db, sql).ok())
            return false;
    return true;
}

// A form as the window gives it for a new entrant of a class.
inline EntrantForm newForm(const QString &cls, const QString &number, const QString &member, const QString &name)
{
    EntrantForm f;
    f.classDes = cls;
    f.number = number;
    f.memberId = member;
    f.name = name;
    f.lastName = QStringLiteral("Roe");
    return f;
}

} // namespace vm::test
