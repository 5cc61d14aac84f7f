// velmar_mkdata <plain file> <output file>: turns a plain shipped-data text
// (UTF-8 in the repository, one entry a line) into the form the programs
// read: Windows-1252 text with CR LF line ends, enciphered with the suite's
// text cipher behind the 2,560-byte data-file header.
#include "core/datafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmar_mkdata <plain file> <output file>\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(input), qPrintable(in.errorString()));
        return 1;
    }
    QString error;
    const QByteArray shipped = vm::ShippedDataFileFromSource(in.readAll(), &error);
    if (shipped.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(input), qPrintable(error));
        return 1;
    }
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!vm::WriteWholeFileBytes(shipped, output, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), qPrintable(error));
        return 1;
    }
    return 0;
}
