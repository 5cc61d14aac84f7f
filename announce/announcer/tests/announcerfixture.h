#pragma once
// An event on either engine with a class of three cars, the timing desk's
// own run recording writing the announce files into the data folder's tmp/,
// and an announcer controller following that folder.

#include "announcecontroller.h"
#include "announcestartup.h"

#include "db/sqlexecutor.h"
#include "db/stores/readmodels/standingsstore.h"
#include "fixtures.h"
#include "recording/deskauditlog.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/desksettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace vm::test {

struct EventSetup {
    const char *name;
    int type;
    int style;
    bool drStatus; // keep the DrStatus table (else the Driver columns hold the standings)
};

class AnnouncerFixture : public EventTest {
protected:
    void prepareEvent(const EventSetup &setup, int runsPerCourse = 4)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = ?, Event_Style = ?,"
                                                    " Event_NumRunsPerCourse = ?, Event_NumRunDays = 1,"
                                                    " Event_AllRunsSameCoursePerDay = 1, Event_NumCourses = 1,"
                                                    " Event_Name = 'Spring Sprint', Event_Date = '07/04/2026'"),
                               {setup.type, setup.style, runsPerCourse})
                        .ok());
        if (!setup.drStatus) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP TABLE DrStatus")).ok());
        }
        struct Car {
            const char *number, *first, *last;
        } cars[] = {{"12", "Ann", "Lee"}, {"7", "Bob", "Ray"}, {"3", "Cy", "Dee"}};
        for (const Car &c : cars) {
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name,"
                                                  " DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color)"
                                                  " VALUES ('STR', ?, ?, ?, ?, '2019', 'Mazda', 'MX-5', 'Red')"),
                                   {QString::fromLatin1(c.number), QStringLiteral("M") + QString::fromLatin1(c.number),
                                    QString::fromLatin1(c.first), QString::fromLatin1(c.last)})
                            .ok());
        }
        if (ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Designation = 'STR'"))
                .scalar(0)
                .toInt()
            == 0) {
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category,"
                                                        " Cl_Array_Position) VALUES ('STR', 1, 99)"))
                            .ok());
        }
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &deskEvent_, &error)) << error.toStdString();
        recorder_ = std::make_unique<RunRecorder>(db(), deskEvent_, deskSettings_, list_, &audit_);
        int second = 0;
        recorder_->setClock([second]() mutable {
            return QDateTime(QDate(2026, 7, 4), QTime(13, 5, 0)).addSecs(++second);
        });
    }

    // Over the test's connection, or `conn` (a connection of its own).
    announcer::AnnounceController &makeController(announcer::AnnounceSwitches switches = {},
                                                  announcer::AnnounceSettings settings = {},
                                                  DbConnection *conn = nullptr)
    {
        DbConnection &c = conn ? *conn : db();
        standings::StandingsContext ctx;
        QString error;
        EXPECT_TRUE(standings::LoadStandingsContext(c, nullptr, QString(), switches.readOnly, &ctx, &error))
            << error.toStdString();
        if (!switches.readOnly)
            db::SeedDrStatus(c);
        switches.startSwitch = true;
        controller_ = std::make_unique<announcer::AnnounceController>(c, std::move(ctx), settings, switches);
        controller_->intake().setPauseAfterRecord(0);
        controller_->StartFolderWatch();
        controller_->intake().StopWatchDir(); // the tests take each file themselves
        return *controller_;
    }

    // The desk times a car: it enters the car and the timer reports the time.
    void timeCar(const QString &number, const QString &time, const QString &penalty = QString())
    {
        const int row = recorder_->addCar(number, QStringLiteral("STR"));
        ASSERT_GT(row, 0);
        if (!penalty.isEmpty())
            list_.setCell(row, FinishColumn::Penalty, penalty);
        ASSERT_EQ(recorder_->JACTimer(time), Intake::Stored) << recorder_->lastError().toStdString();
        keepNoticeOrder();
    }

    // At an event a desk's runs are seconds apart; here they follow within a
    // millisecond, while the file system stamps a file by a clock that moves
    // in steps of a few milliseconds: two notices could carry one time, and
    // the announcer takes notices of one time by name ("STR12.1" before
    // "STR7.1"). Each notice is given a time after the one before, as at an
    // event.
    void keepNoticeOrder()
    {
        const QString path = recorder_->lastAnnounceFile();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        QDateTime at = QFileInfo(path).lastModified();
        if (lastNotice_.isValid() && at <= lastNotice_)
            at = lastNotice_.addMSecs(1);
        ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime)) << path.toStdString();
        lastNotice_ = at;
    }

    // The announcer takes every file waiting in its folder.
    int takeFiles()
    {
        int n = 0;
        controller_->intake().WatchDirectory(controller_->watchFolder());
        controller_->intake().StopWatchDir();
        controller_->intake().scanNow();
        while (controller_->intake().processNextNow())
            ++n;
        return n;
    }

    struct Audit : AuditSink {
        void WriteAuditLine(const QString &) override {}
    } audit_;
    DeskEvent deskEvent_;
    DeskSettings deskSettings_;
    FinishListModel list_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<announcer::AnnounceController> controller_;
    QDateTime lastNotice_; // the time given to the last notice timed
};

} // namespace vm::test
