#pragma once
// Report layouts: small declarative text files of ours, one per layout name,
// shipped beside the executables as "<name>.dll". The program names a layout
// "<name>.rpt" (or a bare name); LayoutFileName gives the file it is.
//
// A layout file, one statement a line ("#" starts a comment line):
//     title <text>                 the report's title
//     source <name>                the table builder that gives the rows
//     order <field> [<field>...]   the builder's row order (the builder's words)
//     group <field>                a heading row whenever this field changes
//     keep <field> <value>         only the rows whose field holds the value
//     column <width> <field> [<heading>]
//                                  one printed column: width in characters
// The first column statement is required; an unknown statement, a width that
// is not a whole number from 1 to 200 or a missing field is refused with the
// line named.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace vm::reports {

struct LayoutColumn {
    int width = 10;
    QString field;
    QString heading;
};

struct ReportLayout {
    QString name; // the file name, "<name>.dll"
    QString title;
    QString source;
    QStringList order;
    QString group;
    QString keepField;
    QString keepValue;
    QVector<LayoutColumn> columns;
};

// "resaud.rpt" -> "resaud.dll" (every ".rpt" replaced, letter case ignored);
// a name without that ending gets ".dll" appended; a name ending in ".dll"
// stays.
QString LayoutFileName(const QString &name);

// ReportFileExists: the layout's file is a regular file beside the
// executables.
bool ReportFileExists(const QString &name);

// The layout's full path beside the executables (whether or not it exists).
QString LayoutPath(const QString &name);

// A layout text parsed. nullopt with *error naming the line when refused.
std::optional<ReportLayout> ParseLayout(const QString &text, QString *error = nullptr);

// The layout file of `name` read and parsed; nullopt with *error when it is
// missing, unreadable or refused.
std::optional<ReportLayout> LoadLayout(const QString &name, QString *error = nullptr);

} // namespace vm::reports
