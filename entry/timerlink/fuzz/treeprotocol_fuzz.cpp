// Fuzz target: start-tree bytes through the line framing and the codes.
// First byte picks the terminator.
#include "timerlink/treeprotocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    vm::TreeCodes codes;
    static const char *const terms[] = {"\r", "\r\n", "#", "L"};
    codes.terminator = QString::fromLatin1(terms[data[0] & 3]);
    if (data[0] & 4)
        codes.reactionCodes = QStringLiteral("T1,,A2");
    QByteArray buffer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (const vm::TreeLine &l : vm::ParseTreeBuffer(buffer, codes)) {
        (void)l.redLight();
        (void)l.notStaged();
    }
    vm::PutTreeTestLines(buffer, QString::fromLatin1(buffer.left(64)), codes.terminator);
    (void)vm::ParseTreeBuffer(buffer, codes);
    return 0;
}
