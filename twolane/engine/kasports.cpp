#include "kasports.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "io/comport.h"
#include "io/serialport.h"

namespace vm::twolane {

namespace {

const QString kPortSettings = QStringLiteral("9600,N,8,1");

} // namespace

bool NamesAPort(const QString &setting)
{
    return !setting.isEmpty() && setting != QLatin1String("NONE");
}

QString NextFindTreeCaption(const QString &caption)
{
    const qsizetype com = caption.indexOf(QLatin1String("COM"));
    if (com < 0)
        return caption + QStringLiteral(" COM1");
    qint64 n = ValWhole(caption.mid(com + 3)) + 1;
    if (n > 16)
        n = 1;
    return QStringLiteral("Find Tree COM") + QString::number(n);
}

QString FindTreePort(const KasSettings &settings, const QString &caption)
{
    if (NamesAPort(settings.timerPort1))
        return settings.timerPort1;
    const qsizetype com = caption.indexOf(QLatin1String("COM"));
    if (com < 0)
        return QStringLiteral("COM1");
    return QStringLiteral("COM") + QString::number(ValWhole(caption.mid(com + 3)));
}

KasPorts::KasPorts(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < kKasPortCount; ++i) {
        auto *p = new SerialPort(this);
        p->setConsumeOnSignal(true);
        ports_[std::size_t(i)] = p;
        const auto role = KasPort(i);
        connect(p, &SerialPort::received, this, [this, role](const QByteArray &bytes) {
            if (role == KasPort::Timer0 || role == KasPort::Timer1)
                Q_EMIT timerBytes(role == KasPort::Timer0 ? 0 : 1, bytes);
            else if (role == KasPort::BarCode0 || role == KasPort::BarCode1)
                Q_EMIT barcodeBytes(role == KasPort::BarCode0 ? 0 : 1, bytes);
        });
    }
}

KasPorts::~KasPorts() = default;

bool KasPorts::open(KasPort port, const QString &setting)
{
    if (!NamesAPort(setting))
        return false;
    return ports_[std::size_t(port)]->open(setting, kPortSettings);
}

void KasPorts::close(KasPort port)
{
    ports_[std::size_t(port)]->close();
}

void KasPorts::closeAll()
{
    for (SerialPort *p : ports_)
        if (p->isOpen())
            p->close();
}

bool KasPorts::isOpen(KasPort port) const
{
    return ports_[std::size_t(port)]->isOpen();
}

bool KasPorts::write(KasPort port, const QByteArray &bytes)
{
    SerialPort *p = ports_[std::size_t(port)];
    return p->isOpen() && p->write(bytes);
}

QString KasPorts::device(KasPort port) const
{
    const SerialPort *p = ports_[std::size_t(port)];
    return p->isOpen() ? p->devicePath() : QString();
}

std::optional<QString> KasPorts::OpenCommPort(int index, const QString &setting, QString &portLabel)
{
    if (open(index == 0 ? KasPort::Timer0 : KasPort::Timer1, setting)) {
        portLabel = ComPortCaption(setting);
        return portLabel;
    }
    showMessage(QStringLiteral("Error opening COM Port ") + ComPortNumberText(setting), MessageIcon::Critical);
    portLabel = QStringLiteral("?");
    return std::nullopt;
}

PortStartup KasPorts::openAtStartup(const KasSettings &s)
{
    PortStartup out;
    // A display or scanner that cannot be opened stays closed, unreported.
    auto pair = [this](KasPort first, const QString &a, const QString &b) {
        open(first, a);
        open(KasPort(int(first) + 1), b);
    };
    switch (s.timerType) {
    case KasTimerType::RaceAmerica:
        pair(KasPort::Display0, s.displayPort1, s.displayPort2);
        pair(KasPort::BarCode0, s.barCodePortLeft, s.barCodePortRight);
        break;
    case KasTimerType::FarmTek: {
        out.findTreeEnabled = false;
        const std::array<QString, 2> lanes = {s.timerPort1, s.timerPort2};
        for (int i = 0; i < 2; ++i) {
            QString &label = out.lanePortLabels[std::size_t(i)];
            if (!NamesAPort(lanes[std::size_t(i)])) {
                label = lanes[std::size_t(i)] == QLatin1String("NONE") ? QStringLiteral("-") : QString();
                continue;
            }
            const std::optional<QString> opened = OpenCommPort(i, lanes[std::size_t(i)], out.portLabel);
            label = opened ? ComPortNumberText(lanes[std::size_t(i)]) : QStringLiteral("-1");
        }
        break;
    }
    case KasTimerType::RaceBox:
        pair(KasPort::Display0, s.displayPort1, s.displayPort2);
        break;
    case KasTimerType::Ddi:
        break;
    }
    return out;
}

void KasPorts::reopenChanged(const KasSettings &before, const KasSettings &after, PortStartup &state)
{
    const bool farmTek = after.timerType == KasTimerType::FarmTek;
    const bool displays = after.timerType == KasTimerType::RaceAmerica || after.timerType == KasTimerType::RaceBox;
    const bool scanners = after.timerType == KasTimerType::RaceAmerica;
    // A display or scanner: opened again when its type opens it, and said
    // so when it cannot, as the setting was just typed.
    auto again = [this](KasPort port, const QString &was, const QString &now, bool opensHere) {
        if (was == now)
            return;
        const bool wasOpen = isOpen(port);
        if (wasOpen)
            close(port);
        if ((opensHere || wasOpen) && NamesAPort(now) && !open(port, now))
            showMessage(QStringLiteral("Error opening COM Port ") + ComPortNumberText(now), MessageIcon::Critical);
    };
    again(KasPort::Display0, before.displayPort1, after.displayPort1, displays);
    again(KasPort::Display1, before.displayPort2, after.displayPort2, displays);
    again(KasPort::BarCode0, before.barCodePortLeft, after.barCodePortLeft, scanners);
    again(KasPort::BarCode1, before.barCodePortRight, after.barCodePortRight, scanners);

    // The timer ports: FarmTek's two lanes as at start-up; the one timer of
    // the other types only when "Find Tree" had opened it and the new
    // setting names a port (otherwise Find Tree's choice stands).
    const std::array<QString, 2> was = {before.timerPort1, before.timerPort2};
    const std::array<QString, 2> now = {after.timerPort1, after.timerPort2};
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = std::size_t(i);
        const KasPort port = i == 0 ? KasPort::Timer0 : KasPort::Timer1;
        if (was[at] == now[at])
            continue;
        const bool wasOpen = isOpen(port);
        if (!farmTek && !(i == 0 && wasOpen && NamesAPort(now[at])))
            continue;
        if (wasOpen)
            close(port);
        if (!NamesAPort(now[at])) {
            if (farmTek)
                state.lanePortLabels[at] = now[at] == QLatin1String("NONE") ? QStringLiteral("-") : QString();
            continue;
        }
        const std::optional<QString> opened = OpenCommPort(i, now[at], state.portLabel);
        if (farmTek)
            state.lanePortLabels[at] = opened ? ComPortNumberText(now[at]) : QStringLiteral("-1");
    }
}

} // namespace vm::twolane

#include "moc_kasports.cpp"
