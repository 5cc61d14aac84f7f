// The text cipher: outside test vectors byte for byte, round trips, the blank
// rule of DecipherText, the key property and the errors.
#include "core/codepage.h"
#include "core/textcipher.h"
#include "secretenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>

using namespace vm;

namespace {

QByteArray bytesOf(std::initializer_list<uchar> list)
{
    QByteArray b;
    for (uchar c : list)
        b.append(static_cast<char>(c));
    return b;
}

// Plain text of the outside vector.
const QByteArray kPlain("[APP_SETTINGS]\r\nFTPSite=Caf\xE9 \x80\xFF\r\n");

// Computed outside this code base with OpenSSL:
//   printf 'lantern!' | openssl md5          -> f62298c798d40d0b1d0c726a01e0f95d
//   printf '[APP_SETTINGS]\r\nFTPSite=Caf\xe9 \x80\xff\r\n' |
//     openssl enc -rc4 -K f62298c7980000000000000000000000 -nosalt
//     -provider legacy -provider default | xxd -i
// (key: the first 5 bytes of MD5("lantern!") followed by 11 zero bytes).
const QByteArray kCipher = bytesOf({0x65, 0x33, 0x78, 0x5c, 0xad, 0xc6, 0xb7, 0x2f, 0xb6, 0xad, 0xd0,
                                    0x75, 0x4a, 0x6a, 0xc0, 0xad, 0x23, 0x3c, 0xcd, 0x69, 0xb6, 0xf4,
                                    0xa0, 0x10, 0x6b, 0x42, 0x7c, 0x2a, 0x97, 0x52, 0xc1, 0xb1, 0xb3});

// Computed the same way under the empty pass phrase:
//   printf '' | openssl md5                  -> d41d8cd98f00b204e9800998ecf8427e
//   printf 'AAAA' | openssl enc -rc4 -K d41d8cd98f0000000000000000000000 -nosalt
//     -provider legacy -provider default | xxd -p   -> 43d43b63
const QByteArray kEmptyKeyCipher = bytesOf({0x43, 0xd4, 0x3b, 0x63});

class TextCipher : public test::DefaultSecrets {
protected:
    void TearDown() override
    {
        ShareCryptAPI::failAtStepForTesting(std::nullopt);
        DefaultSecrets::TearDown();
    }
};

TEST_F(TextCipher, MatchesTheOutsideVectorByteForByte)
{
    ASSERT_EQ(QCryptographicHash::hash("lantern!", QCryptographicHash::Md5).toHex(),
              QByteArray("f62298c798d40d0b1d0c726a01e0f95d"));
    ShareCryptAPI cipher;
    CipherError error;
    EXPECT_EQ(cipher.encryptBytes(kPlain, QStringLiteral("lantern!"), &error), kCipher);
    EXPECT_FALSE(error);
    EXPECT_EQ(cipher.decryptBytes(kCipher, QStringLiteral("lantern!"), &error), kPlain);

    // The same through texts, and through the suite's pass phrase.
    const QString plainText = fromCp1252(kPlain);
    EXPECT_EQ(toCp1252(ShareCryptAPI().EncryptString(plainText, QStringLiteral("lantern!"))), kCipher);
    EXPECT_EQ(toCp1252(EncipherText(plainText)), kCipher);
    EXPECT_EQ(EncipherBytes(kPlain), kCipher);
    EXPECT_EQ(DecipherText(fromCp1252(kCipher)), plainText);
    EXPECT_EQ(DecipherBytes(kCipher), kPlain);
}

TEST_F(TextCipher, RoundTripsEveryByteAndKeepsLength)
{
    QByteArray all;
    for (int b = 255; b >= 0; --b)
        all.append(static_cast<char>(b));
    const QByteArray enciphered = EncipherBytes(all);
    EXPECT_EQ(enciphered.size(), all.size());
    EXPECT_NE(enciphered, all);
    EXPECT_EQ(DecipherBytes(enciphered), all);

    const QString text = fromCp1252(all) + QStringLiteral("Caf\u00E9 \u20AC \u201Cquoted\u201D \u0178");
    const QString encText = EncipherText(text);
    EXPECT_EQ(encText.size(), text.size());
    EXPECT_EQ(DecipherText(encText), text);
    // Through bytes, as a file holds it.
    EXPECT_EQ(DecipherText(fromCp1252(toCp1252(encText))), text);
}

TEST_F(TextCipher, EmptyGivesEmpty)
{
    CipherError error;
    EXPECT_TRUE(EncipherText(QString(), &error).isEmpty());
    EXPECT_FALSE(error);
    EXPECT_TRUE(DecipherText(QString()).isEmpty());
    EXPECT_TRUE(DecipherText(QString(), BlankText::Deciphered).isEmpty());
    EXPECT_TRUE(ShareCryptAPI().EncryptString(QString(), QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(EncipherBytes(QByteArray()).isEmpty());
}

TEST_F(TextCipher, EncryptAndDecryptAreOneTransformation)
{
    const QString text = QStringLiteral("TimerType=RA\r\nBaudRate=9600\r\n");
    ShareCryptAPI a;
    ShareCryptAPI b;
    EXPECT_EQ(a.EncryptString(text, QStringLiteral("lantern!")), b.DecryptString(text, QStringLiteral("lantern!")));
}

TEST_F(TextCipher, BlankTextIsNotDecipheredUnlessAsked)
{
    EXPECT_EQ(DecipherText(QStringLiteral("   ")), QString());
    EXPECT_EQ(DecipherBytes(QByteArray("  ")), QByteArray());
    const QString deciphered = DecipherText(QStringLiteral("   "), BlankText::Deciphered);
    EXPECT_EQ(deciphered.size(), 3);
    EXPECT_EQ(deciphered, ShareCryptAPI().DecryptString(QStringLiteral("   "), QStringLiteral("lantern!")));
    // Only blanks count: a tab is deciphered.
    EXPECT_EQ(DecipherText(QStringLiteral(" \t ")).size(), 3);
}

TEST_F(TextCipher, KeyPropertyAndEmptyPassword)
{
    ShareCryptAPI keyed;
    keyed.setKey(QStringLiteral("lantern!"));
    EXPECT_EQ(keyed.encryptBytes(kPlain), kCipher); // empty password: the earlier key
    EXPECT_EQ(keyed.encryptBytes(kPlain, QString()), kCipher);

    ShareCryptAPI fresh; // hashes the empty pass phrase
    EXPECT_EQ(fresh.encryptBytes("AAAA"), kEmptyKeyCipher);

    ShareCryptAPI reused; // a password given once stays the object's key
    reused.encryptBytes("x", QStringLiteral("lantern!"));
    EXPECT_EQ(reused.decryptBytes(kCipher), kPlain);
}

TEST_F(TextCipher, EveryTextStartsTheKeyStreamAfresh)
{
    const QString a = EncipherText(QStringLiteral("Velmar"));
    const QString b = EncipherText(QStringLiteral("Vanishing"));
    EXPECT_EQ(a.front(), b.front());
    EXPECT_NE(a.at(1), b.at(1));
}

TEST_F(TextCipher, FailuresReachTheCallerWithNumberAndDescription)
{
    struct Case {
        CipherStep step;
        bool deciphering;
        const char *description;
    };
    const Case cases[] = {
        {CipherStep::AcquireContext, false,
         "Error during CryptAcquireContext for a new key container.\r\nA container with this name probably "
         "already exists."},
        {CipherStep::CreateHash, true, "Could not create a Hash Object (CryptCreateHash API)"},
        {CipherStep::HashData, false, "Could not calculate a Hash Value (CryptHashData API)"},
        {CipherStep::DeriveKey, true, "Could not create a session key (CryptDeriveKey API)"},
        {CipherStep::Encrypt, false, "Error during CryptEncrypt."},
        {CipherStep::Decrypt, true, "Error during CryptDecrypt."},
    };
    RecordingMessageSink shown;
    ScopedMessageSink guard(&shown);
    for (const Case &c : cases) {
        ShareCryptAPI::failAtStepForTesting(c.step);
        CipherError error;
        const QString out = c.deciphering ? DecipherText(QStringLiteral("abc"), BlankText::GivesEmpty, &error)
                                          : EncipherText(QStringLiteral("abc"), &error);
        EXPECT_TRUE(out.isEmpty());
        EXPECT_EQ(error.number, 0x80040000u);
        EXPECT_EQ(error.description, QString::fromLatin1(c.description));
        EXPECT_EQ(cipherErrorDescription(c.step), QString::fromLatin1(c.description));
    }
    // The encrypt step does not fail a decipher call, nor the other way round.
    ShareCryptAPI::failAtStepForTesting(CipherStep::Encrypt);
    CipherError error;
    EXPECT_EQ(DecipherBytes(kCipher, BlankText::GivesEmpty, &error), kPlain);
    EXPECT_FALSE(error);
    ShareCryptAPI::failAtStepForTesting(std::nullopt);
    EXPECT_EQ(EncipherBytes(kPlain, &error), kCipher);
    EXPECT_FALSE(error);
    EXPECT_TRUE(shown.messages.isEmpty()); // reported, never shown
}

TEST_F(TextCipher, PassPhraseIsASettingWithTheBuiltInDefault)
{
    EXPECT_EQ(SuitePassPhrase(), QStringLiteral("lantern!"));

    // The suite's secrets file overrides the default ...
    QDir().mkpath(configDir_ + QStringLiteral("/velmar"));
    EXPECT_EQ(secretSettingsFilePath(), configDir_ + QStringLiteral("/velmar/secrets.ini"));
    {
        QSettings ini(secretSettingsFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Secrets/PassPhrase"), QStringLiteral("harbour;7"));
    }
    EXPECT_EQ(SuitePassPhrase(), QStringLiteral("lantern!")); // kept until reloaded
    reloadSecretSettings();
    EXPECT_EQ(SuitePassPhrase(), QStringLiteral("harbour;7"));
    const QByteArray underFile = EncipherBytes(kPlain);
    EXPECT_NE(underFile, kCipher);
    EXPECT_EQ(underFile, ShareCryptAPI().encryptBytes(kPlain, QStringLiteral("harbour;7")));

    // ... and the environment overrides the file; empty counts as unset.
    qputenv("VELMAR_PASSPHRASE", "lantern!");
    reloadSecretSettings();
    EXPECT_EQ(EncipherBytes(kPlain), kCipher);
    qputenv("VELMAR_PASSPHRASE", "");
    reloadSecretSettings();
    EXPECT_EQ(SuitePassPhrase(), QStringLiteral("harbour;7"));
}

} // namespace
