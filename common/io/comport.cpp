#include "io/comport.h"

#include "core/messages.h"
#include "io/serialport.h"

#include <QSerialPortInfo>

namespace vm
{

namespace
{

// The answer's port: "COM" removed from the upper-cased answer, or a path.
QString answerPort(const QString &answer, double *number)
{
    QString upper = answer.toUpper();
    if (answer.trimmed().startsWith(QLatin1Char('/'))) {
        *number = 1;
        return answer.trimmed();
    }
    if (upper.contains(QLatin1String("COM")))
        upper.remove(QLatin1String("COM"));
    bool ok = false;
    *number = upper.trimmed().toDouble(&ok);
    if (!ok)
        *number = 0;
    return QString::number(qRound(*number));
}

} // namespace

QString ComPortCaption(const QString &portName)
{
    const int n = comPortNumber(portName);
    return n > 0 ? QStringLiteral("COM%1").arg(n) : portName;
}

QString ComPortNumberText(const QString &portName)
{
    const int n = comPortNumber(portName);
    return n > 0 ? QString::number(n) : portName;
}

bool OpenComPort(SerialPort &port, QString *label, const QString &portName, const QString &description,
    bool quiet, const QString &settings)
{
    if (port.open(portName, settings)) {
        if (label)
            *label = ComPortCaption(portName.trimmed());
        return true;
    }
    if (!quiet) {
        showMessage(QStringLiteral("Error opening COM Port ") + ComPortNumberText(portName.trimmed())
            + QLatin1Char(' ') + description);
        if (label)
            *label = QStringLiteral("?");
    }
    return false;
}

bool OpenComPort(SerialPort &port, QString *label, int portNumber, const QString &description, bool quiet,
    const QString &settings)
{
    return OpenComPort(port, label, QString::number(portNumber), description, quiet, settings);
}

QStringList ListedSerialPorts()
{
    QStringList out;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        out << info.systemLocation();
    return out;
}

QString BarcodePortPrompt(const QStringList &ports)
{
    QString list;
    for (const QString &p : ports) {
        if (!p.trimmed().isEmpty())
            list += QStringLiteral("        ") + p.trimmed() + QStringLiteral("\r\n");
    }
    if (list.trimmed().isEmpty())
        list = QStringLiteral("NO COM Ports Detected.  Check Control Panel");
    return QStringLiteral("Enter Com Port of Barcode Scanner.\r\n\r\nValid COM ports are:\r\n") + list;
}

BarcodePortAnswer FindBarcodePort(SerialPort &port, QString *label, const QString &answer)
{
    BarcodePortAnswer result;
    double number = 0;
    const QString portName = answerPort(answer, &number);
    if (!answer.isEmpty() && number >= 1) {
        if (OpenComPort(port, label, portName, QString::fromLatin1(kBarcodeDescription), true,
                QString::fromLatin1(kBarcodePortSettings))) {
            // The port itself is stored ("com4" stores 4), so that the
            // start-up, which reads the setting's number, finds it again.
            result.storeSetting = true;
            result.setting = portName;
        } else {
            showMessage(QStringLiteral("Cannot Find Barcode scanner on COM Port ") + answer
                + QStringLiteral(". Check the Device Manager for the correct COM port"));
        }
        return result;
    }
    result.storeSetting = true;
    result.setting = answer.trimmed();
    if (label)
        *label = QStringLiteral("NONE");
    port.close();
    return result;
}

bool OpenBarcodePortAtStartup(SerialPort &port, QString *label, const QString &setting)
{
    double number = 0;
    const QString portName = answerPort(setting, &number);
    if (setting.trimmed().isEmpty() || number < 1) {
        if (label)
            *label = QStringLiteral("NONE");
        return false;
    }
    if (OpenComPort(port, label, portName, QString::fromLatin1(kBarcodeDescription), true,
            QString::fromLatin1(kBarcodePortSettings)))
        return true;
    showMessage(QStringLiteral("Error opening COM") + portName + QStringLiteral(" for Barcode Scanner"));
    if (label)
        *label = QStringLiteral("NONE");
    return false;
}

void SplitNumberAndClass(const QString &entry, QString &carNumber, QString &carClass, ClassLetters letters)
{
    carNumber.clear();
    carClass.clear();
    if (entry.isEmpty())
        return;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    auto isLetter = [letters](QChar c) {
        if (letters == ClassLetters::UpperCaseAscii)
            c = c.toUpper();
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    qsizetype i = 0;
    if (isDigit(entry[0])) {
        while (i < entry.size() && isDigit(entry[i]))
            ++i;
        carNumber = entry.left(i);
        carClass = entry.mid(i).trimmed();
    } else {
        while (i < entry.size() && isLetter(entry[i]))
            ++i;
        carClass = entry.left(i);
        carNumber = entry.mid(i).trimmed();
    }
}

} // namespace vm
