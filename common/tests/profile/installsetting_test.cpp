// Installation settings: "--setting" writes keys no window writes into a
// program's enciphered profile, in either profile layout, and refuses what
// would not read back, leaving the file as it was.
#include "secretenv.h"
#include "core/datafile.h"
#include "core/installsetting.h"
#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vm;

namespace {

class InstallSetting : public test::DefaultSecrets {
protected:
    QByteArray fileBytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}


TEST_F(InstallSetting, OtherCommandLinesStartTheProgram)
{
    const QString path = dataPath("VmAdmin.ECF");
    for (const char *line : {"", "/LOGAPI", "--smoke x.TMR", "x --setting APP_SETTINGS Edition=MIRB"})
        EXPECT_FALSE(RunSettingCommand(words(line), path, ProfileLayout::Sections).has_value()) << line;
    EXPECT_FALSE(QFileInfo::exists(path));
}

// From no profile at all: the keys are there, enciphered, for the program's
// own reading at its next start.
TEST_F(InstallSetting, AFreshInstallationGetsItsKeysEnciphered)
{
    const QString admin = dataPath("VmAdmin.ECF");
    const auto r = RunSettingCommand(words("--setting APP_SETTINGS Edition=MIRB"), admin, ProfileLayout::Sections);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exitCode, 0) << qPrintable(r->output);
    EXPECT_TRUE(r->output.contains(admin)) << qPrintable(r->output);
    SettingsProfile p(admin);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    EXPECT_EQ(p.iniSetting("APP_SETTINGS", "Edition", QString()), QStringLiteral("MIRB"));
    EXPECT_FALSE(fileBytes(admin).contains("MIRB")); // written through the cipher

    // A second key, and the first one changed: one line each.
    ASSERT_EQ(RunSettingCommand(words("--setting APP_SETTINGS Edition=Club FTPUser=timing"), admin,
                                ProfileLayout::Sections)->exitCode,
              0);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    EXPECT_EQ(p.text(), QStringLiteral("[APP_SETTINGS]\r\nFTPUser=timing\r\nEdition=Club\r\n"));

    // Key lines: VmKas's profile, read with its blank-file rule.
    const QString kas = dataPath("VmKas.ECF");
    ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=RA\r\nChalAnnounce=False\r\n'note\r\nChalAnnounce=x\r\n"), kas));
    const auto k = RunSettingCommand(words("--setting ChalAnnounce=True"), kas, ProfileLayout::KeyLines,
                                     BlankText::Deciphered);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->exitCode, 0) << qPrintable(k->output);
    EXPECT_EQ(LoadProfileText(kas), QStringLiteral("TimerType=RA\r\nChalAnnounce=True\r\n'note\r\n"));
    // A password is written, never shown back.
    const auto pw = RunSettingCommand(words("--setting APP_SETTINGS Password=s3cret"), admin, ProfileLayout::Sections);
    ASSERT_TRUE(pw.has_value());
    EXPECT_EQ(pw->exitCode, 0);
    EXPECT_FALSE(pw->output.contains(QStringLiteral("s3cret"))) << qPrintable(pw->output);
    ASSERT_EQ(p.load(), ProfileLoad::Loaded);
    EXPECT_EQ(p.value("APP_SETTINGS", "Password"), QStringLiteral("s3cret"));

    const QString live = dataPath("VmLive.ECF");
    ASSERT_EQ(RunSettingCommand(words("--setting LiveChal=True"), live, ProfileLayout::KeyLines)->exitCode, 0);
    EXPECT_EQ(LoadProfileText(live), QStringLiteral("LiveChal=True\r\n"));
}

TEST_F(InstallSetting, WhatWouldNotReadBackIsRefusedAndNothingWritten)
{
    const QString admin = dataPath("VmAdmin.ECF");
    const QString kas = dataPath("VmKas.ECF");
    ASSERT_TRUE(SaveProfileText(QStringLiteral("[APP_SETTINGS]\r\nEdition=Club\r\n"), admin));
    ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=RA\r\n"), kas));
    struct Case {
        QStringList args;
        ProfileLayout layout;
    };
    const Case cases[] = {
        {words("--setting"), ProfileLayout::Sections},
        {words("--setting APP_SETTINGS"), ProfileLayout::Sections},
        {words("--setting Edition=MIRB"), ProfileLayout::Sections},           // no section
        {words("--setting [APP_SETTINGS] Edition=MIRB"), ProfileLayout::Sections},
        {words("--setting APP_SETTINGS Edition"), ProfileLayout::Sections},   // no "="
        {words("--setting APP_SETTINGS =MIRB"), ProfileLayout::Sections},     // no key
        {words("--setting APP_SETTINGS Edition=A=B"), ProfileLayout::Sections}, // reads back as "A"
        {words("--setting APP_SETTINGS FTPUser=a Edition"), ProfileLayout::Sections}, // one bad word: none written
        {{QStringLiteral("--setting"), QStringLiteral("APP_SETTINGS"), QStringLiteral("Edition=MIRB\r\n[PAIRINGS]")},
         ProfileLayout::Sections},
        {words("--setting"), ProfileLayout::KeyLines},
        {words("--setting ChalAnnounce"), ProfileLayout::KeyLines},
        {words("--setting ;x=1"), ProfileLayout::KeyLines},
        {{QStringLiteral("--setting"), QStringLiteral("ChalAnnounce=True\nTimerType=JAC")}, ProfileLayout::KeyLines},
    };
    const QByteArray adminBefore = fileBytes(admin), kasBefore = fileBytes(kas);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char('|')).toStdString());
        const QString path = c.layout == ProfileLayout::Sections ? admin : kas;
        const auto r = RunSettingCommand(c.args, path, c.layout);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->exitCode, 2);
        EXPECT_FALSE(r->output.isEmpty());
    }
    EXPECT_EQ(fileBytes(admin), adminBefore);
    EXPECT_EQ(fileBytes(kas), kasBefore);

    // A profile that cannot be read is never replaced, and the command says so.
    const QString folderInPlace = dataPath("VmLive.ECF");
    ASSERT_TRUE(QDir().mkpath(folderInPlace));
    const auto r = RunSettingCommand(words("--setting LiveChal=True"), folderInPlace, ProfileLayout::KeyLines);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exitCode, 1);
    EXPECT_TRUE(r->output.contains(folderInPlace)) << qPrintable(r->output);
    EXPECT_TRUE(QFileInfo(folderInPlace).isDir());
}

} // namespace
