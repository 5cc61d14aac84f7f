// HTML escaping and whole-file page writes.
#include "core/pagewriter.h"

#include "core/safefile.h"

namespace vm {

QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString BoldRunMark(const QString &figures)
{
    return QChar(kBoldRunOpen) + figures + QChar(kBoldRunClose);
}

QString StruckRunMark(const QString &figures)
{
    return QChar(kStruckRunOpen) + figures + QChar(kStruckRunClose);
}

int RunMarkCount(const QString &text)
{
    return int(text.count(QChar(kBoldRunOpen)) + text.count(QChar(kStruckRunOpen)));
}

QString HtmlOfMarkedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype plain = 0; // start of the text since the last mark
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char *tag = nullptr;
        switch (text[i].unicode()) {
        case kBoldRunOpen: tag = "<b>"; break;
        case kBoldRunClose: tag = "</b>"; break;
        case kStruckRunOpen: tag = "<s>"; break;
        case kStruckRunClose: tag = "</s>"; break;
        default: continue;
        }
        out += HtmlEscape(text.mid(plain, i - plain)) + QLatin1String(tag);
        plain = i + 1;
    }
    return out + HtmlEscape(text.mid(plain));
}

QString JsonEscape(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString PageFileName(const QString &designation, const QString &suffix)
{
    const QString name = designation.trimmed();
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return QString();
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.category() == QChar::Other_Format)
            return QString();
        switch (u) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return QString();
        default:
            break;
        }
    }
    const QString whole = name + suffix;
    if (whole == QLatin1String(".") || whole.contains(QLatin1Char('/')) || whole.contains(QLatin1Char('\\')))
        return QString();
    return whole;
}

bool WritePageFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Pages are read by everyone (a browser, the web server after upload).
    // A page is derived data: the next publish rebuilds it from the event
    // database, so it is replaced atomically (no reader sees half a page)
    // but not flushed to disk; a flush per page would cost a live row more
    // than building all of its pages. It is exchanged with the page before,
    // not renamed over it: that rename would wait on the disk.
    return ExchangeFileAtomically(path, bytes, 0644, error);
}

QByteArray ReadPageBack(const QString &path)
{
    return ReadFileSafely(path, kMaxPageReadBack, nullptr, nullptr, SafeOwner::ThisUser);
}

} // namespace vm
