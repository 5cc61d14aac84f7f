#pragma once
// Reads a written .xlsx workbook back through openpyxl (Debian package
// python3-openpyxl), as another program would open it: sheet names, cell
// values and types, fonts, alignment, borders, column widths, print titles,
// footers, margins and print flags, as JSON.

#include <QJsonObject>
#include <QString>

namespace vm::test {

struct ReadBook {
    QJsonObject json;   // {"sheets": [{"name", "cells": {"A1": {...}}, "widths", "page"}]}
    QString error;      // why the workbook could not be read
    bool ok() const { return error.isEmpty(); }

    int sheetCount() const;
    QString sheetName(int position) const;             // 1-based
    QJsonObject cell(int position, const QString &address) const; // {} when empty
    QString text(int position, const QString &address) const;     // the value as text, "" when empty
    // The column's width as the spreadsheet program shows it (to the pixel,
    // about 0.07 of a unit); 0 when not set.
    double width(int position, const QString &column) const;
    QJsonObject page(int position) const;
    int maxRow(int position) const;
};

ReadBook ReadWorkbook(const QString &path);

// One part of the workbook's zip (such as "xl/sharedStrings.xml") as text.
QString ZipPart(const QString &path, const QString &part, QString *error);

} // namespace vm::test
