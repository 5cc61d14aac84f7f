#pragma once
// The text of a time slip, a short printed note of one run. The layout comes
// from the installation's template "TimeSlip.dll" in the data folder;
// without it a plain three-line slip is printed. The text is built here,
// without a printer, so it can be checked; the desk's window prints it.
//
// Template lines (each ends with CR LF; text after the last CR LF is not a
// line), the first matching rule wins and replaces the whole line:
//   %CAT(a|b|$COMMA$|c)%  column values, each followed by a blank; $COMMA$
//                         turns a trailing blank into ","
//   %TIMESTAMP%           the run key as "mm/dd/yy hh:mm AM"
//   %ZDX%                 corrected time x the car's class index, "#00.000"
//   %EVENTDATE%, %EVENTNAME%, <CR> (a line break), %FIELD(column)
//   anything else         printed as it stands
// The run row is the Driver row of the car and class with one of its runs.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vm {

class DbConnection;
struct FinishRow;

struct SlipRequest {
    QString name, number, classDes, shownTime;
    int runNumber = 0; // 0 or less: the car's last run
};

struct SlipEventTexts {
    QString name; // EventNameText
    QString date; // EventDateText
};

// The shown time of a finish-list row: the time; a status word itself; a
// coned time with its cones added ("49.123+2").
QString SlipShownTime(const FinishRow &row, double conePenalty);

// The three lines of the plain slip, joined by CR LF.
QString PlainSlipText(const SlipRequest &req);

// The template slip's text; no value (and *error) when the template names a
// column the run row lacks or no run row matches.
std::optional<QString> TemplateSlipText(DbConnection &conn, const QString &templateText, const SlipRequest &req,
                                        const SlipEventTexts &event, const QDateTime &now,
                                        QString *error = nullptr);

// The label slips of the right button: how many drivers the event has, and
// one slip (name and last name, car number, class) for each.
qint64 DriverLabelCount(DbConnection &conn);
std::vector<SlipRequest> DriverLabelSlips(DbConnection &conn);

} // namespace vm
