#pragma once
// The one way the suite reads a CSV text (RFC 4180): records separated by
// CR LF, LF or CR; fields by the separator (a comma unless said otherwise);
// a field in double quotes may hold the separator, line ends and doubled
// quotes. The text is checked against that grammar whole: a quote inside an
// unquoted field, text after a closing quote or an unclosed quote makes the
// read fail with the line where it happened, and no record is given.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vm {

struct CsvReadResult {
    bool ok = false;
    QVector<QStringList> records; // every record, empty lines included
    QString error;                // why the text is no CSV ("line N: ...")
};

// The records of a text.
CsvReadResult ReadCsvRecords(const QString &text, QChar separator = QLatin1Char(','));

// A file's bytes as text: UTF-8 when they are valid UTF-8 (a leading byte
// order mark dropped), else Windows-1252.
QString DecodeCsvBytes(const QByteArray &bytes);

} // namespace vm
