// A written file handed to the desktop through xdg-open: a launcher that
// refuses the file (as xdg-open does where the desktop has no viewer) is
// reported with the file's path; one that takes it says nothing. The
// launcher is a stand-in script put first on PATH.
#include "desktopopener.h"

#include "fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace vm::admin {
namespace {

class DesktopOpener : public vm::test::TempDataFolder {
protected:
    void SetUp() override
    {
        vm::test::TempDataFolder::SetUp();
        oldPath_ = qgetenv("PATH");
        QDir().mkpath(dataPath(QStringLiteral("bin")));
        qputenv("PATH", QFile::encodeName(dataPath(QStringLiteral("bin"))) + ':' + oldPath_);
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath_);
        vm::test::TempDataFolder::TearDown();
    }
    // xdg-open as a script that exits with `code`.
    void launcher(int code)
    {
        QFile f(dataPath(QStringLiteral("bin/xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit %1\n")
                    .arg(code)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Window events run until a message came or two seconds passed.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (messages_.messages.isEmpty() && t.elapsed() < 2000)
            QTest::qWait(20);
    }
    QByteArray oldPath_;
};

TEST_F(DesktopOpener, ARefusedFileIsSaidWithItsPath)
{
    const QString file = dataPath(QStringLiteral("Results.pdf"));
    struct Case {
        int exitCode;
        bool said;
    };
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.exitCode);
        messages_.messages.clear();
        launcher(c.exitCode);
        EXPECT_TRUE(OpenWithDesktop(file));
        settle();
        if (c.said)
            EXPECT_EQ(messages_.messages,
                      QStringList{QStringLiteral("No program could be started to open the file. It is in ")
                                  + QDir::toNativeSeparators(file) + QLatin1Char('.')});
        else
            EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
} // namespace vm::admin
