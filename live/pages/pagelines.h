#pragma once
// What every page VmLive writes is made of at its smallest: its line break
// (the pages are CR LF text), lines joined with it, and a place as the
// result tables print it.

#include <QString>
#include "core/textutil.h"
#include <QStringList>

namespace vm::live {


// Each line followed by CR LF.
QString PageLines(const QStringList &lines);
// A place right-justified in two columns (" 7", "12").
QString PlaceText(int place);

} // namespace vm::live
