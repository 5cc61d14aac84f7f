// VmKas's main window and program start offscreen.
#include "lanes/xlconnect.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

TEST(VmKasProgram, StartsAndEndsWithItsSmokeSwitch)
{
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmKas")),
            {QStringLiteral("--smoke")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}
