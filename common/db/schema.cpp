#include "db/schema.h"

#include "db/dialect.h"

#include <QFile>
#include <QRegularExpression>

namespace vm {

const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

bool TableDef::inKind(const QString &kind) const
{
    return kind.isEmpty() || onlyKinds.isEmpty() || onlyKinds.contains(kind, Qt::CaseInsensitive);
}

const TableDef *SchemaCatalog::table(const QString &n) const
{
    for (const TableDef &t : tables_) {
        if (t.name.compare(n, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

bool SchemaCatalog::parse(const QString &text, QString *error)
{
    tables_.clear();
    kinds_.clear();
    version_ = 0;
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*$"));
    static const QRegularExpression textType(QStringLiteral("^text\\((\\d+)\\)$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString head = w.takeFirst();
        if (head == QLatin1String("kinds")) {
            kinds_ << w;
        } else if (head == QLatin1String("version")) {
            bool ok = false;
            const int v = w.size() == 1 ? w[0].toInt(&ok) : 0;
            if (!ok || v < 1 || version_ != 0)
                return fail(i + 1, QStringLiteral("expected once: version <whole number above 0>"));
            version_ = v;
        } else if (head == QLatin1String("table")) {
            if (w.isEmpty())
                return fail(i + 1, QStringLiteral("table without a name"));
            TableDef t;
            // Names with blanks ([Master Driver]) are written with '_' for
            // the blank and "[...]" around them: table [Master_Driver].
            QString name = w.takeFirst();
            if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
                name = name.mid(1, name.size() - 2).replace(QLatin1Char('_'), QLatin1Char(' '));
            t.name = name;
            if (!w.isEmpty()) {
                if (w.takeFirst() != QLatin1String("only") || w.isEmpty())
                    return fail(i + 1, QStringLiteral("expected: only <kind> ..."));
                t.onlyKinds = w;
            }
            if (table(t.name))
                return fail(i + 1, QStringLiteral("table %1 twice").arg(t.name));
            tables_.push_back(t);
        } else if (head == QLatin1String("unique") || head == QLatin1String("index")) {
            if (tables_.isEmpty() || w.isEmpty())
                return fail(i + 1, QStringLiteral("index outside a table"));
            for (const QString &c : w) {
                if (!tables_.back().column(c))
                    return fail(i + 1, QStringLiteral("index on unknown column %1").arg(c));
            }
            tables_.back().indexes.push_back(IndexDef{w, head == QLatin1String("unique")});
        } else {
            if (tables_.isEmpty())
                return fail(i + 1, QStringLiteral("column outside a table"));
            if (w.isEmpty())
                return fail(i + 1, QStringLiteral("column %1 without a type").arg(head));
            ColumnDef c;
            c.name = head;
            if (!ident.match(c.name).hasMatch())
                return fail(i + 1, QStringLiteral("bad column name %1").arg(c.name));
            const QString type = w.takeFirst().toLower();
            const auto m = textType.match(type);
            if (type == QLatin1String("id"))
                c.type = ColumnType::Id;
            else if (type == QLatin1String("int"))
                c.type = ColumnType::Int;
            else if (type == QLatin1String("real"))
                c.type = ColumnType::Real;
            else if (type == QLatin1String("memo"))
                c.type = ColumnType::Memo;
            else if (m.hasMatch()) {
                c.type = ColumnType::Text;
                c.length = m.captured(1).toInt();
                if (c.length < 1 || c.length > 4000)
                    return fail(i + 1, QStringLiteral("bad text length"));
            } else
                return fail(i + 1, QStringLiteral("unknown type %1").arg(type));
            if (!w.isEmpty()) {
                if (w.takeFirst() != QLatin1String("default") || w.isEmpty())
                    return fail(i + 1, QStringLiteral("expected: default <literal>"));
                c.defaultValue = w.join(QLatin1Char(' '));
            }
            if (tables_.back().column(c.name))
                return fail(i + 1, QStringLiteral("column %1 twice").arg(c.name));
            tables_.back().columns.push_back(c);
        }
    }
    return true;
}

// Every name is quoted: some (Key) are reserved words on the server.
static QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QStringList SchemaCatalog::createStatements(const Dialect &d, const TableDef &t)
{
    QStringList out;
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        cols << quoted(c.name) + QLatin1Char(' ') + d.columnType(c);
    out << QStringLiteral("CREATE TABLE %1 (%2)%3")
               .arg(quoted(t.name), cols.join(QStringLiteral(", ")), d.tableOptions());
    int n = 0;
    QString base = t.name;
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    for (const IndexDef &ix : t.indexes) {
        QStringList parts;
        for (const QString &c : ix.columns) {
            const ColumnDef *cd = t.column(c);
            // MariaDB indexes a TEXT column through a prefix.
            if (d.engine() == DbEngine::MariaDb && cd
                && (cd->type == ColumnType::Memo || (cd->type == ColumnType::Text && cd->length > 64)))
                parts << quoted(c) + QStringLiteral("(64)");
            else
                parts << quoted(c);
        }
        out << QStringLiteral("CREATE %1INDEX ix_%2_%3 ON %4 (%5)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), base)
                   .arg(++n)
                   .arg(quoted(t.name), parts.join(QStringLiteral(", ")));
    }
    return out;
}

QString SchemaCatalog::addColumnStatement(const Dialect &d, const TableDef &t, const ColumnDef &c)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(t.name), quoted(c.name), d.columnType(c));
}

QString SchemaCatalog::dropColumnStatement(const TableDef &t, const ColumnDef &c)
{
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(t.name), quoted(c.name));
}

QString SchemaCatalog::dropTableStatement(const TableDef &t)
{
    return QStringLiteral("DROP TABLE %1").arg(quoted(t.name));
}

QStringList SchemaCatalog::createStatements(const Dialect &d, const QString &kind) const
{
    QStringList out;
    for (const TableDef &t : tables_) {
        if (t.inKind(kind))
            out << createStatements(d, t);
    }
    return out;
}

namespace {
SchemaCatalog loadCatalog(const QString &resource)
{
    SchemaCatalog c;
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("schema resource %s missing", qPrintable(resource));
    QString err;
    if (!c.parse(QString::fromUtf8(f.readAll()), &err))
        qFatal("schema resource %s: %s", qPrintable(resource), qPrintable(err));
    return c;
}
} // namespace

const SchemaCatalog &SchemaCatalog::event()
{
    static const SchemaCatalog c = loadCatalog(QStringLiteral(":/schema/event.schema"));
    return c;
}

const SchemaCatalog &SchemaCatalog::master()
{
    static const SchemaCatalog c = loadCatalog(QStringLiteral(":/schema/master.schema"));
    return c;
}

QStringList loadSeedStatements(const QString &resourcePath, QString *error)
{
    QStringList out;
    QFile f(resourcePath);
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + resourcePath;
        return out;
    }
    QString current;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        if (line.endsWith(QLatin1Char(';'))) {
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

} // namespace vm
