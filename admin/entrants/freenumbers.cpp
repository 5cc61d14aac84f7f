// Free member and car numbers.
#include "entrants/freenumbers.h"

#include "core/messages.h"
#include "db/stores/driver/driverstore.h"

#include <QRandomGenerator>
#include <QSet>
#include <QVector>

namespace vm {

QString GenerateMemberNumber(DbConnection &event, const QString &prefix, QString *error)
{
    db::DriverStore store(event);
    const QString head = prefix.trimmed().isEmpty() ? QString() : prefix;
    // 900000 numbers: a free one is found in a few draws unless the event
    // holds nearly all of them; the bound only guarantees an end.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int n = int(QRandomGenerator::global()->bounded(900000)) + 100000;
        const QString candidate = head + QString::number(n);
        const int used = store.countWithMember(candidate);
        if (used < 0) {
            if (error)
                *error = QStringLiteral("cannot read the member numbers of the event");
            return QString();
        }
        if (used == 0)
            return candidate;
    }
    if (error)
        *error = QStringLiteral("no free member number found");
    return QString();
}

std::optional<int> GenerateCarNumber(DbConnection &event, QString *error)
{
    db::DriverStore store(event);
    QStringList numbers;
    if (!store.allNumbers(&numbers, error))
        return std::nullopt;
    QSet<int> used;
    for (const QString &n : numbers) {
        // The decimal digits of a number between 1 and 999, exactly.
        bool ok = false;
        const int v = n.toInt(&ok);
        if (ok && v >= 1 && v <= 999 && QString::number(v) == n)
            used.insert(v);
    }
    QVector<int> free;
    for (int v = 1; v <= 999; ++v)
        if (!used.contains(v))
            free.append(v);
    if (free.isEmpty()) {
        const QString text = QStringLiteral("Every car number from 1 to 999 is in use in this event.");
        if (error)
            *error = text;
        showMessage(text, MessageIcon::Warning);
        return std::nullopt;
    }
    // Uniform over the free numbers, as drawing again until one is free.
    return free[int(QRandomGenerator::global()->bounded(free.size()))];
}

} // namespace vm
