// Settings profiles: the INI rules as one table of cases (lookups and
// writes, bad lines included), the list splitter, the pairing tables, and the
// enciphered file with its write rules.
#include "secretenv.h"
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <sys/stat.h>

using namespace vm;

namespace {

enum class Op { Get, Put };

struct IniCase {
    const char *name;
    const char *text;
    Op op;
    const char *section;
    const char *key;
    const char *arg;      // Get: the default; Put: the value
    const char *expected; // Get: the value; Put: the whole new text
};

const char *const kDefault = "<default>";

// clang-format off
const IniCase kIniCases[] = {
    // --- lookups
    {"plain key", "[APP_SETTINGS]\r\nFTPSite=ftp.example\r\n", Op::Get, "APP_SETTINGS", "FTPSite", kDefault, "ftp.example"},
    {"names in any case, value as written", "[app_Settings]\r\nftpsite=Ftp.X\r\n", Op::Get, "App_Settings", "FTPSITE", kDefault, "Ftp.X"},
    {"blanks around lines and names ignored", "   [APP_SETTINGS]  \r\n   FTPSite=x  \r\n", Op::Get, " APP_SETTINGS ", " FTPSite ", kDefault, "x"},
    {"blank before = is part of the key", "[A]\r\nFTPSite =x\r\n", Op::Get, "A", "FTPSite", kDefault, kDefault},
    {"blank after = is part of the value", "[A]\r\nFTPSite= x\r\n", Op::Get, "A", "FTPSite", kDefault, " x"},
    {"empty value is a value", "[A]\r\nKey=\r\n", Op::Get, "A", "Key", kDefault, ""},
    {"value ends at a second =", "[A]\r\nKey=a=b\r\n", Op::Get, "A", "Key", kDefault, "a"},
    {"key ending another key: own line", "[A]\r\nFTPPassword=p1\r\nPassword=p2\r\n", Op::Get, "A", "Password", kDefault, "p2"},
    {"longer key found", "[A]\r\nPassword=p2\r\nFTPPassword=p1\r\n", Op::Get, "A", "FTPPassword", kDefault, "p1"},
    {"key ending another key: absent", "[A]\r\nMSRUserName=u\r\n", Op::Get, "A", "UserName", kDefault, kDefault},
    {"first of two lines", "[A]\r\nKey=1\r\nKey=2\r\n", Op::Get, "A", "Key", kDefault, "1"},
    {"absent from the last section", "[A]\r\nx=1\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"next section ends the search", "[A]\r\nx=1\r\n[B]\r\nKey=2\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"key in a later section", "[A]\r\nKey=1\r\n[B]\r\nKey=2\r\n", Op::Get, "B", "Key", kDefault, "2"},
    {"key before the header not taken", "Key=0\r\n[A]\r\nx=1\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"missing section", "[A]\r\nKey=1\r\n", Op::Get, "B", "Key", kDefault, kDefault},
    {"repeated header changes nothing", "[A]\r\nx=1\r\n[A]\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"a line containing the header enters", "note [A] here\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"last line without CR LF", "[A]\r\nKey=v", Op::Get, "A", "Key", kDefault, "v"},
    {"text without CR LF has no key", "[A]\nKey=v\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"single line has no key", "Key=v", Op::Get, "", "Key", kDefault, kDefault},
    {"empty text", "", Op::Get, "A", "Key", kDefault, kDefault},
    {"value keeps Windows-1252 characters", "[A]\r\nName=Caf\xC3\xA9 \xE2\x82\xAC\r\n", Op::Get, "A", "Name", kDefault, "Caf\xC3\xA9 \xE2\x82\xAC"},
    // --- bad lines
    {"comment line skipped", "[A]\r\n;Key=c\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"comment only", "[A]\r\n  ;Key=c\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"line without = skipped", "[A]\r\ngarbage\r\nKey\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"line of blanks skipped", "[A]\r\n    \r\n\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"line of only = skipped", "[A]\r\n=\r\n=x\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    {"lone [ ends the section", "[A]\r\n[\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"unclosed header of another section ends it", "[A]\r\n[B\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, kDefault},
    {"stray CR or LF stays in the line", "[A]\r\nKey=v\n\r\n", Op::Get, "A", "Key", kDefault, "v\n"},
    {"apostrophe is no comment here", "[A]\r\n'Key=c\r\nKey=v\r\n", Op::Get, "A", "Key", kDefault, "v"},
    // --- writes
    {"existing key: only its line changes", "[A]\r\nx=1\r\nKey=old\r\ny=2\r\n", Op::Put, "A", "Key", "new", "[A]\r\nx=1\r\nKey=new\r\ny=2\r\n"},
    {"stored in other case: caller's spelling", "[A]\r\n  KEY=old=more\r\n", Op::Put, "a", "Key", "new", "[A]\r\nKey=new\r\n"},
    {"new key first in its section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", Op::Put, "B", "Key", "v", "[A]\r\nx=1\r\n[B]\r\nKey=v\r\ny=2\r\n"},
    {"same key in another section untouched", "[A]\r\nKey=a\r\n[B]\r\nKey=b\r\n", Op::Put, "B", "Key", "z", "[A]\r\nKey=a\r\n[B]\r\nKey=z\r\n"},
    {"stored -DEFAULT- counts as absent", "[A]\r\nx=1\r\nKey=-DEFAULT-\r\n", Op::Put, "A", "Key", "v", "[A]\r\nKey=v\r\nx=1\r\nKey=-DEFAULT-\r\n"},
    {"after the first header", "[A]\r\nx=1\r\n[A]\r\n", Op::Put, "A", "Key", "v", "[A]\r\nKey=v\r\nx=1\r\n[A]\r\n"},
    {"header on the last line", "[B]\r\ny=1\r\n[A]", Op::Put, "A", "Key", "v", "[B]\r\ny=1\r\n[A]\r\nKey=v"},
    {"empty value written", "[A]\r\nKey=old\r\n", Op::Put, "A", "Key", "", "[A]\r\nKey=\r\n"},
    {"missing section added at the end", "[A]\r\nx=1\r\n", Op::Put, "B", "Key", "v", "[A]\r\nx=1\r\n[B]\r\nKey=v\r\n"},
    {"missing section after an unended last line", "[A]\r\nx=1", Op::Put, "B", "Key", "v", "[A]\r\nx=1\r\n[B]\r\nKey=v"},
    {"section named with blanks: header trimmed", "[A]\r\n", Op::Put, " B ", "Key", "v", "[A]\r\n[B]\r\nKey=v\r\n"},
    {"no CR LF: the one line ended", "[A]", Op::Put, "A", "Key", "v", "[A]\r\nKey=v\r\n"},
    {"no CR LF, another section", "[A]", Op::Put, "B", "Key", "v", "[A]\r\n[B]\r\nKey=v\r\n"},
    {"empty text: the section and the key", "", Op::Put, "APP_SETTINGS", "FTPSite", "ftp.x", "[APP_SETTINGS]\r\nFTPSite=ftp.x\r\n"},
    {"only a comment: section added", ";c\r\n", Op::Put, "A", "Key", "v", ";c\r\n[A]\r\nKey=v\r\n"},
    {"comment and bad lines kept", "[A]\r\n;c\r\ngarbage\r\n[\r\n", Op::Put, "A", "Key", "v", "[A]\r\nKey=v\r\n;c\r\ngarbage\r\n[\r\n"},
    {"key behind a lone [ is in no section", "[A]\r\n[\r\nKey=old\r\n", Op::Put, "A", "Key", "v", "[A]\r\nKey=v\r\n[\r\nKey=old\r\n"},
};
// clang-format on

class IniRules : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniRules, Case)
{
    const IniCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    const QString arg = QString::fromUtf8(c.arg);
    const QString expected = QString::fromUtf8(c.expected);
    if (c.op == Op::Get) {
        EXPECT_EQ(GetProfileValue(section, key, arg, text), expected);
    } else {
        const QString changed = PutProfileValueInText(section, key, arg, text);
        EXPECT_EQ(changed, expected);
        if (changed != text) { // what was set is what a lookup now finds
            EXPECT_EQ(GetProfileValue(section, key, QString::fromUtf8(kDefault), changed), arg);
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<IniCase> &info)
{
    std::string name;
    for (const char *p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Profile, IniRules, ::testing::ValuesIn(kIniCases), caseName);

} // namespace

TEST(SplitIntoArray, StoresPiecesAndReturnsTheLastIndex)
{
    QStringList items(33);
    QString text = QStringLiteral("  5,3,,8  ");
    EXPECT_EQ(SplitIntoArray(text, items, QLatin1Char(',')), 3);
    EXPECT_EQ(text, QStringLiteral("5,3,,8,"));
    EXPECT_EQ(items.mid(0, 5), (QStringList{"5", "3", "", "8", ""}));

    QStringList none(33);
    QString empty = QStringLiteral("   ");
    EXPECT_EQ(SplitIntoArray(empty, none, QLatin1Char(',')), 0);
    EXPECT_EQ(empty, QStringLiteral(","));
    EXPECT_EQ(none, QStringList(33));

    QStringList one(33);
    QString seven = QStringLiteral("7");
    EXPECT_EQ(SplitIntoArray(seven, one, QLatin1Char(',')), 0);
    EXPECT_EQ(one[0], QStringLiteral("7"));
    QStringList fromOne(5);
    seven = QStringLiteral("7");
    EXPECT_EQ(SplitIntoArray(seven, fromOne, QLatin1Char(','), 1), 1);
    EXPECT_EQ(fromOne[1], QStringLiteral("7"));
    EXPECT_EQ(fromOne[0], QString());

    // An empty last piece after a final delimiter is not stored.
    QStringList trailing(33);
    trailing[2] = QStringLiteral("untouched");
    QString t = QStringLiteral("3,4,");
    EXPECT_EQ(SplitIntoArray(t, trailing, QLatin1Char(',')), 1);
    EXPECT_EQ(trailing[2], QStringLiteral("untouched"));

    // A full list stops at its last index.
    QStringList small(2);
    QString many = QStringLiteral("a,b,c,d");
    EXPECT_EQ(SplitIntoArray(many, small, QLatin1Char(',')), 1);
    EXPECT_EQ(small, (QStringList{"a", "b"}));
}

TEST(PairingTables, FilledFromThePairingsSection)
{
    QString cat32;
    for (int i = 1; i <= 40; ++i)
        cat32 += QString::number(i) + QLatin1Char(',');
    const QString text = QStringLiteral("[APP_SETTINGS]\r\ncat4=9,9,9,9\r\n[PAIRINGS]\r\ncat32=") + cat32
        + QStringLiteral("\r\ncat16=1, 16,8x\r\ncat8=2.5,3.5,-1.5,40000,abc\r\n");
    const PairingTables t = LoadPairingTables(text);
    for (int j = 1; j <= 32; ++j)
        EXPECT_EQ(t.seed(32, j), j); // extra values ignored
    EXPECT_EQ(t.cat16[0], 1);
    EXPECT_EQ(t.cat16[1], 16);
    EXPECT_EQ(t.cat16[2], 8);
    EXPECT_EQ(t.cat16[3], 0);
    EXPECT_EQ((std::array<qint16, 8>{2, 4, -2, 0, 0, 0, 0, 0}), t.cat8); // halves to even; 40000 too large
    EXPECT_EQ((std::array<qint16, 4>{}), t.cat4); // not in PAIRINGS
    EXPECT_EQ(t.seed(16, 0), 0);
    EXPECT_EQ(t.seed(16, 17), 0);
    EXPECT_EQ(t.seed(12, 1), 0);
}

TEST(PairingTables, AListTheProfileLacksComesFromTheShippedLists)
{
    const QString profile = QStringLiteral("[PAIRINGS]\r\ncat4=1,3,2,4\r\n");
    const QString shipped = QStringLiteral("[PAIRINGS]\r\ncat4=1,4,2,3\r\ncat8=1,8,4,5,2,7,3,6\r\n");
    const PairingTables t = LoadPairingTables(profile, shipped);
    EXPECT_EQ((std::array<qint16, 4>{1, 3, 2, 4}), t.cat4); // the installation's own list first
    EXPECT_EQ((std::array<qint16, 8>{1, 8, 4, 5, 2, 7, 3, 6}), t.cat8);
    EXPECT_EQ((std::array<qint16, 16>{}), t.cat16); // in neither
    EXPECT_EQ(LoadPairingTables(QString(), QString()).cat8, (std::array<qint16, 8>{}));
}

TEST(PairingTables, TheShippedPairingsFileSeedsEveryLadderSize)
{
    // The build ships Pairings.dll beside the programs (and these tests):
    // an installation without lists of its own seeds 1 against the lowest
    // seed, and the top seeds meet only in the late rounds.
    const QString text = ShippedPairingsText();
    ASSERT_FALSE(text.isEmpty()) << "Pairings.dll is not beside the programs";
    SettingsProfile profile(QDir::temp().filePath(QStringLiteral("no-such-profile.ECF")));
    const PairingTables t = profile.pairingTables();
    EXPECT_EQ((std::array<qint16, 4>{1, 4, 2, 3}), t.cat4);
    EXPECT_EQ((std::array<qint16, 8>{1, 8, 4, 5, 2, 7, 3, 6}), t.cat8);
    EXPECT_EQ((std::array<qint16, 16>{1, 16, 8, 9, 4, 13, 5, 12, 2, 15, 7, 10, 3, 14, 6, 11}), t.cat16);
    EXPECT_EQ((std::array<qint16, 32>{1, 32, 16, 17, 8, 25, 9, 24, 4, 29, 13, 20, 5, 28, 12, 21,
                                      2, 31, 15, 18, 7, 26, 10, 23, 3, 30, 14, 19, 6, 27, 11, 22}),
              t.cat32);
    // Each first-round pair of a ladder of n cars adds up to n + 1.
    for (int size : {4, 8, 16, 32})
        for (int j = 1; j < size; j += 2)
            EXPECT_EQ(t.seed(size, j) + t.seed(size, j + 1), size + 1) << size << " slot " << j;
}

TEST(ProfileHoldsPassword, KeysNamingAPasswordWithAValue)
{
    EXPECT_TRUE(ProfileHoldsPassword(QStringLiteral("[A]\r\nFTPPassword=x\r\n")));
    EXPECT_TRUE(ProfileHoldsPassword(QStringLiteral("MSRPassword=x")));
    EXPECT_TRUE(ProfileHoldsPassword(QStringLiteral("DbPwd=x\r\n")));
    EXPECT_FALSE(ProfileHoldsPassword(QStringLiteral("[A]\r\nFTPPassword=\r\nFTPUser=me\r\n")));
    EXPECT_FALSE(ProfileHoldsPassword(QStringLiteral(";FTPPassword=x\r\n'Password=y\r\n")));
    EXPECT_FALSE(ProfileHoldsPassword(QString()));
}

namespace {

class ProfileFile : public test::DefaultSecrets {
protected:
    void SetUp() override
    {
        DefaultSecrets::SetUp();
        oldUmask_ = ::umask(022);
        path_ = dataPath("VmAdmin.ECF");
    }
    void TearDown() override
    {
        ShareCryptAPI::failAtStepForTesting(std::nullopt);
        ::umask(oldUmask_);
        DefaultSecrets::TearDown();
    }
    QByteArray fileBytes() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    mode_t fileMode() const
    {
        struct stat st;
        return ::stat(QFile::encodeName(path_).constData(), &st) == 0 ? (st.st_mode & 0777) : 07777;
    }
    QString path_;
    mode_t oldUmask_ = 022;
};

const QString kText = QStringLiteral("[APP_SETTINGS]\r\nAutoCheckInDriver=TRUE\r\nBarCodePort= COM2 \r\n"
                                     "[PAIRINGS]\r\ncat4=1,4,2,3\r\n");

TEST_F(ProfileFile, PathIsTheProgramTitleInTheDataFolder)
{
    EXPECT_EQ(SettingsProfile::pathForProgram(QStringLiteral("VmAdmin")), path_);
}

TEST_F(ProfileFile, SavedTextLoadsBackAndIsEncipheredWithoutHeader)
{
    QString error;
    ASSERT_TRUE(SaveProfileText(kText, path_, &error)) << qPrintable(error);
    EXPECT_EQ(fileBytes(), EncipherBytes(toCp1252(kText)));
    EXPECT_EQ(fileMode(), mode_t(0644));

    SettingsProfile p(path_);
    EXPECT_FALSE(p.writable());
    EXPECT_EQ(p.load(), ProfileLoad::Loaded);
    EXPECT_TRUE(p.writable());
    EXPECT_EQ(p.text(), kText);
    EXPECT_EQ(p.value("app_settings", "autocheckindriver"), QStringLiteral("TRUE"));
    EXPECT_EQ(p.setting("APP_SETTINGS", "Missing"), QString());
    EXPECT_EQ(p.iniSetting("APP_SETTINGS", "BarCodePort", "none"), QStringLiteral("COM2"));
    EXPECT_EQ(p.iniSetting("APP_SETTINGS", "RegistrationCheckin", ""), QString());
    EXPECT_EQ(p.pairingsValue("cat4"), QStringLiteral("1,4,2,3"));
    EXPECT_EQ(p.pairingsValue("cat8"), QStringLiteral("NOTFOUND"));
    EXPECT_EQ(p.pairingTables().seed(4, 2), 4);
}

TEST_F(ProfileFile, ProfileBehindTheDataFileHeaderIsReadToo)
{
    ASSERT_TRUE(WriteWholeFileBytes(MakeShippedDataFile(toCp1252(kText)), path_));
    ProfileLoad result = ProfileLoad::NotLoaded;
    EXPECT_EQ(LoadProfileText(path_, &result), kText);
    EXPECT_EQ(result, ProfileLoad::Loaded);
}

TEST_F(ProfileFile, SettingCutAndIniSettingTrimmedToItsFirstNul)
{
    SettingsProfile p(path_);
    ASSERT_EQ(p.load(), ProfileLoad::Missing);
    const QString longValue(1500, QLatin1Char('v'));
    const QString text = QStringLiteral("[A]\r\nLong=") + longValue + QStringLiteral("\r\nNul=  x ")
        + QChar(0) + QStringLiteral("junk\r\nBlank=   \r\n");
    ASSERT_TRUE(p.replaceText(text));
    EXPECT_EQ(p.value("A", "Long"), longValue); // never cut by the lookup itself
    EXPECT_EQ(p.setting("A", "Long"), longValue.left(1024));
    EXPECT_EQ(p.iniSetting("A", "Nul", "d"), QStringLiteral("x"));
    EXPECT_EQ(p.iniSetting("A", "Blank", "d"), QStringLiteral("d"));
    EXPECT_EQ(p.iniSetting("A", "Absent", "d"), QStringLiteral("d"));
}

TEST_F(ProfileFile, MissingProfileGivesDefaultsAndKeepsWhatIsSet)
{
    SettingsProfile p(path_);
    QString error;
    EXPECT_EQ(p.load(&error), ProfileLoad::Missing);
    EXPECT_TRUE(p.text().isEmpty());
    EXPECT_EQ(p.value("APP_SETTINGS", "FTPSite", "dflt"), QStringLiteral("dflt"));
    EXPECT_TRUE(p.putValue("APP_SETTINGS", "FTPSite", "ftp.x", &error)) << qPrintable(error);
    EXPECT_TRUE(p.putValue("APP_SETTINGS", "FTPUser", "club", &error)) << qPrintable(error);
    EXPECT_TRUE(p.putValue("PAIRINGS", "cat4", "1,4,2,3", &error)) << qPrintable(error);

    // What the next start reads back.
    SettingsProfile again(path_);
    ASSERT_EQ(again.load(), ProfileLoad::Loaded);
    EXPECT_EQ(again.value("APP_SETTINGS", "FTPSite"), QStringLiteral("ftp.x"));
    EXPECT_EQ(again.value("APP_SETTINGS", "FTPUser"), QStringLiteral("club"));
    EXPECT_EQ(again.pairingsValue("cat4"), QStringLiteral("1,4,2,3"));
    EXPECT_GT(QFileInfo(path_).size(), 0);
}

TEST_F(ProfileFile, ProfileThatCannotBeWrittenSaysWhereInWords)
{
    const QString missingFolder = dataPath("no-such-folder/VmAdmin.ECF");
    SettingsProfile p(missingFolder);
    ASSERT_EQ(p.load(), ProfileLoad::Missing);
    EXPECT_FALSE(p.putSetting("APP_SETTINGS", "BarCodePort", "3"));
    ASSERT_EQ(messages_.messages.size(), 1);
    const QString shown = messages_.messages.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The settings are not saved"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(missingFolder)) << qPrintable(shown);
    EXPECT_EQ(p.value("APP_SETTINGS", "BarCodePort"), QStringLiteral("3")); // still in effect
    // A reason that does not name the file gets the path added.
    EXPECT_EQ(ProfileNotSavedMessage(QStringLiteral("/d/VmKas.ECF"), QStringLiteral("Error during CryptEncrypt.")),
              QStringLiteral("The settings are not saved in /d/VmKas.ECF: Error during CryptEncrypt."));
}

TEST_F(ProfileFile, PutRewritesTheWholeFileEvenWhenNothingChanged)
{
    ASSERT_TRUE(SaveProfileText(kText, path_));
    SettingsProfile p(path_);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    ASSERT_TRUE(p.putValue("APP_SETTINGS", "FTPSite", "ftp.x"));
    EXPECT_EQ(LoadProfileText(path_), p.text());
    EXPECT_EQ(p.value("APP_SETTINGS", "FTPSite"), QStringLiteral("ftp.x"));

    QFile::remove(path_);
    ASSERT_TRUE(p.putValue("APP_SETTINGS", "FTPSite", "ftp.x")); // text unchanged, file still written
    EXPECT_EQ(LoadProfileText(path_), p.text());
}

TEST_F(ProfileFile, ProfileWithAPasswordIsOwnerOnly)
{
    ASSERT_TRUE(SaveProfileText(kText, path_));
    EXPECT_EQ(fileMode(), mode_t(0644));
    SettingsProfile p(path_);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    ASSERT_TRUE(p.putValue("APP_SETTINGS", "FTPPassword", "s3cret"));
    EXPECT_EQ(fileMode(), mode_t(0600));
    // A new file holding a password is created owner-only.
    QFile::remove(path_);
    ASSERT_TRUE(SaveProfileText(QStringLiteral("[A]\r\nMSRPassword=x\r\n"), path_));
    EXPECT_EQ(fileMode(), mode_t(0600));
}

TEST_F(ProfileFile, UnreadableProfileIsNeverOverwritten)
{
    // Read but not deciphered: the write-back refuses, the file stays.
    ASSERT_TRUE(SaveProfileText(kText, path_));
    const QByteArray before = fileBytes();
    SettingsProfile p(path_);
    ShareCryptAPI::failAtStepForTesting(CipherStep::Decrypt);
    QString error;
    EXPECT_EQ(p.load(&error), ProfileLoad::CipherFailed);
    EXPECT_EQ(error, QStringLiteral("Error during CryptDecrypt."));
    ShareCryptAPI::failAtStepForTesting(std::nullopt);
    EXPECT_TRUE(p.text().isEmpty());
    EXPECT_FALSE(p.writable());
    EXPECT_FALSE(p.putValue("APP_SETTINGS", "FTPSite", "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("could not be read"))) << qPrintable(error);
    EXPECT_FALSE(p.replaceText(QStringLiteral("[APP_SETTINGS]\r\n"), &error));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(p.text(), QStringLiteral("[APP_SETTINGS]\r\n")); // the change stays in memory

    // Cannot be read at all (a folder in its place).
    SettingsProfile q(dataPath("Folder.ECF"));
    ASSERT_TRUE(QDir().mkpath(q.path()));
    EXPECT_EQ(q.load(&error), ProfileLoad::Unreadable);
    EXPECT_FALSE(q.putValue("A", "Key", "v", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("could not be read"))) << qPrintable(error);

    // Never loaded: refused too.
    SettingsProfile never(path_);
    EXPECT_FALSE(never.putValue("APP_SETTINGS", "FTPSite", "x", &error));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(ProfileFile, UnreadableForPermissionsWhenNotRoot)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ASSERT_TRUE(SaveProfileText(kText, path_));
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0), 0);
    SettingsProfile p(path_);
    EXPECT_EQ(p.load(), ProfileLoad::Unreadable);
    EXPECT_FALSE(p.putValue("APP_SETTINGS", "FTPSite", "x"));
    ::chmod(QFile::encodeName(path_).constData(), 0600);
    EXPECT_EQ(LoadProfileText(path_), kText);
}

TEST_F(ProfileFile, EncipherFailureReachesTheCallerAndKeepsTheFile)
{
    ASSERT_TRUE(SaveProfileText(kText, path_));
    const QByteArray before = fileBytes();
    SettingsProfile p(path_);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    ShareCryptAPI::failAtStepForTesting(CipherStep::Encrypt);
    QString error;
    EXPECT_FALSE(p.putValue("APP_SETTINGS", "FTPSite", "x", &error));
    EXPECT_EQ(error, QStringLiteral("Error during CryptEncrypt."));
    EXPECT_EQ(p.value("APP_SETTINGS", "FTPSite"), QStringLiteral("x"));
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(ProfileFile, BlankFileAndTheDecipheringReaders)
{
    ASSERT_TRUE(WriteWholeFileBytes(QByteArray("   "), path_));
    EXPECT_EQ(LoadProfileText(path_), QString());
    EXPECT_EQ(LoadProfileText(path_, nullptr, nullptr, BlankText::Deciphered).size(), 3);
}

} // namespace
