#include "core/recentevents.h"

#include "core/registry.h"

#include <QDir>
#include <QRegularExpression>

namespace vm
{

namespace
{

constexpr int kMaxValuesRead = 1000; // a bound for hand-edited lists

bool looksAbsolute(const QString &text)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\'))
        || drive.match(text).hasMatch();
}

QString normalisedPath(const QString &path)
{
    const QString t = path.trimmed();
    return t.isEmpty() ? QString() : QDir::cleanPath(t);
}

} // namespace

QString RecentEventsKey()
{
    return QStringLiteral("SOFTWARE\\VmAdmin\\Recent Events");
}

QString RecentEventValueName(int n)
{
    return QStringLiteral("Event") + QString::number(n);
}

bool SplitRecentEventValue(const QString &value, QString *displayText, QString *path)
{
    const int first = value.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    int cut = first;
    for (int i = first; i >= 0; i = value.indexOf(QLatin1Char(','), i + 1)) {
        if (looksAbsolute(value.mid(i + 1).trimmed())) {
            cut = i;
            break;
        }
    }
    if (displayText)
        *displayText = value.left(cut).trimmed();
    if (path)
        *path = value.mid(cut + 1).trimmed();
    return true;
}

void LoadRecentEvents(QStringList &displayTexts, QStringList &paths)
{
    displayTexts = QStringList { QString() };
    paths = QStringList { QString() };
    for (int n = 1; n <= kRecentEventsMax; ++n) {
        QString value;
        if (!ReadRegistryValue(RegistryRoot::LocalMachine, RecentEventsKey(), RecentEventValueName(n), value))
            break;
        if (value.isEmpty())
            break;
        QString name, path;
        if (!SplitRecentEventValue(value, &name, &path))
            continue;
        while (displayTexts.size() < n)
            displayTexts << QString();
        while (paths.size() < n)
            paths << QString();
        displayTexts[n - 1] = name;
        paths[n - 1] = path;
    }
}

void AddRecentEvent(const QString &displayText, const QString &path)
{
    QStringList entries;
    const QString newPath = normalisedPath(path);
    QString entry;
    if (!newPath.isEmpty()) {
        QString name = displayText.trimmed();
        if (name.isEmpty())
            name = RecentEventNameOnOpen(path.trimmed());
        entry = name + QLatin1Char(',') + path.trimmed();
        entries << entry;
    }

    for (int n = 1; n <= kMaxValuesRead && entries.size() < kRecentEventsMax; ++n) {
        QString value;
        if (!ReadRegistryValue(RegistryRoot::LocalMachine, RecentEventsKey(), RecentEventValueName(n), value))
            break;
        if (value.isEmpty())
            continue;
        if (!entry.isEmpty() && value == entry)
            continue;
        QString oldPath;
        if (!newPath.isEmpty() && SplitRecentEventValue(value, nullptr, &oldPath)
            && normalisedPath(oldPath) == newPath)
            continue;
        entries << value;
    }

    QStringList names;
    for (int i = 0; i < entries.size(); ++i)
        names << RecentEventValueName(i + 1);
    WriteRegistryStrings(RegistryRoot::LocalMachine, RecentEventsKey(), names, entries, true);
}

QString RecentEventNameOnOpen(const QString &path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString RecentEventNameOnClose(const QString &path, const QString &programFolder)
{
    QString folder = programFolder.trimmed();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    if (folder.isEmpty())
        return path;
    if (path.size() > folder.size() + 1 && path.startsWith(folder)) {
        const QChar sep = path.at(folder.size());
        if (sep == QLatin1Char('/') || sep == QLatin1Char('\\'))
            return path.mid(folder.size() + 1);
    }
    if (folder == QLatin1String("/") && path.size() > 1 && path.startsWith(QLatin1Char('/')))
        return path.mid(1);
    return path;
}

QList<RecentEventMenuItem> RecentEventMenuItems(const QStringList &displayTexts, const QStringList &paths)
{
    QList<RecentEventMenuItem> items;
    const int n = qMin(displayTexts.size(), paths.size());
    for (int i = 0; i < n && items.size() < kRecentEventsMax; ++i) {
        if (displayTexts.at(i).isEmpty() || paths.at(i).isEmpty())
            continue;
        items.append(
            { QLatin1Char('&') + QString::number(items.size() + 1) + QLatin1Char(' ') + displayTexts.at(i),
                paths.at(i) });
    }
    return items;
}

QList<RecentEventMenuItem> RecentEventMenuItems()
{
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    return RecentEventMenuItems(names, paths);
}

} // namespace vm
