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

// What a PDF draws, read by Python (zlib for the streams): the page tree from
// the root /Pages object, each page's /Contents decompressed and the image
// XObjects its content names.
const char *const kPdfDrawingScript = R"py(
import hashlib, re, sys, zlib
data = open(sys.argv[1], 'rb').read()
objs = {}
for m in re.finditer(rb'(?<![0-9])(\d+) 0 obj\b', data):
    objs[int(m.group(1))] = m.end()
def body(n):
    return data[objs[n]:data.index(b'endobj', objs[n])]
def resolve(v):
    m = re.fullmatch(rb'\s*(\d+) 0 R\s*', v)
    return body(int(m.group(1))).strip() if m else v.strip()
def dictof(n):
    b = body(n)
    i = b.find(b'stream')
    return b if i < 0 else b[:i]
def stream(n):
    start = objs[n]
    head = dictof(n)
    s = data.index(b'stream', start) + len(b'stream')
    if data[s:s+2] == b'\r\n': s += 2
    elif data[s:s+1] in (b'\n', b'\r'): s += 1
    m = re.search(rb'/Length\s+(\d+ 0 R|\d+)', head)
    raw = data[s:s + int(resolve(m.group(1)))]
    return zlib.decompress(raw) if b'/FlateDecode' in head else raw
def refs(text, key):
    m = re.search(key + rb'\s*\[([^\]]*)\]', text)
    if m: return [int(x) for x in re.findall(rb'(\d+) 0 R', m.group(1))]
    m = re.search(key + rb'\s+(\d+) 0 R', text)
    return [int(m.group(1))] if m else []
root = [n for n in objs if re.search(rb'/Type\s*/Pages\b', dictof(n)) and not re.search(rb'/Parent\b', dictof(n))]
def pages(n):
    d = dictof(n)
    if re.search(rb'/Type\s*/Pages\b', d):
        return [p for k in refs(d, rb'/Kids') for p in pages(k)]
    return [n]
out = []
for i, p in enumerate(pages(root[0]), 1):
    d = dictof(p)
    box = re.search(rb'/MediaBox\s*\[([^\]]*)\]', d)
    out.append(b'page %d [%s]' % (i, b' '.join(box.group(1).split()) if box else b'?'))
    content = b''.join(stream(c) for c in refs(d, rb'/Contents'))
    out.append(content.rstrip(b'\n'))
    res = d[d.find(b'/Resources'):] if b'/Resources' in d else b''
    m = re.match(rb'/Resources\s+(\d+) 0 R', res)
    if m: res = body(int(m.group(1)))
    xo = re.search(rb'/XObject\s*(<<.*?>>|\d+ 0 R)', res, re.S)
    if xo:
        for name, n in re.findall(rb'/(\w+)\s+(\d+) 0 R', resolve(xo.group(1))):
            if name not in content: continue
            h = dictof(int(n))
            w = re.search(rb'/Width\s+(\d+)', h); ht = re.search(rb'/Height\s+(\d+)', h)
            out.append(b'image /%s %s x %s sha256 %s' % (name, w.group(1) if w else b'?', ht.group(1) if ht else b'?',
                       hashlib.sha256(stream(int(n))).hexdigest().encode()))
sys.stdout.buffer.write(b'\n'.join(out) + b'\n')
)py";

QString PdfDrawing(const QString &path, QString *error)
{
    QProcess p;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPdfDrawingScript), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("cannot read what the PDF draws: ") + QString::fromUtf8(p.readAllStandardError());
        return QString();
    }
    return QString::fromLatin1(p.readAllStandardOutput());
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
