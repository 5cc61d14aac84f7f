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

} // namespace vm::twolane

#include "moc_kasports.cpp"
