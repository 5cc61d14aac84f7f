// Data files: the header test, reading with and without the header, the
// whole-file writer (temporary file and rename, permissions, failed writes
// keep the old file), AppendToFile, RemoveFile and the shipped-file maker.
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/textcipher.h"
#include "secretenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vm;

namespace {

class DataFile : public test::DefaultSecrets {
protected:
    void SetUp() override
    {
        DefaultSecrets::SetUp();
        oldUmask_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldUmask_);
        DefaultSecrets::TearDown();
    }

    void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(dataPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray contents(const QString &name)
    {
        QFile f(dataPath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    mode_t modeOf(const QString &name)
    {
        struct stat st;
        return ::stat(QFile::encodeName(dataPath(name)).constData(), &st) == 0 ? (st.st_mode & 0777) : 07777;
    }
    QStringList filesHere() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    mode_t oldUmask_ = 022;
};

QByteArray marker() { return QByteArray::fromHex("4D5A90000300000004000000FFFF0000"); }

TEST_F(DataFile, HeaderTestComparesTheSixteenMarkerBytes)
{
    EXPECT_EQ(dataFileMarker(), marker());
    EXPECT_TRUE(HasExecutableHeader(marker()));
    EXPECT_TRUE(HasExecutableHeader(marker() + "more"));
    EXPECT_FALSE(HasExecutableHeader(marker().left(15)));
    QByteArray last = marker();
    last[15] = '\x01';
    EXPECT_FALSE(HasExecutableHeader(last));
    QByteArray first = marker();
    first[0] = 'm';
    EXPECT_FALSE(HasExecutableHeader(first));
    EXPECT_TRUE(HasExecutableHeader(fromCp1252(marker() + "x")));
    EXPECT_FALSE(HasExecutableHeader(QStringLiteral("MZ")));
    EXPECT_FALSE(HasExecutableHeader(QByteArray()));
}

TEST_F(DataFile, ReadDropsTheHeaderOnlyWhenMarked)
{
    struct Case {
        const char *name;
        QByteArray file;
        QByteArray expected;
    };
    const QByteArray rest(kDataFileHeaderSize - 16, '\x7F');
    QByteArray notMarked = marker() + rest + "body";
    notMarked[15] = '\x01';
    const Case cases[] = {
        {"with header", marker() + rest + "body\r\n", "body\r\n"},
        {"header only", marker() + rest, ""},
        {"marked, shorter than the header", marker() + "short", ""},
        {"without header", "plain text\r\n", "plain text\r\n"},
        {"shorter than the marker", "MZ\x90", "MZ\x90"},
        {"16th byte differs", notMarked, notMarked},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        put(QStringLiteral("f.dll"), c.file);
        ReadStatus status = ReadStatus::Missing;
        EXPECT_EQ(ReadDataFileBytes(dataPath("f.dll"), &status), c.expected) << c.name;
        EXPECT_EQ(status, ReadStatus::Ok) << c.name;
        EXPECT_EQ(ReadDataFile(dataPath("f.dll")), fromCp1252(c.expected)) << c.name;
    }
}

TEST_F(DataFile, MissingOrUnreadableReadsEmpty)
{
    ReadStatus status = ReadStatus::Ok;
    QString error;
    EXPECT_TRUE(ReadDataFile(dataPath("none.dll"), &status, &error).isEmpty());
    EXPECT_EQ(status, ReadStatus::Missing);
    EXPECT_TRUE(ReadDataFile(QString(), &status).isEmpty());
    EXPECT_EQ(status, ReadStatus::Missing);

    ASSERT_TRUE(QDir().mkpath(dataPath("folder.dll")));
    EXPECT_TRUE(ReadDataFileBytes(dataPath("folder.dll"), &status, &error).isEmpty());
    EXPECT_EQ(status, ReadStatus::Unreadable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(DataFile, WrittenTextReadsBackAndLeavesNoTemporaryFile)
{
    const QString text = QStringLiteral("Line 1\r\nCaf\u00E9 \u20AC\r\n");
    QString error;
    ASSERT_TRUE(WriteWholeFile(text, dataPath("out.txt"), &error)) << qPrintable(error);
    EXPECT_EQ(contents("out.txt"), QByteArray("Line 1\r\nCaf\xE9 \x80\r\n"));
    EXPECT_EQ(ReadDataFile(dataPath("out.txt")), text);
    EXPECT_EQ(modeOf("out.txt"), mode_t(0644)); // whatever the umask
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("shorter"), dataPath("out.txt")));
    EXPECT_EQ(contents("out.txt"), QByteArray("shorter"));
    EXPECT_EQ(filesHere(), QStringList{QStringLiteral("out.txt")});

    ASSERT_TRUE(WriteWholeFile(QString(), dataPath("out.txt")));
    EXPECT_EQ(QFileInfo(dataPath("out.txt")).size(), 0);

    // A text that itself begins with the marker reads back without it.
    ASSERT_TRUE(WriteWholeFileBytes(marker() + QByteArray(3000, 'x'), dataPath("m.dll")));
    EXPECT_EQ(ReadDataFileBytes(dataPath("m.dll")), QByteArray(3000 + 16 - kDataFileHeaderSize, 'x'));
}

TEST_F(DataFile, ReadOnlyStaysReadOnlyAndNormalStaysNormal)
{
    put(QStringLiteral("ro.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dataPath("ro.txt")).constData(), 0444), 0);
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("new"), dataPath("ro.txt")));
    EXPECT_EQ(contents("ro.txt"), QByteArray("new"));
    EXPECT_EQ(modeOf("ro.txt"), mode_t(0444));

    put(QStringLiteral("rw.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dataPath("rw.txt")).constData(), 0640), 0);
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("new"), dataPath("rw.txt")));
    EXPECT_EQ(modeOf("rw.txt"), mode_t(0640));

    // A file others could write keeps its other bits but not that one.
    put(QStringLiteral("shared.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dataPath("shared.txt")).constData(), 0666), 0);
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("new"), dataPath("shared.txt")));
    EXPECT_EQ(modeOf("shared.txt"), mode_t(0644));
}

TEST_F(DataFile, OwnerOnlyFilesAreNotReadableByOthers)
{
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("secret"), dataPath("new.ECF"), nullptr, FileAccess::OwnerOnly));
    EXPECT_EQ(modeOf("new.ECF"), mode_t(0600));

    put(QStringLiteral("old.ECF"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(dataPath("old.ECF")).constData(), 0644), 0);
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("secret"), dataPath("old.ECF"), nullptr, FileAccess::OwnerOnly));
    EXPECT_EQ(modeOf("old.ECF"), mode_t(0600));

    // Once owner-only, a default write keeps it so.
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("again"), dataPath("old.ECF")));
    EXPECT_EQ(modeOf("old.ECF"), mode_t(0600));
}

TEST_F(DataFile, FailedWriteKeepsTheOldFile)
{
    put(QStringLiteral("keep.txt"), "the old content");

    // A write cut short: the file size limit stops it half way.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = WriteWholeFileBytes(QByteArray(4096, 'n'), dataPath("keep.txt"), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write ") + dataPath("keep.txt"))) << qPrintable(error);
    EXPECT_EQ(contents("keep.txt"), QByteArray("the old content"));
    EXPECT_EQ(filesHere(), QStringList{QStringLiteral("keep.txt")});

    // A folder in the way, and a folder that does not exist.
    ASSERT_TRUE(QDir().mkpath(dataPath("dir.txt")));
    EXPECT_FALSE(WriteWholeFile(QStringLiteral("x"), dataPath("dir.txt"), &error));
    EXPECT_TRUE(QFileInfo(dataPath("dir.txt")).isDir());
    EXPECT_FALSE(WriteWholeFile(QStringLiteral("x"), dataPath("no/such/file.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty()); // reported to the caller only
}

TEST_F(DataFile, RemoveFileRemovesReadOnlyFilesAndReportsFailures)
{
    put(QStringLiteral("ro.tmp"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(dataPath("ro.tmp")).constData(), 0444), 0);
    EXPECT_TRUE(RemoveFile(dataPath("ro.tmp"), true));
    EXPECT_FALSE(QFileInfo::exists(dataPath("ro.tmp")));
    EXPECT_TRUE(RemoveFile(dataPath("ro.tmp"), true)); // nothing there
    EXPECT_TRUE(messages_.messages.isEmpty());

    ASSERT_TRUE(QDir().mkpath(dataPath("busy/inner")));
    EXPECT_FALSE(RemoveFile(dataPath("busy"), false));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_FALSE(RemoveFile(dataPath("busy"), true));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Error removing file ") + dataPath("busy")});
}

// A whole text file comes back as it is stored, CR LF ends and a marked
// header included; a missing path or a folder gives the empty text and no
// message.
TEST_F(DataFile, ReadTextFileGivesTheWholeFileOrNothing)
{
    put(QStringLiteral("lines.txt"), QByteArray("first\r\nM\xfcller\r\nlast\r\n"));
    EXPECT_EQ(ReadTextFile(dataPath("lines.txt")), QStringLiteral("first\r\nM\u00fcller\r\nlast\r\n"));

    const QByteArray marked = marker() + QByteArray("rest");
    put(QStringLiteral("marked.dll"), marked);
    EXPECT_EQ(ReadTextFile(dataPath("marked.dll")), fromCp1252(marked));

    ASSERT_TRUE(QDir().mkpath(dataPath("folder")));
    EXPECT_TRUE(ReadTextFile(dataPath("missing.txt")).isEmpty());
    EXPECT_TRUE(ReadTextFile(dataPath("folder")).isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// Two texts appended to a new file stand one after the other, nothing between
// them, one byte a character; a file that cannot be opened is reported.
TEST_F(DataFile, AppendToFileAddsAfterTheLastByte)
{
    const QString path = dataPath(QStringLiteral("debug.txt"));
    QString error;
    ASSERT_TRUE(AppendToFile(QStringLiteral("a,b\r\n"), path, &error)) << error.toStdString();
    ASSERT_TRUE(AppendToFile(QStringLiteral("M\u00fcller"), path, &error)) << error.toStdString();
    EXPECT_EQ(contents(QStringLiteral("debug.txt")), QByteArray("a,b\r\nM\xfcller"));

    ASSERT_TRUE(QDir().mkpath(dataPath("folder")));
    EXPECT_FALSE(AppendToFile(QStringLiteral("x"), dataPath("folder"), &error));
    EXPECT_TRUE(error.startsWith(dataPath("folder"))) << error.toStdString();
}

TEST_F(DataFile, ShippedFileIsHeaderAndEncipheredText)
{
    const QByteArray plain("Type=0,Standard\r\nType=1,Two lane\r\n");
    CipherError error;
    const QByteArray file = MakeShippedDataFile(plain, &error);
    EXPECT_FALSE(error);
    ASSERT_EQ(file.size(), kDataFileHeaderSize + plain.size());
    EXPECT_EQ(file.left(16), marker());
    EXPECT_EQ(file.mid(16, kDataFileHeaderSize - 16), QByteArray(kDataFileHeaderSize - 16, '\0'));
    EXPECT_EQ(file.mid(kDataFileHeaderSize), EncipherBytes(plain));

    ASSERT_TRUE(WriteWholeFileBytes(file, dataPath("EventTypes.dll")));
    EXPECT_EQ(DecipherText(ReadDataFile(dataPath("EventTypes.dll"))), QString::fromLatin1(plain));

    ShareCryptAPI::failAtStepForTesting(CipherStep::Encrypt);
    EXPECT_TRUE(MakeShippedDataFile(plain, &error).isEmpty());
    ShareCryptAPI::failAtStepForTesting(std::nullopt);
    EXPECT_EQ(error.description, QStringLiteral("Error during CryptEncrypt."));
}

TEST_F(DataFile, ShippedFileFromItsRepositorySource)
{
    QString error;
    const QByteArray file = ShippedDataFileFromSource("Caf\xC3\xA9 \xE2\x82\xAC\nTwo\r\nThree", &error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    ASSERT_TRUE(WriteWholeFileBytes(file, dataPath("Points.dll")));
    EXPECT_EQ(DecipherBytes(ReadDataFileBytes(dataPath("Points.dll"))), QByteArray("Caf\xE9 \x80\r\nTwo\r\nThree"));

    EXPECT_TRUE(ShippedDataFileFromSource("\xE4\xB8\xAD", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
