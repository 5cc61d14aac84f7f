#pragma once
// Test fixtures shared by every area's tests.
//
// TempDataFolder: a temporary folder that is the data folder while the test
// runs, with a sink recording every message the core shows; the user config
// folder (and so the suite's secrets file) is its "config" folder.
// TestEvent / EventTest: a fresh event of a base kind, as an SQLite file or as
// a database on the private MariaDB test server that ctest starts. Database
// tests run on both engines through VM_INSTANTIATE_ENGINES.

#include "core/messages.h"
#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vm::test {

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
    QByteArray savedConfigHome_;
};

// The folder holding the generated base files (VmBase<kind>.add, DRVRMAST.VMD).
QString baseFilesFolder();

// Copies the generated base files into `folder` (the data folder of a test).
void copyBaseFiles(const QString &folder);

// Writes `plain` (UTF-8, LF or CR LF lines) at `path` as a shipped control
// file is made by the build (header, then the text enciphered). False with
// a test failure when it cannot.
bool writeShippedFile(const QString &path, const QByteArray &plain);

// Writes `bytes` as the whole file at `path`. False with a test failure
// when it cannot.
bool writeTestFile(const QString &path, const QByteArray &bytes);
// The whole file at `path`; "(missing)" when it cannot be read.
QByteArray readTestFile(const QString &path);

// The private MariaDB test server. `ok` is false (with the reason) when it is
// not running: database tests then fail, never skip.
ServerSettings testServer(bool *ok = nullptr, QString *why = nullptr);

// A fresh event of a base kind on one engine.
class TestEvent {
public:
    // SQLite: a copy of VmBase<kind>.add as <folder>/event.TMR. MariaDB: a
    // new database on the test server with the same tables and seed rows.
    static std::unique_ptr<TestEvent> create(DbEngine engine, const QString &kind, const QString &folder,
                                             QString *error);
    ~TestEvent();

    DbEngine engine() const { return engine_; }
    // The event name as the programs are given it: the file path, or a
    // "!" name for the server database.
    const QString &name() const { return name_; }
    const QString &database() const { return database_; }
    // The fixture's own open connection.
    DbConnection &conn() { return conn_; }
    // Another connection to the same event (a second desk).
    DbConnection open(bool readOnly = false) const;

private:
    DbEngine engine_ = DbEngine::Sqlite;
    QString name_;
    QString database_;
    DbConnection conn_;
};

// A temporary data folder (with the base files) and a fresh event of kind()
// on the engine of the test's parameter.
class EventTest : public TempDataFolder, public ::testing::WithParamInterface<DbEngine> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual QString kind() const { return QStringLiteral("Event"); }

    DbConnection &db() { return event_->conn(); }
    TestEvent &event() { return *event_; }
    DbEngine engine() const { return GetParam(); }

    std::unique_ptr<TestEvent> event_;
};

std::string engineName(const ::testing::TestParamInfo<DbEngine> &info);

} // namespace vm::test

#define VM_INSTANTIATE_ENGINES(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(vm::DbEngine::Sqlite, vm::DbEngine::MariaDb), \
                             vm::test::engineName)
