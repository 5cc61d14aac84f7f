#include "laneprotocol.h"

#include "core/timerdigits.h"

namespace vm::twolane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether bytes [from, from + count) are all digits.
bool digitsAt(const QByteArray &s, qsizetype from, qsizetype count)
{
    if (from + count > s.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (!isDigit(s[i]))
            return false;
    return true;
}

bool allOf(const QByteArray &s, qsizetype from, bool (*pred)(char))
{
    for (qsizetype i = from; i < s.size(); ++i)
        if (!pred(s[i]))
            return false;
    return true;
}

qint64 field(const QByteArray &s, qsizetype from, qsizetype count) { return s.mid(from, count).toLongLong(); }

std::optional<LaneEvent> raceAmerica(const QByteArray &f)
{
    LaneEvent e;
    e.line = f;
    if (f[0] == '7' && digitsAt(f, 1, 8) && allOf(f, 9, isAlnum)) {
        e.kind = LaneEvent::Start;
        e.rt = {field(f, 1, 4), field(f, 5, 4)};
        e.code700B = f.contains("700B");
        return e;
    }
    if (f[0] == '3' && digitsAt(f, 1, 38) && allOf(f, 39, isDigit)) {
        e.kind = LaneEvent::Finish;
        e.et = {field(f, 1, 5), field(f, 6, 5)};
        e.rt = {field(f, 21, 4), field(f, 25, 4)};
        e.sixtyFt = {field(f, 29, 5), field(f, 34, 5)};
        return e;
    }
    if (f == "B") {
        e.kind = LaneEvent::Button;
        return e;
    }
    return std::nullopt;
}

std::optional<LaneEvent> farmTek(const QByteArray &f)
{
    LaneEvent e;
    e.line = f;
    const char c = f[0];
    if (f.size() == 1 && (c == 'X' || c == 'U')) {
        e.kind = LaneEvent::Start;
        e.lane = c == 'X' ? 0 : 1;
        return e;
    }
    if (f.size() == 1 && (c == 'Z' || c == 'W')) {
        e.kind = LaneEvent::ThirdBeam;
        e.lane = c == 'Z' ? 0 : 1;
        return e;
    }
    if ((c == 'Y' || c == 'V') && f.size() == 7 && digitsAt(f, 1, 6)) {
        e.kind = LaneEvent::Finish;
        e.lane = c == 'Y' ? 0 : 1;
        // Least significant digit first; the sixth digit is not read.
        e.et[e.lane] = LowDigitFirstMs(QByteArrayView(f).sliced(1), 5).value_or(0);
        return e;
    }
    return std::nullopt;
}

std::optional<LaneEvent> counterTimer(const QByteArray &f)
{
    const char c = f[0];
    if (!(c == 'A' || c == 'B' || c == 'C' || c == 'D') || f.size() < 2 || f.size() > 13 || !digitsAt(f, 1, f.size() - 1))
        return std::nullopt;
    LaneEvent e;
    e.line = f;
    e.kind = (c == 'A' || c == 'C') ? LaneEvent::Start : LaneEvent::Finish;
    e.lane = (c == 'A' || c == 'B') ? 0 : 1;
    e.counter = field(f, 1, f.size() - 1);
    return e;
}

std::optional<LaneEvent> frameAt(const QByteArray &line, qsizetype p, KasTimerType type)
{
    const QByteArray f = line.mid(p);
    switch (type) {
    case KasTimerType::RaceAmerica: return raceAmerica(f);
    case KasTimerType::FarmTek: return farmTek(f);
    case KasTimerType::Ddi:
    case KasTimerType::RaceBox: return counterTimer(f);
    }
    return std::nullopt;
}

} // namespace

QList<QByteArray> LaneReceiver::takeLines()
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const char c = pending_[i];
        if (c != '\r' && c != '\n')
            continue;
        if (i > from)
            lines << pending_.mid(from, i - from);
        from = i + 1;
    }
    pending_.remove(0, from);
    if (pending_.size() > kMaxLine)
        pending_ = pending_.right(kMaxLine);
    return lines;
}

std::optional<LaneEvent> ParseLaneLine(const QByteArray &line, KasTimerType type)
{
    // A frame begins the line or follows a byte that cannot end a message
    // (not a letter or digit), so a damaged message never yields a frame
    // from its own digits.
    for (qsizetype p = 0; p < line.size(); ++p) {
        if (p > 0 && isAlnum(line[p - 1]))
            continue;
        if (std::optional<LaneEvent> e = frameAt(line, p, type))
            return e;
    }
    return std::nullopt;
}

bool IsRedLight(qint64 rtMs, qint64 subZeroMs) { return rtMs < 500 || rtMs == subZeroMs; }

} // namespace vm::twolane
