#pragma once
// The desk's four serial ports (timer, barcode scanner, start tree, serial
// display): opening at start-up and after the options, the receive paths,
// and a watch that notices a port whose device vanished (a USB adapter
// pulled out) and opens it again as soon as the device is back, without a
// restart. Bytes the port delivered before the loss are handed on first.
//
// Timer and tree bytes are handed on untouched through signals; the tick
// parses them. Barcode scans are collected for 250 ms and handed to the
// window.

#include "deskhooks.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

namespace vm {

class SerialPort;
struct DeskSettings;

class DeskPorts : public QObject {
    Q_OBJECT
public:
    explicit DeskPorts(DeskWindowHooks &hooks, QObject *parent = nullptr);
    ~DeskPorts() override;

    // The start-up opening. portSwitch: the value of "/PORT=" (empty when
    // the command line gave none). Writes the ports that opened back into
    // the settings, then runs openComPorts.
    void openAtStartup(DeskSettings &settings, int eventType, const QString &portSwitch);
    // OpenComPorts: the timer port (failure reported) and the barcode port
    // opened again; configured tree and display ports stay open (or are
    // opened when they are not).
    void openComPorts(const DeskSettings &settings, int eventType);

    // OpenCommPort: false on failure (reported unless quiet).
    bool open(DeskPort port, const QString &portName, const QString &settings, bool quiet);
    void close(DeskPort port);
    void closeAll();
    bool isOpen(DeskPort port) const;
    QString label(DeskPort port) const;
    bool send(DeskPort port, const QByteArray &bytes);
    // "Reset Tree": "Zz" to the tree when its label is not "?" and it is open.
    void resetTree();

    // The raw timer trace: "inpBuff=#" + bytes + "~" CR LF per receive (the
    // newest 256 KiB).
    const QByteArray &rawTrace() const { return rawTrace_; }
    void setWatchInterval(int ms) { watch_.setInterval(ms); }

    static QString description(DeskPort port);

Q_SIGNALS:
    void timerBytes(const QByteArray &bytes);
    void treeBytes(const QByteArray &bytes);

private:
    struct Slot {
        SerialPort *port = nullptr;
        QString label = QStringLiteral("?");
        QString name, settings;
        QString device; // canonical device path while open
        bool wanted = false; // open, or lost and waiting for its device
        bool lost = false;
    };
    void watch();
    void lose(DeskPort p);
    void received(DeskPort p, const QByteArray &bytes);
    void barcodeSettled();
    void report(DeskPort p, PortState state, const QString &detail = QString());

    DeskWindowHooks &hooks_;
    std::array<Slot, 4> slots_;
    QTimer watch_;
    QTimer barcodeWait_;
    QByteArray rawTrace_;
    QString barcodeInput_;
};

} // namespace vm
