#include "timerprotocol.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/timerdigits.h"
#include "timetext.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

const char kJacMark = char(0x80);

// The longest message each protocol sends, line end included. A tail that
// grows past it without a line end cannot hold a message start at its head.
constexpr qsizetype kJacDigits = 6;       // the time's digits, least significant first
constexpr qsizetype kJacLongest = 9;      // 0x80, six digits, CR LF
constexpr qsizetype kTriggerLongest = 12; // HD: "A1" + nine digits + CR
constexpr qsizetype kFixedLongest = 15;

QString text(const QByteArray &bytes) { return fromCp1252(bytes); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(const QByteArray &b, qsizetype from = 0)
{
    for (qsizetype i = from; i < b.size(); ++i)
        if (!isDigit(b[i]))
            return false;
    return true;
}

void drop(QList<QByteArray> *dropped, const QByteArray &bytes)
{
    if (dropped && !bytes.isEmpty())
        dropped->append(bytes);
}

// Cuts a tail that has grown past `longest` back to its next frame start
// (or empties it when it holds none).
template <typename IsStart>
void capTail(QByteArray &tail, qsizetype longest, IsStart isStart, QList<QByteArray> *dropped)
{
    while (tail.size() > longest) {
        qsizetype next = 1;
        while (next < tail.size() && !isStart(tail, next))
            ++next;
        drop(dropped, tail.left(next));
        tail.remove(0, next);
    }
}

// --- JAC -------------------------------------------------------------------

// A JAC line without its CR LF: the frame is the last 0x80 of the line and
// what follows it, which must be exactly six digits (or nothing: the mark
// alone reads as the time 0, which the desk refuses). Bytes before the frame
// start are dropped.
void jacLine(const QByteArray &line, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
{
    const qsizetype at = line.lastIndexOf(kJacMark);
    if (at < 0) {
        drop(dropped, line);
        return;
    }
    drop(dropped, line.left(at));
    const QByteArray digits = line.mid(at + 1);
    if (!digits.isEmpty() && (digits.size() != kJacDigits || !allDigits(digits))) {
        drop(dropped, line.mid(at));
        return;
    }
    const QString t = JacLineTime(line.mid(at));
    if (!t.isEmpty())
        ev << TimerEvent{TimerEvent::Time, t, RunTime::fromText(t)};
}

// A tracked start or stop at the head of the port's bytes: "A" or "B" alone,
// or followed by its line end or the next message's 0x80.
bool jacTrackHead(QByteArray &serial, QList<TimerEvent> &ev)
{
    if (serial.isEmpty() || (serial[0] != 'A' && serial[0] != 'B'))
        return false;
    if (serial.size() > 1 && serial[1] != '\r' && serial[1] != '\n' && serial[1] != kJacMark)
        return false;
    ev << TimerEvent{serial[0] == 'A' ? TimerEvent::TrackStart : TimerEvent::TrackStop, {}};
    serial.remove(0, 1);
    if (serial.startsWith("\r\n"))
        serial.remove(0, 2);
    else if (serial.startsWith('\r') || serial.startsWith('\n'))
        serial.remove(0, 1);
    return true;
}

void parseJac(TimerBuffer &b, const TimerParseOptions &o, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
{
    while (true) {
        // A tracked start or stop acts at once, even before its line end.
        if (o.trackStarts && jacTrackHead(b.serial, ev))
            continue;
        const qsizetype end = b.serial.indexOf("\r\n");
        if (end < 0)
            break;
        const QByteArray line = b.serial.left(end);
        b.serial.remove(0, end + 2);
        jacLine(line, ev, dropped);
    }
    capTail(b.serial, kJacLongest, [](const QByteArray &t, qsizetype i) { return t[i] == kJacMark; }, dropped);
    for (QByteArray line : b.lines) {
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        if (o.trackStarts && !line.contains(kJacMark) && (line.startsWith('A') || line.startsWith('B')))
            ev << TimerEvent{line.startsWith('A') ? TimerEvent::TrackStart : TimerEvent::TrackStop, {}};
        else
            jacLine(line, ev, dropped);
    }
}

// --- Trigger timers ----------------------------------------------------------

// RaceAmerica status texts, each removed with its CR wherever it stands.
const QList<QByteArray> &raStatusTexts()
{
    static const QList<QByteArray> texts = {
        QByteArray("\xF9" "0"), "ZB89000007", "ZB99000008", "ZW::000000", "ZW98000000", "ZW87000000",
        "ZW99000000",           "ZB9:000008", "ZB9:000007", "ZB99000007", "ZW9:000000", "AE30000000"};
    return texts;
}

bool isBeam(char c) { return c == 'A' || c == 'B'; }

bool freeLengthCounter(TimerType type) { return type != TimerType::RaceAmerica && type != TimerType::OneStartHd; }

// Where a message can start: at a beam letter. With a counter of free length
// (Chrono, Start/Multi Finish) not right after a digit: there a letter among
// a counter's digits cannot be told from a new message, so it is taken as a
// damaged counter and the line is dropped. Counters of fixed length need no
// such rule; their length tells.
bool isTriggerStart(const QByteArray &b, qsizetype i, TimerType type)
{
    return isBeam(b[i]) && (!freeLengthCounter(type) || i == 0 || !isDigit(b[i - 1]));
}

// Whether `m` (from its beam letter, without line end) is a whole message of
// the type: RA "A"/"B" + nine digits; HD "A"/"B", "1"/"2", nine digits;
// Chrono and Start/Multi Finish "A"/"B" + one to nine digits.
bool triggerFrame(const QByteArray &m, TimerType type)
{
    switch (type) {
    case TimerType::RaceAmerica:
        return m.size() == 10 && allDigits(m, 1);
    case TimerType::OneStartHd:
        return m.size() == 11 && (m[1] == '1' || m[1] == '2') && allDigits(m, 2);
    default:
        return m.size() >= 2 && m.size() <= 10 && allDigits(m, 1);
    }
}

void triggerLine(QByteArray line, TimerType type, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
{
    if (line.startsWith('\n'))
        line.remove(0, 1);
    ev << TimerEvent{TimerEvent::LogLine, text(line)};
    QByteArray m = line;
    while (m.endsWith(' '))
        m.chop(1);
    qsizetype at = m.size() - 1;
    while (at >= 0 && !isTriggerStart(m, at, type))
        --at;
    if (at < 0) {
        drop(dropped, line);
        return;
    }
    drop(dropped, m.left(at));
    m = m.mid(at);
    if (!triggerFrame(m, type)) {
        drop(dropped, m);
        return;
    }
    if (m[0] == 'A')
        ev << TimerEvent{TimerEvent::ALine, {}};
    if (type == TimerType::OneStartHd) {
        ev << TimerEvent{m[1] == '1' ? TimerEvent::Start : TimerEvent::Finish, text(m.mid(2))};
        return;
    }
    ev << TimerEvent{m[0] == 'A' ? TimerEvent::Start : TimerEvent::Finish, text(m.mid(1))};
}

void parseTrigger(TimerBuffer &b, TimerType type, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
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
    while (true) {
        const qsizetype end = b.serial.indexOf('\r');
        if (end < 0)
            break;
        const QByteArray line = b.serial.left(end);
        b.serial.remove(0, end + 1);
        triggerLine(line, type, ev, dropped);
    }
    capTail(b.serial, kTriggerLongest,
            [type](const QByteArray &t, qsizetype i) { return isTriggerStart(t, i, type); }, dropped);
    for (QByteArray line : b.lines) {
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        triggerLine(line, type, ev, dropped);
    }
}

// --- Fixed-width message -----------------------------------------------------

bool printableByte(char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; }

// The 7-character time field: digits with at most one point (blanks in front
// allowed), holding at least one digit.
bool fixedTimeField(const QByteArray &t)
{
    if (t.size() != 7)
        return false;
    int points = 0, digits = 0;
    bool lead = true;
    for (char c : t) {
        if (c == ' ' && lead)
            continue;
        lead = false;
        if (c == '.')
            ++points;
        else if (isDigit(c))
            ++digits;
        else
            return false;
    }
    return points <= 1 && digits > 0;
}

// A message of 14 or 15 printable characters; let p be the position (from 1)
// of the first "L": with none or p of 8 or less the time is the 7 characters
// from position 5, else the 7 from position p - 8.
void fixedMessage(const QByteArray &m, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
{
    if (m.size() < 14 || m.size() > kFixedLongest) {
        drop(dropped, m);
        return;
    }
    const qsizetype l = m.indexOf('L'); // from 0
    const qsizetype p = l + 1;          // from 1
    const QByteArray t = (l < 0 || p <= 8) ? m.mid(4, 7) : m.mid(p - 9, 7);
    if (!fixedTimeField(t)) {
        drop(dropped, m);
        return;
    }
    if (Val(text(t)) > 0)
        ev << TimerEvent{TimerEvent::Time, text(t), RunTime::fromText(text(t))};
}

// Messages hold printable characters only, so any other byte ends what came
// before it: a run of printable characters followed by such a byte is a whole
// message or junk. The run still open at the end is read once it holds 14
// characters, as the timer sends no line end.
void parseFixedWidth(TimerBuffer &b, QList<TimerEvent> &ev, QList<QByteArray> *dropped)
{
    for (const QByteArray &line : b.lines)
        b.serial += line;
    qsizetype from = 0;
    for (qsizetype i = 0; i < b.serial.size(); ++i) {
        if (printableByte(b.serial[i]))
            continue;
        const QByteArray run = b.serial.mid(from, i - from);
        if (!run.isEmpty())
            fixedMessage(run, ev, dropped);
        drop(dropped, b.serial.mid(i, 1));
        from = i + 1;
    }
    b.serial.remove(0, from);
    if (b.serial.size() < 14)
        return;
    fixedMessage(b.serial, ev, dropped); // a longer buffer is dropped whole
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
    if (rest.size() <= kJacDigits) {
        if (const std::optional<qint64> ms = LowDigitFirstMs(rest, rest.size()))
            return secondsText(*ms, 1000);
    }
    // Not the message's digits (a caller that skipped its frame): the text
    // reversed read as a number.
    std::reverse(rest.begin(), rest.end());
    const QString digits = text(rest);
    const double v = Val(digits);
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return secondsText(qint64(v), 1000);
    return NumberText(v / 1000.0);
}

QList<TimerEvent> ParseTimerBuffer(TimerBuffer &buffer, const TimerParseOptions &options,
                                   QList<QByteArray> *dropped)
{
    QList<TimerEvent> ev;
    if (options.fixedWidth)
        parseFixedWidth(buffer, ev, dropped);
    else if (options.type == TimerType::Jac)
        parseJac(buffer, options, ev, dropped);
    else
        parseTrigger(buffer, options.type, ev, dropped);
    buffer.lines.clear();
    return ev;
}

QString ShownBytes(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        if (printableByte(c))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("<%1>").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool IsZeroTime(const QString &time) { return Val(time) == 0; }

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
