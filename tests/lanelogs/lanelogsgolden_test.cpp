// Golden files of the lane log workbooks on both engines: the log audit, the
// start and finish lines, the timer log and the car lookup, over one run file
// and tree log written by the two-lane program's own writers.
#include "papertestsupport.h"
#include "spreadsheets/heatreports.h"

#include "engine/kasevent.h"
#include "engine/kastreelog.h"
#include "engine/lanerunfile.h"

#include "golden.h"

#include <functional>
#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

class LaneLogsGolden : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        if (HasFatalFailure())
            return;
        // Car 12 and car 7 race twice, then a bye; a stray line between.
        const struct {
            const char *stamp;
            int pane;
            const char *car, *cls, *time;
        } runs[] = {
            {"06/14/2025  10:00:01", 0, "12", "SS", "45.123"},  {"06/14/2025  10:00:01", 1, "7", "STR", "46.250"},
            {"06/14/2025  10:04:30", 0, "7", "STR", "45.990"},  {"06/14/2025  10:04:30", 1, "12", "SS", "45.005"},
            {"06/14/2025  10:09:12", 0, "112", "SS", "47.500"}, {"06/14/2025  10:09:12", 1, "", "", ""},
        };
        QStringList lines;
        for (const auto &r : runs) {
            twolane::PaneRecord p;
            p.carNo = QLatin1String(r.car);
            p.carClass = QLatin1String(r.cls);
            p.time = twolane::ReadPaneClock(QLatin1String(r.time));
            p.rt = twolane::ReadPaneFigure(QStringLiteral("0.512"));
            lines << twolane::LaneRunLine(p, r.pane, QLatin1String(r.stamp), {});
        }
        lines.insert(2, QStringLiteral("not a run line"));
        for (const QString &l : lines) {
            QString error;
            ASSERT_TRUE(twolane::AppendRunLine(twolane::RunFilePathFor(event().name(), true), l, true, &error))
                << error.toStdString();
        }
        QDateTime now;
        twolane::TreeLog log(twolane::TreeLogPathFor(event().name()), [&now] { return now; });
        const std::pair<QTime, const char *> entries[] = {
            {QTime(9, 59, 59), "7 0511 0522 00"},
            {QTime(10, 0, 0), "cmdStartTree"},
            {QTime(10, 0, 1), "7 0511 0522 00"},
            {QTime(10, 0, 46), "3 11111 22222"},
            {QTime(10, 4, 2), "lbCar_Click(0) [Car class override] - 12 SS Miata"},
            {QTime(10, 4, 30), "7 0512 0523 00"},
            {QTime(10, 5, 16), "3 33333 44444"},
        };
        for (const auto &[time, text] : entries) {
            now = QDateTime(QDate(2025, 6, 14), time);
            ASSERT_TRUE(log.LogTree(QLatin1String(text)));
        }
    }
    ReportContext lanes()
    {
        ReportContext ctx = context();
        ctx.eventFile = event().name();
        return ctx;
    }
};

TEST_P(LaneLogsGolden, LogAuditStartFinishTimerLogAndCarLookup)
{
    const struct {
        const char *golden;
        std::function<ReportOutcome()> make;
    } cases[] = {
        {"log-audit", [&] { return CreateKastrelLogAudit(lanes(), QStringLiteral("4")); }},
        {"start-finish-log",
         [&] { return CreateKastrelStartFinishLog(lanes(), QStringLiteral("10:00:00"), QStringLiteral("10:05:00")); }},
        {"timer-log",
         [&] { return CreateTimerLogReport(lanes(), QStringLiteral("06/14/2025 10:00:00"), QStringLiteral("10:04:30")); }},
        {"car-lookup", [&] { return CreateKastrelCarClassLookup(lanes(), QStringLiteral("12, 7")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        const ReportOutcome out = c.make();
        ASSERT_TRUE(out.written()) << out.message.toStdString();
        vm::test::ExpectGoldenWorkbook(QStringLiteral("lanelogs/%1.xlsx.json").arg(QLatin1String(c.golden)), out.path);
    }
}

VM_INSTANTIATE_ENGINES(LaneLogsGolden);

} // namespace
} // namespace vm::spreadsheets
