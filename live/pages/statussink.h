#pragma once
// Where the status lines and messages of publishing go. The VmLive window
// implements it on its status box; tests collect the lines.

#include <QString>

namespace vm::live {

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void AddStatusLine(const QString &text) = 0;
    // A message the operator must see (an invalid class page format).
    virtual void ShowMessage(const QString &text) = 0;
};

} // namespace vm::live
