// A written file handed to the desktop through xdg-open: a launcher that
// refuses the file (as xdg-open does where the desktop has no viewer) is
// reported with the file's path; one that takes it says nothing. The
// launcher is a stand-in script put first on PATH.
#include "widgets/desktopopener.h"

#include "fixtures.h"
#include "standinviewer.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vm {
namespace {

class DesktopOpener : public vm::test::TempDataFolder {};

TEST_F(DesktopOpener, ARefusedFileIsSaidWithItsPath)
{
    vm::test::StandInViewer viewer(dataPath(QStringLiteral("bin")));
    const QString file = dataPath(QStringLiteral("Results.pdf"));
    struct Case {
        int exitCode;
        bool said;
    };
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.exitCode);
        messages_.messages.clear();
        viewer.exitWith(c.exitCode);
        EXPECT_TRUE(OpenWithDesktop(file));
        vm::test::StandInViewer::awaitMessage(messages_);
        if (c.said)
            EXPECT_EQ(messages_.messages,
                      QStringList{QStringLiteral("No program could be started to open the file. It is in ")
                                  + QDir::toNativeSeparators(file) + QLatin1Char('.')});
        else
            EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
} // namespace vm
