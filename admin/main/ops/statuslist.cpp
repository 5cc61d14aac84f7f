// The status list.
#include "statuslist.h"

namespace vm::adminops {

QStringList StatusEntries(const QString &text, const QDateTime &now)
{
    const QString line = now.toString(QStringLiteral("MM/dd HH:mm")) + u' ' + text;
    if (line.size() <= 50)
        return {line};
    QStringList out;
    for (int i = 0; i < line.size(); i += 45)
        out << (i == 0 ? QString() : QStringLiteral("        ")) + line.mid(i, 45);
    return out;
}

void StatusList::AddTolstStatus(const QString &text, const QDateTime &now)
{
    entries_ << StatusEntries(text, now);
}

} // namespace vm::adminops
