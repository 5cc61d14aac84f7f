// Reading CSV texts.
#include "io/csvreader.h"

#include "core/codepage.h"

#include <QStringDecoder>

namespace vm {

CsvReadResult ReadCsvRecords(const QString &text, QChar separator)
{
    CsvReadResult out;
    QStringList fields;
    QString field;
    int i = 0;
    int line = 1;
    const int n = text.size();
    bool recordOpen = false;
    auto fail = [&](const char *why) {
        out.records.clear();
        out.error = QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(why));
        return out;
    };
    while (i < n) {
        recordOpen = true;
        if (text[i] == u'"' && field.isEmpty()) {
            ++i;
            for (;;) {
                if (i >= n)
                    return fail("a quoted field is not closed");
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= n || text[i + 1] != u'\n')))
                    ++line;
                field += text[i++];
            }
            if (i < n && text[i] != separator && text[i] != u'\r' && text[i] != u'\n')
                return fail("text after a closing quote");
            continue;
        }
        const QChar c = text[i];
        if (c == separator) {
            fields << field;
            field.clear();
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            fields << field;
            field.clear();
            out.records.append(fields);
            fields.clear();
            recordOpen = false;
            ++line;
            i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else if (c == u'"') {
            return fail("a quote inside an unquoted field");
        } else {
            field += c;
            ++i;
        }
    }
    if (recordOpen) {
        fields << field;
        out.records.append(fields);
    }
    out.ok = true;
    return out;
}

QString DecodeCsvBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return fromCp1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace vm
