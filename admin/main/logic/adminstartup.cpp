#include "adminstartup.h"

namespace vm::admin {

QString AdminTitle() { return QStringLiteral("VmAdmin"); }

QString AdminCaption() { return AdminTitle() + BuildCaptionVersion(); }

QString AboutVersion(int major, int revision)
{
    return QStringLiteral("Version ") + QString::number(major) + QLatin1Char('.') + QString::number(revision);
}

AdminCommandLine ParseAdminCommandLine(const QStringList &arguments)
{
    AdminCommandLine cmd;
    QStringList rest;
    for (const QString &a : arguments) {
        if (a == QLatin1String("--smoke"))
            cmd.smoke = true;
        else
            rest << a;
    }
    cmd.line = rest.join(QLatin1Char(' '));
    const QString upper = cmd.line.toUpper();
    cmd.logApi = upper == QLatin1String("/LOGAPI");
    cmd.online = upper == QLatin1String("/ONLINE");
    if (!cmd.line.isEmpty() && !cmd.logApi && !cmd.online)
        cmd.eventPath = cmd.line;
    return cmd;
}

} // namespace vm::admin
