#include "timeslip.h"

#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "timerlink/desksettings.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/textcipher.h"

#include <QFileInfo>
#include <QPrinter>

namespace vm {

TimeSlips::TimeSlips(DbConnection &conn, const DeskSettings &settings, const DeskEvent &ev, SlipEventTexts event)
    : conn_(conn), settings_(settings), ev_(ev), event_(std::move(event)),
      clock_([] { return QDateTime::currentDateTime(); })
{
}

QString TimeSlips::templatePath() const
{
    return templatePath_.isEmpty() ? DataFolder::shippedFilePath(QStringLiteral("TimeSlip.dll"))
                                   : templatePath_;
}

QString TimeSlips::slipText(const SlipRequest &req, bool *fromTemplate)
{
    const QString path = templatePath();
    const bool useTemplate = QFileInfo(path).isFile();
    if (fromTemplate)
        *fromTemplate = useTemplate;
    if (!useTemplate)
        return PlainSlipText(req);
    ReadStatus status = ReadStatus::Ok;
    const QString plain = DecipherText(ReadDataFile(path, &status));
    if (status != ReadStatus::Ok)
        return QString();
    return TemplateSlipText(conn_, plain, req, event_, clock_()).value_or(QString());
}

bool TimeSlips::print(const SlipRequest &req)
{
    bool fromTemplate = false;
    const QString text = slipText(req, &fromTemplate);
    if (fromTemplate && text.isEmpty())
        return false; // abandoned: nothing printed, nothing reported
    std::unique_ptr<QPrinter> printer = factory_ ? factory_() : std::make_unique<QPrinter>();
    if (!printer)
        return false;
    return PrintSlipText(*printer, text, settings_.timeSlipFontSize);
}

bool TimeSlips::printFinishRow(const FinishListModel &list, int row)
{
    if (row < 1 || row > list.dataRowCount())
        return false;
    const FinishRow &r = list.row(row);
    if (r.waiting())
        return false; // no run to print yet
    SlipRequest req;
    req.name = r.name;
    req.number = r.number;
    req.classDes = r.classDes;
    req.shownTime = SlipShownTime(r, ev_.rules.conePenalty);
    req.runNumber = r.runNumber.value_or(0);
    return print(req);
}

int TimeSlips::printDriverLabels()
{
    const qint64 n = DriverLabelCount(conn_);
    if (n < 1)
        return 0;
    if (askYesNo(QStringLiteral("Print labels for all Drivers (") + QString::number(n) + QStringLiteral(" cars)?"),
                 QString(), Answer::No)
        != Answer::Yes)
        return 0;
    int printed = 0;
    for (const SlipRequest &req : DriverLabelSlips(conn_))
        if (print(req))
            ++printed;
    return printed;
}

} // namespace vm
