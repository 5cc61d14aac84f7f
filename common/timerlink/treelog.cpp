#include "treelog.h"

#include "core/codepage.h"
#include "core/safefile.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"

namespace vm {

TreeLogForm OneCarTreeLogForm()
{
    return {QStringLiteral(".TRE"), false, QStringLiteral("MM/dd/yy HH:mm:ss"), false, QStringLiteral(" - "), false};
}

TreeLogForm TwoLaneTreeLogForm()
{
    return {QStringLiteral(".elg"), true, QStringLiteral("MM/dd/yyyy HH:mm:ss"), true, QStringLiteral(" "), true};
}

QString TreeLogStamp(const QDateTime &now, const TreeLogForm &form)
{
    QString stamp = now.toString(form.stampFormat);
    if (form.hundredths)
        stamp += QLatin1Char('.') + QStringLiteral("%1").arg((now.time().msec() / 10) % 100, 2, 10, QLatin1Char('0'));
    return stamp;
}

TreeLogWriter::TreeLogWriter(TreeLogForm form, QString path, std::function<QDateTime()> now)
    : form_(std::move(form)), path_(std::move(path)),
      now_(now ? std::move(now) : std::function<QDateTime()>(&QDateTime::currentDateTime))
{
}

bool TreeLogWriter::LogTree(const QString &text, QString *error)
{
    if (path_.isEmpty())
        return false;
    QByteArray line = toCp1252(TreeLogStamp(now_(), form_) + form_.separator + text);
    if (form_.enciphered) {
        CipherError cipherError;
        line = EncipherBytes(line, &cipherError);
        if (cipherError)
            return false;
    }
    return AppendFileSafely(path_, line + "\r\n", error);
}

QString TreeLogPath(const QString &eventPath, const TreeLogForm &form)
{
    if (form.everyEvent) {
        const EventLocation where = EventLocation::fromName(eventPath);
        if (where.isServer())
            return where.sidePath(form.extension);
    } else if (eventPath.isEmpty() || !eventPath.contains(QLatin1String(".TMR"), Qt::CaseInsensitive)) {
        return {};
    }
    QString p = eventPath;
    p.replace(QLatin1String(".TMR"), form.extension, Qt::CaseInsensitive);
    return p == eventPath ? eventPath + form.extension : p;
}

QString TreeLogPath(const QString &eventPath)
{
    return TreeLogPath(eventPath, OneCarTreeLogForm());
}

bool WriteTreeLog(const QString &eventPath, const QString &line, QString *error)
{
    return TreeLogWriter(OneCarTreeLogForm(), TreeLogPath(eventPath)).LogTree(line, error);
}

} // namespace vm
