#include "timerprotocol.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "timetext.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

const char kJacMark = char(0x80);

QString text(const QByteArray &bytes) { return fromCp1252(bytes); }

// Complete lines of `serial` ended by `end`; the tail after the last end stays.
QList<QByteArray> takeLines(QByteArray &serial, const QByteArray &end)
{
    QList<QByteArray> out;
    const qsizetype last = serial.lastIndexOf(end);
    if (last < 0)
        return out;
    const QByteArray whole = serial.left(last);
    serial.remove(0, last + end.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype at = whole.indexOf(end, from);
        if (at < 0) {
            out << whole.mid(from);
            break;
        }
        out << whole.mid(from, at - from);
        from = at + end.size();
    }
    return out;
}

void jacLine(const QByteArray &line, const TimerParseOptions &o, QList<TimerEvent> &ev)
{
    if (!line.contains(kJacMark)) {
        if (o.trackStarts && line.startsWith('A'))
            ev << TimerEvent{TimerEvent::TrackStart, {}};
        else if (o.trackStarts && line.startsWith('B'))
            ev << TimerEvent{TimerEvent::TrackStop, {}};
        return;
    }
    const QString t = JacLineTime(line);
    if (!t.isEmpty())
        ev << TimerEvent{TimerEvent::Time, t};
}

void parseJac(TimerBuffer &b, const TimerParseOptions &o, QList<TimerEvent> &ev)
{
    // A tracked start or stop at the head of the buffer acts at once, even
    // before its line end; only its own line is taken out.
    while (o.trackStarts && (b.serial.startsWith('A') || b.serial.startsWith('B'))) {
        ev << TimerEvent{b.serial.startsWith('A') ? TimerEvent::TrackStart : TimerEvent::TrackStop, {}};
        qsizetype end = b.serial.indexOf("\r\n");
        if (end >= 0) {
            b.serial.remove(0, end + 2);
            continue;
        }
        end = b.serial.indexOf(kJacMark);
        b.serial.remove(0, end > 0 ? end : b.serial.size());
    }
    const QList<QByteArray> lines = takeLines(b.serial, "\r\n");
    for (const QByteArray &line : lines)
        jacLine(line, o, ev);
    for (QByteArray line : b.lines) {
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        jacLine(line, o, ev);
    }
}

// RaceAmerica status texts, each removed with its CR wherever it stands.
const QList<QByteArray> &raStatusTexts()
{
    static const QList<QByteArray> texts = {
        QByteArray("\xF9" "0"), "ZB89000007", "ZB99000008", "ZW::000000", "ZW98000000", "ZW87000000",
        "ZW99000000",           "ZB9:000008", "ZB9:000007", "ZB99000007", "ZW9:000000", "AE30000000"};
    return texts;
}

void triggerLine(QByteArray line, TimerType type, QList<TimerEvent> &ev)
{
    if (line.startsWith('\n'))
        line.remove(0, 1);
    ev << TimerEvent{TimerEvent::LogLine, text(line)};
    if (type == TimerType::RaceAmerica) {
        const QByteArray t = line.trimmed();
        if (t.size() != 10 || line.contains(':') || line.startsWith('Z'))
            return;
        if (line.size() > 1 && (line[1] == 'E' || line[1] == 'R'))
            return;
    }
    if (!line.startsWith('A') && !line.startsWith('B'))
        return;
    if (line.startsWith('A'))
        ev << TimerEvent{TimerEvent::ALine, {}};
    if (type == TimerType::OneStartHd) {
        const char k = line.size() > 1 ? line[1] : '\0';
        if (k == '1')
            ev << TimerEvent{TimerEvent::Start, text(line.mid(2))};
        else if (k == '2')
            ev << TimerEvent{TimerEvent::Finish, text(line.mid(2))};
        return;
    }
    ev << TimerEvent{line.startsWith('A') ? TimerEvent::Start : TimerEvent::Finish, text(line.mid(1))};
}

void parseTrigger(TimerBuffer &b, TimerType type, QList<TimerEvent> &ev)
{
    const qsizetype last = b.serial.lastIndexOf('\r');
    if (last >= 0 && type == TimerType::RaceAmerica) {
        // Status texts go before the split, wherever they stand in the
        // complete part.
        QByteArray whole = b.serial.left(last + 1);
        for (const QByteArray &s : raStatusTexts())
            whole.replace(s + '\r', QByteArray());
        b.serial = whole + b.serial.mid(last + 1);
    }
    const QList<QByteArray> lines = takeLines(b.serial, "\r");
    for (const QByteArray &line : lines)
        triggerLine(line, type, ev);
    for (QByteArray line : b.lines) {
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        triggerLine(line, type, ev);
    }
}

void parseFixedWidth(TimerBuffer &b, QList<TimerEvent> &ev)
{
    for (const QByteArray &line : b.lines)
        b.serial += line;
    if (b.serial.size() < 14)
        return;
    if (b.serial.size() <= 15) {
        const qsizetype l = b.serial.indexOf('L'); // from 0
        const qsizetype p = l + 1;                 // from 1
        const QByteArray t = (l < 0 || p <= 8) ? b.serial.mid(4, 7) : b.serial.mid(p - 9, 7);
        if (Val(text(t)) > 0)
            ev << TimerEvent{TimerEvent::Time, text(t)};
    }
    b.serial.clear();
}

} // namespace

QString JacLineTime(const QByteArray &line)
{
    if (!line.contains(kJacMark))
        return {};
    QByteArray rest = line;
    rest.replace(QByteArray(1, kJacMark), QByteArray());
    if (rest == "000000")
        return {};
    std::reverse(rest.begin(), rest.end());
    const QString digits = text(rest);
    const double v = Val(digits);
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return secondsText(qint64(v), 1000);
    return NumberText(v / 1000.0);
}

QList<TimerEvent> ParseTimerBuffer(TimerBuffer &buffer, const TimerParseOptions &options)
{
    QList<TimerEvent> ev;
    if (options.fixedWidth)
        parseFixedWidth(buffer, ev);
    else if (options.type == TimerType::Jac)
        parseJac(buffer, options, ev);
    else
        parseTrigger(buffer, options.type, ev);
    buffer.lines.clear();
    return ev;
}

QByteArray DisplayMessage(const QString &shown)
{
    QString digits = shown;
    digits.remove(QLatin1Char('.'));
    std::reverse(digits.begin(), digits.end());
    return QByteArray(1, kJacMark) + toCp1252(digits) + "\r\n";
}

TimerType timerTypeFromCode(int code)
{
    return (code >= 1 && code <= 4) ? static_cast<TimerType>(code) : TimerType::Jac;
}

} // namespace vm
