#pragma once
// VmKas's serial ports: the timer (for FarmTek one port per lane), the two
// lane displays and the two barcode scanners, all "9600,N,8,1" without
// handshaking. Which ports open at start-up depends on the timer type:
//   RaceAmerica  displays, then barcode scanners; the timer by "Find Tree"
//   FarmTek      both lane timer ports ("Find Tree" disabled)
//   RaceBox      displays; the timer by "Find Tree"
//   DDI          nothing; the timer by "Find Tree"
// A port setting is "NONE", "COM<n>" or a device path; an empty setting
// opens nothing. Options OK opens a changed port again (reopenChanged). The shutdown closes timers, displays and scanners in that
// order. Received bytes are handed on through signals untouched.

#include "kassettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace vm {
class SerialPort;
}

namespace vm::twolane {

enum class KasPort { Timer0 = 0, Timer1, Display0, Display1, BarCode0, BarCode1 };
inline constexpr int kKasPortCount = 6;

// What the start-up's port step shows.
struct PortStartup {
    QString portLabel = QStringLiteral("Port"); // lbPortNum
    std::array<QString, 2> lanePortLabels;     // lbComPort 0 and 1 (FarmTek)
    bool findTreeEnabled = true;               // cmdOpenPort
};

class KasPorts : public QObject {
    Q_OBJECT
public:
    explicit KasPorts(QObject *parent = nullptr);
    ~KasPorts() override;

    // Opens one port with the common settings; false when it cannot.
    bool open(KasPort port, const QString &setting);
    void close(KasPort port);
    // The shutdown: timers, displays, scanners.
    void closeAll();
    bool isOpen(KasPort port) const;
    bool write(KasPort port, const QByteArray &bytes);
    // The device a port has open (empty when closed).
    QString device(KasPort port) const;

    // OpenCommPort: opens a timer port (index 0 or 1); on success the port
    // label shows "COM<n>" (or the device), on failure "Error opening COM
    // Port <n>" is shown and the label shows "?". The label text, or
    // nullopt for a failure.
    std::optional<QString> OpenCommPort(int index, const QString &setting, QString &portLabel);

    // The start-up's step for the timer type.
    PortStartup openAtStartup(const KasSettings &settings);
    // After Options OK: each port whose setting changed from `before` is
    // closed, then opened on its new setting when it was open or when the
    // timer type opens it at start-up (a timer "Find Tree" opened is opened
    // again on a new setting that names a port). A port that cannot open is
    // reported as "Error opening COM Port <n or device>"; the labels in
    // `state` follow. A changed timer type opens its ports at the next start.
    void reopenChanged(const KasSettings &before, const KasSettings &after, PortStartup &state);

Q_SIGNALS:
    void timerBytes(int lane, const QByteArray &bytes);
    void barcodeBytes(int lane, const QByteArray &bytes);

private:
    std::array<SerialPort *, kKasPortCount> ports_{};
};

// The port a setting names: "NONE" and empty name none.
bool NamesAPort(const QString &setting);
// The caption of "Find Tree" after a right click: the port number after
// "COM" plus one (1 after 16), or " COM1" appended.
QString NextFindTreeCaption(const QString &caption);
// The port "Find Tree" opens: TimerPort1 when it names a port, else the
// button's caption's "COM<n>" (COM1 when it holds none).
QString FindTreePort(const KasSettings &settings, const QString &caption);

} // namespace vm::twolane
