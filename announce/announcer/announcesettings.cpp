#include "announcesettings.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"

#include <QFileInfo>

namespace vm::announcer {

namespace {

int numberOf(const QString &value)
{
    const qint64 n = ValWhole(value);
    return n > 32767 ? 32767 : n < -32768 ? -32768 : int(n);
}

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void ParseAnnounceSettings(const QString &text, AnnounceSettings *s)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (!line.contains(u'='))
            continue;
        const QStringList parts = line.split(u'=');
        const QString &key = parts[0];
        const QString value = parts.value(1);
        const bool exactTrue = value == QLatin1String("True");
        const bool anyTrue = value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        if (key == QLatin1String("FTPAutoRefreshInterval")) {
            const int n = numberOf(value);
            s->ftpAutoRefreshInterval = n < 0 ? 45 : n;
        } else if (key == QLatin1String("LiveZdx")) {
            s->liveZdx = exactTrue;
        } else if (key == QLatin1String("LiveChal")) {
            s->liveChal = exactTrue;
        } else if (key == QLatin1String("FTPSmallBrowser")) {
            s->ftpSmallBrowser = exactTrue;
        } else if (key == QLatin1String("RT60")) {
            s->rt60 = exactTrue;
        } else if (key == QLatin1String("RemoteCmds")) {
            s->remoteCmds = exactTrue;
        } else if (key == QLatin1String("SuppressErrors")) {
            s->suppressErrors = exactTrue;
        } else if (key == QLatin1String("PDFChalResults")) {
            s->pdfChalResults = exactTrue;
        } else if (key == QLatin1String("ShowChalTimes")) {
            s->showChalTimes = exactTrue;
        } else if (key == QLatin1String("ReraUpload")) {
            s->reraUpload = anyTrue;
        } else if (key == QLatin1String("CSVUpload")) {
            s->csvUpload = anyTrue;
        } else if (key == QLatin1String("PassiveMode")) {
            s->passiveMode = anyTrue;
        } else if (key == QLatin1String("DisplayMode")) {
            // Exactly 2 or 3; 2.5 and every other value give 1.
            const double n = Val(value);
            s->displayMode = n == 3 ? 3 : n == 2 ? 2 : 1;
        } else if (key == QLatin1String("LogDisplayStandings")) {
            s->logDisplayStandings = anyTrue;
        } else if (key == QLatin1String("LogoHeight")) {
            const int n = numberOf(value);
            s->logoHeight = n > 0 ? n : 1605;
        } else if (key == QLatin1String("LogoWidth")) {
            const int n = numberOf(value);
            s->logoWidth = n > 0 ? n : 3600;
        } else if (key == QLatin1String("EditionName")) {
            s->editionName = value;
        }
    }
    // Every start begins with web upload off and no site.
    s->ftpOn = false;
    s->ftpSite.clear();
    s->ftpUser.clear();
    s->ftpPassword.clear();
    s->ftpDir.clear();
    s->ftps = false;
}

QString AnnounceSettingsText(const AnnounceSettings &s)
{
    QStringList lines;
    lines << QStringLiteral("FTPAutoRefreshInterval=") + QString::number(s.ftpAutoRefreshInterval)
          << QStringLiteral("LiveZdx=") + boolText(s.liveZdx) << QStringLiteral("LiveChal=") + boolText(s.liveChal)
          << QStringLiteral("FTPSmallBrowser=") + boolText(s.ftpSmallBrowser)
          << QStringLiteral("RT60=") + boolText(s.rt60) << QStringLiteral("RemoteCmds=") + boolText(s.remoteCmds)
          << QStringLiteral("SuppressErrors=") + boolText(s.suppressErrors)
          << QStringLiteral("PDFChalResults=") + boolText(s.pdfChalResults)
          << QStringLiteral("ShowChalTimes=") + boolText(s.showChalTimes)
          << QStringLiteral("ReraUpload=") + boolText(s.reraUpload)
          << QStringLiteral("CSVUpload=") + boolText(s.csvUpload)
          << QStringLiteral("PassiveMode=") + boolText(s.passiveMode)
          << QStringLiteral("DisplayMode=") + QString::number(s.displayMode)
          << QStringLiteral("LogDisplayStandings=") + boolText(s.logDisplayStandings)
          << QStringLiteral("LogoHeight=") + QString::number(s.logoHeight)
          << QStringLiteral("LogoWidth=") + QString::number(s.logoWidth)
          << QStringLiteral("EditionName=") + s.editionName;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString AnnounceSettingsPath()
{
    return SettingsProfile::pathForProgram(QStringLiteral("VmAnnounce"));
}

QString ReadSettingsFile(const QString &path, bool *found)
{
    *found = QFileInfo::exists(path);
    if (!*found) {
        showMessage(QStringLiteral("VmAnnounce configuration missing"));
        return QString();
    }
    return LoadProfileText(path);
}

AnnounceSwitches ParseAnnounceSwitches(const QStringList &arguments)
{
    AnnounceSwitches w;
    const QString line = arguments.join(u' ');
    const QString upper = line.toUpper();
    w.startSwitch = upper.contains(QLatin1String("/VMSTARTANNOUNCE"));
    w.debug = upper.contains(QLatin1String("DEBUG"));
    w.readOnly = upper.contains(QLatin1String("READONLY"));
    w.live = upper.contains(QLatin1String("/LIVE"));
    w.clear = upper.contains(QLatin1String("/CLEAR"));
    // Each word on its own: a folder or event name with blanks stays whole
    // when the shell passed it as one argument.
    for (const QString &arg : arguments) {
        const QString up = arg.toUpper();
        if (up.startsWith(QLatin1String("DIR=")))
            w.watchBase = arg.mid(4).section(u'=', 0, 0);
        else if (up.startsWith(QLatin1String("EVENT=")))
            w.eventName = arg.mid(6);
    }
    return w;
}

} // namespace vm::announcer
