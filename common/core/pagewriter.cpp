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

bool WritePageFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Pages are read by everyone (a browser, the web server after upload).
    return ReplaceFileSafely(path, bytes, 0644, error);
}

} // namespace vm
