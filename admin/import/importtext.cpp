// What the imports share in reading their files.
#include "import/importtext.h"

#include "db/schema.h"

#include <QHash>
#include <QRegularExpression>

namespace vm::import {

const ColumnDef *ImportDriverColumn(const QString &name)
{
    // The schema does not change while the program runs: the columns are
    // looked up once, by their own spelling (as the code names them) and by
    // the name in capitals (as a file may name them).
    struct Columns {
        QHash<QString, const ColumnDef *> spelled, upper;
    };
    static const Columns columns = [] {
        Columns all;
        if (const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver")))
            for (const ColumnDef &c : t->columns)
                if (c.type != ColumnType::Id) {
                    all.spelled.insert(c.name, &c);
                    all.upper.insert(c.name.toUpper(), &c);
                }
        return all;
    }();
    if (const ColumnDef *c = columns.spelled.value(name))
        return c;
    return columns.upper.value(name.trimmed().toUpper());
}

QStringList ImportTextLines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

std::optional<double> ImportNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^ *-?[0-9]+(\\.[0-9]*)? *$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

std::optional<int> ImportWholeNumber(const QString &text, int digits)
{
    const QRegularExpression re(QStringLiteral("^ *[0-9]{1,%1} *$").arg(digits));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toInt();
}

} // namespace vm::import
