#include "layout.h"

#include "core/datafolder.h"
#include "core/safefile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vm::reports {

namespace {
// A layout is a few dozen lines; anything larger is no layout of ours.
constexpr qint64 kMaxLayoutSize = 64 * 1024;
constexpr int kMaxColumnWidth = 200;
} // namespace

QString LayoutFileName(const QString &name)
{
    if (name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive)) {
        QString file = name;
        file.replace(QStringLiteral(".rpt"), QStringLiteral(".dll"), Qt::CaseInsensitive);
        return file;
    }
    if (name.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".dll");
}

QString LayoutPath(const QString &name)
{
    return DataFolder::shippedFilePath(LayoutFileName(name));
}

bool ReportFileExists(const QString &name)
{
    const QString path = LayoutPath(name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden() && !info.isSymLink();
}

std::optional<ReportLayout> ParseLayout(const QString &text, QString *error)
{
    ReportLayout layout;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    auto refuse = [&](int line, const QString &why) -> std::optional<ReportLayout> {
        if (error)
            *error = QStringLiteral("Layout line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int space = line.indexOf(QLatin1Char(' '));
        const QString word = (space < 0 ? line : line.left(space)).toLower();
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (word == QLatin1String("title")) {
            layout.title = rest;
        } else if (word == QLatin1String("source")) {
            if (parts.size() != 1)
                return refuse(i + 1, QStringLiteral("source takes one name"));
            layout.source = parts.first().toLower();
        } else if (word == QLatin1String("order")) {
            layout.order = parts;
        } else if (word == QLatin1String("group")) {
            if (parts.size() != 1)
                return refuse(i + 1, QStringLiteral("group takes one field"));
            layout.group = parts.first();
        } else if (word == QLatin1String("keep")) {
            if (parts.size() != 2)
                return refuse(i + 1, QStringLiteral("keep takes a field and a value"));
            layout.keepField = parts.at(0);
            layout.keepValue = parts.at(1);
        } else if (word == QLatin1String("column")) {
            if (parts.size() < 2)
                return refuse(i + 1, QStringLiteral("column takes a width and a field"));
            bool ok = false;
            const int width = parts.at(0).toInt(&ok);
            if (!ok || width < 1 || width > kMaxColumnWidth)
                return refuse(i + 1, QStringLiteral("the width \"%1\" is not a whole number from 1 to %2")
                                         .arg(parts.at(0))
                                         .arg(kMaxColumnWidth));
            LayoutColumn column;
            column.width = width;
            column.field = parts.at(1);
            column.heading = QStringList(parts.mid(2)).join(QLatin1Char(' '));
            layout.columns.append(column);
        } else {
            return refuse(i + 1, QStringLiteral("unknown statement \"%1\"").arg(word));
        }
    }
    if (layout.source.isEmpty())
        return refuse(lines.size(), QStringLiteral("no source"));
    if (layout.columns.isEmpty())
        return refuse(lines.size(), QStringLiteral("no column"));
    return layout;
}

std::optional<ReportLayout> LoadLayout(const QString &name, QString *error)
{
    const QString path = LayoutPath(name);
    SafeFileError refusal = SafeFileError::None;
    QString why;
    const QByteArray bytes = path.isEmpty() ? QByteArray() : ReadFileSafely(path, kMaxLayoutSize, &refusal, &why);
    if (path.isEmpty() || refusal != SafeFileError::None) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("Missing Report ") + path : why;
        return std::nullopt;
    }
    QString parseError;
    std::optional<ReportLayout> layout = ParseLayout(QString::fromUtf8(bytes), &parseError);
    if (!layout) {
        if (error)
            *error = path + QStringLiteral(": ") + parseError;
        return std::nullopt;
    }
    layout->name = LayoutFileName(name);
    return layout;
}

} // namespace vm::reports
