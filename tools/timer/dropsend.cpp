#include "dropsend.h"

#include "timerlink/dropline.h"

#include "core/codepage.h"
#include "core/safefile.h"

#include <QDir>
#include <QRegularExpression>

namespace vm::tools {

namespace {

DropLine refuse(const QString &why)
{
    DropLine d;
    d.reason = why;
    return d;
}

DropLine accept(const QString &line)
{
    DropLine d;
    d.ok = true;
    d.line = line;
    return d;
}

// A car entry as a car box takes it: number and class, letters, digits and
// a few marks, no separator of the line.
bool isCarEntry(const QString &entry)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 _+*#.!/-]{0,19}\\z"));
    return re.match(entry).hasMatch();
}

// One line of a two-lane timer: its first character names the kind of line
// (start, finish, lane letters, buttons), the rest is printable text.
bool isTwoLaneTimerLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^[73BDXUYVZWAC][\\x20-\\x7B\\x7D\\x7E]{0,62}\\z"));
    return re.match(line).hasMatch();
}

} // namespace

DropLine TimeDropLine(const QString &typed)
{
    const QString t = typed.trimmed();
    const DropCommand c = ParseDropLine(t, TimerType::Jac);
    if (c.kind != DropCommand::Time || !c.time.hasTime())
        return refuse(QStringLiteral("Not a time: ") + typed);
    return accept(t);
}

DropLine TimerDropLine(const QString &raw)
{
    const DropCommand c = ParseDropLine(raw, TimerType::RaceAmerica);
    if (c.kind != DropCommand::TriggerLine)
        return refuse(QStringLiteral("Not a timer line: ") + raw);
    return accept(raw);
}

DropLine TwoCarDropLine(const QString &leftCar, const QString &rightCar, const QString &timerLine)
{
    const QString left = leftCar.trimmed();
    const QString right = rightCar.trimmed();
    if (!isCarEntry(left))
        return refuse(QStringLiteral("Not a car entry: ") + leftCar);
    if (!isCarEntry(right))
        return refuse(QStringLiteral("Not a car entry: ") + rightCar);
    if (!isTwoLaneTimerLine(timerLine))
        return refuse(QStringLiteral("Not a timer line: ") + timerLine);
    return accept(CarsDropLineText(left, right, timerLine));
}

QString DropFileNameFor(const QString &side)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9]{1,8}\\z"));
    if (side.isEmpty())
        return QStringLiteral("timeSend.xxx");
    if (!word.match(side).hasMatch())
        return {};
    return QStringLiteral("timeSend") + side + QStringLiteral(".xxx");
}

QStringList RemoveDropFileTemporaries(const QString &folder)
{
    // LandDownload's temporary name beside each drop file name.
    static const QRegularExpression names(QStringLiteral("\\.timeSend[A-Za-z0-9]{0,8}\\.xxx\\.part[0-9a-f]{16}"));
    return RemoveTemporariesLeft(folder, names);
}

bool WriteDropFile(const QString &folder, const QString &fileName, const DropLine &line, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!line.ok)
        return fail(line.reason);
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return fail(QStringLiteral("Not a drop file name: ") + fileName);
    bool lossless = false;
    const QByteArray bytes = toCp1252(line.line, &lossless) + QByteArrayLiteral("\r\n");
    if (!lossless)
        return fail(QStringLiteral("Not a timer line: ") + line.line);
    QString why;
    if (!LandDownload(QDir(folder).filePath(fileName), bytes, &why, 0600))
        return fail(why);
    return true;
}

} // namespace vm::tools
