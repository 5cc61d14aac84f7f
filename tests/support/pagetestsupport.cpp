#include "pagetestsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace vm::pages::test {

namespace {
QString unescape(QString t)
{
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}
} // namespace

Rendered RenderInChromium(const QString &path, QString *error)
{
    Rendered out;
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        *error = QStringLiteral("chromium is not installed (Debian package chromium, see scripts/install-deps.sh)");
        return out;
    }
    QTemporaryDir profile;
    QProcess p;
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                       QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        *error = QStringLiteral("chromium failed: ") + QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    out.dom = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"), QRegularExpression::DotMatchesEverythingOption);
    out.title = unescape(title.match(out.dom).captured(1));
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"), QRegularExpression::DotMatchesEverythingOption);
    QString text = body.match(out.dom).captured(1);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.replace(tag, QStringLiteral(" "));
    out.text = unescape(text);
    return out;
}

QString PdfText(const QString &path, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed (Debian package poppler-utils): ") + QString::fromUtf8(p.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString WorkbookPart(const QString &path, const QString &part, QString *error)
{
    QProcess p;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode('utf-8'))"),
                     path, part});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("cannot read the workbook: ") + QString::fromUtf8(p.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList TickerHeadTitles(const QString &head)
{
    static const QRegularExpression cell(QStringLiteral("<(?:th|B)>([^<]*)</(?:th|B)>"));
    QStringList titles;
    for (auto m = cell.globalMatch(head); m.hasNext();)
        titles << m.next().captured(1);
    titles.removeAll(QStringLiteral("Run Ticker"));
    return titles;
}

} // namespace vm::pages::test
