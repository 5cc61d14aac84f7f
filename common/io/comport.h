#pragma once
// Opening a device's serial port as the programs do it, choosing the barcode
// scanner's port, and splitting a scanned car entry into number and class.
// The port label is a caption the window shows beside the port: "COM3" while
// open, "NONE" when no port is chosen, "?" after a failed open that was not
// quiet.

#include <QString>
#include <QStringList>

namespace vm
{

class SerialPort;

// The settings text of the barcode scanner.
inline constexpr const char *kBarcodePortSettings = "9600,N,8,1";
// The device description used in the scanner's messages.
inline constexpr const char *kBarcodeDescription = "attached to BarCode Scanner";

// The label of an open port: "COM<n>" for "n" or "COMn" (blanks around it
// allowed), otherwise the name as given (a device path).
QString ComPortCaption(const QString &portName);
// The port as a message names it: n for "n" or "COMn", otherwise the name
// as given.
QString ComPortNumberText(const QString &portName);

// Opens `port` on the port given by `portName` ("3", "COM3" or a device path)
// with `settings`. On success the label (when given) becomes "COM<n>" (or the
// device path) and the result is true. On failure, unless quiet, shows
// "Error opening COM Port <port> <description>" and sets the label to "?";
// quiet failures leave the label alone. The result is false.
bool OpenComPort(SerialPort &port, QString *label, const QString &portName, const QString &description,
    bool quiet, const QString &settings);
bool OpenComPort(SerialPort &port, QString *label, int portNumber, const QString &description, bool quiet,
    const QString &settings);

// The prompt of the scanner-port question: "Enter Com Port of Barcode
// Scanner." and the ports the machine lists, or "NO COM Ports Detected.
// Check Control Panel" when there are none.
QString BarcodePortPrompt(const QStringList &ports);
inline constexpr const char *kBarcodePortTitle = "Barcode Scanner Port Query";

// The serial ports the system lists, as names the user can type.
QStringList ListedSerialPorts();

// What the scanner-port question leads to after the user answered.
struct BarcodePortAnswer {
    bool storeSetting = false; // write `setting` as BarCodePort
    QString setting;
};

// Acts on the answer (a cancelled question is an empty answer): "com4",
// "COM4" or "4" opens port 4 quietly with the scanner settings; when it opens,
// the port ("4", or the device path) is to be stored; when it does not, shows "Cannot Find
// Barcode scanner on COM Port <answer>. Check the Device Manager for the
// correct COM port" and the setting stays. An answer that is no port number
// (empty, 0, text) is stored as it is, the label becomes "NONE" and the port
// is closed. A device path (/dev/ttyUSB0) is accepted as a port too.
BarcodePortAnswer FindBarcodePort(SerialPort &port, QString *label, const QString &answer);

// Opens the scanner port named by the BarCodePort setting at start-up. A
// setting that holds no port leaves the label "NONE"; a port that does not
// open shows "Error opening COM<n> for Barcode Scanner" and sets "NONE".
bool OpenBarcodePortAtStartup(SerialPort &port, QString *label, const QString &setting);

// Which characters are a class's letters when an entry starts with them:
// the ASCII letters, or every character whose upper case is one (which adds
// the dotless i and the long s), as the timing desks read their entries.
enum class ClassLetters { Ascii, UpperCaseAscii };

// Splits "12STS", "STS 12", "12 STS" or "STS12A" into car number and class,
// case kept: a leading run of digits is the number and the rest, trimmed,
// the class; otherwise a leading run of letters is the class and the rest,
// trimmed, the number ("12 A S" gives 12 and "A S").
void SplitNumberAndClass(const QString &entry, QString &carNumber, QString &carClass,
    ClassLetters letters = ClassLetters::Ascii);

} // namespace vm
