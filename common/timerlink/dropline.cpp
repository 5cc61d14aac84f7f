#include "dropline.h"

#include <QRegularExpression>

namespace vm {

namespace {

constexpr int kMaxLine = 512;

bool isTime(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,9}(\\.\\d{0,9})?|\\.\\d{1,9})$"));
    return re.match(t).hasMatch();
}

bool printable(const QString &line)
{
    for (QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

DropCommand reject(const QString &why)
{
    DropCommand c;
    c.reason = why;
    return c;
}

} // namespace

DropCommand ParseDropLine(const QString &line, TimerType type)
{
    if (line.size() > kMaxLine)
        return reject(QStringLiteral("line too long"));
    if (!printable(line))
        return reject(QStringLiteral("control character"));
    DropCommand c;
    const bool trigger = type != TimerType::Jac;
    if (trigger && (line.startsWith(QLatin1Char('A')) || line.startsWith(QLatin1Char('B')))) {
        static const QRegularExpression re(QStringLiteral("^[AB][\\x20-\\x7E]{0,40}$"));
        if (!re.match(line).hasMatch())
            return reject(QStringLiteral("not a timer line"));
        c.kind = DropCommand::TriggerLine;
        c.text = line;
        return c;
    }
    if (type == TimerType::OneStartHd)
        return reject(QStringLiteral("not a timer line"));
    if (!line.contains(QLatin1Char('-'))) {
        const QString t = line.trimmed();
        if (!isTime(t))
            return reject(QStringLiteral("not a time"));
        c.kind = DropCommand::Time;
        c.text = t;
        c.time = RunTime::fromText(t);
        return c;
    }
    const QStringList fields = line.split(QLatin1Char('-'));
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    static const QRegularExpression wordRe(QStringLiteral("^[A-Z0-9 ]{1,9}$"));
    if (fields.size() < 3 || !stamp.match(fields[0].trimmed()).hasMatch())
        return reject(QStringLiteral("not an audit line"));
    const QString word = fields[1].trimmed();
    if (!wordRe.match(word).hasMatch())
        return reject(QStringLiteral("not an audit line"));
    // The payload runs to the end of the line, so a hyphen in a name does not
    // cut it short.
    const QString payload = fields.mid(2).join(QLatin1Char('-')).trimmed();
    if (word == QLatin1String("JAC TMR")) {
        if (!isTime(payload))
            return reject(QStringLiteral("JAC TMR without a time"));
        c.kind = DropCommand::JacTime;
        c.text = payload;
        c.time = RunTime::fromText(payload);
        return c;
    }
    if (word == QLatin1String("BAR CODE")) {
        const QStringList parts = payload.split(QLatin1Char(','));
        if (parts.size() < 2 || parts[1].trimmed().isEmpty())
            return reject(QStringLiteral("BAR CODE without a car"));
        c.kind = DropCommand::BarCode;
        c.carEntry = parts[1].trimmed();
        return c;
    }
    if (word == QLatin1String("ASSIGN")) {
        const QStringList parts = payload.split(QLatin1Char(','));
        if (parts.size() < 4 || parts[1].trimmed().isEmpty())
            return reject(QStringLiteral("ASSIGN without a car"));
        const QString timePart = parts[3].trimmed();
        const qsizetype eq = timePart.indexOf(QLatin1Char('='));
        if (!timePart.startsWith(QLatin1String("Time=")) || !isTime(timePart.mid(eq + 1).trimmed()))
            return reject(QStringLiteral("ASSIGN without a time"));
        c.kind = DropCommand::Assign;
        c.carEntry = parts[1].trimmed();
        c.text = timePart.mid(eq + 1).trimmed();
        c.time = RunTime::fromText(c.text);
        return c;
    }
    const bool penalty = word == QLatin1String("PENALTY");
    if (penalty || word == QLatin1String("ADD CONE") || word == QLatin1String("RMV CONE")) {
        const QStringList words = payload.split(QLatin1Char(' '));
        if (words.size() < 2 || words[0].isEmpty())
            return reject(word + QStringLiteral(" without a car"));
        c.car = words[0];
        c.carClass = words[1];
        if (penalty) {
            if (words.size() < 3 || words[2].size() < 2 || !words[2].startsWith(QLatin1Char('['))
                || !words[2].endsWith(QLatin1Char(']')))
                return reject(QStringLiteral("PENALTY without a word"));
            c.text = words[2].mid(1, words[2].size() - 2);
            c.kind = DropCommand::Penalty;
        } else {
            c.kind = word.startsWith(QLatin1String("ADD")) ? DropCommand::AddCone : DropCommand::RemoveCone;
        }
        return c;
    }
    c.kind = DropCommand::ScrollOnly;
    return c;
}

namespace {
const QChar kCarsEnd = QLatin1Char('|');
const QChar kCarsBetween = QLatin1Char(',');
} // namespace

std::optional<CarsDropLine> ParseCarsDropLine(const QString &line)
{
    CarsDropLine d;
    const qsizetype bar = line.indexOf(kCarsEnd);
    if (bar < 0) {
        d.timerLine = line;
        return d;
    }
    const QStringList cars = line.left(bar).split(kCarsBetween);
    if (cars.size() < 2)
        return std::nullopt;
    d.cars = std::array<QString, 2>{cars[0].trimmed(), cars[1].trimmed()};
    d.timerLine = line.mid(bar + 1);
    return d;
}

QString CarsDropLineText(const QString &leftCar, const QString &rightCar, const QString &timerLine)
{
    return leftCar + kCarsBetween + rightCar + kCarsEnd + timerLine;
}

} // namespace vm
