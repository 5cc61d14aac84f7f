#pragma once
// A condition over the event's Driver columns, as the report selection and
// the driver-selection dialog build it: terms of one column, one comparison
// and one value, joined left to right by AND or OR (AND binds tighter, as in
// SQL). A term may also name a column of the entrant's class row (Classes,
// joined by DR_ClassDes = Class_Designation; an entrant whose class has no
// row matches no such term), as a CSV layout's selection does. The store
// turns it into SQL with the column names checked against the schema and
// every value bound, so no part of a typed text is ever run as SQL.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vm::db {

enum class FilterOp { Equal, Less, Greater, LessOrEqual, GreaterOrEqual, NotEqual, Contains, Like };

// The table a term's column belongs to.
enum class FilterTable { Driver, Classes };

struct DriverCondition {
    QString column; // a column of `table` (any letter case)
    FilterOp op = FilterOp::Equal;
    // A number or a text. Contains: the text is looked for anywhere in the
    // column, letter case ignored. Like: "*" stands for any run of
    // characters and "?" for one; every other character stands for itself.
    QVariant value;
    FilterTable table = FilterTable::Driver;
    bool operator==(const DriverCondition &) const = default;
};

struct DriverFilter {
    // Rows of these classes only (DR_ClassDes, the engine's comparison);
    // empty: every class. Taken together with the terms by AND.
    QStringList classes;
    QVector<DriverCondition> terms;
    QVector<bool> orBefore; // orBefore[i]: term i is joined by OR (else AND); orBefore[0] unused
    // Rows whose class runs (works) in this heat (Class_Run_Heat,
    // Class_Work_Heat); 0: any heat. Taken together with the rest by AND.
    int runHeat = 0;
    int workHeat = 0;
    bool isEmpty() const { return terms.isEmpty() && classes.isEmpty() && runHeat <= 0 && workHeat <= 0; }
    void add(const DriverCondition &c, bool joinWithOr = false)
    {
        orBefore.append(!terms.isEmpty() && joinWithOr);
        terms.append(c);
    }
};

} // namespace vm::db
