#include "kassettings.h"

#include "core/installsetting.h"
#include "core/textutil.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"

#include <QFileInfo>

#include <limits>

namespace vm::twolane {

namespace {


// The key and value of a profile line; false for a line that sets nothing.
bool SplitSettingLine(const QString &line, QString &key, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.startsWith(QLatin1Char('\'')))
        return false;
    key = line.left(eq);
    // The value ends at the next "=": a value holds no "=".
    const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
    value = next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1);
    return true;
}

bool IsTrue(const QString &v)
{
    return v == QLatin1String("True");
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A whole number within 16 bits, or none.
std::optional<qint16> Whole16(double value)
{
    const qint64 n = RoundToInteger(value);
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(n);
}

// A text that is a number as a whole (blanks around it allowed).
std::optional<double> StrictNumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

QString IniPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/VmKas.ini");
}

} // namespace

bool KasSettings::plainRunFile() const
{
    return edition.contains(QLatin1String("ZOVA NATIONAL"), Qt::CaseInsensitive);
}

QString TimerLineEnd(KasTimerType type)
{
    return type == KasTimerType::FarmTek || type == KasTimerType::RaceBox ? kCrLf : QStringLiteral("\r");
}

QString TimerTypeWord(KasTimerType type)
{
    switch (type) {
    case KasTimerType::RaceAmerica: return QStringLiteral("RA");
    case KasTimerType::FarmTek: return QStringLiteral("JAC");
    case KasTimerType::Ddi: return QStringLiteral("DDI");
    case KasTimerType::RaceBox: break;
    }
    return QStringLiteral("RACEBOX");
}

std::optional<QString> LoadSettings(const QString &profileText, KasSettings &s)
{
    const QStringList lines = profileText.split(kCrLf);
    for (const QString &line : lines) {
        QString key, value;
        if (!SplitSettingLine(line, key, value))
            continue;
        if (key == QLatin1String("TimerType")) {
            if (value == QLatin1String("JAC"))
                s.timerType = KasTimerType::FarmTek;
            else if (value == QLatin1String("RA"))
                s.timerType = KasTimerType::RaceAmerica;
            else if (value == QLatin1String("DDI"))
                s.timerType = KasTimerType::Ddi;
            else
                s.timerType = KasTimerType::RaceBox;
            s.lineEnd = TimerLineEnd(s.timerType);
        } else if (key == QLatin1String("TimerPort1")) {
            s.timerPort1 = value;
        } else if (key == QLatin1String("TimerPort2")) {
            s.timerPort2 = value;
        } else if (key == QLatin1String("BarCodePortLeft")) {
            s.barCodePortLeft = value;
        } else if (key == QLatin1String("BarCodePortRight")) {
            s.barCodePortRight = value;
        } else if (key == QLatin1String("DisplayPort1")) {
            s.displayPort1 = value;
        } else if (key == QLatin1String("DisplayPort2")) {
            s.displayPort2 = value;
        } else if (key == QLatin1String("DisplayPrefix")) {
            s.displayPrefix = value;
        } else if (key == QLatin1String("DisplayPostfix")) {
            s.displayPostfix = value;
        } else if (key == QLatin1String("DisplayTerminator")) {
            s.displayTerminator = value;
        } else if (key == QLatin1String("MinRunTime")) {
            s.minRunTime = value;
        } else if (key == QLatin1String("StartSeq")) {
            s.startSeq = value;
        } else if (key == QLatin1String("Edition")) {
            s.edition = value;
        } else if (key == QLatin1String("TimeSlipWebAddress")) {
            s.timeSlipWebAddress = value;
        } else if (key == QLatin1String("MaxRuns")) {
            const std::optional<qint16> n = Whole16(Val(value));
            if (!n)
                return line;
            s.maxRuns = *n;
        } else if (key == QLatin1String("DDIPort")) {
            s.ddiPort = value == QLatin1String("LPT1") ? 0 : value == QLatin1String("LPT2") ? 1 : 2;
        } else if (key == QLatin1String("TreeType")) {
            s.fullTree = value == QLatin1String("FULL");
        } else if (key == QLatin1String("ChalCone")) {
            s.chalConeDnf = value == QLatin1String("DNF");
        } else if (key == QLatin1String("ChalLadderSpacing")) {
            const std::optional<double> d = StrictNumber(value);
            const std::optional<qint16> n = d ? Whole16(*d) : std::nullopt;
            if (!n)
                return line;
            s.chalLadderSpacing = *n;
        } else if (key == QLatin1String("BarCodeDropZeroRT")) {
            s.barCodeDropZeroRT = IsTrue(value);
        } else if (key == QLatin1String("DisplayReverse")) {
            s.displayReverse = IsTrue(value);
        } else if (key == QLatin1String("PrintTimeSlips")) {
            s.printTimeSlips = IsTrue(value);
        } else if (key == QLatin1String("CarNumToolTips")) {
            s.carNumToolTips = IsTrue(value);
        } else if (key == QLatin1String("ShowChalDiff")) {
            s.showChalDiff = IsTrue(value);
        } else if (key == QLatin1String("PostTimeSlips")) {
            s.postTimeSlips = IsTrue(value);
        } else if (key == QLatin1String("TreePgUpPgDnCmd")) {
            s.treePgUpPgDnCmd = IsTrue(value);
        } else if (key == QLatin1String("ButtonStartsTree")) {
            s.buttonStartsTree = IsTrue(value);
        } else if (key == QLatin1String("VmKasUpdateDB")) {
            s.vmKasUpdateDB = IsTrue(value);
        } else if (key == QLatin1String("ChalAnnounce")) {
            s.chalAnnounce = IsTrue(value);
        } else if (key == QLatin1String("Map")) {
            s.map << value;
        } else if (key == QLatin1String("Bump")) {
            s.bump << value;
        }
    }
    return std::nullopt;
}

QList<QPair<QString, QString>> SettingsValues(const KasSettings &s)
{
    static const QString kLpt[] = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")};
    return {
        {QStringLiteral("TimerType"), TimerTypeWord(s.timerType)},
        {QStringLiteral("TimerPort1"), s.timerPort1},
        {QStringLiteral("TimerPort2"), s.timerPort2},
        {QStringLiteral("MaxRuns"), QString::number(s.maxRuns)},
        {QStringLiteral("DDIPort"), kLpt[qBound(0, s.ddiPort, 2)]},
        {QStringLiteral("TreeType"), s.fullTree ? QStringLiteral("FULL") : QStringLiteral("RUV")},
        {QStringLiteral("ChalCone"), s.chalConeDnf ? QStringLiteral("DNF") : QStringLiteral("2SEC")},
        {QStringLiteral("BarCodePortLeft"), s.barCodePortLeft},
        {QStringLiteral("BarCodePortRight"), s.barCodePortRight},
        {QStringLiteral("BarCodeDropZeroRT"), BoolText(s.barCodeDropZeroRT)},
        {QStringLiteral("DisplayPort1"), s.displayPort1},
        {QStringLiteral("DisplayPort2"), s.displayPort2},
        {QStringLiteral("DisplayPrefix"), s.displayPrefix},
        {QStringLiteral("DisplayPostfix"), s.displayPostfix},
        {QStringLiteral("DisplayTerminator"), s.displayTerminator},
        {QStringLiteral("MinRunTime"), s.minRunTime},
        {QStringLiteral("ChalLadderSpacing"), QString::number(s.chalLadderSpacing)},
        {QStringLiteral("StartSeq"), s.startSeq},
        {QStringLiteral("DisplayReverse"), BoolText(s.displayReverse)},
        {QStringLiteral("PrintTimeSlips"), BoolText(s.printTimeSlips)},
        {QStringLiteral("CarNumToolTips"), BoolText(s.carNumToolTips)},
        {QStringLiteral("ShowChalDiff"), BoolText(s.showChalDiff)},
        {QStringLiteral("PostTimeSlips"), BoolText(s.postTimeSlips)},
        {QStringLiteral("TreePgUpPgDnCmd"), BoolText(s.treePgUpPgDnCmd)},
        {QStringLiteral("ButtonStartsTree"), BoolText(s.buttonStartsTree)},
        {QStringLiteral("VmKasUpdateDB"), BoolText(s.vmKasUpdateDB)},
        {QStringLiteral("ChalAnnounce"), BoolText(s.chalAnnounce)},
    };
}

QString SetProfileValue(const QString &profileText, const QString &key, const QString &value)
{
    // A comment line ("'" first) never holds a key the desk writes, so the
    // shared key-line rule is this profile's too.
    return SetKeyLineInText(profileText, key, value);
}

QString SaveSettingsText(const QString &profileText, const KasSettings &settings)
{
    QString text = profileText;
    for (const auto &kv : SettingsValues(settings))
        text = SetProfileValue(text, kv.first, kv.second);
    return text;
}

QString SettingsReadError(const QString &programFolder, const QString &line)
{
    return QStringLiteral("Error reading ") + IniPath(programFolder) + QStringLiteral(" (line=") + line +
           QLatin1Char(')');
}

QString SettingsWriteError(const QString &programFolder)
{
    return QStringLiteral("Error writing ") + IniPath(programFolder) + QStringLiteral(" (line=)");
}

KasProfile::KasProfile(QString path) : path_(std::move(path)) {}

void KasProfile::read(KasSettings &settings)
{
    SettingsProfile file(path_);
    const ProfileLoad load = file.load(nullptr, BlankText::Deciphered);
    writable_ = file.writable();
    text_ = file.text();
    if (load != ProfileLoad::Loaded)
        return;
    if (const std::optional<QString> bad = LoadSettings(text_, settings))
        showMessage(SettingsReadError(QFileInfo(path_).absolutePath(), *bad), MessageIcon::Critical);
}

bool KasProfile::save(const KasSettings &settings)
{
    const QString text = SaveSettingsText(text_, settings);
    QString error;
    // A file that could not be read stays as it is.
    if (!writable_ || !SaveProfileText(text, path_, &error)) {
        showMessage(SettingsWriteError(QFileInfo(path_).absolutePath()), MessageIcon::Critical);
        return false;
    }
    text_ = text;
    return true;
}

} // namespace vm::twolane
