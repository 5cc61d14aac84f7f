#include "kasoptions.h"

#include "core/numformat.h"
#include "io/serialport.h"

#include <QRegularExpression>

#include <limits>

namespace vm::twolane {

namespace {

// "LPT1" to "LPT9", in either case.
bool LptPort(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^LPT[1-9]$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(text.trimmed()).hasMatch();
}

// What a port box shows for a setting: "NONE" for an empty setting, "NONE"
// or "COM0"; "COM<n>"; a device path as it is; for a display port also a
// parallel port "LPT<n>" as it is. Any other text shows an empty box.
QString PortShown(const QString &setting, bool display)
{
    if (setting.isEmpty() || setting == QLatin1String("NONE"))
        return QStringLiteral("NONE");
    if (const QString path = typedDevicePath(setting); !path.isEmpty())
        return path;
    if (setting.contains(QLatin1String("COM"))) {
        const qint64 n = ValWhole(QString(setting).remove(QStringLiteral("COM")));
        return n == 0 ? QStringLiteral("NONE") : n > 0 && n < 1000 ? PortListEntry(int(n)) : QString();
    }
    if (display && LptPort(setting))
        return setting.trimmed();
    return QString();
}

// The setting a port box's text gives: empty for an empty box, "NONE",
// "COM<n>" (also from "com3" or "3"), a device path, a display's "LPT<n>";
// none for a text that names no port.
std::optional<QString> PortSetting(const QString &text, bool display)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    if (t.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NONE");
    if (const QString path = typedDevicePath(t); !path.isEmpty())
        return path;
    if (const int n = comPortNumber(t); n > 0)
        return PortListEntry(n);
    if (display && LptPort(t))
        return t.toUpper();
    return std::nullopt;
}

// A RaceAmerica code shown in seconds: "0.000" for 0 or more, as stored
// when negative.
QString CodeShown(const QString &code)
{
    const double v = Val(code);
    return v < 0 ? code : FormatNumber(v / 1000.0, QStringLiteral("0.000"));
}

std::optional<double> Number(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

bool Fits16(qint64 n)
{
    return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
}

const char *const kCodeLabels[6] = {"BYE Run RT", "Sub Zero RT", "Wait too long RT",
                                    "BYE Run ET", "Sub Zero ET", "Wait too long ET"};

} // namespace

QString PortListEntry(int index)
{
    return index <= 0 ? QStringLiteral("NONE") : QStringLiteral("COM") + QString::number(index);
}

OptionsLayout LayoutForTimerType(int timerType)
{
    OptionsLayout l;
    l.raFrame = timerType == 0;
    l.timerPort2 = timerType != 0;
    l.testTree = timerType == 2;
    l.treeType = timerType != 1;
    l.startSeq = timerType != 1;
    return l;
}

OptionsForm OptionsFromSettings(const KasSettings &s)
{
    OptionsForm f;
    f.timerType = int(s.timerType);
    f.treeType = s.fullTree || s.timerType == KasTimerType::FarmTek ? 0 : 1;
    f.ddiPort = s.ddiPort;
    f.chalCone = s.chalConeDnf ? 0 : 1;
    f.timerPort = {PortShown(s.timerPort1, false), PortShown(s.timerPort2, false)};
    f.maxRuns = QString::number(s.maxRuns);
    f.barCodePort = {PortShown(s.barCodePortLeft, false), PortShown(s.barCodePortRight, false)};
    f.displayPort = {PortShown(s.displayPort1, true), PortShown(s.displayPort2, true)};
    f.displayReverse = s.displayReverse;
    f.displayPrefix = s.displayPrefix;
    f.displayPostfix = s.displayPostfix;
    f.displayTerminator = s.displayTerminator;
    f.startSeq = s.startSeq;
    f.printTimeSlip = s.printTimeSlips;
    f.carNumToolTips = s.carNumToolTips;
    f.postTimeSlip = s.postTimeSlips;
    f.showChalDiff = s.showChalDiff;
    f.buttonStartsTree = s.buttonStartsTree;
    f.vmKasDBUpdate = s.vmKasUpdateDB;
    f.barcodeDropZeroRT = s.barCodeDropZeroRT;
    f.chalAnnounce = s.chalAnnounce;
    f.treePgUpPgDnCmd = s.treePgUpPgDnCmd;
    f.minRunTime = s.minRunTime;
    f.chalLadderSpacing = QString::number(s.chalLadderSpacing);
    const RaceAmericaCodes &c = s.raCodes;
    f.raCodes = {CodeShown(c.byeRunRT), CodeShown(c.subZeroRT), CodeShown(c.waitTooLongRT),
                 CodeShown(c.byeRunET), CodeShown(c.subZeroET), CodeShown(c.waitTooLongET)};
    return f;
}

std::optional<QString> ApplyOptions(const OptionsForm &f, KasSettings &settings)
{
    // Every box read first: nothing changes when one cannot be.
    const std::optional<double> spacing = Number(f.chalLadderSpacing);
    if (!spacing || !Fits16(RoundToInteger(*spacing)))
        return QStringLiteral("Chal Ladder Space must be a whole number.");
    const qint64 maxRuns = RoundToInteger(Val(f.maxRuns));
    if (!Fits16(maxRuns))
        return QStringLiteral("Max Runs/Side must be a whole number up to 32767.");
    // The port boxes: a name from the list, a device path, or (a display) a
    // parallel port.
    const std::array<std::pair<const QString *, const char *>, 6> portBoxes = {
        std::pair{&f.timerPort[0], "Timer port"},          std::pair{&f.timerPort[1], "Second timer port"},
        std::pair{&f.displayPort[0], "Left display port"}, std::pair{&f.displayPort[1], "Right display port"},
        std::pair{&f.barCodePort[0], "Left scanner port"}, std::pair{&f.barCodePort[1], "Right scanner port"}};
    std::array<QString, 6> ports;
    for (std::size_t i = 0; i < portBoxes.size(); ++i) {
        const std::optional<QString> port = PortSetting(*portBoxes[i].first, i == 2 || i == 3);
        if (!port)
            return QString::fromLatin1(portBoxes[i].second) + QStringLiteral(" \"") + portBoxes[i].first->trimmed()
                   + QStringLiteral("\" is no port: choose NONE or COM1 to COM16, or type a device path such as "
                                    "/dev/ttyUSB0.");
        ports[i] = *port;
    }
    std::array<QString, 6> codes;
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> v = Number(f.raCodes[std::size_t(i)]);
        if (!v)
            return QString::fromLatin1(kCodeLabels[i]) + QStringLiteral(" must be a number of seconds.");
        codes[std::size_t(i)] = *v >= 0 ? NumberText(RoundHalfEven(*v * 1000.0, 6)) : f.raCodes[std::size_t(i)];
    }
    // A code whose box still shows what it showed at the load keeps its text
    // ("0000" is not rewritten as "0").
    const OptionsForm shown = OptionsFromSettings(settings);
    const std::array<const QString *, 6> old = {&settings.raCodes.byeRunRT,  &settings.raCodes.subZeroRT,
                                                &settings.raCodes.waitTooLongRT, &settings.raCodes.byeRunET,
                                                &settings.raCodes.subZeroET, &settings.raCodes.waitTooLongET};
    for (std::size_t i = 0; i < 6; ++i)
        if (f.raCodes[i] == shown.raCodes[i])
            codes[i] = *old[i];

    KasSettings &s = settings;
    s.fullTree = f.treeType == 0 || f.timerType == 1;
    const auto type = KasTimerType(qBound(0, f.timerType, 3));
    // A type chosen here other than RaceAmerica reads CR LF line ends; the
    // type in force keeps the line end it has.
    if (type != s.timerType)
        s.lineEnd = type == KasTimerType::RaceAmerica ? QStringLiteral("\r") : QStringLiteral("\r\n");
    s.timerType = type;
    s.timerPort1 = ports[0];
    s.timerPort2 = ports[1];
    s.maxRuns = maxRuns != 0 ? qint16(maxRuns) : kDefaultMaxRuns;
    s.ddiPort = f.ddiPort == 0 ? 0 : f.ddiPort == 1 ? 1 : 2;
    s.chalConeDnf = f.chalCone == 0;
    // The hidden barcode lists keep the setting's own text (an absent port
    // stays absent rather than becoming "NONE").
    if (f.barCodePort[0] != PortShown(s.barCodePortLeft, false))
        s.barCodePortLeft = ports[4];
    if (f.barCodePort[1] != PortShown(s.barCodePortRight, false))
        s.barCodePortRight = ports[5];
    s.barCodeDropZeroRT = f.barcodeDropZeroRT;
    s.displayPort1 = ports[2];
    s.displayPort2 = ports[3];
    s.displayReverse = f.displayReverse;
    s.displayPrefix = f.displayPrefix;
    s.displayPostfix = f.displayPostfix;
    s.displayTerminator = f.displayTerminator;
    s.startSeq = f.startSeq;
    s.printTimeSlips = f.printTimeSlip;
    s.carNumToolTips = f.carNumToolTips;
    s.postTimeSlips = f.postTimeSlip;
    s.showChalDiff = f.showChalDiff;
    s.buttonStartsTree = f.buttonStartsTree;
    s.vmKasUpdateDB = f.vmKasDBUpdate;
    const double minRun = Val(f.minRunTime);
    if (minRun != 0)
        s.minRunTime = NumberText(minRun);
    s.chalAnnounce = f.chalAnnounce;
    s.treePgUpPgDnCmd = f.treePgUpPgDnCmd;
    s.chalLadderSpacing = qint16(RoundToInteger(*spacing));
    RaceAmericaCodes &c = s.raCodes;
    c.byeRunRT = codes[0];
    c.subZeroRT = codes[1];
    c.waitTooLongRT = codes[2];
    c.byeRunET = codes[3];
    c.subZeroET = codes[4];
    c.waitTooLongET = codes[5];
    return std::nullopt;
}

} // namespace vm::twolane
