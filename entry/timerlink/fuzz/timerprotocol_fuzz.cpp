// Fuzz target: timer bytes through the framing, the parsers and the pairing.
// First byte: timer type (low 3 bits), fixed width (bit 3), tracked starts
// (bit 4); second byte: where the bytes are cut into two ticks.
#include "timerlink/pairing.h"
#include "timerlink/timerprotocol.h"

#include <cstddef>
#include <cstdint>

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
    for (const QByteArray &part : parts) {
        buffer.serial += part;
        buffer.lines << part.left(40);
        for (const vm::TimerEvent &e : vm::ParseTimerBuffer(buffer, o)) {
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
    }
    pairing.resetFinish(data[1] % 4);
    pairing.start(QStringLiteral("1"));
    (void)vm::JacLineTime(bytes);
    return 0;
}
