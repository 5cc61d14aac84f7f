#include "timersender.h"

#include "core/datafolder.h"

namespace vm::tools {

TimerSender::TimerSender(QString folder) : folder_(std::move(folder)) {}

TimerSendResult TimerSender::send(const TimerEntry &entry) const
{
    TimerSendResult r;
    DropLine line;
    switch (entry.form) {
    case DropForm::Time:
        line = TimeDropLine(entry.text);
        break;
    case DropForm::TimerLine:
        line = TimerDropLine(entry.text);
        break;
    case DropForm::TwoCars:
        line = TwoCarDropLine(entry.leftCar, entry.rightCar, entry.text);
        break;
    }
    const QString name = DropFileNameFor(entry.side);
    if (name.isEmpty()) {
        r.status = QStringLiteral("Not a desk side: ") + entry.side;
        return r;
    }
    QString error;
    if (!WriteDropFile(folder_.isEmpty() ? DataFolder::path() : folder_, name, line, &error)) {
        r.status = error;
        return r;
    }
    r.sent = true;
    r.status = QStringLiteral("Sent: ") + line.line;
    return r;
}

} // namespace vm::tools
