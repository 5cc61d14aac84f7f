#pragma once
// The schema of the event database and of the master database, read from the
// text files kept in the repository (built into the library as resources).
//
// File format, one statement a line, '#' starts a comment:
//   kinds Event Kas Ozm ...        base kinds the file serves (event schema)
//   version <n>                    the schema version a file of this schema
//                                  carries (event schema)
//   table <Name> [only <Kind> ...] a table; "only" limits it to some kinds
//     <Column> <type> [default <literal>]
//        types: id (autonumber key), int, real, text(<n>), memo
//     unique <Col> [<Col> ...]     a unique index
//     index <Col> [<Col> ...]      a plain index
// Text columns compare without regard to case on both engines.

#include "db/columndef.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm {

class Dialect;

struct IndexDef {
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QStringList onlyKinds; // empty: every kind
    QVector<ColumnDef> columns;
    QVector<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const; // case-insensitive
    bool inKind(const QString &kind) const;
};

class SchemaCatalog {
public:
    // Parses a schema text; on a bad line returns false with "line N: reason".
    bool parse(const QString &text, QString *error);

    // The event database and master database catalogs, from the resources.
    static const SchemaCatalog &event();
    static const SchemaCatalog &master();

    const QVector<TableDef> &tables() const { return tables_; }
    const TableDef *table(const QString &name) const; // case-insensitive
    const QStringList &kinds() const { return kinds_; }
    // The version line's number; 0 when the schema has none.
    int version() const { return version_; }

    // The statements that create every table of the kind (all tables when
    // kind is empty), indexes included.
    QStringList createStatements(const Dialect &d, const QString &kind = QString()) const;
    static QStringList createStatements(const Dialect &d, const TableDef &t);
    // Adding the column to the table `t` names, and taking it away again.
    static QString addColumnStatement(const Dialect &d, const TableDef &t, const ColumnDef &c);
    static QString dropColumnStatement(const TableDef &t, const ColumnDef &c);
    static QString dropTableStatement(const TableDef &t);

private:
    QVector<TableDef> tables_;
    QStringList kinds_;
    int version_ = 0;
};

// Seed statements (one INSERT a statement, ';' at line end closes it) of a
// resource file; an absent file gives none.
QStringList loadSeedStatements(const QString &resourcePath, QString *error = nullptr);

} // namespace vm
