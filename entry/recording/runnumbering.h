#pragma once
// Run number, course and run key of a run at the desk.

#include <QDateTime>
#include <QString>
#include <optional>

namespace vm {

class DbConnection;
struct DeskEvent;

// GetRunCourseNum: event type 9: the course selector (1 when below 1); with
// the same-course-per-day flag: 1 for one course, else 2 above
// Event_NumRunsPerCourse and 1 up to it; otherwise no course.
std::optional<int> GetRunCourseNum(const DeskEvent &ev, int runNumber, int courseSelector);

// GetCarRunCount: the car's counted runs (status not empty, 0 or 5); in
// event type 9 only those of the selected course.
int GetCarRunCount(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                   int courseSelector, bool *ok = nullptr, QString *error = nullptr);

// The run key "mm/dd/yyyy hh:mm:ss" of a moment (TimeStampRun).
QString RunKeyStamp(const QDateTime &moment);

} // namespace vm
