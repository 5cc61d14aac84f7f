// Fuzz target: timer bytes through the framing, the parsers and the pairing.
// First byte: timer type (low 3 bits), fixed width (bit 3), tracked starts
// (bit 4); second byte: where the bytes are cut into two ticks.
//
// Besides the absence of crashes it checks that nothing is taken from a frame
// that does not match: every time or counter that leaves the parser stands in
// the input as a whole message of its type, and a time of zero never reaches
// the pairing as a run.
#include "timerlink/pairing.h"
#include "timerlink/timerprotocol.h"

#include "core/numformat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "timer fuzz: %s: %s\n", what, qPrintable(text));
    std::abort();
}

bool digitsOnly(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Whether `frame` stands in the port's bytes before a line end, or ends one
// of the injected lines (which carry no line end).
bool inInput(const QByteArray &stream, const QList<QByteArray> &lines, const QByteArray &frame, const QByteArray &end)
{
    if (stream.contains(frame + end))
        return true;
    for (QByteArray l : lines) {
        while (l.endsWith('\r') || l.endsWith('\n'))
            l.chop(1);
        while (l.endsWith(' ')) // trigger lines: trailing blanks are not part of the message
            l.chop(1);
        if (l.endsWith(frame))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    vm::TimerParseOptions o;
    o.type = vm::timerTypeFromCode(data[0] & 7);
    o.fixedWidth = data[0] & 8;
    o.trackStarts = data[0] & 16;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype cut = bytes.isEmpty() ? 0 : data[1] % (bytes.size() + 1);
    qint64 clock = 1000;
    vm::StartFinishPairing pairing([&] { return ++clock; });
    pairing.setTimerType(o.type);
    pairing.setSkipFinishes(data[1] & 3);
    vm::TimerBuffer buffer;
    const QByteArray parts[2] = {bytes.left(cut), bytes.mid(cut)};
    QList<QByteArray> injected;
    // RaceAmerica status texts are taken out wherever they stand, so a
    // message may close up around one.
    QByteArray stream = bytes;
    if (o.type == vm::TimerType::RaceAmerica && !o.fixedWidth)
        for (const char *s : {"\xF9" "0", "ZB89000007", "ZB99000008", "ZW::000000", "ZW98000000", "ZW87000000",
                              "ZW99000000", "ZB9:000008", "ZB9:000007", "ZB99000007", "ZW9:000000", "AE30000000"})
            stream.replace(QByteArray(s) + '\r', QByteArray());
    while (stream.contains(" \r"))
        stream.replace(" \r", "\r");
    QByteArray fed; // the fixed-width branch reads the port's bytes and the lines as one run
    for (const QByteArray &part : parts) {
        buffer.serial += part;
        buffer.lines << part.left(40);
        injected << part.left(40);
        fed += part + part.left(40);
        QList<QByteArray> dropped;
        for (const vm::TimerEvent &e : vm::ParseTimerBuffer(buffer, o, &dropped)) {
            if (e.kind == vm::TimerEvent::Time) {
                if (o.fixedWidth) {
                    if (e.text.size() != 7 || !fed.contains(e.text.toLatin1()) || vm::Val(e.text) <= 0)
                        fail("fixed-width time from no message", e.text);
                } else if (e.text != QLatin1String("0")) {
                    // 0x80 and six digits, least significant first.
                    const double v = std::round(vm::Val(e.text) * 1000.0);
                    QByteArray digits = QByteArray::number(qint64(v)).rightJustified(6, '0');
                    std::reverse(digits.begin(), digits.end());
                    if (digits.size() != 6 || !inInput(bytes, injected, "\x80" + digits, "\r\n"))
                        fail("JAC time from no message", e.text);
                } else if (!inInput(bytes, injected, "\x80", "\r\n")) {
                    fail("JAC zero from no message", e.text);
                }
            } else if (e.kind == vm::TimerEvent::Start || e.kind == vm::TimerEvent::Finish) {
                if (!digitsOnly(e.text) || e.text.size() > 9)
                    fail("counter that is not digits", e.text);
                const QByteArray c = e.text.toLatin1();
                bool found = false;
                for (const char *beam : {"A", "B"}) {
                    QByteArray head(beam);
                    if (o.type == vm::TimerType::OneStartHd)
                        head += e.kind == vm::TimerEvent::Start ? '1' : '2';
                    found = found || inInput(stream, injected, head + c, "\r");
                }
                if (!found)
                    fail("counter from no message", e.text);
            }
            if (e.kind == vm::TimerEvent::Start)
                pairing.start(e.text);
            else if (e.kind == vm::TimerEvent::Finish)
                pairing.afterHandOver(pairing.finish(e.text));
            else if (e.kind == vm::TimerEvent::ALine)
                pairing.aLine();
            else if (e.kind == vm::TimerEvent::TrackStart)
                pairing.trackStart();
            else if (e.kind == vm::TimerEvent::TrackStop)
                pairing.trackStop();
        }
        for (const QByteArray &d : dropped)
            (void)vm::ShownBytes(d);
    }
    pairing.resetFinish(data[1] % 4);
    pairing.start(QStringLiteral("1"));
    (void)vm::JacLineTime(bytes);
    return 0;
}
