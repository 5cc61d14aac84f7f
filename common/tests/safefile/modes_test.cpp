// Under umask 000 every folder and file the shared code makes gets its own
// explicit mode: nothing is left writable by other accounts. One row per
// folder or file: what makes it, where it lands, the mode it must have.
// Shipped programs, templates and control files are only ever taken from the
// program folder, whatever the data folder holds.
#include "core/auditlog.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/instancemarker.h"
#include "core/profile.h"
#include "core/registry.h"
#include "core/safefile.h"
#include "core/secrets.h"
#include "db/serversettings.h"
#include "fixtures.h"
#include "plants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace vm;
using namespace vm::test;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

class ModesUnderUmaskZero : public TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        savedUmask_ = ::umask(0);
    }
    void TearDown() override
    {
        ::umask(savedUmask_);
        RemoveInstanceMarker();
        qputenv("XDG_CONFIG_HOME", savedConfig_);
        reloadSecretSettings();
        setRegistryFilePath(QString());
        TempDataFolder::TearDown();
    }
    QByteArray savedConfig_;
    mode_t savedUmask_ = 022;
};

TEST_F(ModesUnderUmaskZero, EveryFolderAndFileGetsItsOwnMode)
{
    const QString data = folder() + QStringLiteral("/home/data");
    const QString config = folder() + QStringLiteral("/home/config");
    DataFolder::setOverride(data);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    reloadSecretSettings();
    // An existing profile someone left writable for all: rewritten, it is not.
    const QString oldProfile = folder() + QStringLiteral("/VmAdmin.ECF");
    {
        QFile f(oldProfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[APP_SETTINGS]\r\n");
    }
    ::chmod(QFile::encodeName(oldProfile).constData(), 0666);

    struct Row {
        const char *what;
        std::function<bool()> make;
        QString path;
        mode_t mode;
    };
    const QList<Row> rows = {
        {"data folder", [] { return !DataFolder::path().isEmpty(); }, data, 0755},
        {"VmMon/ and the instance marker", [] { return CreateInstanceMarker(QStringLiteral("VmEntry")); },
         data + QStringLiteral("/VmMon"), 0755},
        {"instance marker", [] { return true; },
         data + QStringLiteral("/VmMon/") + BuildMarkerName(LocalIpAddresses(), ComputerName(), QStringLiteral("VmEntry")),
         0644},
        {"settings folder (~/.config/velmar)",
         [] {
             ServerSettings s;
             s.host = QStringLiteral("10.1.1.1");
             s.password = QStringLiteral("pw");
             return SaveEventServerSettings(s);
         },
         config + QStringLiteral("/velmar"), 0700},
        {"secret settings", [] { return true; }, config + QStringLiteral("/velmar/secrets.ini"), 0600},
        {"registry file",
         [&] {
             setRegistryFilePath(config + QStringLiteral("/velmar2/registry.ini"));
             QString value = QStringLiteral("1");
             return WriteRegistryValue(RegistryRoot::CurrentUser, QStringLiteral("Software\\Velmar"), RegistryValueKind::String,
                                       QStringLiteral("x"), value);
         },
         config + QStringLiteral("/velmar2/registry.ini"), 0600},
        {"folder of the registry file", [] { return true; }, config + QStringLiteral("/velmar2"), 0700},
        {"audit log (.TLG)",
         [&] { return AppendLogLine(data + QStringLiteral("/event.TLG"), QStringLiteral("TEST"), QStringLiteral("line")); },
         data + QStringLiteral("/event.TLG"), 0644},
        {"profile (VmEntry.ECF)",
         [&] { return SaveProfileText(QStringLiteral("[APP_SETTINGS]\r\nx=1\r\n"), data + QStringLiteral("/VmEntry.ECF")); },
         data + QStringLiteral("/VmEntry.ECF"), 0644},
        {"profile left writable for all, rewritten",
         [&] { return SaveProfileText(QStringLiteral("[APP_SETTINGS]\r\nx=2\r\n"), oldProfile); }, oldProfile, 0644},
        {"a folder made with its parents", [&] { return MakeFolder(data + QStringLiteral("/a/b/Entrant"), 0700); },
         data + QStringLiteral("/a"), 0700},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.make());
        EXPECT_EQ(modeOf(r.path), r.mode) << r.path.toStdString() << " is " << std::oct << modeOf(r.path);
    }
}

// Programs, templates and control files come from the program folder only:
// a copy planted in the data folder is never the one read or run. A data file
// the suite edits (a base event file) is taken from the data folder only when
// it is a plain file of this user.
TEST(ShippedFiles, ProgramsTemplatesAndControlFilesComeOnlyFromTheProgramFolder)
{
    QTemporaryDir data, programs, victims;
    DataFolder::setOverride(data.path());
    DataFolder::setShippedOverride(programs.path());
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    for (const char *name : {"VmUpdate.exe", "TimeSlip.dll", "Checkin.dll", "EventTypes.dll", "CSVUpload.ctl",
                             "bracket8.hdd", "VmAlg.dll", "FullHtmlResults.dll"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        put(data.filePath(n), "PLANTED");
        EXPECT_EQ(DataFolder::shippedFilePath(n), programs.filePath(n)) << "planted only";
        put(programs.filePath(n), "SHIPPED");
        EXPECT_EQ(DataFolder::shippedFilePath(n), programs.filePath(n)) << "both";
    }
    EXPECT_TRUE(DataFolder::shippedFilePath(QStringLiteral("../VmUpdate.exe")).isEmpty());

    const QString base = QStringLiteral("VmBaseEvent.add");
    put(programs.filePath(base), "SHIPPED");
    EXPECT_EQ(DataFolder::editableFilePath(base), programs.filePath(base)) << "no copy";
    const QString victim = makeVictim(victims.path());
    ASSERT_TRUE(plant(Plant::LinkToVictim, data.filePath(base), victim));
    EXPECT_EQ(DataFolder::editableFilePath(base), programs.filePath(base)) << "a link as the copy";
    QFile::remove(data.filePath(base));
    if (plant(Plant::ForeignFile, data.filePath(base), victim)) {
        EXPECT_EQ(DataFolder::editableFilePath(base), programs.filePath(base)) << "another user's copy";
        QFile::remove(data.filePath(base));
    }
    put(data.filePath(base), "EDITED");
    EXPECT_EQ(DataFolder::editableFilePath(base), data.filePath(base)) << "our own copy";
    DataFolder::setOverride(QString());
    DataFolder::setShippedOverride(QString());
}

} // namespace
