#include "db/deskauditfile.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/secrets.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"

#include <QRegularExpression>

namespace vm {

QString DeskAuditLogPath(const QString &eventName, int debugSetting)
{
    if (eventName.isEmpty())
        return QString();
    return EventLocation::fromName(eventName)
        .sidePath(debugSetting == kPlainAuditLogSetting ? QStringLiteral(".NLG") : QStringLiteral(".ELG"));
}

QByteArray DeskAuditLineBytes(const QDateTime &stamp, const QString &text, bool plain)
{
    const QString line = FormatDateTime(stamp, QStringLiteral("mm/dd/yy hh:mm:ss")) + QStringLiteral(" - ") + text;
    const QByteArray bytes = toCp1252(line);
    if (plain)
        return bytes;
    ShareCryptAPI cipher;
    return cipher.encryptBytes(bytes, SuitePassPhrase());
}

namespace {

QByteArray Deciphered(const QByteArray &bytes)
{
    ShareCryptAPI cipher;
    return cipher.decryptBytes(bytes, SuitePassPhrase());
}

// Whether deciphered bytes begin as a line of the log does.
bool BeginsWithStamp(const QByteArray &plain)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d - "));
    return stamp.match(QString::fromLatin1(plain)).hasMatch();
}

} // namespace

QStringList DeskAuditLinesOf(const QByteArray &bytes, bool plain)
{
    QStringList out;
    // The stamp's length: every line's key stream starts afresh, so the first
    // bytes of a line decipher on their own.
    constexpr qsizetype kStamp = 20;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf("\r\n", from);
        if (!plain) {
            // A CR LF inside an enciphered line is passed over: the line ends
            // where the next stamp begins.
            while (end >= 0 && end + 2 < bytes.size()
                   && !BeginsWithStamp(Deciphered(bytes.mid(end + 2, kStamp))))
                end = bytes.indexOf("\r\n", end + 2);
        }
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(from, end - from);
        from = end + 2;
        if (line.isEmpty())
            continue;
        out << fromCp1252(plain ? line : Deciphered(line));
    }
    return out;
}

} // namespace vm
