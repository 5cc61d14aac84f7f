#include "desksettings.h"

#include "core/numformat.h"

#include <cmath>
#include <limits>

namespace vm {

namespace {

const char *const kTypeWords[] = {"JAC", "RA", "CHRONO", "ONESTART", "ONESTARTHD"};

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A whole number of the given width from the value's leading number; false
// when outside the width.
template <typename T> bool wholeNumber(const QString &value, T &out)
{
    const double v = RoundHalfEven(Val(value), 0);
    if (!std::isfinite(v) || v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        return false;
    out = T(v);
    return true;
}

// A port: a device path as it is, else a 16-bit number.
bool portValue(const QString &value, bool strict, QString &out)
{
    if (value.trimmed().startsWith(QLatin1Char('/'))) {
        out = value.trimmed();
        return true;
    }
    if (strict) {
        bool ok = false;
        value.trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    qint16 n = 0;
    if (!wholeNumber(value, n))
        return false;
    out = QString::number(n);
    return true;
}

// One key; false when its value cannot be read. Unknown keys: true.
bool applyKey(const QString &key, const QString &value, DeskSettings &s)
{
    auto flag = [&](bool &b) { b = value == QLatin1String("True"); return true; };
    if (key == QLatin1String("TimerType")) {
        s.timerType = 0;
        for (int i = 1; i < 5; ++i)
            if (value == QLatin1String(kTypeWords[i]))
                s.timerType = i;
        return true;
    }
    if (key == QLatin1String("XtraDisplayZdxTime")) return flag(s.xtraDisplayZdxTime);
    if (key == QLatin1String("XtraDisplayHourMinSec")) return flag(s.xtraDisplayHourMinSec);
    if (key == QLatin1String("XtraDisplayFormat")) { s.xtraDisplayFormat = value; return true; }
    if (key == QLatin1String("TreeDisplayPort")) return portValue(value, true, s.treeDisplayPort);
    if (key == QLatin1String("TrackStarts")) return flag(s.trackStarts);
    if (key == QLatin1String("AnnounceRawTime")) return flag(s.announceRawTime);
    if (key == QLatin1String("AnnounceModeNotify")) { s.announceModeNotify = value; return true; }
    if (key == QLatin1String("GridPrintPageLen")) return wholeNumber(value, s.gridPrintPageLen);
    if (key == QLatin1String("TimerInterval")) return wholeNumber(value, s.timerInterval);
    if (key == QLatin1String("MinRunTime")) { s.minRunTime = Val(value); return true; }
    if (key == QLatin1String("MaxRunTime")) { s.maxRunTime = Val(value); return true; }
    if (key == QLatin1String("DragTimeRow")) return flag(s.dragTimeRow);
    if (key == QLatin1String("StartBeep")) return flag(s.startBeep);
    if (key == QLatin1String("FinishBeep")) return flag(s.finishBeep);
    if (key == QLatin1String("AllowOnlyValidCarNum")) return flag(s.allowOnlyValidCarNum);
    if (key == QLatin1String("CarNumToolTips")) return flag(s.carNumToolTips);
    if (key == QLatin1String("ShowReRunButton")) return flag(s.showReRunButton);
    if (key == QLatin1String("JACComPort")) return portValue(value, false, s.jacComPort);
    if (key == QLatin1String("BarCodeComPort")) return portValue(value, false, s.barCodeComPort);
    if (key == QLatin1String("BarCodeBaudRate")) return wholeNumber(value, s.barCodeBaudRate);
    if (key == QLatin1String("BarCodeScanBeep")) return flag(s.barCodeScanBeep);
    if (key == QLatin1String("PrintTimeSlip")) return flag(s.printTimeSlip);
    if (key == QLatin1String("TimeSlipFontSize")) return wholeNumber(value, s.timeSlipFontSize);
    if (key == QLatin1String("HiliteEnteredCar")) return flag(s.hiliteEnteredCar);
    if (key == QLatin1String("ShowBigDisplay")) return flag(s.showBigDisplay);
    if (key == QLatin1String("ShowPreRunNum")) return flag(s.showPreRunNum);
    if (key == QLatin1String("NumSkipFinishes")) return wholeNumber(value, s.numSkipFinishes);
    if (key == QLatin1String("BaudRate")) return wholeNumber(value, s.baudRate);
    if (key == QLatin1String("Map")) { s.map << value; return true; }
    if (key == QLatin1String("Bump")) { s.bump << value; return true; }
    return true;
}

// Key and value of a line; false when it holds no "=".
bool splitLine(const QString &line, QString &key, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq);
    const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
    value = next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1);
    return true;
}

} // namespace

QString DeskSettings::timerPortSettings() const
{
    return QStringLiteral("%1,N,8,1").arg(baudRate >= 1 ? baudRate : 9600);
}

QString DeskSettings::barcodePortSettings() const
{
    return QStringLiteral("%1,N,8,1").arg(barCodeBaudRate >= 1 ? barCodeBaudRate : 9600);
}

ProfileParseResult ParseTimerConfig(const QString &profileText, DeskSettings &settings)
{
    ProfileParseResult r;
    const QStringList lines = profileText.split(QLatin1String("\r\n"));
    for (const QString &line : lines) {
        QString key, value;
        if (!splitLine(line, key, value))
            continue;
        if (!applyKey(key, value, settings)) {
            r.badLines << line;
            r.badKeys << key;
        }
    }
    r.parsedValues = TimerConfigValues(settings);
    r.parsedMap = settings.map;
    r.parsedBump = settings.bump;
    return r;
}

QString ProfileLineError(const QString &profilePath, const QString &line)
{
    return QStringLiteral("Error reading ") + profilePath + QStringLiteral(" (line=") + line + QLatin1Char(')');
}

QString ProfileBadLinesMessage(const QString &profilePath, const QStringList &badLines)
{
    if (badLines.isEmpty())
        return QString();
    QString text = ProfileLineError(profilePath, badLines.first());
    if (badLines.size() > 1)
        text += QStringLiteral("\r\n") + QString::number(badLines.size())
                + QStringLiteral(" lines of the profile could not be read.");
    return text;
}

QList<QPair<QString, QString>> TimerConfigValues(const DeskSettings &s)
{
    QList<QPair<QString, QString>> v;
    auto add = [&](const char *key, const QString &value) { v.append({QLatin1String(key), value}); };
    auto num = [](double d) { return NumberText(d); };
    if (s.timerType >= 0 && s.timerType <= 4)
        add("TimerType", QLatin1String(kTypeWords[s.timerType]));
    add("XtraDisplayZdxTime", boolText(s.xtraDisplayZdxTime));
    add("XtraDisplayHourMinSec", boolText(s.xtraDisplayHourMinSec));
    add("XtraDisplayFormat", s.xtraDisplayFormat);
    add("TreeDisplayPort", s.treeDisplayPort);
    add("TrackStarts", boolText(s.trackStarts));
    add("AnnounceRawTime", boolText(s.announceRawTime));
    add("AnnounceModeNotify", s.announceModeNotify);
    add("GridPrintPageLen", num(s.gridPrintPageLen));
    add("MinRunTime", num(s.minRunTime));
    add("MaxRunTime", num(s.maxRunTime));
    add("TimerInterval", num(s.timerInterval));
    add("DragTimeRow", boolText(s.dragTimeRow));
    add("StartBeep", boolText(s.startBeep));
    add("FinishBeep", boolText(s.finishBeep));
    add("JACComPort", s.jacComPort);
    add("BarCodeComPort", s.barCodeComPort);
    add("BarCodeBaudRate", num(s.barCodeBaudRate));
    add("BarCodeScanBeep", boolText(s.barCodeScanBeep));
    add("AllowOnlyValidCarNum", boolText(s.allowOnlyValidCarNum));
    add("CarNumToolTips", boolText(s.carNumToolTips));
    add("ShowReRunButton", boolText(s.showReRunButton));
    add("PrintTimeSlip", boolText(s.printTimeSlip));
    add("TimeSlipFontSize", num(s.timeSlipFontSize));
    add("HiliteEnteredCar", boolText(s.hiliteEnteredCar));
    add("ShowBigDisplay", QStringLiteral("False"));
    add("ShowPreRunNum", boolText(s.showPreRunNum));
    add("BaudRate", num(s.baudRate));
    add("NumSkipFinishes", num(s.numSkipFinishes));
    return v;
}

namespace {

QString appendLine(const QString &text, const QString &line)
{
    QString out = text;
    if (!out.isEmpty() && !out.endsWith(QLatin1String("\r\n")))
        out += QLatin1String("\r\n");
    return out + line + QLatin1String("\r\n");
}

} // namespace

QString SetProfileValueInText(const QString &text, const QString &key, const QString &value)
{
    QStringList lines = text.split(QLatin1String("\r\n"));
    for (QString &line : lines) {
        QString k, old;
        if (!splitLine(line, k, old) || k != key)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
        line = line.left(eq + 1) + value + (next < 0 ? QString() : line.mid(next));
        return lines.join(QLatin1String("\r\n"));
    }
    return appendLine(text, key + QLatin1Char('=') + value);
}

namespace {

// Map or Bump lines replaced by the list (entries 1 to n), at the place of
// the first existing line of that key, or appended.
QString writeList(const QString &text, const QString &key, const QStringList &list)
{
    QStringList lines = text.split(QLatin1String("\r\n"));
    QStringList out;
    bool placed = false;
    for (const QString &line : lines) {
        QString k, v;
        if (splitLine(line, k, v) && k == key) {
            if (!placed)
                for (int i = 1; i < list.size(); ++i)
                    out << key + QLatin1Char('=') + list[i];
            placed = true;
            continue;
        }
        out << line;
    }
    QString result = out.join(QLatin1String("\r\n"));
    if (!placed)
        for (int i = 1; i < list.size(); ++i)
            result = appendLine(result, key + QLatin1Char('=') + list[i]);
    return result;
}

} // namespace

QString WriteTimerConfigText(const QString &text, const DeskSettings &settings, const ProfileParseResult &parsed)
{
    QString out = text;
    const auto values = TimerConfigValues(settings);
    for (const auto &kv : values) {
        if (parsed.badKeys.contains(kv.first)) {
            bool changed = true;
            for (const auto &p : parsed.parsedValues)
                if (p.first == kv.first)
                    changed = p.second != kv.second;
            if (!changed)
                continue; // the line that could not be read stays as it is
        }
        out = SetProfileValueInText(out, kv.first, kv.second);
    }
    if (settings.map != parsed.parsedMap)
        out = writeList(out, QStringLiteral("Map"), settings.map);
    if (settings.bump != parsed.parsedBump)
        out = writeList(out, QStringLiteral("Bump"), settings.bump);
    return out;
}

} // namespace vm
