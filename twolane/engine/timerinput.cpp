#include "timerinput.h"

#include "core/codepage.h"

namespace vm::twolane {

QByteArray ReplaceFarmTekLaneLetters(const QByteArray &bytes, int lane)
{
    QByteArray out = bytes;
    const bool right = lane == 1;
    out.replace('A', right ? 'U' : 'X');
    out.replace('\x80', right ? 'V' : 'Y');
    out.replace('B', right ? 'W' : 'Z');
    return out;
}

std::optional<DropLine> ParseDropLine(const QString &line)
{
    DropLine d;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        d.timerLine = line;
        return d;
    }
    const QStringList cars = line.left(bar).split(QLatin1Char(','));
    if (cars.size() < 2)
        return std::nullopt;
    d.cars = std::array<QString, 2>{cars[0].trimmed(), cars[1].trimmed()};
    d.timerLine = line.mid(bar + 1);
    return d;
}

void TimerInput::received(int lane, const QByteArray &bytes)
{
    const QString side = lane == 0 ? QStringLiteral("LEFT  TIMER") : QStringLiteral("RIGHT TIMER");
    treeLog_.LogTree(side + QStringLiteral(" - OnComm.inpBuff=~") + fromCp1252(bytes) + QLatin1Char('~'));
    buffer_ += settings_.timerType == KasTimerType::FarmTek ? ReplaceFarmTekLaneLetters(bytes, lane) : bytes;
    treeLog_.LogTree(side + QStringLiteral(" - OnComm - tbSerial=!") + fromCp1252(buffer_) + QLatin1Char('!'));
    serialLog_.echo(fromCp1252(bytes));
}

void TimerInput::feedLine(const QString &line)
{
    buffer_ = toCp1252(line + settings_.lineEnd);
}

void TimerInput::appendLine(const QString &line)
{
    buffer_ += toCp1252(line + settings_.lineEnd);
}

QByteArray TimerInput::takeAll()
{
    QByteArray out;
    out.swap(buffer_);
    return out;
}

} // namespace vm::twolane
