#pragma once
// The results tables as the report engine asks for them
// (ReportEnvironment::fillResults): the rows, multi-line and lane-column
// shapes of ResultsTables over the open event.

#include "resultstables.h"

#include "reports/reportengine.h"

#include <memory>

namespace vm::printing {

// `tables` is kept by the filler: one set for as long as the program runs,
// so the gap of an indexed two-lane class goes on from the report before.
decltype(reports::ReportEnvironment::fillResults) ResultsFiller(DbConnection &event, int family,
                                                                std::shared_ptr<ResultsTables> tables);

} // namespace vm::printing
