// The journal of cars and times kept while the server was away, taken up by
// a desk that is killed right after one of them is stored and before the
// journal says so: the next start stores each of them exactly once.
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace vm;

namespace {

class KeptJournalTest : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        for (const char *car : {"12", "7"}) {
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                  " DR_LName) VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                                   {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car)})
                            .ok());
        }
        journal_ = QDir(folder()).filePath(QStringLiteral("Event.KPT"));
    }

    // A desk on its own connection that takes up the journal and stores
    // what it holds; `killAfter` > 0: the process ends (as a kill) right
    // after that many of them are stored.
    struct Desk {
        explicit Desk(test::TestEvent &event) : conn(event.open())
        {
            QString error;
            ok = conn.isOpen() && ReadDeskEvent(conn, &ev, &error);
            if (ok)
                recorder = std::make_unique<RunRecorder>(conn, ev, settings, list, nullptr);
        }
        bool drain(const QString &journal, int killAfter)
        {
            QString error;
            recorder->setJournal(journal);
            if (!list.load(conn, recorder->finishTable(), &error) || !recorder->takeUpJournal())
                return false;
            int stored = 0;
            recorder->setAfterKeptStoreHook([&] {
                if (++stored == killAfter)
                    ::_exit(0);
            });
            QElapsedTimer t;
            t.start();
            while ((recorder->serverAway() || recorder->timesWaiting() > 0) && t.elapsed() < 20000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(1);
            }
            return !recorder->serverAway() && recorder->timesWaiting() == 0;
        }
        DbConnection conn;
        DeskEvent ev;
        DeskSettings settings;
        FinishListModel list;
        std::unique_ptr<RunRecorder> recorder;
        bool ok = false;
    };

    // The journal of a desk that kept, while its server was away: car 12
    // and its time, two times with no car waiting, car 7 and its time.
    void writeJournal(const QString &table)
    {
        auto line = [&](const char *kind, const char *number, const char *timeMs, int key) {
            const QString car = QString::fromLatin1(number);
            return QStringList{QString::fromLatin1(kind), QStringLiteral("0"), table, QStringLiteral("0"), car,
                               car.isEmpty() ? QString() : QStringLiteral("STR"),
                               car.isEmpty() ? QString() : QStringLiteral("Ann%20Lee"), QString(),
                               car.isEmpty() ? QString() : QStringLiteral("M") + car, QString::fromLatin1(timeMs),
                               *timeMs ? QStringLiteral("07%2F04%2F2026%2013%3A05%3A0") + QString::number(key)
                                       : QString(),
                               QStringLiteral("1"), QString(), QString::number(key),
                               QStringLiteral("0123456789abcdef%2C") + QString::number(key), QString(), QString()}
                .join(u'\t');
        };
        const QStringList lines = {line("car", "12", "", 1),   line("time", "12", "45100", 1),
                                   line("time", "", "46200", 2), line("time", "", "47300", 3),
                                   line("car", "7", "", 4),    line("time", "7", "48400", 4)};
        QFile f(journal_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8() + '\n');
    }

    QStringList finishRows(const QString &table)
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT FN_DRNUM, FN_Time FROM ") + table
                                                 + QStringLiteral(" ORDER BY FN_Order"));
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i) {
            const QString t = r.value(i, 1).toString().trimmed();
            out << r.value(i, 0).toString().trimmed() + u'/'
                       + (t.isEmpty() ? QStringLiteral("-") : QString::number(qRound(t.toDouble() * 1000)));
        }
        return out;
    }

    QString journal_;
};

TEST_P(KeptJournalTest, AKillBetweenAStoreAndTheJournalsRewriteStoresEachKeptItemOnce)
{
    QString table;
    {
        Desk probe(event());
        ASSERT_TRUE(probe.ok);
        table = probe.recorder->finishTable();
    }
    // The six kept items, each time stored on its row: every kill point
    // after one of them, and none.
    const std::string expectedRows = "12/45100 /46200 /47300 7/48400";
    for (int killAfter = 0; killAfter <= 6; ++killAfter) {
        SCOPED_TRACE(killAfter);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM ") + table).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
        writeJournal(table);
        if (killAfter > 0) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Desk desk(event());
                ::_exit(desk.ok && desk.drain(journal_, killAfter) ? 3 : 4);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the desk was not killed after store " << killAfter;
            ASSERT_TRUE(QFileInfo::exists(journal_));
        }
        Desk again(event());
        ASSERT_TRUE(again.ok);
        ASSERT_TRUE(again.drain(journal_, 0)) << again.recorder->lastError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal_));
        EXPECT_EQ(finishRows(table).join(u' ').toStdString(), expectedRows);
        const SqlResult runs = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number FROM CombTimes ORDER BY CT_ID"));
        QStringList cars;
        for (size_t i = 0; i < runs.size(); ++i)
            cars << runs.value(i, 0).toString().trimmed();
        EXPECT_EQ(cars.join(u' ').toStdString(), "12 7");
        // The notes of the kept items go with the journal.
        EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'KeptStored,%'"))
                      .scalar()
                      .toInt(),
                  0);
    }
}

// A drop-file time kept in the journal tells the reader started again how
// far its drop file got, before it is stored and (from the event) after;
// the note goes once the reader is done with the file.
TEST_P(KeptJournalTest, AKeptDropFileTimeTellsHowFarItsFileGot)
{
    Desk desk(event());
    ASSERT_TRUE(desk.ok);
    const QString table = desk.recorder->finishTable();
    const QString batch = QStringLiteral("feedfacefeedface");
    {
        QFile f(journal_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringList{"time", "0", table, "0", "", "", "", "", "", "46200", "07%2F04%2F2026%2013%3A05%3A01",
                             "1", "", "1", "0123456789abcdef%2C1", batch, "2"}
                     .join(u'\t')
                 + u'\n')
                    .toUtf8());
    }
    QString error;
    desk.recorder->setJournal(journal_);
    ASSERT_TRUE(desk.list.load(desk.conn, table, &error)) << error.toStdString();
    ASSERT_TRUE(desk.recorder->takeUpJournal());
    EXPECT_EQ(desk.recorder->dropLinesStored(batch), std::optional<int>(3)); // from the journal
    EXPECT_EQ(desk.recorder->dropLinesStored(QStringLiteral("0000000000000000")), std::optional<int>(0));
    ASSERT_TRUE(desk.drain(journal_, 0));
    EXPECT_EQ(finishRows(table).join(u' ').toStdString(), "/46200");
    Desk again(event()); // a start after the store
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.recorder->dropLinesStored(batch), std::optional<int>(3)); // from the event
    again.recorder->dropFileDone(batch);
    EXPECT_EQ(again.recorder->dropLinesStored(batch), std::optional<int>(0));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM VarName WHERE FieldName LIKE 'DropFileTaken,%'"))
                  .scalar()
                  .toInt(),
              0);
}

VM_INSTANTIATE_ENGINES(KeptJournalTest);

} // namespace
