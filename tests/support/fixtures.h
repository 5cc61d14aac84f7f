#pragma once
// Test fixtures shared by every area's tests.

#include "core/messages.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vm::test {

// A temporary folder that is also the data folder while the test runs, and a
// sink that records every message the core shows.
class TempDataFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataPath(const QString &name) const;
    QString folder() const { return dir_->path(); }

    RecordingMessageSink messages_;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScopedMessageSink> sinkGuard_;
};

// The folder holding the generated base files (VmBase<kind>.add, DRVRMAST.VMD).
QString baseFilesFolder();

// Copies the generated base files into `folder` (the data folder of a test).
void copyBaseFiles(const QString &folder);

} // namespace vm::test
