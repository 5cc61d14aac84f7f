// velmar_mkbase <folder>: writes VmBase<kind>.add for every base kind and
// DRVRMAST.VMD into the folder.
#include "db/eventschema.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmar_mkbase <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    for (const QString &kind : vm::SchemaCatalog::event().kinds()) {
        QString err;
        const QString path = dir.filePath(vm::BaseFileName(kind));
        if (!vm::WriteBaseFile(path, kind, &err)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(err));
            return 1;
        }
    }
    QString err;
    const QString master = dir.filePath(QStringLiteral("DRVRMAST.VMD"));
    if (!vm::WriteMasterFile(master, &err)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(master), qPrintable(err));
        return 1;
    }
    return 0;
}
