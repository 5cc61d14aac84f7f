// The second car of a two-lane pair: its Announce row does not publish the
// class again, but with RT60 on its live time slip is written with every
// run of the car, left and right lane side by side.
#include "pagespublisher.h"
#include "rundispatch.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

namespace vm::live {
namespace {

class SecondLaneTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void run(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
};

TEST_P(SecondLaneTest, TheSecondCarOfAPairGetsItsTimeslip)
{
    run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No) VALUES ('SS', '14', 'Di', 'Dunn', 'M14')");
    struct Run {
        int course;
        const char *stamp, *corrected;
        double rt, sixty;
    };
    int order = 0;
    for (const Run &r : {Run{1, "05/02/2026 10:01:00", "12.345", 0.512, 1.801}, Run{2, "05/02/2026 10:05:00", "12.222", 0.498, 1.789}})
        run("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER, CT_RunNumber, CT_Time,"
            " CT_Stat, CT_Cone, CT_CorrectedTime, CT_TimeStamp, CT_RT, CT_60FT) VALUES ('M14', 'SS', '14', ?, ?, ?, ?, 1, 0, ?, ?, ?, ?)",
            {r.course, ++order, order, QString::fromLatin1(r.corrected).toDouble(), QString::fromLatin1(r.corrected),
             QString::fromLatin1(r.stamp), r.rt, r.sixty});
    LiveSettings settings;
    settings.layout = 1;
    settings.rt60 = true;
    PagesPublisher pages(db(), settings, DataFolder::path(), nullptr);
    QStringList status;
    pages.setStatus([&status](const QString &line) { status << line; });
    RunDispatcher dispatcher(pages);
    RunNotice second;
    second.classDes = QStringLiteral("SS");
    second.number = QStringLiteral("14");
    second.memberId = QStringLiteral("M14");
    second.course = 2;
    second.run = 2;
    dispatcher.handleSecondLane(second, true);

    QFile slip(QDir(DataFolder::path()).filePath(QStringLiteral("timeslip/14SS.html")));
    ASSERT_TRUE(slip.open(QIODevice::ReadOnly)) << status.join(u'\n').toStdString();
    const QString page = QString::fromUtf8(slip.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("14 SS Di Dunn"))) << page.toStdString();
    for (const char *cell : {"05/02/2026 10:01:00", "12.345", "0.512", "1.801", "05/02/2026 10:05:00", "12.222", "0.498", "1.789"})
        EXPECT_TRUE(page.contains(QLatin1String(cell))) << cell;
    // The left lane's run comes before the right lane's.
    EXPECT_LT(page.indexOf(QStringLiteral("12.345")), page.indexOf(QStringLiteral("12.222")));
    for (const QString &line : status)
        EXPECT_FALSE(line.contains(QStringLiteral("not available")) || line.contains(QStringLiteral("failed")))
            << line.toStdString();

    // Without RT60 no time slip is made.
    QFile::remove(slip.fileName());
    dispatcher.handleSecondLane(second, false);
    EXPECT_FALSE(QFile::exists(slip.fileName()));
}

VM_INSTANTIATE_ENGINES(SecondLaneTest);

} // namespace
} // namespace vm::live
