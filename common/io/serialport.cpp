#include "io/serialport.h"

#include <QRegularExpression>
#include <QSerialPort>

namespace vm
{

bool parseSerialSettings(const QString &text, SerialSettings *out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    SerialSettings s;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity[0]))
        return false;
    s.parity = parity[0].toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("2"))
        s.stopBits = 2;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 15;
    else
        return false;
    if (out)
        *out = s;
    return true;
}

int comPortNumber(const QString &portName)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:COM)?\\s*(\\d{1,3})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(portName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString typedDevicePath(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('/')) ? t : QString();
}

QString serialDevicePath(const QString &portName)
{
    const QString path = typedDevicePath(portName);
    if (!path.isEmpty())
        return path;
    const int n = comPortNumber(portName.trimmed());
    if (n < 1)
        return QString();
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

SerialPort::SerialPort(QObject *parent)
    : QObject(parent)
    , port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
}

SerialPort::~SerialPort() = default;

bool SerialPort::carrierDetect() const
{
    return port_->isOpen() && port_->pinoutSignals().testFlag(QSerialPort::DataCarrierDetectSignal);
}

bool SerialPort::open(const QString &portName, const QString &settings)
{
    close();
    portName_ = portName;
    error_.clear();
    SerialSettings s;
    if (!parseSerialSettings(settings, &s)) {
        error_ = QStringLiteral("Invalid port settings \"%1\"").arg(settings);
        return false;
    }
    const QString path = serialDevicePath(portName);
    if (path.isEmpty()) {
        error_ = QStringLiteral("Invalid port name \"%1\"").arg(portName);
        return false;
    }
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = port_->errorString();
        return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (s.parity) {
    case 'E':
        parity = QSerialPort::EvenParity;
        break;
    case 'O':
        parity = QSerialPort::OddParity;
        break;
    case 'M':
        parity = QSerialPort::MarkParity;
        break;
    case 'S':
        parity = QSerialPort::SpaceParity;
        break;
    default:
        break;
    }
    const auto stop = s.stopBits == 2 ? QSerialPort::TwoStop
        : s.stopBits == 15            ? QSerialPort::OneAndHalfStop
                                      : QSerialPort::OneStop;
    const bool ok = port_->setBaudRate(s.baud) && port_->setParity(parity)
        && port_->setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && port_->setStopBits(stop)
        && port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        error_ = port_->errorString();
        port_->close();
        return false;
    }
    return true;
}

void SerialPort::close()
{
    if (port_->isOpen())
        port_->close();
    pending_.clear();
}

bool SerialPort::isOpen() const
{
    return port_->isOpen();
}

QString SerialPort::devicePath() const
{
    return port_->portName();
}

QByteArray SerialPort::readAll()
{
    if (port_->isOpen() && !consumeOnSignal_)
        pending_.append(port_->readAll()); // what the driver holds, not yet announced
    QByteArray out;
    out.swap(pending_);
    return out;
}

bool SerialPort::write(const QByteArray &bytes)
{
    if (!port_->isOpen())
        return false;
    return port_->write(bytes) == bytes.size();
}

void SerialPort::onReadyRead()
{
    if (!port_->isOpen())
        return;
    const QByteArray chunk = port_->readAll();
    if (chunk.isEmpty())
        return;
    if (!consumeOnSignal_)
        pending_.append(chunk);
    Q_EMIT received(chunk);
}

} // namespace vm

#include "moc_serialport.cpp"
