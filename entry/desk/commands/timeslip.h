#pragma once
// Time slips: a short printed note of one run, one print document per slip.
// The layout comes from the installation's template "TimeSlip.dll" in the
// data folder; without it a plain three-line slip is printed. The slip text
// is built here without a printer, so it can be checked; printing draws it
// in bold Courier New.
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
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace vm {

class DbConnection;
class FinishListModel;
struct DeskEvent;
struct DeskSettings;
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

// Prints one slip text as one document: bold Courier New of `fontSize`
// points (14 when 0 or less). False on a printer error.
bool PrintSlipText(QPrinter &printer, const QString &text, int fontSize);

class TimeSlips {
public:
    TimeSlips(DbConnection &conn, const DeskSettings &settings, const DeskEvent &ev, SlipEventTexts event);

    // The template file; default TimeSlip.dll in the data folder.
    void setTemplatePath(const QString &path) { templatePath_ = path; }
    QString templatePath() const;
    // Where slips go; default the system's default printer.
    void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory) { factory_ = std::move(factory); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // PrintTimeSlipFromTemplate: never reports a failure; true when printed.
    bool print(const SlipRequest &req);
    // PrintFinishRowTimeSlip. A row without a time prints nothing.
    bool printFinishRow(const FinishListModel &list, int row);
    // The right button: asks "Print labels for all Drivers (<n> cars)?" and
    // prints one label slip per driver. The number of slips printed.
    int printDriverLabels();

    // The text of the slip `print` would produce (empty when abandoned).
    QString slipText(const SlipRequest &req, bool *fromTemplate = nullptr);

private:
    DbConnection &conn_;
    const DeskSettings &settings_;
    const DeskEvent &ev_;
    SlipEventTexts event_;
    QString templatePath_;
    std::function<std::unique_ptr<QPrinter>()> factory_;
    std::function<QDateTime()> clock_;
};

} // namespace vm
