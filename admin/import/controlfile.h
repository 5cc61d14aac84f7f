#pragma once
// Import control files: what each column of a registration CSV file holds
// and how its values are translated. A control file is shipped enciphered
// ("CSVImport.dll", "CSVImport-<name>.dll", "MSRImport.dll"); its plain text
// is a column list (line 1: one keyword a column, separated by commas) and
// rule lines: "SET RNDMEMBERIDPREFIX=<prefix>" and translations
// "<keyword>><value>=<replacement>" (the replacement NULL empties the field).

#include <QString>
#include <QStringList>
#include <QVector>

namespace vm::import {

struct Translation {
    QString keyword;     // compared without regard to letter case
    QString value;       // compared without regard to letter case
    QString replacement; // "NULL" (any case): the field is emptied
};

struct ControlFile {
    QStringList keywords; // the column list, untrimmed
    QVector<Translation> translations;
    QString memberPrefix; // SET RNDMEMBERIDPREFIX
    bool timeSlotMode = false; // "TIMESLOT" anywhere in the column list

    // The field after the first translation that applies to the column's
    // keyword (the field as it was when none applies).
    QString translate(const QString &keyword, const QString &field) const;
    // Position of the first keyword equal to `keyword` (letter case ignored
    // unless exactCase), -1 when none.
    int keywordIndex(const QString &keyword, bool exactCase = false) const;
};

// The plain text of a control file (lines separated by CR LF or LF).
ControlFile ParseControlFile(const QString &plain);

// Reads a shipped control file at `path` (header dropped, deciphered).
// False with *error when it is missing, unreadable or deciphers to nothing.
bool ReadControlFile(const QString &path, ControlFile *out, QString *error);

// The list item of a control file name: "CSVImport.dll" is "_Standard",
// "CSVImport-Club.dll" is "Club" (".dll" and "CSVImport" removed, letter
// case ignored; a leading "-" dropped).
QString ControlFileItem(const QString &fileName);
// The control file names of a folder ("CSVImport*.dll", any letter case), in
// name order.
QStringList ControlFileNames(const QString &folder);
// The control file of a list choice: "_Standard", "Standard" (any case), a
// blank item, an empty list or no choice (selected < 0) give folder/CSVImport.dll, any
// other item folder/CSVImport-<item>.dll.
QString ControlFileOfChoice(const QString &folder, const QStringList &items, int selected);

// The control file name that marks the registration-service import.
inline const QString kServiceControlFile = QStringLiteral("MSRImport.dll");

} // namespace vm::import
