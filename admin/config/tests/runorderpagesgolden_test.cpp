// Golden files of the run and work order pages on both engines: every page
// of three run heats (one without classes working, one holding a designation
// that must show as text), compared whole. The upload is handed over to a
// recorder; the transfer itself is tested with the window's button.
#include "configtestsupport.h"
#include "runorderpages.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "golden.h"

#include <QFile>
#include <QFileInfo>
#include <tuple>

namespace vm::config {
namespace {

class RunOrderPagesGolden : public vm::test::EventTest {};

TEST_P(RunOrderPagesGolden, EveryHeatsRunAndWorkOrderPage)
{
    const QString odd = QStringLiteral("<b&\"'>");
    ASSERT_TRUE(test::SeedClasses(db(), {{QStringLiteral("SS"), 1}, {QStringLiteral("AS"), 1}, {odd, 1},
                                         {QStringLiteral("XP"), 1}, {QStringLiteral("GS"), 1}}));
    // Heat 1 runs SS, AS and the odd class while XP works; heat 2 runs XP
    // while SS and AS work; heat 3 runs GS and nobody works.
    for (const auto &[des, run, work] : std::vector<std::tuple<QString, int, int>>{{QStringLiteral("SS"), 1, 2},
                                                                                 {QStringLiteral("AS"), 1, 2},
                                                                                 {odd, 1, 0},
                                                                                 {QStringLiteral("XP"), 2, 1},
                                                                                 {QStringLiteral("GS"), 3, 0}})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Classes SET Class_Run_Heat = ?, Class_Work_Heat = ? WHERE Class_Designation = ?"),
                               {run, work, des})
                        .ok());
    QStringList sent;
    const RunOrderResult r = PublishRunOrder(db(), dataPath(QStringLiteral("web")), [&](const QString &, const QString &remote) {
        sent << remote;
        return true;
    });
    ASSERT_EQ(r.outcome, RunOrderOutcome::Complete) << r.error.toStdString();
    const QStringList pages{QStringLiteral("Heat1RunOrder.html"), QStringLiteral("Heat1WorkOrder.html"),
                            QStringLiteral("Heat2RunOrder.html"), QStringLiteral("Heat2WorkOrder.html"),
                            QStringLiteral("Heat3RunOrder.html"), QStringLiteral("Heat3WorkOrder.html")};
    EXPECT_EQ(sent, pages);
    ASSERT_EQ(r.written.size(), pages.size());
    for (const QString &path : r.written) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        vm::test::ExpectGolden(QStringLiteral("runorder/") + QFileInfo(path).fileName(), f.readAll());
    }
}

VM_INSTANTIATE_ENGINES(RunOrderPagesGolden);

} // namespace
} // namespace vm::config
