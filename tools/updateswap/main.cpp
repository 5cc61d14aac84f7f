// VmUpdateSwap: puts the updater's new file in place; started by the
// updater with "/velmar" (see updateswap.h).
#include "updateswap.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VmUpdateSwap"));
    const vm::tools::SwapResult r = vm::tools::SwapUpdater(QCoreApplication::arguments().mid(1));
    std::fprintf(stderr, "%s\n", qPrintable(r.text));
    return r.outcome == vm::tools::SwapOutcome::Swapped ? 0 : 1;
}
