#pragma once
// An event with two entrants of class STR (cars 12 and 7) and a desk's
// finish list, run recorder and time moves over it, on either engine.

#include "deskcore/timemoves.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "timerlink/desksettings.h"

#include <QDateTime>
#include <memory>

namespace vm::test {

class DeskFixture : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 0, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 4, Event_NumRunDays = 1,"
                                                    " Event_Name = 'Spring Sprint', Event_Date = '05/02/2026'"))
                        .ok());
        for (const char *car : {"12", "7"})
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No,"
                                                  " DR_Name, DR_LName) VALUES ('STR', ?, ?, ?, 'Ann', ?)"),
                                   {QString::fromLatin1(car), QString::fromLatin1(car).toInt(),
                                    QStringLiteral("M") + QString::fromLatin1(car),
                                    QStringLiteral("Lee") + QString::fromLatin1(car)})
                            .ok());
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
        settings_.dragTimeRow = true;
        recorder_ = std::make_unique<RunRecorder>(db(), ev_, settings_, list_, &audit_);
        recorder_->setClock([] { return QDateTime(QDate(2026, 5, 2), QTime(10, 0, 0)); });
        moves_ = std::make_unique<FinishTimeMoves>(db(), ev_, settings_, list_);
        moves_->setClock([] { return QDateTime(QDate(2026, 5, 2), QTime(11, 0, 0)); });
    }
    // Adds a car and, when `time` is given, times it.
    int addCar(const char *car, const char *time = nullptr)
    {
        const int row = recorder_->addCar(QString::fromLatin1(car), QStringLiteral("STR"));
        EXPECT_GT(row, 0);
        if (time) {
            EXPECT_EQ(recorder_->JACTimer(QString::fromLatin1(time)), Intake::Stored)
                << recorder_->lastError().toStdString();
        }
        return row;
    }
    QVariant scalar(const QString &sql, const QVariantList &binds = {})
    {
        return ExecuteSql(db(), sql, binds).scalar();
    }
    // "time@run" of every run of a car in run order.
    QStringList runsOf(const char *car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT CT_Time, CT_RunNumber FROM CombTimes WHERE CT_DR_Number = ?"
                                                      " ORDER BY CT_RunNumber"),
                                       {QString::fromLatin1(car)});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QString::number(r.value(i, 0).toDouble()) + u'@' + r.value(i, 1).toString();
        return out;
    }
    double total(const char *car)
    {
        return scalar(QStringLiteral("SELECT DR_Total FROM Driver WHERE DR_Number = ?"), {QString::fromLatin1(car)})
            .toDouble();
    }
    QString finishTime(int order)
    {
        return scalar(QStringLiteral("SELECT FN_Time FROM Finish WHERE FN_Order = ?"), {order}).toString();
    }

    struct Audit : AuditSink {
        void WriteAuditLine(const QString &t) override { lines << t; }
        QStringList lines;
    } audit_;
    DeskEvent ev_;
    DeskSettings settings_;
    FinishListModel list_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<FinishTimeMoves> moves_;
};

} // namespace vm::test
