// Serial ports over socat pseudo-terminal pairs: settings texts, port names,
// byte-exact receiving, and the messages of ports that do not open.
#include "fixtures.h"
#include "io/comport.h"
#include "io/serialport.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace
{

using vm::test::TempDataFolder;

class SerialMessages : public TempDataFolder
{
};

// A socat pseudo-terminal pair: <dir>/a and <dir>/b are the two ends.
class PtyPair : public TempDataFolder
{
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(dir_.isValid());
        a_ = dir_.filePath(QStringLiteral("a"));
        b_ = dir_.filePath(QStringLiteral("b"));
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start(QStringLiteral("socat"),
            { QStringLiteral("pty,raw,echo=0,link=") + a_, QStringLiteral("pty,raw,echo=0,link=") + b_ });
        ASSERT_TRUE(socat_.waitForStarted(3000)) << "socat could not be started: is it installed?";
        const QDeadlineTimer deadline(3000);
        while (!(QFileInfo::exists(a_) && QFileInfo::exists(b_)) && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_TRUE(QFileInfo::exists(a_) && QFileInfo::exists(b_)) << "socat made no pty pair";
    }
    void TearDown() override
    {
        socat_.terminate();
        socat_.waitForFinished(2000);
        TempDataFolder::TearDown();
    }

    // Collects what `port` receives until `count` bytes arrived or 3 s passed.
    static QByteArray receive(vm::SerialPort &port, qsizetype count)
    {
        QByteArray got;
        QEventLoop loop;
        QObject::connect(&port, &vm::SerialPort::received, &loop, [&](const QByteArray &chunk) {
            got += chunk;
            if (got.size() >= count)
                loop.quit();
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        return got;
    }

    QTemporaryDir dir_;
    QString a_, b_;
    QProcess socat_;
};

TEST(SerialSettingsText, ParsesTheFourParts)
{
    struct Case {
        const char *text;
        bool ok;
        int baud;
        char parity;
        int data;
        int stop;
    };
    const Case cases[] = {
        { "9600,N,8,1", true, 9600, 'N', 8, 1 },
        { "1200, e, 7, 2", true, 1200, 'E', 7, 2 },
        { "19200,O,8,1.5", true, 19200, 'O', 8, 15 },
        { "9600,N,8", false, 0, 0, 0, 0 },
        { "9600,X,8,1", false, 0, 0, 0, 0 },
        { "fast,N,8,1", false, 0, 0, 0, 0 },
        { "9600,N,9,1", false, 0, 0, 0, 0 },
        { "9600,N,8,3", false, 0, 0, 0, 0 },
        { "", false, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        vm::SerialSettings s;
        EXPECT_EQ(vm::parseSerialSettings(QString::fromLatin1(c.text), &s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.baud, c.baud) << c.text;
            EXPECT_EQ(s.parity, c.parity) << c.text;
            EXPECT_EQ(s.dataBits, c.data) << c.text;
            EXPECT_EQ(s.stopBits, c.stop) << c.text;
        }
    }
}

TEST(SerialPortNames, MapComNumbersToDevices)
{
    const std::pair<const char *, const char *> cases[] = {
        { "COM1", "/dev/ttyS0" },
        { "com4", "/dev/ttyS3" },
        { "4", "/dev/ttyS3" },
        { " COM12 ", "/dev/ttyS11" },
        { "/dev/ttyUSB0", "/dev/ttyUSB0" },
        { "COM0", "" },
        { "LPT1", "" },
        { "", "" },
        { "COM", "" },
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(vm::serialDevicePath(QString::fromLatin1(name)), QString::fromLatin1(path)) << name;
}

// The caption of an open port and the port a message names, as both desks
// show them: a port number in either form, anything else as given.
TEST(SerialPortNames, CaptionAndMessageText)
{
    struct Case {
        const char *name, *caption, *number;
    };
    const Case cases[] = {
        {"3", "COM3", "3"},
        {"COM3", "COM3", "3"},
        {"com 12", "COM12", "12"},
        {" COM7 ", "COM7", "7"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {" /dev/ttyUSB0", " /dev/ttyUSB0", " /dev/ttyUSB0"},
        {"NONE", "NONE", "NONE"},
        {"0", "0", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vm::ComPortCaption(QString::fromLatin1(c.name)), QString::fromLatin1(c.caption)) << c.name;
        EXPECT_EQ(vm::ComPortNumberText(QString::fromLatin1(c.name)), QString::fromLatin1(c.number)) << c.name;
    }
}

TEST_F(PtyPair, ReceivesEveryByteAsWritten)
{
    vm::SerialPort port;
    ASSERT_TRUE(port.open(a_, QStringLiteral("9600,N,8,1"))) << port.errorString().toStdString();
    QFile other(b_);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite | QIODevice::Unbuffered));

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i)); // 0x00, CR, LF, 0x80 and 0xFF among them
    ASSERT_EQ(other.write(all), all.size());
    const QByteArray got = receive(port, all.size());
    EXPECT_EQ(got.toHex(), all.toHex());
    EXPECT_EQ(port.readAll().toHex(), all.toHex()); // kept for the reader as well
    EXPECT_TRUE(port.readAll().isEmpty());
}

TEST_F(PtyPair, WritesReachTheOtherEnd)
{
    vm::SerialPort port;
    ASSERT_TRUE(port.open(a_, QStringLiteral("9600,N,8,1")));
    vm::SerialPort far;
    ASSERT_TRUE(far.open(b_, QStringLiteral("9600,N,8,1")));
    const QByteArray line("A 0001 12:34:56.789\r\n\x80", 23);
    ASSERT_TRUE(port.write(line));
    EXPECT_EQ(receive(far, line.size()).toHex(), line.toHex());
}

TEST_F(PtyPair, OpenComPortShowsThePortInTheLabel)
{
    vm::SerialPort port;
    QString label = QStringLiteral("NONE");
    EXPECT_TRUE(vm::OpenComPort(
        port, &label, a_, QStringLiteral("attached to Timer"), false, QStringLiteral("9600,N,8,1")));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(label, a_);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(SerialMessages, MissingPortGivesTheMessageUnlessQuiet)
{
    vm::SerialPort port;
    QString label = QStringLiteral("COM1");
    EXPECT_FALSE(vm::OpenComPort(port, &label, 250, QStringLiteral("attached to BarCode Scanner"), false,
        QStringLiteral("9600,N,8,1")));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(
        messages_.messages[0], QStringLiteral("Error opening COM Port 250 attached to BarCode Scanner"));
    EXPECT_EQ(label, QStringLiteral("?"));

    label = QStringLiteral("COM1");
    EXPECT_FALSE(vm::OpenComPort(port, &label, 250, QStringLiteral("attached to BarCode Scanner"), true,
        QStringLiteral("9600,N,8,1")));
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(label, QStringLiteral("COM1"));
}

TEST_F(PtyPair, ScannerPortAnswers)
{
    vm::SerialPort port;
    QString label;

    // A port that opens is stored as the port itself.
    auto r = vm::FindBarcodePort(port, &label, QStringLiteral(" ") + a_ + QStringLiteral(" "));
    EXPECT_TRUE(r.storeSetting);
    EXPECT_EQ(r.setting, a_);
    EXPECT_TRUE(port.isOpen());

    // One that does not keeps the setting and says so.
    r = vm::FindBarcodePort(port, &label, QStringLiteral("com250"));
    EXPECT_FALSE(r.storeSetting);
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.messages[0],
        QStringLiteral("Cannot Find Barcode scanner on COM Port com250. "
                       "Check the Device Manager for the correct COM port"));

    // No port: stored as typed, label NONE, the open port closed.
    for (const char *answer : { "", "0", "scanner", " " }) {
        ASSERT_TRUE(port.open(a_, QStringLiteral("9600,N,8,1")));
        label = QStringLiteral("COM3");
        r = vm::FindBarcodePort(port, &label, QString::fromLatin1(answer));
        EXPECT_TRUE(r.storeSetting) << answer;
        EXPECT_EQ(r.setting, QString::fromLatin1(answer).trimmed()) << answer;
        EXPECT_EQ(label, QStringLiteral("NONE")) << answer;
        EXPECT_FALSE(port.isOpen()) << answer;
    }
}

TEST_F(SerialMessages, ScannerPortAtStartup)
{
    vm::SerialPort port;
    QString label;
    EXPECT_FALSE(vm::OpenBarcodePortAtStartup(port, &label, QString()));
    EXPECT_EQ(label, QStringLiteral("NONE"));
    EXPECT_TRUE(messages_.messages.isEmpty());

    label.clear();
    EXPECT_FALSE(vm::OpenBarcodePortAtStartup(port, &label, QStringLiteral("250")));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.messages[0], QStringLiteral("Error opening COM250 for Barcode Scanner"));
    EXPECT_EQ(label, QStringLiteral("NONE"));
}

TEST(ScannerPortPrompt, ListsPortsOrSaysNoneFound)
{
    EXPECT_EQ(vm::BarcodePortPrompt({}),
        QStringLiteral("Enter Com Port of Barcode Scanner.\r\n\r\nValid COM ports are:\r\n"
                       "NO COM Ports Detected.  Check Control Panel"));
    EXPECT_EQ(
        vm::BarcodePortPrompt({ QStringLiteral(" /dev/ttyS0 "), QString(), QStringLiteral("/dev/ttyUSB0") }),
        QStringLiteral("Enter Com Port of Barcode Scanner.\r\n\r\nValid COM ports are:\r\n"
                       "        /dev/ttyS0\r\n        /dev/ttyUSB0\r\n"));
}

TEST(CarEntry, SplitsNumberAndClass)
{
    struct Case {
        const char *entry, *number, *cls;
    };
    const Case cases[] = {
        { "12STS", "12", "STS" },
        { "STS 12", "12", "STS" },
        { "12 STS", "12", "STS" },
        { "STS12A", "12A", "STS" },
        { " STS 12", "STS 12", "" },
        { "7", "7", "" },
        { "A", "", "A" },
        { "", "", "" },
        { "007 es ", "007", "es" },
    };
    for (const Case &c : cases) {
        QString number = QStringLiteral("x"), cls = QStringLiteral("y");
        vm::SplitNumberAndClass(QString::fromLatin1(c.entry), number, cls);
        EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.entry;
        EXPECT_EQ(cls, QString::fromLatin1(c.cls)) << c.entry;
    }
    // The desks' letters: a dotless i or long s begins a class too.
    QString number, cls;
    vm::SplitNumberAndClass(QStringLiteral("\u0131X 5"), number, cls);
    EXPECT_EQ(number, QStringLiteral("\u0131X 5"));
    EXPECT_EQ(cls, QString());
    vm::SplitNumberAndClass(QStringLiteral("\u0131X 5"), number, cls, vm::ClassLetters::UpperCaseAscii);
    EXPECT_EQ(number, QStringLiteral("5"));
    EXPECT_EQ(cls, QStringLiteral("\u0131X"));
    vm::SplitNumberAndClass(QStringLiteral("\u017FS12"), number, cls, vm::ClassLetters::UpperCaseAscii);
    EXPECT_EQ(number, QStringLiteral("12"));
    EXPECT_EQ(cls, QStringLiteral("\u017FS"));
}

} // namespace
