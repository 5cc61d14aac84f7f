// Fuzz target: drop-file lines through the grammar, for every timer type.
#include "timerlink/dropline.h"
#include "timerlink/timerprotocol.h"

#include "core/codepage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = vm::fromCp1252(line);
        for (int t = 0; t < 5; ++t)
            (void)vm::ParseDropLine(text, vm::timerTypeFromCode(t));
    }
    return 0;
}
