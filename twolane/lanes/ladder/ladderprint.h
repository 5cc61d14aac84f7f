#pragma once
// The ladder frame's "Print" (cmdChalPrint): the loaded ladder written as a
// new workbook (engine/ladderbook.h) in the data folder, a new file for each
// press, and opened with the desktop's application for the user to print
// or save. A failure is shown in words and leaves the desk as it was.

#include "engine/ladderbook.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace vm::twolane {

class KasDesk;

// The workbook of the ladder with the open event's name and date; `open`
// opens the file (default the desktop's application through
// OpenWithDesktop, which says where the file is when no viewer starts). The file's path, or
// empty when nothing was written (the reason shown).
QString PrintLadderWorkbook(KasDesk &desk, LadderSheetInput ladder,
                            const std::function<bool(const QUrl &)> &open = {});

} // namespace vm::twolane
