// Report selection formulas and the parsed driver filter.
#include "selectionfilter.h"

#include "core/numformat.h"
#include "db/eventsettings.h"
#include "db/schema.h"

namespace vm::reportselection {

namespace {

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// VB Str$: a blank before a number that is not negative.
QString signedNumberText(double v)
{
    return (v < 0 ? QString() : QStringLiteral(" ")) + NumberText(v, false);
}

const ColumnDef *driverColumn(const QString &name)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    return t ? t->column(name) : nullptr;
}

db::FilterOp filterOp(int op)
{
    switch (op) {
    case OpLess: return db::FilterOp::Less;
    case OpGreater: return db::FilterOp::Greater;
    case OpLessOrEqual: return db::FilterOp::LessOrEqual;
    case OpGreaterOrEqual: return db::FilterOp::GreaterOrEqual;
    case OpContains: return db::FilterOp::Contains;
    default: return db::FilterOp::Equal;
    }
}

} // namespace

QVector<DriverFieldEntry> DriverFilterFields(int family)
{
    QVector<DriverFieldEntry> out;
    for (const char *f : {"Dr_Number", "Dr_ClassDes", "Dr_Name", "Dr_Addr", "Dr_City", "Dr_St", "Dr_Zip", "Dr_LName",
                          "Dr_Region", "Dr_Division", "Dr_ZOVA_No", "Dr_Car_Year", "Dr_Car_Make", "Dr_Car_Model",
                          "Dr_Car_Color", "Dr_Sponsor", "Dr_Comments", "Dr_Email"})
        out.append({QLatin1String(f), kTextField});
    for (const char *f : {"Dr_DSQ", "Dr_Fin_Pos", "Dr_Rookie"})
        out.append({QLatin1String(f), kNumberField});
    if (family == 5) {
        out.append({QStringLiteral("CT_RunNumber"), 0});
        out.append({QStringLiteral("CT_CourseNum"), 0});
    }
    return out;
}

DriverFilterBuilt BuildDriverFilterFormula(const DriverFilterInput &in)
{
    static const char *sqlOps[] = {" = ", " < ", " > ", " <= ", " >= ", " LIKE "};
    static const char *formulaOps[] = {"=", "<", ">", "<=", ">="};
    DriverFilterBuilt b;
    bool complete = true;
    QString formulaValue;
    const bool contains = in.op == OpContains;
    if (in.field.isEmpty())
        return b;
    b.sqlText = u'[' + in.field + u']';
    if (in.op >= OpEqual && in.op <= OpContains)
        b.sqlText += QLatin1String(sqlOps[in.op]);
    else
        complete = false;
    if (in.value.isEmpty())
        return b; // incomplete: the label shows what was built
    QVariant bound;
    if (in.typeCode == kTextField) {
        const QString v = in.value.trimmed();
        QString shown = v;
        shown.replace(u'\'', QStringLiteral("''"));
        b.sqlText += u'\'' + (contains ? QStringLiteral("*") : QString()) + shown
                     + (contains ? QStringLiteral("*'") : QStringLiteral("'"));
        formulaValue = quoted(v);
        bound = v;
    } else if (in.typeCode == kNumberField) {
        const double n = Val(in.value);
        const QString text = signedNumberText(n);
        b.sqlText += text;
        formulaValue = text;
        bound = contains ? QVariant(text.trimmed()) : QVariant(n);
    }
    // A field without a type code: nothing appended, no condition to run.
    if (!complete)
        return b;
    b.complete = true;
    if (contains)
        b.formula = QStringLiteral("UpperCase(") + formulaValue + QStringLiteral(") in UpperCase({Driver.") + in.field
                    + QStringLiteral("})");
    else
        b.formula = QStringLiteral("{Driver.") + in.field + u'}' + QLatin1String(formulaOps[in.op]) + formulaValue;
    if (bound.isValid() && driverColumn(in.field))
        b.condition = db::DriverCondition{in.field, filterOp(in.op), bound};
    return b;
}

namespace {

// A small scanner over the box's text.
struct BoxScanner {
    const QString &s;
    int pos = 0;
    QString error;
    QString expected = QStringLiteral("a Driver column");

    void skipBlanks()
    {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos >= s.size();
    }
    static bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    // A keyword (AND, OR, LIKE) as a whole word, any letter case.
    bool keyword(const char *word)
    {
        skipBlanks();
        const QLatin1String w(word);
        if (s.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        if (pos + w.size() < s.size() && wordChar(s[pos + w.size()]))
            return false;
        pos += w.size();
        return true;
    }
    bool column(QString *name)
    {
        skipBlanks();
        const bool bracket = pos < s.size() && s[pos] == u'[';
        if (bracket)
            ++pos;
        const int start = pos;
        while (pos < s.size() && wordChar(s[pos]))
            ++pos;
        *name = s.mid(start, pos - start);
        if (name->isEmpty() || name->front().isDigit()) {
            error = expected + QStringLiteral(" is expected at position ") + QString::number(start + 1);
            return false;
        }
        if (bracket) {
            if (pos >= s.size() || s[pos] != u']') {
                error = QStringLiteral("\"]\" is missing after ") + *name;
                return false;
            }
            ++pos;
        }
        return true;
    }
    // A column with its table in front ("Classes.Class_Run_Heat", either
    // part in [ ]), or bare (*table empty).
    bool qualifiedColumn(QString *table, QString *name)
    {
        table->clear();
        if (!column(name))
            return false;
        if (pos + 1 < s.size() && s[pos] == u'.' && !s[pos + 1].isSpace()) {
            ++pos;
            *table = *name;
            return column(name);
        }
        return true;
    }
    bool op(db::FilterOp *out)
    {
        skipBlanks();
        static const struct {
            const char *text;
            db::FilterOp op;
        } ops[] = {{"<=", db::FilterOp::LessOrEqual}, {">=", db::FilterOp::GreaterOrEqual}, {"<>", db::FilterOp::NotEqual},
                   {"=", db::FilterOp::Equal},        {"<", db::FilterOp::Less},            {">", db::FilterOp::Greater}};
        for (const auto &o : ops) {
            const QLatin1String t(o.text);
            if (s.mid(pos, t.size()) == t) {
                pos += t.size();
                *out = o.op;
                return true;
            }
        }
        if (keyword("LIKE")) {
            *out = db::FilterOp::Like;
            return true;
        }
        error = QStringLiteral("a comparison (=, <>, <, >, <=, >=, LIKE) is expected at position ") + QString::number(pos + 1);
        return false;
    }
    bool value(QVariant *out)
    {
        skipBlanks();
        if (pos >= s.size()) {
            error = QStringLiteral("a value is missing at the end");
            return false;
        }
        const QChar q = s[pos];
        if (q == u'\'' || q == u'"') {
            QString text;
            ++pos;
            for (;;) {
                if (pos >= s.size()) {
                    error = QStringLiteral("a quoted value is not closed");
                    return false;
                }
                if (s[pos] == q) {
                    if (pos + 1 < s.size() && s[pos + 1] == q) {
                        text += q;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += s[pos++];
            }
            *out = text;
            return true;
        }
        const int start = pos;
        if (s[pos] == u'-' || s[pos] == u'+')
            ++pos;
        const int digits = pos;
        while (pos < s.size() && s[pos].isDigit())
            ++pos;
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            while (pos < s.size() && s[pos].isDigit())
                ++pos;
        }
        const QString num = s.mid(start, pos - start);
        bool ok = false;
        const double v = num.toDouble(&ok);
        if (pos == digits || !ok || (pos < s.size() && wordChar(s[pos]))) {
            error = QStringLiteral("a quoted text or a number is expected at position ") + QString::number(start + 1);
            return false;
        }
        *out = v;
        return true;
    }
};

} // namespace

namespace {

const ColumnDef *classesColumn(const QString &name)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Classes"));
    return t ? t->column(name) : nullptr;
}

// The term's column in the schema's spelling, with its table; false with
// the reason when the box may not name it.
bool resolveColumn(const QString &table, BoxColumns allowed, db::DriverCondition *c, QString *error)
{
    const bool both = allowed == BoxColumns::DriverAndClasses;
    const bool driverTable = table.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0;
    const bool classesTable = table.compare(QLatin1String("Classes"), Qt::CaseInsensitive) == 0;
    if (!table.isEmpty() && !driverTable && !(both && classesTable)) {
        *error = table + (both ? QStringLiteral(" is not Driver or Classes") : QStringLiteral(" is not Driver"));
        return false;
    }
    if (!classesTable) {
        if (const ColumnDef *col = driverColumn(c->column)) {
            c->column = col->name;
            c->table = db::FilterTable::Driver;
            return true;
        }
    }
    if (both && !driverTable) {
        if (const ColumnDef *col = classesColumn(c->column)) {
            c->column = col->name;
            c->table = db::FilterTable::Classes;
            return true;
        }
    }
    *error = (driverTable || !both ? QStringLiteral("Driver has no column ")
              : classesTable       ? QStringLiteral("Classes has no column ")
                                   : QStringLiteral("Driver and Classes have no column "))
             + c->column;
    return false;
}

} // namespace

SqlBoxParse ParseDriverSqlBox(const QString &text, BoxColumns columns)
{
    SqlBoxParse r;
    BoxScanner sc{text};
    if (columns == BoxColumns::DriverAndClasses)
        sc.expected = QStringLiteral("a Driver or Classes column");
    if (sc.atEnd()) {
        r.ok = true;
        return r;
    }
    if (sc.keyword("OR"))
        r.joinWithOr = true;
    else
        sc.keyword("AND");
    bool orNext = false;
    for (;;) {
        db::DriverCondition c;
        QString table;
        const bool scanned = columns == BoxColumns::DriverAndClasses ? sc.qualifiedColumn(&table, &c.column)
                                                                     : sc.column(&c.column);
        if (!scanned || !sc.op(&c.op) || !sc.value(&c.value)) {
            r.error = sc.error;
            return r;
        }
        if (!resolveColumn(table, columns, &c, &r.error))
            return r;
        r.filter.add(c, orNext);
        if (sc.atEnd())
            break;
        if (sc.keyword("AND"))
            orNext = false;
        else if (sc.keyword("OR"))
            orNext = true;
        else {
            r.error = QStringLiteral("AND or OR is expected at position ") + QString::number(sc.pos + 1);
            return r;
        }
    }
    r.ok = true;
    return r;
}

std::optional<DriverSelection> AcceptDriverSelection(const DriverFilterInput &input, const QString &sqlBox,
                                                     QString *error)
{
    const DriverFilterBuilt b = BuildDriverFilterFormula(input);
    if (!b.complete) {
        if (error)
            *error = QStringLiteral("the condition is not complete");
        return std::nullopt;
    }
    const SqlBoxParse box = ParseDriverSqlBox(sqlBox);
    if (!box.ok) {
        if (error)
            *error = box.error;
        return std::nullopt;
    }
    DriverSelection sel;
    sel.formula = b.formula;
    sel.sqlText = b.sqlText + (sqlBox.trimmed().isEmpty() ? QString() : u' ' + sqlBox.trimmed());
    if (b.condition)
        sel.filter.add(*b.condition);
    for (int i = 0; i < box.filter.terms.size(); ++i)
        sel.filter.add(box.filter.terms[i], i == 0 ? box.joinWithOr : box.filter.orBefore[i]);
    return sel;
}

QStringList ClassesOfScope(int printScope, const QStringList &printList, const QString &selectedClass)
{
    QStringList out;
    if (printScope == 1) {
        for (const QString &c : printList)
            out << c.trimmed();
    } else if (printScope == 2) {
        out << selectedClass.trimmed();
    }
    return out;
}

QString BuildClassSelectionFormula(int printScope, const QStringList &printList, const QString &selectedClass)
{
    QString f;
    for (const QString &c : ClassesOfScope(printScope, printList, selectedClass)) {
        if (!f.trimmed().isEmpty())
            f += QStringLiteral(" or ");
        f += QStringLiteral("trimleft({Driver.Dr_ClassDes})=\"") + c + u'"';
    }
    return f;
}

QString BuildClassSqlFilter(int printScope, const QStringList &printList, const QString &selectedClass)
{
    QString f;
    for (const QString &c : ClassesOfScope(printScope, printList, selectedClass)) {
        if (!f.trimmed().isEmpty())
            f += QStringLiteral(" or ");
        f += QStringLiteral("Dr_ClassDes=") + quoted(c);
    }
    return f;
}

bool AddClassToPrintList(QStringList &printList, int nodeTag, const QString &nodeText)
{
    if (nodeTag != 2)
        return false;
    QString d = nodeText;
    if (d.contains(u'('))
        d = TrimBlanks(d.left(d.indexOf(u'(')));
    if (d.contains(u'['))
        d = TrimBlanks(d.left(d.indexOf(u'[')));
    // A class without entrants has no "[n drivers]": its blanks go too.
    d = TrimBlanks(d);
    if (printList.contains(d, Qt::CaseSensitive))
        return false;
    printList << d;
    return true;
}

db::DriverFilter ReportFilter(int printScope, const QStringList &printList, const QString &selectedClass,
                              const db::DriverFilter &driverFilter)
{
    db::DriverFilter f = driverFilter;
    f.classes = ClassesOfScope(printScope, printList, selectedClass);
    return f;
}

} // namespace vm::reportselection
