#pragma once
// The timer audit list of the shootout control panel: the finish times the
// timer delivered during a span of the current day, written as a CSV file
// beside the event ("<event base name>.AUDIT.CSV": heading "TimeStamp,Time",
// then one "hh:mm:ss,<time>" line per timer time, CR LF line ends).
//
// The times come from the timer log beside the event ("<event base
// name>.LOG", plain lines in file order) when there is one, else from the
// timing desk's own audit logs of the event (the enciphered ".ELG" and the
// plain ".NLG", db/deskauditfile.h, in the order of their stamps): every line
// holding "JAC TMR" whose stamp lies from the beginning of the start's minute
// to the end of the end's minute, on the given day. A line is split at its
// hyphens; its stamp is the text before the first, the time written the text
// after the second (up to a third, if any).

#include <QDate>
#include <QString>

namespace vm::challenges {

struct AuditListRequest {
    QString eventName;  // the open event (a file path or a "!" server name)
    QDate today;        // the day of the span
    QString startText;  // "Start Time:", a time of day (10:00, 10:00:00, 2:15 PM)
    QString endText;    // "End Time:"
};

struct AuditListOutcome {
    bool written = false; // the list file was written (also after an error)
    QString path;         // the list file
    QString message;      // what the panel shows; empty: nothing to show
};

// cmdGenerateAudit_Click without the window. Without a timer log and without
// any desk audit log of the event nothing is written and nothing is shown. Any error (a start or
// end that is no time of day, a stamped line whose stamp does not read, a
// taken line without its time, a list that cannot be written) ends the list
// with "Error Creating Audit List"; the lines taken before the error are
// written.
AuditListOutcome GenerateAuditList(const AuditListRequest &request);

} // namespace vm::challenges
