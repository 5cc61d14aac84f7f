// The enciphered and the deciphered copy the About window's buttons write
// beside a picked file ("<file>.ENC", "<file>.DEC"), compared whole: the
// enciphered bytes are what the suite's other programs read back, so a
// changed cipher or line end shows here.
#include "frmabout.h"

#include "golden.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vm::test {
namespace {

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

TEST(FileCopyGolden, EncipheredCopyAndItsDecipheredCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    // Two lines in the Windows code page, one with a letter above ASCII.
    const QByteArray text("Timing: 12 cars\r\nCaf\xe9 at noon\r\n");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    QString message;
    ASSERT_TRUE(admin::EncipherFileCopy(plain, &message)) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Encoded ") + plain + QStringLiteral(" to ") + plain + QStringLiteral(".ENC"));
    const QByteArray cipher = Contents(plain + QStringLiteral(".ENC"));
    EXPECT_NE(cipher, text);
    ExpectGolden(QStringLiteral("admin/notes.txt.ENC"), cipher);

    // Its deciphered copy is the picked file again, byte for byte.
    ASSERT_TRUE(admin::DecipherFileCopy(plain + QStringLiteral(".ENC"), &message)) << message.toStdString();
    EXPECT_EQ(Contents(plain + QStringLiteral(".ENC.DEC")), text);
}

} // namespace
} // namespace vm::test
