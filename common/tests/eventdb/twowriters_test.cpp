// Two desks storing runs into one event at the same time lose and double
// nothing, on both engines.
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QProcess>

using namespace vm;

namespace {

class TwoWriters : public test::EventTest {};

TEST_P(TwoWriters, FiveHundredRunsEachLeaveExactlyOneThousand)
{
    const QString writer = QCoreApplication::applicationDirPath() + "/velmar_test_dbwriter";
    QProcess a, b;
    for (QProcess *p : {&a, &b})
        p->setProcessChannelMode(QProcess::MergedChannels);
    a.start(writer, {event().name(), "A", "500"});
    b.start(writer, {event().name(), "B", "500"});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAll().toStdString();

    struct Count {
        const char *sql;
        int expected;
    } counts[] = {
        {"SELECT count(*) FROM CombTimes", 1000},
        {"SELECT count(DISTINCT CT_DR_Number) FROM CombTimes", 1000},
        {"SELECT count(*) FROM Announce", 1000},
        {"SELECT count(DISTINCT AN_Number) FROM Announce", 1000},
        {"SELECT count(*) FROM CombTimes WHERE CT_DR_Number LIKE 'a%'", 500},
    };
    for (const Count &c : counts)
        EXPECT_EQ(ExecuteSql(db(), c.sql).scalar().toInt(), c.expected) << c.sql;
}

VM_INSTANTIATE_ENGINES(TwoWriters);

} // namespace
