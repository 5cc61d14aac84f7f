#pragma once
// A serial port as the programs use it: opened from a port name and a settings
// text such as "9600,N,8,1", no handshaking, every received byte handed on at
// once (the receive event of a timer or scanner port). Bytes are passed on
// untouched; turning them into text is the reader's business.
//
// Port names: "COMn" (or just "n") means /dev/ttyS<n-1>; a device path such as
// /dev/ttyUSB0 or a pseudo-terminal is used as it is.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

namespace vm
{

// The parts of a settings text "baud,parity,data bits,stop bits".
struct SerialSettings {
    int baud = 9600;
    char parity = 'N'; // N, E, O, M or S
    int dataBits = 8;
    int stopBits = 1; // 1, 2; 15 means 1.5
};

// Reads "9600,N,8,1" (blanks allowed, parity in either case, stop bits 1, 1.5
// or 2). False for any other form; *out is left unchanged then.
bool parseSerialSettings(const QString &text, SerialSettings *out);

// The device path of a port name: "COM3" and "3" give /dev/ttyS2, a path is
// kept. Empty for a name that is neither (or COM0).
QString serialDevicePath(const QString &portName);

// The number n of "COMn" or "n"; 0 for anything else.
int comPortNumber(const QString &portName);

// A device path typed into a port box ("/dev/ttyUSB0", blanks around it
// dropped): the path; empty when the text is no path (a port name or number
// is the caller's to read).
QString typedDevicePath(const QString &text);

class SerialPort : public QObject
{
    Q_OBJECT
public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Opens portName (see above) with the settings text. Closes the port
    // first when it is open. False with errorString() set when the name or
    // settings text is not valid or the device cannot be opened.
    bool open(const QString &portName, const QString &settings);
    void close();
    bool isOpen() const;

    QString portName() const { return portName_; }
    QString devicePath() const;
    QString errorString() const { return error_; }

    // The carrier-detect line (a start button wired to it); false when the
    // port is closed or its lines cannot be read.
    bool carrierDetect() const;

    // Everything received and not yet taken (input length 0: a read takes all).
    QByteArray readAll();
    bool write(const QByteArray &bytes);

Q_SIGNALS:
    // Emitted for every chunk that arrives, with the bytes of that chunk.
    // The bytes are also kept for readAll() unless consumeOnSignal is set.
    void received(const QByteArray &bytes);

public:
    // When true, bytes handed to received() are not kept for readAll().
    void setConsumeOnSignal(bool on) { consumeOnSignal_ = on; }

private:
    void onReadyRead();

    QSerialPort *port_;
    QString portName_;
    QString error_;
    QByteArray pending_;
    bool consumeOnSignal_ = false;
};

} // namespace vm
