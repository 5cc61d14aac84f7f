#include "deskports.h"

#include "core/codepage.h"
#include "core/messages.h"
#include "desksettings.h"
#include "io/comport.h"
#include "io/serialport.h"

#include <QFileInfo>
#include <QSerialPort>

namespace vm {

namespace {
constexpr qsizetype kRawTraceMax = 256 * 1024;
int idx(DeskPort p) { return static_cast<int>(p); }
bool noPort(const QString &name) { return name.trimmed().isEmpty() || name.trimmed() == QLatin1String("0"); }
} // namespace

QString DeskPorts::description(DeskPort port)
{
    switch (port) {
    case DeskPort::Timer: return QStringLiteral("attached to JAC Timer");
    case DeskPort::Barcode: return QStringLiteral("attached to Barcode Scanner");
    case DeskPort::Tree: return QStringLiteral("attached to Tree");
    case DeskPort::Display: return QStringLiteral("attached to Display");
    }
    return {};
}

DeskPorts::DeskPorts(DeskWindowHooks &hooks, QObject *parent) : QObject(parent), hooks_(hooks)
{
    for (int i = 0; i < 4; ++i) {
        const auto p = static_cast<DeskPort>(i);
        auto *port = new SerialPort(this);
        slots_[i].port = port;
        port->setConsumeOnSignal(p != DeskPort::Barcode);
        connect(port, &SerialPort::received, this, [this, p](const QByteArray &b) { received(p, b); });
        if (auto *qport = port->findChild<QSerialPort *>()) {
            // A device that goes away shows as a resource error on the next read.
            connect(qport, &QSerialPort::errorOccurred, this, [this, p](QSerialPort::SerialPortError e) {
                if (e == QSerialPort::ResourceError)
                    QTimer::singleShot(0, this, [this, p] {
                        if (slots_[idx(p)].wanted && isOpen(p))
                            lose(p);
                    });
            });
        }
    }
    watch_.setInterval(250);
    connect(&watch_, &QTimer::timeout, this, &DeskPorts::watch);
    watch_.start();
    barcodeWait_.setSingleShot(true);
    barcodeWait_.setInterval(250);
    connect(&barcodeWait_, &QTimer::timeout, this, &DeskPorts::barcodeSettled);
}

DeskPorts::~DeskPorts() = default;

void DeskPorts::report(DeskPort p, PortState state, const QString &detail)
{
    hooks_.portStatusChanged(p, state, slots_[idx(p)].label, detail);
}

bool DeskPorts::open(DeskPort p, const QString &portName, const QString &settings, bool quiet)
{
    Slot &s = slots_[idx(p)];
    s.name = portName.trimmed();
    s.settings = settings;
    s.lost = false;
    QString label = s.label;
    const bool ok = OpenComPort(*s.port, &label, s.name, description(p), quiet, settings);
    s.label = label;
    s.wanted = ok;
    if (ok)
        s.device = QFileInfo(serialDevicePath(s.name)).canonicalFilePath();
    report(p, ok ? PortState::Open : PortState::Failed, ok ? QString() : s.port->errorString());
    return ok;
}

void DeskPorts::close(DeskPort p)
{
    Slot &s = slots_[idx(p)];
    s.wanted = false;
    s.lost = false;
    if (s.port->isOpen()) {
        s.port->close();
        report(p, PortState::NotOpen); // the label keeps its caption
    }
}

void DeskPorts::closeAll()
{
    for (int i = 0; i < 4; ++i)
        close(static_cast<DeskPort>(i));
}

bool DeskPorts::isOpen(DeskPort p) const { return slots_[idx(p)].port->isOpen(); }
QString DeskPorts::label(DeskPort p) const { return slots_[idx(p)].label; }

bool DeskPorts::send(DeskPort p, const QByteArray &bytes)
{
    return isOpen(p) && slots_[idx(p)].port->write(bytes);
}

void DeskPorts::resetTree()
{
    if (label(DeskPort::Tree) != QLatin1String("?") && isOpen(DeskPort::Tree))
        send(DeskPort::Tree, "Zz");
}

void DeskPorts::openAtStartup(DeskSettings &settings, int eventType, const QString &portSwitch)
{
    slots_[idx(DeskPort::Timer)].label = QStringLiteral("?");
    slots_[idx(DeskPort::Tree)].label = QStringLiteral("?");
    QString timerPort = QStringLiteral("1");
    if (!portSwitch.trimmed().isEmpty()) {
        timerPort = portSwitch.trimmed();
        if (!noPort(timerPort))
            settings.jacComPort = timerPort;
    } else if (!noPort(settings.jacComPort)) {
        timerPort = settings.jacComPort;
    }
    open(DeskPort::Timer, timerPort, settings.timerPortSettings(), true);
    if (!noPort(settings.barCodeComPort))
        open(DeskPort::Barcode, settings.barCodeComPort, settings.barcodePortSettings(), true);
    const bool treeSide = eventType != 0;
    if (treeSide) {
        if (!noPort(settings.treePort)) {
            open(DeskPort::Tree, settings.treePort, QStringLiteral("38400,N,8,1"), true);
            hooks_.setPortLabelsVisible(DeskPort::Tree, true);
        }
        if (!noPort(settings.treeDisplayPort)) {
            open(DeskPort::Display, settings.treeDisplayPort, QStringLiteral("9600,N,8,1"), false);
            hooks_.setPortLabelsVisible(DeskPort::Display, true);
        }
    } else {
        hooks_.setPortLabelsVisible(DeskPort::Tree, false);
        hooks_.setPortLabelsVisible(DeskPort::Display, false);
    }
    if (isOpen(DeskPort::Timer))
        settings.jacComPort = slots_[idx(DeskPort::Timer)].name;
    if (isOpen(DeskPort::Barcode))
        settings.barCodeComPort = slots_[idx(DeskPort::Barcode)].name;
    if (isOpen(DeskPort::Tree))
        settings.treePort = slots_[idx(DeskPort::Tree)].name;
    if (isOpen(DeskPort::Display))
        settings.treeDisplayPort = slots_[idx(DeskPort::Display)].name;
    openComPorts(settings, eventType);
}

void DeskPorts::openComPorts(const DeskSettings &settings, int eventType)
{
    close(DeskPort::Timer);
    close(DeskPort::Barcode);
    open(DeskPort::Timer, settings.jacComPort, settings.timerPortSettings(), false);
    if (!noPort(settings.barCodeComPort))
        open(DeskPort::Barcode, settings.barCodeComPort, settings.barcodePortSettings(), true);
    if (eventType == 0)
        return;
    // The tree and display ports that are configured stay open: the tree
    // input and the display output need them.
    const Slot &tree = slots_[idx(DeskPort::Tree)];
    if (!noPort(settings.treePort) && !(tree.port->isOpen() && tree.name == settings.treePort.trimmed()))
        open(DeskPort::Tree, settings.treePort, QStringLiteral("38400,N,8,1"), true);
    const Slot &disp = slots_[idx(DeskPort::Display)];
    if (!noPort(settings.treeDisplayPort)
        && !(disp.port->isOpen() && disp.name == settings.treeDisplayPort.trimmed()))
        open(DeskPort::Display, settings.treeDisplayPort, QStringLiteral("9600,N,8,1"), true);
}

void DeskPorts::received(DeskPort p, const QByteArray &bytes)
{
    switch (p) {
    case DeskPort::Timer:
        rawTrace_ += "inpBuff=#" + bytes + "~\r\n";
        if (rawTrace_.size() > kRawTraceMax)
            rawTrace_.remove(0, rawTrace_.size() - kRawTraceMax);
        Q_EMIT timerBytes(bytes);
        break;
    case DeskPort::Tree:
        Q_EMIT treeBytes(bytes);
        break;
    case DeskPort::Barcode:
        if (!barcodeWait_.isActive())
            barcodeWait_.start();
        break;
    case DeskPort::Display:
        break;
    }
}

void DeskPorts::barcodeSettled()
{
    SerialPort *port = slots_[idx(DeskPort::Barcode)].port;
    const QByteArray bytes = port->readAll();
    if (bytes.isEmpty())
        return;
    hooks_.appendDebugText(QStringLiteral("InBufferCount = %1").arg(bytes.size()));
    hooks_.appendDebugText(QStringLiteral("InBufferSize = %1").arg(1024));
    barcodeInput_ += fromCp1252(bytes).trimmed();
    barcodeInput_.remove(QLatin1Char('\r'));
    barcodeInput_.remove(QLatin1Char('\n'));
    hooks_.appendDebugText(QStringLiteral("CTS BarcodeScan = [") + barcodeInput_ + QLatin1Char(']'));
    const QString scan = barcodeInput_;
    barcodeInput_.clear();
    hooks_.addBarCodeScan(scan);
}

void DeskPorts::lose(DeskPort p)
{
    Slot &s = slots_[idx(p)];
    // Bytes the driver still holds are handed on before the port goes.
    s.port->setConsumeOnSignal(false);
    const QByteArray rest = s.port->readAll();
    s.port->setConsumeOnSignal(p != DeskPort::Barcode);
    if (!rest.isEmpty())
        received(p, rest);
    s.port->close();
    s.lost = true;
    s.label = QStringLiteral("?");
    report(p, PortState::Lost,
           QStringLiteral("Lost COM Port ") + s.name + QLatin1Char(' ') + description(p));
}

void DeskPorts::watch()
{
    for (int i = 0; i < 4; ++i) {
        const auto p = static_cast<DeskPort>(i);
        Slot &s = slots_[i];
        if (!s.wanted)
            continue;
        const QString path = serialDevicePath(s.name);
        const QString device = QFileInfo(path).canonicalFilePath();
        if (s.port->isOpen()) {
            if (device.isEmpty() || device != s.device)
                lose(p);
            continue;
        }
        if (s.lost && !device.isEmpty()) {
            QString label = s.label;
            if (OpenComPort(*s.port, &label, s.name, description(p), true, s.settings)) {
                s.label = label;
                s.lost = false;
                s.device = device;
                report(p, PortState::Open, QStringLiteral("Port back: ") + s.name + QLatin1Char(' ') + description(p));
            }
        }
    }
}

} // namespace vm

#include "moc_deskports.cpp"
