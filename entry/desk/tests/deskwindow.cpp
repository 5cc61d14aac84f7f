#include "deskwindow.h"

#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "db/sqlexecutor.h"

namespace vm::test
{

void DeskWindowTest::TearDown()
{
    launch_ = DeskLaunch{};
    EventTest::TearDown();
}

void DeskWindowTest::start(const QStringList &rows, int eventType, const QStringList &profile)
{
    WriteDeskProfile(folder(),
        QStringList { QStringLiteral("JACComPort=/nonexistent/timer"), QStringLiteral("TimerInterval=10000") }
            + profile);
    SetEventColumns(db(),
        { { QStringLiteral("Event_Type"), eventType }, { QStringLiteral("Event_NumRunsPerCourse"), 3 } });
    for (const Entrant &e : ThreeEntrants())
        AddEntrant(db(), e);
    AddEntrant(db(),
        { QStringLiteral("STR"), QStringLiteral("1234"), QStringLiteral("1004"), QStringLiteral("Di"),
            QStringLiteral("Dunn"), QStringLiteral("2020"), QStringLiteral("Ford"), QStringLiteral("GT"),
            QStringLiteral("White") });
    launch_ = LaunchDesk({}, dataPath(QStringLiteral("VmEntry.ECF")), [this](QWidget *) { return event().name(); });
    ASSERT_NE(launch_.window, nullptr);
    w().timing().stopTick();
    for (const QString &r : rows) {
        const QString car = r.section(u'=', 0, 0);
        int pos = w().finishList().dataRowCount() + 1;
        ASSERT_EQ(w().desk().addCarToFinishListBox(car, pos), AddCarResult::Added) << car.toStdString();
    }
    for (const QString &r : rows) {
        if (r.contains(u'=')) {
            ASSERT_EQ(w().recorder().JACTimer(r.section(u'=', 1)), Intake::Stored);
        }
    }
    messages_.messages.clear();
}

QTableView *DeskWindowTest::list() const
{
    return launch_.window->findChild<QTableView *>(QStringLiteral("lstFinish"));
}

void DeskWindowTest::select(int row)
{
    w().selectFinishRow(row);
    w().hiliteFinishRow();
    list()->setFocus();
}

QString DeskWindowTest::listText() const
{
    const FinishListModel &m = launch_.window->finishList();
    QStringList out;
    for (int r = 1; r <= m.dataRowCount(); ++r) {
        QStringList cells;
        for (int c : { FinishColumn::Num, FinishColumn::Class, FinishColumn::Time, FinishColumn::Penalty })
            if (!m.cell(r, c).trimmed().isEmpty())
                cells << m.cell(r, c).trimmed();
        out << cells.join(u' ');
    }
    return out.join(QStringLiteral(" | "));
}

QString DeskWindowTest::storedText()
{
    const SqlResult r = ExecuteSql(db(),
        QStringLiteral("SELECT FN_DrNum, FN_ClassDes, FN_Time, FN_Penalty, FN_Order FROM Finish ORDER BY FN_Order"));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    QStringList out;
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r.value(i, 4).toInt(), int(i) + 1) << "orders without gaps";
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            if (!r.value(i, c).toString().trimmed().isEmpty())
                cells << r.value(i, c).toString().trimmed();
        out << cells.join(u' ');
    }
    return out.join(QStringLiteral(" | "));
}

QString DeskWindowTest::runsText()
{
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_RunNumber, CT_Time FROM CombTimes"));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    QStringList out;
    for (size_t i = 0; i < r.size(); ++i)
        out << r.value(i, 0).toString().trimmed() + u':' + r.value(i, 1).toString() + u'='
                + QString::number(r.value(i, 2).toDouble(), 'f', 3);
    out.sort();
    return out.join(u' ');
}

} // namespace vm::test
