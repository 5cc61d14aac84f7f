// VmLive's settings file: how each kind of value is read, what the writer
// leaves in the file, and the enciphered file read back as written.

#include "livesettings.h"

#include "core/profile.h"
#include "core/secrets.h"
#include "net/ftppassword.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::live;

namespace {

LivePublishSettings parsed(const QString &text)
{
    LivePublishSettings s;
    LoadLiveSettings(text, &s);
    return s;
}

// Every value away from its default, with "=" and blanks where a text may
// hold them.
LivePublishSettings everythingSet()
{
    LivePublishSettings s;
    s.ftpSite = QStringLiteral("ftp.example.test");
    s.ftpUser = QStringLiteral("web user");
    s.ftpPassword = QStringLiteral("p=w==\"x\" y=");
    s.ftpDir = QStringLiteral("live/a=b");
    s.nonClassDir = QStringLiteral("event");
    s.ftpAutoRefreshInterval = 30;
    s.liveZdx = s.liveRaw = s.showSponsor = s.noHeader = s.liveChal = s.runTickerBorder = true;
    s.announceMethod = QStringLiteral("DB");
    s.classResultsFormat = QStringLiteral("TABLE");
    s.qualResultsFormat = QStringLiteral("TEXT");
    s.ftpSmallBrowser = false;
    s.rt60 = s.remoteCmds = s.suppressErrors = s.pdfChalResults = s.showChalTimes = true;
    s.w3css = s.cssLocal = s.boldOnlyReg = true;
    s.runPerRow = -99;
    s.velmarLogoPosition = QStringLiteral("BOTTOM");
    s.uploadMethod = 1;
    s.uploadUsingSSL = s.uploadUsingSFTP = s.unzdxIndexDiff = s.showUploadTask = s.useProcessedCol = true;
    s.jsonExt = QStringLiteral("js");
    s.courseColor = {QStringLiteral("F44336"), QStringLiteral("2196F3"), QStringLiteral("-1"), QString(),
                     QStringLiteral("-1")};
    s.cssString = QStringLiteral("https://a.test/x.css?v=1\r\nhttps://b.test/y.css\r\n");
    return s;
}

} // namespace

// Each kind of value, one line each, as the parser reads it.
TEST(LiveSettingsRead, EachKindOfValue)
{
    struct Case {
        const char *text;
        std::function<bool(const LivePublishSettings &)> check;
    };
    const Case cases[] = {
        // The value is everything after the first "=".
        {"FTPDir=web=old", [](auto &s) { return s.ftpDir == "web=old"; }},
        {"FTPPassword=a=b=", [](auto &s) { return s.ftpPassword == "a=b="; }},
        {"FTPSite=", [](auto &s) { return s.ftpSite.isEmpty(); }},
        {"FTPSite= host ", [](auto &s) { return s.ftpSite == " host "; }},
        // Flags: exact "True", or any case for the keys that allow it.
        {"LiveZdx=true", [](auto &s) { return !s.liveZdx; }},
        {"LiveZdx=True", [](auto &s) { return s.liveZdx; }},
        {"W3CSS=true", [](auto &s) { return s.w3css; }},
        {"UseProcessedCol=TRUE", [](auto &s) { return s.useProcessedCol; }},
        {"FTPSmallBrowser=False", [](auto &s) { return !s.ftpSmallBrowser; }},
        {"FTPSmallBrowser=yes", [](auto &s) { return !s.ftpSmallBrowser; }},
        // Numbers.
        {"FTPAutoRefreshInterval=-5", [](auto &s) { return s.ftpAutoRefreshInterval == 45; }},
        {"FTPAutoRefreshInterval=abc", [](auto &s) { return s.ftpAutoRefreshInterval == 0; }},
        {"FTPAutoRefreshInterval=2.5", [](auto &s) { return s.ftpAutoRefreshInterval == 2; }},
        {"FTPAutoRefreshInterval=99999", [](auto &s) { return s.ftpAutoRefreshInterval == 32767; }},
        {"RunPerRow=-99", [](auto &s) { return s.runPerRow == -99; }},
        {"UploadMethod=2", [](auto &s) { return s.uploadMethod == 0; }},
        {"UploadMethod=1", [](auto &s) { return s.uploadMethod == 1; }},
        // Upper-cased texts.
        {"AnnounceMethod=db", [](auto &s) { return s.announceMethod == "DB" && s.announceFromDatabase(); }},
        {"ClassResultsFormat=Table", [](auto &s) { return s.classResultsFormat == "TABLE"; }},
        // Course colours entry by entry; later lines change only their entries.
        {"CourseColor=AA0000", [](auto &s) { return s.courseColor[0] == "AA0000" && s.courseColor[1].isEmpty(); }},
        {"CourseColor=1,2,3,4,5,6", [](auto &s) { return s.courseColor[4] == "5"; }},
        {"CourseColor=1,2,3\r\nCourseColor=9",
         [](auto &s) { return s.courseColor[0] == "9" && s.courseColor[1] == "2" && s.courseColor[2] == "3"; }},
        // Style sheets: "%eq%" is "=", "\n" ends an entry.
        {"CSSString=a%eq%1\\n\\nb\\n", [](auto &s) { return s.cssString == "a=1\r\nb\r\n"; }},
        {"CSSString=single", [](auto &s) { return s.cssString == "single"; }},
        {"CSSString=  ", [](auto &s) { return s.cssString.isEmpty(); }},
        // A key on two lines: the last one counts.
        {"FTPUser=first\r\nFTPUser=second", [](auto &s) { return s.ftpUser == "second"; }},
        // Comments, keys of other programs, wrong case and lines without "=".
        {"'FTPSite=old\r\n;FTPUser=x\r\nftpsite=y\r\nFTPSite\r\nLogoHeight=5",
         [](auto &s) { return s.ftpSite.isEmpty() && s.ftpUser.isEmpty(); }},
        // Read-only keys.
        {"Edition=Tarnwick\r\nFTPOn=True", [](auto &s) { return s.tarnwickEdition() && s.ftpOn; }},
        // The poll of the Announce rows in ms: 250 unless a positive whole
        // number is given, held to 10..60000.
        {"AnnouncePollInterval=40", [](auto &s) { return s.announcePollMs == 40; }},
        {"AnnouncePollInterval=3", [](auto &s) { return s.announcePollMs == 10; }},
        {"AnnouncePollInterval=600000", [](auto &s) { return s.announcePollMs == 60000; }},
        {"AnnouncePollInterval=0", [](auto &s) { return s.announcePollMs == 250; }},
        {"AnnouncePollInterval=-5", [](auto &s) { return s.announcePollMs == 250; }},
        {"AnnouncePollInterval=fast", [](auto &s) { return s.announcePollMs == 250; }},
        // A file written with LF line ends only.
        {"FTPSite=h\nFTPUser=u\n", [](auto &s) { return s.ftpSite == "h" && s.ftpUser == "u"; }},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.check(parsed(QString::fromLatin1(c.text)))) << c.text;
}

TEST(LiveSettingsRead, MissingLinesKeepTheDefaults)
{
    const LivePublishSettings s = parsed(QString());
    EXPECT_TRUE(s.ftpSmallBrowser);
    EXPECT_EQ(s.ftpAutoRefreshInterval, 45);
    EXPECT_EQ(s.announcePollMs, 250);
    EXPECT_EQ(s.velmarLogoPosition, QStringLiteral("TOP"));
    EXPECT_EQ(s.uploadMethod, 0);
    EXPECT_FALSE(s.liveZdx);
    // Written from nothing, every key in the file's order, each on one line.
    const QStringList lines = LiveSettingsText(s, QString()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), LiveSettingsKeys().size() + 1);
    for (int i = 0; i < LiveSettingsKeys().size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(LiveSettingsKeys()[i] + u'=')) << lines[i].toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("CourseColor=,,,,")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ReraHeatUploadMinutes=0")));
}

// What the writer does to an existing text, one case a row.
TEST(LiveSettingsWrite, ExistingLines)
{
    struct Case {
        const char *old;
        std::function<void(LivePublishSettings &)> change;
        std::function<bool(const QString &)> check;
    };
    const auto lineCount = [](const QString &t, const QString &prefix) {
        int n = 0;
        for (const QString &l : t.split(QStringLiteral("\r\n")))
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    };
    const Case cases[] = {
        // A key written twice becomes one line, at the first one's place, with
        // the new value; a comment holding the old text is not touched.
        {"FTPUser=a\r\n'FTPUser=a\r\nFTPUser=b\r\n", [](auto &s) { s.ftpUser = QStringLiteral("c"); },
         [&](const QString &t) {
             return t.startsWith(QStringLiteral("FTPUser=c\r\n'FTPUser=a\r\n")) &&
                    lineCount(t, QStringLiteral("FTPUser=")) == 1;
         }},
        // Cleared values are written cleared.
        {"NonClassDir=old\r\nCSSString=x.css\r\n",
         [](auto &s) {
             s.nonClassDir.clear();
             s.cssString.clear();
         },
         [](const QString &t) {
             return t.startsWith(QStringLiteral("NonClassDir=\r\nCSSString=\r\nFTPSite="));
         }},
        // Lines of other keys and other programs stay as they were.
        {"Edition=Tarnwick\r\nFTPOn=True\r\nLogoHeight=9", [](auto &) {},
         [](const QString &t) {
             return t.startsWith(QStringLiteral("Edition=Tarnwick\r\nFTPOn=True\r\nLogoHeight=9\r\nFTPSite="));
         }},
        // A value never opens a line of its own.
        {"", [](auto &s) { s.ftpUser = QStringLiteral("u\r\nFTPSite=evil"); },
         [](const QString &t) { return t.contains(QStringLiteral("\r\nFTPUser=uFTPSite=evil\r\n")); }},
        // A password line of an older file is not written again.
        {"FTPPassword=old\r\nFTPSite=a\r\n", [](auto &s) { s.ftpPassword = QStringLiteral("new"); },
         [](const QString &t) { return !t.contains(QStringLiteral("FTPPassword")) && t.startsWith(QStringLiteral("FTPSite=a\r\n")); }},
        {"", [](auto &s) { s.courseColor[0] = QStringLiteral("A,B"); },
         [](const QString &t) { return t.contains(QStringLiteral("\r\nCourseColor=AB,,,,\r\n")); }},
        // The dormant keys are always written with their fixed values.
        {"ReraUpload=True\r\nUploadMethod=2\r\n", [](auto &) {},
         [](const QString &t) { return t.startsWith(QStringLiteral("ReraUpload=False\r\nUploadMethod=0\r\n")); }},
    };
    for (const Case &c : cases) {
        LivePublishSettings s;
        LoadLiveSettings(QString::fromLatin1(c.old), &s);
        c.change(s);
        const QString text = LiveSettingsText(s, QString::fromLatin1(c.old));
        EXPECT_TRUE(c.check(text)) << c.old << "\n-> " << text.toStdString();
        // Whatever was written reads back as the settings it was made from.
        EXPECT_EQ(LiveSettingsText(parsed(text), text), text) << c.old;
    }
}

// Text -> settings -> text, for values holding "=", blanks and quotes.
TEST(LiveSettingsWrite, ValuesHoldingEqualsSurviveARoundTrip)
{
    const LivePublishSettings s = everythingSet();
    const QString text = LiveSettingsText(s, QString());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFTPDir=live/a=b\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("FTPPassword")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCSSString=https://a.test/x.css?v%eq%1\\nhttps://b.test/y.css\\n\r\n")));
    const LivePublishSettings back = parsed(text);
    EXPECT_EQ(back.ftpDir, s.ftpDir);
    EXPECT_EQ(back.cssString, s.cssString);
    EXPECT_EQ(back.courseColor, s.courseColor);
    EXPECT_EQ(LiveSettingsText(back, text), text);
}

class LiveSettingsFile : public test::TempDataFolder {};

// The enciphered file: nothing in the clear, read back whole, the password in
// the owner-only secrets file; a save over a file that could not be read at
// start-up is refused.
TEST_F(LiveSettingsFile, EncipheredOwnerOnlyAndReadBack)
{
    SettingsProfile profile(LiveSettingsPath());
    ASSERT_EQ(profile.load(), ProfileLoad::Missing);
    LivePublishSettings s = everythingSet();
    QString error;
    ASSERT_TRUE(SaveLiveSettings(s, profile, &error)) << error.toStdString();
    QFile raw(LiveSettingsPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("FTPPassword"));
    EXPECT_FALSE(bytes.contains("p=w=="));
    EXPECT_EQ(QFileInfo(secretSettingsFilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther |
                                                                   QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    SettingsProfile again(LiveSettingsPath());
    ASSERT_EQ(again.load(), ProfileLoad::Loaded);
    const LivePublishSettings back = ReadLiveSettingsProfile(again);
    EXPECT_EQ(LiveSettingsText(back, QString()), LiveSettingsText(s, QString()));
    EXPECT_EQ(back.ftpPassword, QStringLiteral("p=w==\"x\" y="));

    // A second save changes one value and keeps one line per key.
    s.ftpPassword = QStringLiteral("new=one");
    ASSERT_TRUE(SaveLiveSettings(s, again));
    SettingsProfile third(LiveSettingsPath());
    third.load();
    EXPECT_EQ(ReadLiveSettingsProfile(third).ftpPassword, QStringLiteral("new=one"));
    EXPECT_EQ(third.text().count(QStringLiteral("FTPPassword=")), 0);
    EXPECT_TRUE(messages_.messages.isEmpty());

    // Garbage that does not decipher is never overwritten.
    QFile::remove(LiveSettingsPath());
    QFile bad(LiveSettingsPath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(kMaxProfileSize + 1, 'x'));
    bad.close();
    SettingsProfile unreadable(LiveSettingsPath());
    EXPECT_EQ(unreadable.load(), ProfileLoad::Unreadable);
    EXPECT_FALSE(SaveLiveSettings(s, unreadable));
    EXPECT_EQ(QFileInfo(LiveSettingsPath()).size(), kMaxProfileSize + 1);
    EXPECT_EQ(messages_.messages,
              QStringList({QStringLiteral("Error reading ") + LiveSettingsPath() + QStringLiteral(" (line=)")}));
}

// VmLive's FTP password lives in the owner-only secrets file only: an older
// VmLive.ECF's password is moved there at the first read or save, and kept
// where it is while the secrets file cannot be written.
TEST_F(LiveSettingsFile, PasswordsLiveOnlyInTheSecretsFile)
{
    enum class Action { Read, Save };
    struct Case {
        const char *name;
        const char *profile;      // VmLive.ECF's text
        bool secretsBlocked;      // a folder where the secrets file goes
        Action action;            // Save: the options saved with password "new-pw"
        const char *profileHolds; // a password the file must still hold ("" for none)
        const char *stored;       // the password in the secrets file
        const char *read;         // the password the next start uses
    } cases[] = {
        {"an older file, read", "FTPSite=s\r\nFTPPassword=old=pw\r\nFTPUser=u\r\n", false, Action::Read, "", "old=pw",
         "old=pw"},
        {"an older file, saved", "FTPPassword=old=pw\r\n", false, Action::Save, "", "new-pw", "new-pw"},
        {"a file without a password, saved", "FTPSite=s\r\n", false, Action::Save, "", "new-pw", "new-pw"},
        {"an older file, secrets file not writable, read", "FTPPassword=old=pw\r\n", true, Action::Read, "old=pw", "",
         "old=pw"},
        {"an older file, secrets file not writable, saved", "FTPPassword=old=pw\r\n", true, Action::Save, "old=pw", "",
         "old=pw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LiveSettingsPath());
        QDir(QFileInfo(secretSettingsFilePath()).path()).removeRecursively();
        if (c.secretsBlocked) {
            ASSERT_TRUE(QDir().mkpath(secretSettingsFilePath()));
        }
        ASSERT_TRUE(SaveProfileText(QString::fromLatin1(c.profile), LiveSettingsPath()));

        SettingsProfile profile(LiveSettingsPath());
        ASSERT_EQ(profile.load(), ProfileLoad::Loaded);
        LivePublishSettings s = ReadLiveSettingsProfile(profile);
        if (c.action == Action::Save) {
            s.ftpPassword = QStringLiteral("new-pw");
            EXPECT_EQ(SaveLiveSettings(s, profile), !c.secretsBlocked);
        }

        SettingsProfile again(LiveSettingsPath());
        ASSERT_EQ(again.load(), ProfileLoad::Loaded);
        EXPECT_EQ(parsed(again.text()).ftpPassword, QString::fromLatin1(c.profileHolds));
        if (!*c.profileHolds) {
            EXPECT_FALSE(again.text().contains(QStringLiteral("FTPPassword"))) << again.text().toStdString();
        }
        EXPECT_EQ(ReadFtpPassword(QLatin1String(kLiveFtpProgram)), QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadLiveSettingsProfile(again).ftpPassword, QString::fromLatin1(c.read));
    }
}

// The dialog's course colour box into the five entries.
TEST(LiveCourseColors, FromTheDialogBox)
{
    const std::array<QString, 5> held = {QStringLiteral("111111"), QString(), QString(), QString(), QString()};
    struct Case {
        const char *box;
        std::array<const char *, 5> want;
    };
    const Case cases[] = {
        {"F44336\r\n2196F3\r\n", {"F44336", "2196F3", "-1", "-1", "-1"}},
        // One colour typed without a line break is kept as entry 1.
        {"F44336", {"F44336", "-1", "-1", "-1", "-1"}},
        {"\r\n \r\nABCDEF", {"-1", "-1", "ABCDEF", "-1", "-1"}},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {"1", "2", "3", "4", "5"}},
        {"A\nB", {"A", "B", "-1", "-1", "-1"}},
        // An empty box leaves the entries as they were.
        {"", {"111111", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        const auto got = CourseColorsFromText(QString::fromLatin1(c.box), held);
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ(got[k], QString::fromLatin1(c.want[k])) << c.box << " entry " << k;
    }
    EXPECT_EQ(CourseColorsText({QStringLiteral("A"), QString(), QStringLiteral("-1"), QString(), QString()}),
              QStringLiteral("A\r\n\r\n-1\r\n\r\n\r\n"));
}

// The file is outside input: lines that name no key of the program (comments,
// other programs' keys, keys in another case or with blanks, lines without
// "=", stray bytes) mixed at random around a valid text change nothing the
// valid text sets, and the writer leaves every one of them in place.
TEST(LiveSettingsRead, NoiseAroundValidLinesChangesNothing)
{
    auto *rng = QRandomGenerator::global();
    const QString valid = LiveSettingsText(everythingSet(), QString());
    const QStringList validLines = valid.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString expected = LiveSettingsText(parsed(valid), QString());
    const auto randomText = [&](int maxLen) {
        QString t;
        const int len = int(rng->bounded(maxLen + 1));
        for (int i = 0; i < len; ++i) {
            const char16_t c = char16_t(0x20 + rng->bounded(0x5f)); // printable ASCII, "=" included
            t += QChar(c);
        }
        return t;
    };
    for (int round = 0; round < 200; ++round) {
        QStringList noise;
        const int count = 1 + int(rng->bounded(8));
        for (int i = 0; i < count; ++i) {
            const QString key = LiveSettingsKeys()[int(rng->bounded(LiveSettingsKeys().size()))];
            QString line;
            switch (rng->bounded(7)) {
            case 0: line = u'\'' + key + u'=' + randomText(10); break;
            case 1: line = u';' + key + u'=' + randomText(10); break;
            case 2: line = key.toLower() + u'=' + randomText(10); break;
            case 3: line = key + QStringLiteral(" =") + randomText(10); break;
            case 4: line = key + randomText(6).remove(u'='); break;
            case 5: line = QStringLiteral("LogoHeight=") + randomText(5); break;
            default: line = randomText(30); break;
            }
            // A random line that happens to start with a key is no noise; an
            // empty line at the end of the text is not kept by the writer.
            if (line.isEmpty() || LiveSettingsKeys().contains(line.section(u'=', 0, 0)) || line.section(u'=', 0, 0) == "FTPOn" ||
                line.section(u'=', 0, 0) == "Edition")
                continue;
            noise << line;
        }
        QStringList mixed = validLines;
        for (const QString &n : noise)
            mixed.insert(int(rng->bounded(mixed.size() + 1)), n);
        const QString text = mixed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const LivePublishSettings got = parsed(text);
        ASSERT_EQ(LiveSettingsText(got, QString()), expected) << text.toStdString();
        const QStringList written = LiveSettingsText(got, text).split(QStringLiteral("\r\n"));
        for (const QString &n : noise)
            ASSERT_TRUE(written.contains(n)) << n.toStdString();
        ASSERT_EQ(written.size(), mixed.size() + 1) << text.toStdString();
    }
}
