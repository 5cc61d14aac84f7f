#pragma once
// Time slips: a short printed note of one run, one print document per slip.
// The slip's text is the desk logic's (deskcore/sliptext.h: the template
// "TimeSlip.dll" in the data folder, or a plain three-line slip); here it is
// printed in bold Courier New (widgets/slipprinter.h).

#include "deskcore/sliptext.h"
#include "widgets/slipprinter.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace vm {

class DbConnection;
class FinishListModel;
struct DeskEvent;
struct DeskSettings;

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
