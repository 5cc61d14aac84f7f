#pragma once
// What the live program's intake hands its records to: the page writers
// behind one small interface, so the intake is told apart from how pages are
// built and sent (and a test can count what was published).

#include "core/announcerecord.h"

#include <QString>
#include <functional>

namespace vm::live {

class LivePublisher {
public:
    virtual ~LivePublisher() = default;
    // Rebuilds the class's page and queues it; with an empty mode also the
    // event-wide pages that go with a new run. Only the class is read from
    // the record. "ZURORU" builds the full-results page ("FULL": the whole
    // event).
    virtual void publishClass(const RunNotice &record, const QString &mode) = 0;
    // The bracket page of a challenge ladder ("SUPER", "LADIES", "BONUS",
    // "SUPER1") in a challenge mode.
    virtual void publishBracket(const QString &type, int mode) = 0;
    // The run ticker for the run of the record (the second lane of a pair).
    virtual void writeRunTicker(const RunNotice &record) = 0;
    // The two-lane time slip of one car.
    virtual void writeTimeslip(const QString &number, const QString &classDes, const QString &memberId) = 0;
    // "Day/Course 2" ticked: the class pages show day or course 2.
    virtual void setDayTwo(bool) {}
};

// A publisher that only reports what it was asked to publish, as status
// lines (a program without page writers, and the tests).
class ReportingPublisher : public LivePublisher {
public:
    void setStatus(std::function<void(const QString &)> status) { status_ = std::move(status); }
    void publishClass(const RunNotice &record, const QString &mode) override
    {
        report(QStringLiteral("Starting Format of ") + record.classDes + (mode.isEmpty() ? QString() : u' ' + mode));
    }
    void publishBracket(const QString &type, int mode) override
    {
        report(QStringLiteral("Bracket ") + type + u' ' + QString::number(mode));
    }
    void writeRunTicker(const RunNotice &record) override
    {
        report(QStringLiteral("Run ticker ") + record.classDes + u' ' + record.number);
    }
    void writeTimeslip(const QString &number, const QString &classDes, const QString &) override
    {
        report(QStringLiteral("Time slip ") + number + classDes);
    }

private:
    void report(const QString &line)
    {
        if (status_)
            status_(line);
    }
    std::function<void(const QString &)> status_;
};

} // namespace vm::live
