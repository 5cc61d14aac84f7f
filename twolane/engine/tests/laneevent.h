#pragma once
// A two-lane event on the engine of the test's parameter: event type 1 with
// two courses that counts missed gates (its panes show the OC buttons),
// cars 12, 7 and 30 of class STR entered, and the desk's run
// storage over it (record files in the data folder's tmp/).
#include "engine/lanestorage.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "recording/deskevent.h"

#include <memory>

namespace vm::twolane {

class LaneEventTest : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        exec(QStringLiteral("UPDATE Event SET Event_Type = 1, Event_Style = 0, Event_NumRunsPerCourse = 6,"
                            " Event_NumCourses = 2, Event_ConePenality = 2, Event_GatePenality = 10,"
                            " Event_ShowMissedGates = 1"));
        for (const char *car : {"12", "7", "30"})
            exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                " VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                 {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car)});
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
        settings_.announceFolder = dataPath(QStringLiteral("tmp"));
        storage_ = std::make_unique<LaneRunStorage>(db(), ev_, settings_);
    }
    void TearDown() override
    {
        storage_.reset();
        EventTest::TearDown();
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }

    DeskEvent ev_;
    LaneStorageSettings settings_;
    std::unique_ptr<LaneRunStorage> storage_;
};

} // namespace vm::twolane
