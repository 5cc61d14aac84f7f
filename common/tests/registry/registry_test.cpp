// Registry stand-in.
#include "core/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;

namespace
{

const QString kKey = QStringLiteral("SOFTWARE\\VmAdmin\\Recent Events");

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setRegistryFilePath(dir_.filePath(QStringLiteral("velmar/registry.ini")));
    }
    void TearDown() override { setRegistryFilePath(QString()); }

    QString fileText() const
    {
        QFile f(registryFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
    void writeFile(const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(registryFilePath()).absolutePath());
        QFile f(registryFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QTemporaryDir dir_;
};

TEST_F(RegistryTest, StringValuesRoundTripUnderTheSameNames)
{
    QString v = QStringLiteral("Day1.TMR,/home/timing/Day1.TMR");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    QString out = QStringLiteral("unchanged");
    ASSERT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1"), out));
    EXPECT_EQ(out, v);
    const QString text = fileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\VmAdmin\\Recent Events]\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Event1\"=\"Day1.TMR,/home/timing/Day1.TMR\"")));
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCase)
{
    QString v = QStringLiteral("x");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    QString out;
    EXPECT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine,
        QStringLiteral("software\\vmadmin\\RECENT EVENTS"), QStringLiteral("EVENT1"), out));
    EXPECT_EQ(out, QStringLiteral("x"));
    // Overwriting with another spelling keeps one value.
    QString w = QStringLiteral("y");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("event1"), w));
    EXPECT_EQ(RegistryValueNames(RegistryRoot::LocalMachine, kKey), QStringList { QStringLiteral("Event1") });
    EXPECT_EQ(
        GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1")), QStringLiteral("y"));
}

TEST_F(RegistryTest, MissingKeyOrValueLeavesTheOutArgument)
{
    QString out = QStringLiteral("keep");
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1"), out));
    EXPECT_EQ(out, QStringLiteral("keep"));
    QString v = QStringLiteral("a");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event2"), out));
    EXPECT_EQ(out, QStringLiteral("keep"));
    // Roots are separate.
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, QStringLiteral("Event1"), out));
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event2")), QString());
}

TEST_F(RegistryTest, ReadBufferHoldsAtMost1024Bytes)
{
    QString exact(1024, QLatin1Char('a'));
    QString longer(1025, QLatin1Char('b'));
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("A"), exact));
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("B"), longer));
    QString out;
    EXPECT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("A"), out));
    EXPECT_EQ(out.size(), 1024);
    out = QStringLiteral("keep");
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("B"), out));
    EXPECT_EQ(out, QStringLiteral("keep"));
    // GetRegistryString reads a value of any length.
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("B")).size(), 1025);
}

TEST_F(RegistryTest, AwkwardTextsSurviveTheFile)
{
    const QStringList texts = {
        QStringLiteral("quote \" and backslash \\ and = ; [x]"),
        QStringLiteral("  leading and trailing blanks  "),
        QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac,/home/\xc3\xa9v/Day 1, Heat 2.TMR"),
        QStringLiteral("line\nbreak\rcr"),
        QString(),
    };
    for (int i = 0; i < texts.size(); ++i) {
        QString v = texts.at(i);
        ASSERT_TRUE(WriteRegistryValue(
            RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("V%1").arg(i), v));
    }
    for (int i = 0; i < texts.size(); ++i) {
        QString out = QStringLiteral("x");
        ASSERT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("V%1").arg(i), out));
        EXPECT_EQ(out, texts.at(i)) << i;
    }
}

TEST_F(RegistryTest, TextEndsAtItsFirstNul)
{
    QString v = QString::fromUtf16(u"abc\0def", 7);
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("N"), v));
    EXPECT_EQ(
        GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("N")), QStringLiteral("abc"));
    QString out;
    ASSERT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("N"), out));
    EXPECT_EQ(out, QStringLiteral("abc"));
}

TEST_F(RegistryTest, BinaryAndNumberValues)
{
    QString bin = QStringLiteral("AB");
    QString num = QStringLiteral("42");
    QString neg = QStringLiteral("-1");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::Binary, QStringLiteral("Bin"), bin));
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::DWord, QStringLiteral("Num"), num));
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::DWord, QStringLiteral("Neg"), neg));
    const QString text = fileText();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Bin\"=hex:41,42"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Num\"=dword:0000002a")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Neg\"=dword:ffffffff")));
    // Read: true, but only a string value fills the text.
    QString out = QStringLiteral("keep");
    EXPECT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Num"), out));
    EXPECT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Bin"), out));
    EXPECT_EQ(out, QStringLiteral("keep"));
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("Num")), QString());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheKeyWithItsValues)
{
    QString v = QStringLiteral("a");
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    ASSERT_TRUE(WriteRegistryValue(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\VmAdmin\\Other"),
        RegistryValueKind::String, QStringLiteral("Keep"), v));
    EXPECT_TRUE(DeleteRegistryKey(kKey));
    EXPECT_FALSE(DeleteRegistryKey(kKey));
    QString out;
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1"), out));
    EXPECT_TRUE(RegistryValueNames(RegistryRoot::LocalMachine, kKey).isEmpty());
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\VmAdmin\\Other"),
                  QStringLiteral("Keep")),
        QStringLiteral("a"));
    // The next write creates the key again.
    ASSERT_TRUE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    EXPECT_TRUE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1"), out));
}

TEST_F(RegistryTest, SerialPortListIsReadWithGetRegistryString)
{
    writeFile("[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
              "\"\\\\Device\\\\Serial0\"=\"COM1\"\n"
              "\"\\\\Device\\\\Serial1\"=\"COM2\"\n");
    const QString key = QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM");
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("\\Device\\Serial0")),
        QStringLiteral("COM1"));
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("\\Device\\Serial1")),
        QStringLiteral("COM2"));
    EXPECT_EQ(
        GetRegistryString(RegistryRoot::LocalMachine, key, QStringLiteral("\\Device\\Serial2")), QString());
}

TEST_F(RegistryTest, HandEditedFileWithCrLfAndCommentsIsRead)
{
    writeFile("; comment\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VmAdmin\\Recent Events]\r\n"
              "\"Event1\"=\"a,/p/a\"\r\n"
              "garbage line\r\n"
              "\"Event2\"=\"b,/p/b\"\r\n");
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1")),
        QStringLiteral("a,/p/a"));
    EXPECT_EQ(GetRegistryString(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event2")),
        QStringLiteral("b,/p/b"));
}

TEST_F(RegistryTest, KeyPathSeparatorsAreNormalised)
{
    EXPECT_EQ(
        RegistrySectionName(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\VmAdmin\\Recent Events")),
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VmAdmin\\Recent Events"));
    EXPECT_EQ(RegistrySectionName(RegistryRoot::CurrentUser, QStringLiteral("\\SOFTWARE//VmAdmin\\")),
        QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\VmAdmin"));
}

TEST_F(RegistryTest, WriteFailureEmptiesTheValue)
{
    // A registry file below a regular file cannot be written.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    setRegistryFilePath(blocker + QStringLiteral("/registry.ini"));
    QString v = QStringLiteral("value");
    EXPECT_FALSE(WriteRegistryValue(
        RegistryRoot::LocalMachine, kKey, RegistryValueKind::String, QStringLiteral("Event1"), v));
    EXPECT_TRUE(v.isEmpty());
    QString out = QStringLiteral("keep");
    EXPECT_FALSE(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, QStringLiteral("Event1"), out));
    EXPECT_EQ(out, QStringLiteral("keep"));
}

TEST_F(RegistryTest, WriteStringsReplacesTheKeyInOneStep)
{
    QString v = QStringLiteral("old");
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(WriteRegistryValue(RegistryRoot::LocalMachine, kKey, RegistryValueKind::String,
            QStringLiteral("Event%1").arg(i), v));
    ASSERT_TRUE(WriteRegistryStrings(RegistryRoot::LocalMachine, kKey,
        { QStringLiteral("Event1"), QStringLiteral("Event2") },
        { QStringLiteral("n1"), QStringLiteral("n2") }, true));
    EXPECT_EQ(RegistryValueNames(RegistryRoot::LocalMachine, kKey),
        (QStringList { QStringLiteral("Event1"), QStringLiteral("Event2") }));
    ASSERT_TRUE(WriteRegistryStrings(RegistryRoot::LocalMachine, kKey, {}, {}, true));
    EXPECT_TRUE(RegistryValueNames(RegistryRoot::LocalMachine, kKey).isEmpty());
    EXPECT_FALSE(fileText().contains(QStringLiteral("Recent Events")));
}

TEST(RegistryPath, DefaultLivesUnderTheConfigFolder)
{
    setRegistryFilePath(QString());
    const QByteArray saved = qgetenv("VELMAR_REGISTRY");
    qunsetenv("VELMAR_REGISTRY");
    const QString expected
        = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/velmar/registry.ini"));
    EXPECT_EQ(registryFilePath(), expected);
    qputenv("VELMAR_REGISTRY", "/tmp/velmar-test-registry.ini");
    EXPECT_EQ(registryFilePath(), QStringLiteral("/tmp/velmar-test-registry.ini"));
    setRegistryFilePath(QStringLiteral("/tmp/other.ini"));
    EXPECT_EQ(registryFilePath(), QStringLiteral("/tmp/other.ini"));
    setRegistryFilePath(QString());
    if (saved.isNull())
        qunsetenv("VELMAR_REGISTRY");
    else
        qputenv("VELMAR_REGISTRY", saved);
}

} // namespace
