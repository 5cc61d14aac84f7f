#pragma once
// An event made from the registration service: the chosen event's attendees
// and assignments are fetched, each attendee is joined to its assignment by
// its attendee id, mapped (with its member profile) through the mapping
// file, and the entrants are imported into a new event file made from the
// base file of the chosen event type (or into the existing file of that
// name when the user keeps it).
//
// Guarantees:
// - A reply that is an error, empty, or not JSON of the expected shape ends
//   the run with a log line and changes nothing: no event file is made or
//   opened before every reply was read.
// - An event type without a base file of this system, or one it refuses,
//   stops the run before anything is fetched.
// - The event file's name is the event's name checked as a plain file name
//   (letters, digits, blanks, "-", "_", ".", "&", "(", ")"; no leading
//   dot) in the data folder; another name is refused.
// - Keeping an existing event ("No" to "Event exists, Overwrite?") never
//   imports into an event that already has entrants.
// - The raw replies and the debug file are written to a private temporary
//   folder, removed at the end unless the files are to be kept.
// The run is asynchronous: it ends in finished(), once.

#include "import/importhost.h"
#include "import/msrclient.h"
#include "import/msrmapping.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <memory>

namespace vm {
class DbConnection;
}

namespace vm::import {

struct MsrEventRequest {
    QString eventId;
    QString eventName;
    QString dateText;      // "MM/dd/yyyy - MM/dd/yyyy"
    int eventType = 0;
    QString segmentId;     // "ALL" or a segment's id
};

struct MsrEventHooks {
    // A line of the log (stamped: the date and time in front).
    std::function<void(const QString &, bool stamped)> log;
    std::function<void(const QString &)> status;
    // The attendee request sent, and its answer come (any status; not
    // called when no answer came).
    std::function<void()> attendeesAsked;
    std::function<void()> attendeesAnswered;
    // The driver grid: the column list and one row a driver.
    std::function<void(const QStringList &, const QVector<QStringList> &)> drivers;
    // The event file opened (create: made anew from the base file first);
    // null after the opener showed why.
    std::function<DbConnection *(const QString &path, int eventType, const QString &baseFile, bool create)> openEvent;
    // The event shown again once its entrants are in.
    std::function<void(const QString &path)> reopened;
};

struct MsrEventOptions {
    QString eventFolder;      // where the event file is made (the data folder)
    QString controlFile;      // the import control file of service imports (MSRImport.dll)
    bool keepFiles = false;   // the raw replies stay (SQL logging on)
    bool debug = false;       // each driver's mapped values to MSRDebug.txt
};

// The driver grid as "MSRfg.txt" holds it: per row (row 0 the column
// names) every cell followed by a TAB, then two CR LF; Windows-1252.
QByteArray DriverGridText(const QVector<QStringList> &rows);

// The base file of an event type: 0 VmBaseEvent.add, 1 VmBaseKas.add, 2
// VmBaseRally.add; empty for any other.
QString MsrBaseFile(int eventType);

// FindGridColumn: the first column of the list with that name (letter case
// ignored), from 0; -1 when none.
int FindGridColumn(const QStringList &columns, const QString &name);
// AddDriverGridRow: one driver's mapped values as a new last row of the grid
// (row 0 the column names): each column takes the value of its target; a
// column named twice takes it in its first place only.
void AddDriverGridRow(QVector<QStringList> &grid, const MappedFields &fields);

class MsrEventCreation : public QObject {
    Q_OBJECT
public:
    MsrEventCreation(MsrClient &client, const MsrApiFile &api, MsrEventRequest request, MsrEventHooks hooks,
                     ImportHost importHost, MsrEventOptions options, QObject *parent = nullptr);
    ~MsrEventCreation() override;

    void CreateEventFromMsr();
    // The private folder of the raw replies (empty once removed).
    QString replyFolder() const;
    // The event had no attendees: the window that ran it closes.
    bool hadNoAttendees() const { return noAttendees_; }

signals:
    // created: the entrants were imported into the event.
    void finished(bool created);

private:
    void onAttendees(const MsrReply &reply);
    void onAssignments(const MsrReply &reply);
    void nextAttendee();
    void onMember(const MsrReply &reply);
    void finishAttendee();
    void makeEvent();
    // The assignment (its place in the reply, from 1, up to `count`) of an
    // attendee: by the attendee's own id; by member number only among the
    // assignments that carry no attendee id. -1 when none (or no id given).
    int FindAssignmentByAttendee(const QString &attendeeId, int count) const;
    int FindAssignmentByMember(const QString &memberId, int count) const;
    void end(bool created);
    void log(const QString &text, bool stamped = false);
    void writeReply(const QString &suffix, const QByteArray &bytes);
    bool readList(const QByteArray &body, const QString &array, JsonValue *doc, int *total);

    MsrClient &client_;
    const MsrApiFile &api_;
    MsrEventRequest request_;
    MsrEventHooks hooks_;
    ImportHost importHost_;
    MsrEventOptions options_;
    std::unique_ptr<QTemporaryDir> temp_;
    QString baseFile_;

    JsonValue attendees_, assignments_;
    int attendeeCount_ = 0, assignmentCount_ = 0;
    QVector<MsrVar> vars_;
    int current_ = 0;
    MappedFields fields_;
    bool waitListed_ = false;
    QString memberId_;
    QVector<MappedFields> rows_;
    bool ended_ = false;
    bool noAttendees_ = false;
};

} // namespace vm::import
