// Fuzz target: the desk profile text through the parser and the write-back.
#include "timerlink/desksettings.h"

#include "core/codepage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = vm::fromCp1252(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    vm::DeskSettings settings;
    const vm::ProfileParseResult parsed = vm::ParseTimerConfig(text, settings);
    const QString out = vm::WriteTimerConfigText(text, settings, parsed);
    // What was written reads back to the same settings.
    vm::DeskSettings again;
    vm::ParseTimerConfig(out, again);
    if (vm::TimerConfigValues(again) != vm::TimerConfigValues(settings) && parsed.badLines.isEmpty())
        __builtin_trap();
    return 0;
}
