#pragma once
// A time slip's text printed as one document: each line of the text (lines
// end with CR LF or LF) drawn in Courier New, one line below the other, a
// new page when the page is full. The desks build the slip's text without a
// printer (so it can be checked) and hand it here; the printer is theirs
// (the system's default printer, or a PDF file in the tests).

#include <QString>

class QPrinter;

namespace vm {

// Prints `text` as one document in Courier New of `fontSize` points (14 when
// 0 or less), bold when `bold`. False on a printer error.
bool PrintSlipText(QPrinter &printer, const QString &text, int fontSize, bool bold = true);

} // namespace vm
