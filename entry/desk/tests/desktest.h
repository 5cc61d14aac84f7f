#pragma once
// Helpers of the timing desk tests: a desk profile in the test's data
// folder, entrants and event settings in the test event, the audit log read
// back, and waiting for a condition while the event loop runs.

#include "fixtures.h"

#include "desk/mainform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace vm::test
{

struct Entrant {
    QString classDes, number, member, first, last, year, make, model, color;
};

// Writes <data folder>/VmEntry.ECF (enciphered) from "key=value" lines.
void WriteDeskProfile(const QString &folder, const QStringList &lines);

void AddEntrant(DbConnection &conn, const Entrant &e);
// UPDATE Event SET <column> = <value> for each pair.
void SetEventColumns(DbConnection &conn, const QList<QPair<QString, QVariant>> &values);

// The deciphered lines of the event's desk audit log (".ELG"), each without
// its date and time.
QStringList ReadDeskAudit(const QString &eventName);

// Runs the event loop until `done` holds or `ms` pass; the final value.
bool WaitFor(const std::function<bool()> &done, int ms = 5000);

// Scalar of a statement on a connection.
QVariant Scalar(DbConnection &conn, const QString &sql, const QVariantList &binds = {});

// An audit sink that keeps the lines.
class RecordingAudit : public AuditSink
{
public:
    void WriteAuditLine(const QString &text) override { lines << text; }
    QStringList lines;
};

// Feedback of the desk commands, counted.
class CountingFeedback : public DeskFeedback
{
public:
    void beep() override { ++beeps; }
    void playSound(const QString &) override { ++sounds; }
    void focusFinishList() override { ++focus; }
    int beeps = 0, sounds = 0, focus = 0;
};

// The three entrants of the desk tests: 12 STR, 57 STS, 8 AS.
QList<Entrant> ThreeEntrants();

// The finish list the list tests start from: the three entrants, 12 and 57
// with a finish, 8 waiting; the list and the runs stored as they read while
// nothing has changed them.
inline const QStringList kThreeCarList = { QStringLiteral("12STR=45.123"), QStringLiteral("57STS=52.500"),
                                           QStringLiteral("8AS") };
inline constexpr const char *kThreeCarListShown = "12 STR 45.123 | 57 STS 52.500 | 8 AS";
inline constexpr const char *kThreeCarListRuns = "12:1=45.123 57:1=52.500";

} // namespace vm::test
