#pragma once
// The run-order dialog's Export Excel: the grid order of one heat as a
// workbook, from the same lines as the dialog's Print.

#include "reportframe.h"

#include "reports/gridrunorder.h"

#include <functional>

namespace vm::spreadsheets {

// The title ("HEAT <n> GRID ORDER", or with " (Knockout Rounds)"), the
// event's name and date, then each class heading and its cars (run boxes,
// number, driver, car, the line to sign on). Nothing with a message for an
// empty heat.
ReportOutcome ExportGridOrderToExcel(const ReportContext &ctx, int family, const reports::GridRunOrderOptions &options,
                                     const std::function<QString(int)> &transferList);

} // namespace vm::spreadsheets
