#pragma once
// The suite's text cipher: RC4 keyed from an MD5 digest of a pass phrase.
//
// Every enciphered file of the suite (settings profiles, the control and
// template files shipped beside the programs, audit and run logs) is made and
// read with it, so the bytes must equal those of the original Windows
// cryptography service, which derives a 40-bit RC4 key by default:
//   key = first 5 bytes of MD5(pass phrase as Windows-1252 bytes) + 11 zero bytes
// and every call starts the key stream afresh. Enciphering and deciphering are
// the same transformation; the output always has the input's length.
//
// Texts become bytes through Windows-1252 (core/codepage.h), one byte per
// character, and back the same way, so an enciphered text is a text whose
// characters stand for the cipher bytes; WriteWholeFile writes exactly those
// bytes. A text survives a round trip when all its characters are in the code
// page (others become "?").
//
// Failures are reported to the caller, never shown: number 0x80040000 and the
// cipher's own description. The pass phrase is never logged or put into an
// error text.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vm {

// Error number of every cipher failure.
inline constexpr quint32 kCipherErrorNumber = 0x80040000u;

// The steps of one transformation, named for the error they report.
enum class CipherStep { AcquireContext, CreateHash, HashData, DeriveKey, Encrypt, Decrypt };

struct CipherError {
    quint32 number = 0;  // 0: no error; else kCipherErrorNumber
    QString description; // exact text of the failing step
    explicit operator bool() const { return number != 0; }
};

// The description of a failing step, e.g. "Error during CryptEncrypt.".
QString cipherErrorDescription(CipherStep step);

// The cipher object. A new object's pass phrase is empty; it holds nothing
// else between calls. On failure a call returns an empty result and fills
// *error (when given).
class ShareCryptAPI {
public:
    // The write-only property `key`: the pass phrase of later calls.
    void setKey(const QString &passPhrase) { passPhrase_ = passPhrase; }

    // A non-empty `password` first becomes the object's pass phrase; then the
    // text is enciphered (deciphered) under the object's pass phrase. Both
    // compute the same transformation; the names say what the caller means.
    QString EncryptString(const QString &text, const QString &password = QString(),
                          CipherError *error = nullptr);
    QString DecryptString(const QString &text, const QString &password = QString(),
                          CipherError *error = nullptr);
    // The same on bytes.
    QByteArray encryptBytes(const QByteArray &data, const QString &password = QString(),
                            CipherError *error = nullptr);
    QByteArray decryptBytes(const QByteArray &data, const QString &password = QString(),
                            CipherError *error = nullptr);

    // Tests only: makes every later transformation fail at `step` (nullopt:
    // none), so callers' error paths can be exercised. Process-wide.
    static void failAtStepForTesting(std::optional<CipherStep> step);

private:
    QByteArray transform(const QByteArray &data, bool deciphering, CipherError *error) const;

    QString passPhrase_;
};

// What DecipherText does with a text that is empty or made only of blanks
// (U+0020): most programs return an empty text without deciphering; VmKas's
// reader deciphers it like any other text.
enum class BlankText { GivesEmpty, Deciphered };

// The text deciphered under the suite's pass phrase (core/secrets.h).
QString DecipherText(const QString &text, BlankText blank = BlankText::GivesEmpty,
                     CipherError *error = nullptr);
// The text enciphered under the suite's pass phrase. Empty gives empty.
QString EncipherText(const QString &text, CipherError *error = nullptr);

// The same on bytes (blank: every byte 0x20).
QByteArray DecipherBytes(const QByteArray &data, BlankText blank = BlankText::GivesEmpty,
                         CipherError *error = nullptr);
QByteArray EncipherBytes(const QByteArray &data, CipherError *error = nullptr);

} // namespace vm
