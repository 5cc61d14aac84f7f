#include "core/textcipher.h"

#include "core/codepage.h"
#include "core/secrets.h"

#include <QCryptographicHash>

#include <array>
#include <atomic>
#include <utility>

namespace vm {

namespace {

// -1: no injected fault; else the CipherStep that fails.
std::atomic<int> g_failStep{-1};

bool failsAt(CipherStep step, CipherError *error)
{
    if (g_failStep.load() != static_cast<int>(step))
        return false;
    if (error) {
        error->number = kCipherErrorNumber;
        error->description = cipherErrorDescription(step);
    }
    return true;
}

// RC4 over `data` in place with a 16-byte key.
void rc4(const std::array<uchar, 16> &key, QByteArray &data)
{
    std::array<uchar, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<uchar>(i);
    uchar j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uchar>(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    uchar i = 0;
    j = 0;
    char *p = data.data();
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = static_cast<uchar>(i + 1);
        j = static_cast<uchar>(j + s[i]);
        std::swap(s[i], s[j]);
        p[n] = static_cast<char>(static_cast<uchar>(p[n]) ^ s[static_cast<uchar>(s[i] + s[j])]);
    }
}

bool allBlanks(const QByteArray &data)
{
    for (char c : data) {
        if (c != ' ')
            return false;
    }
    return true;
}

} // namespace

QString cipherErrorDescription(CipherStep step)
{
    switch (step) {
    case CipherStep::AcquireContext:
        return QStringLiteral("Error during CryptAcquireContext for a new key container.\r\n"
                              "A container with this name probably already exists.");
    case CipherStep::CreateHash:
        return QStringLiteral("Could not create a Hash Object (CryptCreateHash API)");
    case CipherStep::HashData:
        return QStringLiteral("Could not calculate a Hash Value (CryptHashData API)");
    case CipherStep::DeriveKey:
        return QStringLiteral("Could not create a session key (CryptDeriveKey API)");
    case CipherStep::Encrypt:
        return QStringLiteral("Error during CryptEncrypt.");
    case CipherStep::Decrypt:
        return QStringLiteral("Error during CryptDecrypt.");
    }
    return QString();
}

void ShareCryptAPI::failAtStepForTesting(std::optional<CipherStep> step)
{
    g_failStep.store(step ? static_cast<int>(*step) : -1);
}

QByteArray ShareCryptAPI::transform(const QByteArray &data, bool deciphering, CipherError *error) const
{
    if (error)
        *error = CipherError();
    if (failsAt(CipherStep::AcquireContext, error) || failsAt(CipherStep::CreateHash, error)
        || failsAt(CipherStep::HashData, error) || failsAt(CipherStep::DeriveKey, error)
        || failsAt(deciphering ? CipherStep::Decrypt : CipherStep::Encrypt, error))
        return QByteArray();

    // A 40-bit key in a 128-bit buffer: 5 digest bytes, then 11 zero bytes.
    // The key of the last pass phrase is kept: every audit line is
    // enciphered afresh with the same one.
    struct LastKey {
        bool made = false;
        QString phrase;
        std::array<uchar, 16> key{};
    };
    thread_local LastKey last;
    if (!last.made || last.phrase != passPhrase_) {
        const QByteArray digest = QCryptographicHash::hash(toCp1252(passPhrase_), QCryptographicHash::Md5);
        last.key.fill(0);
        for (int i = 0; i < 5; ++i)
            last.key[i] = static_cast<uchar>(digest[i]);
        last.phrase = passPhrase_;
        last.made = true;
    }
    const std::array<uchar, 16> &key = last.key;

    QByteArray out = data;
    rc4(key, out);
    return out;
}

QByteArray ShareCryptAPI::encryptBytes(const QByteArray &data, const QString &password, CipherError *error)
{
    if (!password.isEmpty())
        passPhrase_ = password;
    return transform(data, false, error);
}

QByteArray ShareCryptAPI::decryptBytes(const QByteArray &data, const QString &password, CipherError *error)
{
    if (!password.isEmpty())
        passPhrase_ = password;
    return transform(data, true, error);
}

QString ShareCryptAPI::EncryptString(const QString &text, const QString &password, CipherError *error)
{
    return fromCp1252(encryptBytes(toCp1252(text), password, error));
}

QString ShareCryptAPI::DecryptString(const QString &text, const QString &password, CipherError *error)
{
    return fromCp1252(decryptBytes(toCp1252(text), password, error));
}

QByteArray DecipherBytes(const QByteArray &data, BlankText blank, CipherError *error)
{
    if (blank == BlankText::GivesEmpty && allBlanks(data)) {
        if (error)
            *error = CipherError();
        return QByteArray();
    }
    ShareCryptAPI cipher;
    return cipher.decryptBytes(data, SuitePassPhrase(), error);
}

QByteArray EncipherBytes(const QByteArray &data, CipherError *error)
{
    ShareCryptAPI cipher;
    return cipher.encryptBytes(data, SuitePassPhrase(), error);
}

QString DecipherText(const QString &text, BlankText blank, CipherError *error)
{
    return fromCp1252(DecipherBytes(toCp1252(text), blank, error));
}

QString EncipherText(const QString &text, CipherError *error)
{
    return fromCp1252(EncipherBytes(toCp1252(text), error));
}

} // namespace vm
