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

QByteArray TimerPortBytes(const QByteArray &bytes, int lane, KasTimerType type)
{
    return type == KasTimerType::FarmTek ? ReplaceFarmTekLaneLetters(bytes, lane) : bytes;
}

void TimerInput::received(int lane, const QByteArray &bytes)
{
    const QString side = lane == 0 ? QStringLiteral("LEFT  TIMER") : QStringLiteral("RIGHT TIMER");
    treeLog_.LogTree(side + QStringLiteral(" - OnComm.inpBuff=~") + fromCp1252(bytes) + QLatin1Char('~'));
    buffer_ += TimerPortBytes(bytes, lane, settings_.timerType);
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
