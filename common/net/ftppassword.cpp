#include "net/ftppassword.h"

#include "core/profile.h"
#include "core/secrets.h"

#include <QSettings>
#include <QStringList>

namespace vm {

namespace {

QString secretKey(const QString &program)
{
    return QStringLiteral("FtpPasswords/") + program;
}

// The key of a profile line: the text before its first "=", without blanks
// around it; empty for a line without "=" or a comment.
QString lineKey(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    const QString key = line.left(eq).trimmed();
    if (key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('\'')))
        return QString();
    return key;
}

bool isPasswordLine(const QString &line)
{
    return lineKey(line).compare(QLatin1String(kFtpPasswordProfileKey), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ReadFtpPassword(const QString &program)
{
    QString value;
    ReadSecretSettingsFile([&](const QSettings &ini) { value = ini.value(secretKey(program)).toString(); });
    return value;
}

bool StoreFtpPassword(const QString &program, const QString &password, QString *error)
{
    return ChangeSecretSettingsFile(
        [&](QSettings &ini) {
            if (password.isEmpty())
                ini.remove(secretKey(program));
            else
                ini.setValue(secretKey(program), password);
        },
        error);
}

bool ProfileHoldsFtpPassword(const QString &profileText)
{
    const QStringList lines = profileText.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (isPasswordLine(line))
            return true;
    return false;
}

QString WithoutFtpPasswordLines(const QString &profileText)
{
    QStringList lines = profileText.split(QLatin1Char('\n'));
    lines.removeIf(isPasswordLine);
    return lines.join(QLatin1Char('\n'));
}

bool MoveFtpPasswordToSecrets(SettingsProfile &profile, const QString &program, const QString &heldValue,
                              QString *error)
{
    if (!ProfileHoldsFtpPassword(profile.text()))
        return true;
    if (!heldValue.isEmpty() && !StoreFtpPassword(program, heldValue, error))
        return false;
    return profile.replaceText(WithoutFtpPasswordLines(profile.text()), error);
}

} // namespace vm
