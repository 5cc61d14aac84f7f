#pragma once
// The outside sender of a class's runs ("VavuVoda", setting ReraUpload):
// after a full class display the announcer hands it the runs of the car of
// the announced run as one argument and does not wait for it.

#include "db/stores/runs/runstore.h"

#include <QString>
#include <vector>

namespace vm::announcer {

// The sender's argument: the class and car number of the first run, then
// each run's raw time and penalty text (FormatRunPenaltyText), then the
// course of the last run, all joined by commas: "C1,7,45.123,+2,46.001,DNF,1".
// Empty without runs.
QString ReraUploadArgument(const std::vector<db::RunRecord> &runs, int family, bool showMissedGates);

// Starts the sender with `argument` as its one argument (an argument list,
// no shell), looked for beside the programs and then on the search path;
// it runs on by itself. False with *error when it is not installed or does
// not start.
bool StartReraUpload(const QString &argument, QString *error = nullptr);

} // namespace vm::announcer
