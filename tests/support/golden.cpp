#include "golden.h"

#include "pagetestsupport.h"
#include "workbookreader.h"

#include <QJsonDocument>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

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

// content.xml with one element a line, so that a change shows on its own
// line, and its automatic styles by name: Qt's writer lists them in no fixed
// order, which means nothing to a reader of the document.
QByteArray CanonicalContent(const QString &xml)
{
    QByteArray out;
    QXmlStreamReader in(xml);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    while (!in.atEnd()) {
        in.readNext();
        if (in.isWhitespace())
            continue;
        w.writeCurrentToken(in);
    }
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    const QByteArray open = "<office:automatic-styles>\n", close = " </office:automatic-styles>";
    const qsizetype from = out.indexOf(open), to = out.indexOf(close);
    if (from < 0 || to < from)
        return out;
    const qsizetype body = from + open.size();
    // Each style: from its "  <style:style" line to the next one.
    QList<QByteArray> styles;
    for (const QByteArray &line : out.mid(body, to - body).split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith("  <") && !line.startsWith("  </"))
            styles.append(QByteArray());
        if (styles.isEmpty())
            return out;
        styles.last() += line + '\n';
    }
    std::sort(styles.begin(), styles.end());
    return out.left(body) + styles.join() + out.mid(to);
}

// Whether "env VELMAR_REFRESH_GOLDEN=1 ctest -R golden" reaches the running
// test: its program is GOLDEN (ctest runs it as <program>_golden with the
// filter *Golden*) and its full name holds "Golden". Empty when it does.
std::string UnreachedByRefresh()
{
    if (qEnvironmentVariable("VELMAR_GOLDEN_PROGRAM") == QLatin1String("0"))
        return "its test program is not added with GOLDEN (velmar_add_test)";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return std::string();
    const std::string full = std::string(test->test_suite_name()) + '.' + test->name();
    if (full.find("Golden") == std::string::npos)
        return "the test " + full + " is not named *Golden*";
    return std::string();
}

} // namespace

void ExpectGolden(const QString &name, const QByteArray &actual)
{
    if (const std::string why = UnreachedByRefresh(); !why.empty()) {
        ADD_FAILURE() << name.toStdString() << ": env VELMAR_REFRESH_GOLDEN=1 ctest -R golden would not refresh it: " << why;
        return;
    }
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

void ExpectGoldenPdfDrawing(const QString &name, const QString &pdfPath)
{
    QString error;
    const QString drawing = pages::test::PdfDrawing(pdfPath, &error);
    ASSERT_FALSE(drawing.isEmpty()) << error.toStdString();
    ExpectGolden(name, drawing.toLatin1());
}

void ExpectGoldenOdtContent(const QString &name, const QString &odtPath)
{
    QString error;
    const QString content = ZipPart(odtPath, QStringLiteral("content.xml"), &error);
    ASSERT_FALSE(content.isEmpty()) << error.toStdString();
    ExpectGolden(name, CanonicalContent(content));
}

} // namespace vm::test
