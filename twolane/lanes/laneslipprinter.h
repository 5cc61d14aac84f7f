#pragma once
// PrintTimeSlip: the time slip of a finish's two panes (engine/laneslip.h)
// printed as one job on the system's default printer in Courier New. A
// printer that cannot print is reported in the desk's serial log; the timer
// loop goes on.

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QPrinter;

namespace vm::twolane {

class KasDesk;

class LaneSlipPrinter : public QObject {
    Q_OBJECT
public:
    // Prints the desk's slips as it asks for them (timeSlipRequested).
    explicit LaneSlipPrinter(KasDesk &desk, QObject *parent = nullptr);

    // Where slips go; default the system's default printer.
    void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory) { factory_ = std::move(factory); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // One slip of the two panes; false when it could not be printed.
    bool PrintTimeSlip(int first, int second);

private:
    KasDesk &desk_;
    std::function<std::unique_ptr<QPrinter>()> factory_;
    std::function<QDateTime()> clock_;
};

} // namespace vm::twolane
