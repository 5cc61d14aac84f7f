#include "deskauditlog.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/secrets.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"

#include <QFile>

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

void DeskAuditLog::WriteAuditLine(const QString &text)
{
    write(text);
}

bool DeskAuditLog::write(const QString &text)
{
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    lastError_.clear();
    const QString path = DeskAuditLogPath(eventName_, debug_);
    if (path.isEmpty())
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        lastError_ = QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const QByteArray bytes = DeskAuditLineBytes(now, text, debug_ == kPlainAuditLogSetting) + "\r\n";
    if (f.write(bytes) != bytes.size()) {
        lastError_ = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace vm
