#include "laneslipprinter.h"

#include "engine/kasdesk.h"
#include "widgets/slipprinter.h"

#include <QPrinter>

namespace vm::twolane {

LaneSlipPrinter::LaneSlipPrinter(KasDesk &desk, QObject *parent)
    : QObject(parent), desk_(desk), clock_([] { return QDateTime::currentDateTime(); })
{
    connect(&desk_, &KasDesk::timeSlipRequested, this, &LaneSlipPrinter::PrintTimeSlip);
}

bool LaneSlipPrinter::PrintTimeSlip(int first, int second)
{
    const QString text = desk_.timeSlipText(first, second, clock_());
    std::unique_ptr<QPrinter> printer = factory_ ? factory_() : std::make_unique<QPrinter>();
    // The printer's own font size; plain (not bold) Courier New.
    if (printer && PrintSlipText(*printer, text, 0, false))
        return true;
    desk_.serialLog().log(QStringLiteral("Time slip not printed: the printer did not take it"));
    Q_EMIT desk_.shellChanged();
    return false;
}

} // namespace vm::twolane

#include "moc_laneslipprinter.cpp"
