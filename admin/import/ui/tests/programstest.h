#pragma once
// The import windows' tests: an event on the test's engine and a folder of
// the programs (where the windows read their control files) in the test's
// data folder.
#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

namespace vm::test {

class ProgramsFolderTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        programs_ = folder() + QStringLiteral("/programs");
        QDir().mkpath(programs_);
        DataFolder::setShippedOverride(programs_);
    }
    void TearDown() override
    {
        DataFolder::setShippedOverride(QString());
        EventTest::TearDown();
    }
    void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A shipped control file of the programs' folder.
    void putControl(const QString &name, const QString &plain)
    {
        put(programs_ + u'/' + name, MakeShippedDataFile(toCp1252(plain)));
    }
    QString programs_;
};

} // namespace vm::test
