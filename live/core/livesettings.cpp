#include "livesettings.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "net/ftppassword.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace vm::live {

namespace {

int number16(const QString &value)
{
    const qint64 n = ValWhole(value);
    return n > 32767 ? 32767 : n < -32768 ? -32768 : int(n);
}

// Milliseconds between two polls: 250 for a value that is no positive
// whole number, else held to 10..60000.
int pollInterval(const QString &value)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return kDefaultAnnouncePollMs;
    return int(std::clamp<qint64>(n, 10, 60000));
}

bool exactTrue(const QString &value)
{
    return value == QLatin1String("True");
}

bool anyCaseTrue(const QString &value)
{
    return value.toUpper() == QLatin1String("TRUE");
}

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// A value that must stay on its own line.
QString oneLine(QString value)
{
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return value;
}

// The lines of a settings text: split at CR LF (a lone LF ends a line too).
QStringList settingsLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QString keyOfLine(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString readCssString(const QString &stored)
{
    QString v = stored;
    v.replace(QLatin1String("%eq%"), QLatin1String("="));
    if (v.trimmed().isEmpty())
        return QString();
    if (!v.contains(QLatin1String("\\n")))
        return v;
    QString out;
    for (const QString &field : v.split(QLatin1String("\\n")))
        if (!field.trimmed().isEmpty())
            out += field + QStringLiteral("\r\n");
    return out;
}

QString writeCssString(const QString &held)
{
    if (held.trimmed().isEmpty())
        return QString();
    QString v = held;
    v.replace(QLatin1String("="), QLatin1String("%eq%"));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    if (!v.contains(lineEnd))
        return v;
    QString out;
    for (const QString &field : v.split(lineEnd))
        if (!field.trimmed().isEmpty())
            out += field + QStringLiteral("\\n");
    return out;
}

} // namespace

const QStringList &LiveSettingsKeys()
{
    static const QStringList keys = {
        QStringLiteral("FTPSite"),
        QStringLiteral("FTPUser"),
        QStringLiteral("FTPDir"),
        QStringLiteral("NonClassDir"),
        QStringLiteral("FTPAutoRefreshInterval"),
        QStringLiteral("LiveZdx"),
        QStringLiteral("LiveRaw"),
        QStringLiteral("ShowSponsor"),
        QStringLiteral("NoHeader"),
        QStringLiteral("LiveTeam"),
        QStringLiteral("LiveChal"),
        QStringLiteral("RunTickerBorder"),
        QStringLiteral("AnnounceMethod"),
        QStringLiteral("ClassResultsFormat"),
        QStringLiteral("QualResultsFormat"),
        QStringLiteral("FTPSmallBrowser"),
        QStringLiteral("RT60"),
        QStringLiteral("RemoteCmds"),
        QStringLiteral("SuppressErrors"),
        QStringLiteral("PDFChalResults"),
        QStringLiteral("ShowChalTimes"),
        QStringLiteral("ReraHeatUploadMinutes"),
        QStringLiteral("ReraUpload"),
        QStringLiteral("ReraWatch"),
        QStringLiteral("W3CSS"),
        QStringLiteral("CSSLocal"),
        QStringLiteral("BoldOnlyReg"),
        QStringLiteral("RunPerRow"),
        QStringLiteral("VelmarLogoPosition"),
        QStringLiteral("UploadMethod"),
        QStringLiteral("UploadUsingSSL"),
        QStringLiteral("UploadUsingSFTP"),
        QStringLiteral("UnzdxIndexDiff"),
        QStringLiteral("ShowUploadTask"),
        QStringLiteral("UseProcessedCol"),
        QStringLiteral("JsonExt"),
        QStringLiteral("CourseColor"),
        QStringLiteral("CSSString"),
    };
    return keys;
}

void LoadLiveSettings(const QString &text, LivePublishSettings *s)
{
    for (const QString &line : settingsLines(text)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("FTPSite"))
            s->ftpSite = value;
        else if (key == QLatin1String("FTPUser"))
            s->ftpUser = value;
        else if (key == QLatin1String("FTPPassword"))
            s->ftpPassword = value;
        else if (key == QLatin1String("FTPDir"))
            s->ftpDir = value;
        else if (key == QLatin1String("NonClassDir"))
            s->nonClassDir = value;
        else if (key == QLatin1String("FTPAutoRefreshInterval")) {
            const int n = number16(value);
            s->ftpAutoRefreshInterval = n < 0 ? 45 : n;
        } else if (key == QLatin1String("LiveZdx"))
            s->liveZdx = exactTrue(value);
        else if (key == QLatin1String("LiveRaw"))
            s->liveRaw = exactTrue(value);
        else if (key == QLatin1String("ShowSponsor"))
            s->showSponsor = exactTrue(value);
        else if (key == QLatin1String("NoHeader"))
            s->noHeader = exactTrue(value);
        else if (key == QLatin1String("LiveTeam"))
            s->liveTeam = exactTrue(value);
        else if (key == QLatin1String("LiveChal"))
            s->liveChal = exactTrue(value);
        else if (key == QLatin1String("RunTickerBorder"))
            s->runTickerBorder = exactTrue(value);
        else if (key == QLatin1String("AnnounceMethod"))
            s->announceMethod = value.toUpper();
        else if (key == QLatin1String("ClassResultsFormat"))
            s->classResultsFormat = value.toUpper();
        else if (key == QLatin1String("QualResultsFormat"))
            s->qualResultsFormat = value.toUpper();
        else if (key == QLatin1String("FTPSmallBrowser"))
            s->ftpSmallBrowser = exactTrue(value);
        else if (key == QLatin1String("RT60"))
            s->rt60 = exactTrue(value);
        else if (key == QLatin1String("RemoteCmds"))
            s->remoteCmds = exactTrue(value);
        else if (key == QLatin1String("SuppressErrors"))
            s->suppressErrors = exactTrue(value);
        else if (key == QLatin1String("PDFChalResults"))
            s->pdfChalResults = exactTrue(value);
        else if (key == QLatin1String("ShowChalTimes"))
            s->showChalTimes = exactTrue(value);
        else if (key == QLatin1String("W3CSS"))
            s->w3css = anyCaseTrue(value);
        else if (key == QLatin1String("CSSLocal"))
            s->cssLocal = anyCaseTrue(value);
        else if (key == QLatin1String("BoldOnlyReg"))
            s->boldOnlyReg = anyCaseTrue(value);
        else if (key == QLatin1String("RunPerRow"))
            s->runPerRow = number16(value);
        else if (key == QLatin1String("VelmarLogoPosition"))
            s->velmarLogoPosition = value;
        else if (key == QLatin1String("UploadMethod"))
            s->uploadMethod = value == QLatin1String("1") ? 1 : 0;
        else if (key == QLatin1String("UploadUsingSSL"))
            s->uploadUsingSSL = anyCaseTrue(value);
        else if (key == QLatin1String("UploadUsingSFTP"))
            s->uploadUsingSFTP = anyCaseTrue(value);
        else if (key == QLatin1String("UnzdxIndexDiff"))
            s->unzdxIndexDiff = anyCaseTrue(value);
        else if (key == QLatin1String("ShowUploadTask"))
            s->showUploadTask = anyCaseTrue(value);
        else if (key == QLatin1String("UseProcessedCol"))
            s->useProcessedCol = anyCaseTrue(value);
        else if (key == QLatin1String("JsonExt"))
            s->jsonExt = value;
        else if (key == QLatin1String("CourseColor")) {
            const QStringList fields = value.split(QLatin1Char(','));
            for (int k = 0; k < fields.size() && k < 5; ++k)
                s->courseColor[size_t(k)] = fields[k];
        } else if (key == QLatin1String("CSSString"))
            s->cssString = readCssString(value);
        else if (key == QLatin1String("FTPOn"))
            s->ftpOn = exactTrue(value);
        else if (key == QLatin1String("Edition"))
            s->edition = value;
        else if (key == QLatin1String("AnnouncePollInterval"))
            s->announcePollMs = pollInterval(value);
    }
}

QString LiveSettingValueText(const LivePublishSettings &s, const QString &key)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList &keys = LiveSettingsKeys();
        for (int i = 0; i < keys.size(); ++i)
            h.insert(keys[i], i);
        return h;
    }();
    switch (index.value(key, -1)) {
    case 0: return oneLine(s.ftpSite);
    case 1: return oneLine(s.ftpUser);
    case 2: return oneLine(s.ftpDir);
    case 3: return oneLine(s.nonClassDir);
    case 4: return QString::number(s.ftpAutoRefreshInterval);
    case 5: return boolText(s.liveZdx);
    case 6: return boolText(s.liveRaw);
    case 7: return boolText(s.showSponsor);
    case 8: return boolText(s.noHeader);
    case 9: return boolText(s.liveTeam);
    case 10: return boolText(s.liveChal);
    case 11: return boolText(s.runTickerBorder);
    case 12: return oneLine(s.announceMethod);
    case 13: return oneLine(s.classResultsFormat);
    case 14: return oneLine(s.qualResultsFormat);
    case 15: return boolText(s.ftpSmallBrowser);
    case 16: return boolText(s.rt60);
    case 17: return boolText(s.remoteCmds);
    case 18: return boolText(s.suppressErrors);
    case 19: return boolText(s.pdfChalResults);
    case 20: return boolText(s.showChalTimes);
    case 21: return QStringLiteral("0");
    case 22: return boolText(false);
    case 23: return boolText(false);
    case 24: return boolText(s.w3css);
    case 25: return boolText(s.cssLocal);
    case 26: return boolText(s.boldOnlyReg);
    case 27: return QString::number(s.runPerRow);
    case 28: return oneLine(s.velmarLogoPosition);
    case 29: return s.uploadMethod == 1 ? QStringLiteral("1") : QStringLiteral("0");
    case 30: return boolText(s.uploadUsingSSL);
    case 31: return boolText(s.uploadUsingSFTP);
    case 32: return boolText(s.unzdxIndexDiff);
    case 33: return boolText(s.showUploadTask);
    case 34: return boolText(s.useProcessedCol);
    case 35: return oneLine(s.jsonExt);
    case 36: {
        QStringList fields;
        for (const QString &c : s.courseColor) {
            QString f = oneLine(c);
            f.remove(QLatin1Char(',')); // a field never splits into two
            fields << f;
        }
        return fields.join(QLatin1Char(','));
    }
    case 37: return writeCssString(s.cssString);
    default: return QString();
    }
}

QString LiveSettingsText(const LivePublishSettings &s, const QString &oldText)
{
    QStringList lines = oldText.isEmpty() ? QStringList() : settingsLines(oldText);
    // The text's final line end leaves an empty last line: set it aside so
    // new keys are appended before it.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The password lives in the secrets file (net/ftppassword.h) only.
    lines.removeIf([](const QString &line) { return ProfileHoldsFtpPassword(line); });
    for (const QString &key : LiveSettingsKeys()) {
        const QString line = key + QLatin1Char('=') + LiveSettingValueText(s, key);
        qsizetype first = -1;
        for (qsizetype i = 0; i < lines.size();) {
            if (keyOfLine(lines[i]) == key) {
                if (first < 0) {
                    first = i;
                    lines[i] = line;
                    ++i;
                } else {
                    lines.removeAt(i); // a key is kept on one line only
                }
            } else {
                ++i;
            }
        }
        if (first < 0)
            lines << line;
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString LiveSettingsPath()
{
    return SettingsProfile::pathForProgram(QStringLiteral("VmLive"));
}

LivePublishSettings ReadLiveSettingsProfile(SettingsProfile &profile)
{
    LivePublishSettings s;
    LoadLiveSettings(profile.text(), &s);
    if (ProfileHoldsFtpPassword(profile.text()))
        MoveFtpPasswordToSecrets(profile, QLatin1String(kLiveFtpProgram), s.ftpPassword);
    else
        s.ftpPassword = ReadFtpPassword(QLatin1String(kLiveFtpProgram));
    return s;
}

bool SaveLiveSettings(const LivePublishSettings &s, SettingsProfile &profile, QString *error)
{
    QString why;
    // The password first: the profile loses a password line only once it is
    // stored.
    if (!StoreFtpPassword(QLatin1String(kLiveFtpProgram), s.ftpPassword, &why)) {
        showMessage(QStringLiteral("The FTP password could not be stored: ") + why);
        if (error)
            *error = why;
        return false;
    }
    if (profile.replaceText(LiveSettingsText(s, profile.text()), &why))
        return true;
    showMessage(QStringLiteral("Error reading ") + profile.path() + QStringLiteral(" (line=)"));
    if (error)
        *error = why;
    return false;
}

std::array<QString, 5> CourseColorsFromText(const QString &text, const std::array<QString, 5> &current)
{
    if (text.isEmpty())
        return current;
    std::array<QString, 5> colors;
    colors.fill(QStringLiteral("-1"));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList fields = text.split(lineEnd);
    for (int k = 0; k < fields.size() && k < 5; ++k) {
        const QString field = fields[k];
        colors[size_t(k)] = field.trimmed().isEmpty() ? QStringLiteral("-1") : field;
    }
    return colors;
}

QString CourseColorsText(const std::array<QString, 5> &colors)
{
    QString text;
    for (const QString &c : colors)
        text += c + QStringLiteral("\r\n");
    return text;
}

} // namespace vm::live
