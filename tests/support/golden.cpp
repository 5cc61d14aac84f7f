#include "golden.h"

#include "pagetestsupport.h"
#include "workbookreader.h"

#include <QJsonDocument>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

namespace vm::test {

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// "line N" and the two lines where `a` and `b` first differ.
std::string firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray el = e.value(i, "<end of file>");
        const QByteArray al = a.value(i, "<end of file>");
        if (el != al)
            return "line " + std::to_string(i + 1) + "\n  reference: " + el.toStdString()
                   + "\n  output:    " + al.toStdString();
    }
    return "the same lines, other bytes";
}

} // namespace

void ExpectGolden(const QString &name, const QByteArray &actual)
{
    const QString reference = QStringLiteral(VELMAR_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariable("VELMAR_REFRESH_GOLDEN") == QLatin1String("1")) {
        EXPECT_TRUE(write(reference, actual)) << "cannot write " << reference.toStdString();
        return;
    }
    QFile f(reference);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no reference " << reference.toStdString()
                      << ": make it with env VELMAR_REFRESH_GOLDEN=1 ctest -R golden, and review it";
        return;
    }
    const QByteArray expected = f.readAll();
    if (expected == actual)
        return;
    const QString kept = QStringLiteral(VELMAR_GOLDEN_ACTUAL_DIR "/") + name;
    write(kept, actual);
    ADD_FAILURE() << name.toStdString() << " differs from its reference at " << firstDifference(expected, actual)
                  << "\n(the whole output: " << kept.toStdString() << "; after a reviewed change: env "
                  << "VELMAR_REFRESH_GOLDEN=1 ctest -R golden)";
}

void ExpectGoldenWorkbook(const QString &name, const QString &xlsxPath)
{
    const ReadBook book = ReadWorkbook(xlsxPath);
    ASSERT_TRUE(book.ok()) << book.error.toStdString();
    ExpectGolden(name, QJsonDocument(book.json).toJson(QJsonDocument::Indented));
}

void ExpectGoldenPdfText(const QString &name, const QString &pdfPath)
{
    QString error;
    const QString text = pages::test::PdfText(pdfPath, &error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    ExpectGolden(name, text);
}

} // namespace vm::test
