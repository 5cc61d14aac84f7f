// What the imports share in reading their files.
#include "import/importtext.h"

#include "db/schema.h"

#include <QRegularExpression>

namespace vm::import {

const ColumnDef *ImportDriverColumn(const QString &name)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    const ColumnDef *c = t ? t->column(name) : nullptr;
    return c && c->type != ColumnType::Id ? c : nullptr;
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
