#include "remotecommands.h"

#include "core/codepage.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm::announcer {

std::vector<RemoteCommand> ParseRemoteCommands(const QByteArray &bytes)
{
    std::vector<RemoteCommand> out;
    static const QRegularExpression classWord(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    const QStringList lines = fromCp1252(bytes).split(QStringLiteral("\r\n"));
    for (QString line : lines) {
        // A file written on a Unix machine: a bare LF ends a line too.
        for (const QString &part : line.split(u'\n')) {
            if (part.startsWith(u'\''))
                continue;
            const QStringList words = part.split(u' ');
            if (words.size() < 2 || words[0].toUpper() != QLatin1String("REFRESH"))
                continue;
            const QString word = words[1].trimmed();
            if (word.toUpper() == QLatin1String("ALL")) {
                out.push_back({true, QString()});
            } else if (classWord.match(word).hasMatch()) {
                out.push_back({false, word.toUpper()});
            }
        }
    }
    return out;
}

} // namespace vm::announcer
