// The two-lane program's run file and tree log, read back as data.
#include "lanelogs.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vm::spreadsheets {

namespace {

const QString kRunStamp = QStringLiteral("[0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2},");
const QString kTreeStamp = QStringLiteral("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2} ");
// The longest start a pattern above can match.
constexpr int kStartLength = 23;

QString Latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// The file, when it stands in the event's own folder (or the data folder
// for a server event) as a plain file.
bool ReadBeside(const QString &eventFile, const QString &path, QByteArray *out, QString *error)
{
    const EventLocation where = EventLocation::fromName(eventFile);
    const QString folder = where.isServer() ? DataFolder::path() : QFileInfo(eventFile).absolutePath();
    const QFileInfo file(path);
    if (QDir(file.absolutePath()).canonicalPath() != QDir(folder).canonicalPath()) {
        *error = QStringLiteral("%1 is not in the event's folder").arg(path);
        return false;
    }
    ReadStatus status = ReadStatus::Ok;
    QString why;
    *out = ReadDataFileBytes(path, &status, &why);
    if (status == ReadStatus::Ok)
        return true;
    *error = status == ReadStatus::Missing ? QStringLiteral("There is no file %1").arg(path)
                                           : QStringLiteral("%1 cannot be read: %2").arg(path, why);
    return false;
}

} // namespace

bool ParseLaneRunLine(const QString &line, LaneRunRecord *out)
{
    static const QRegularExpression start(QStringLiteral("^") + kRunStamp);
    static const QRegularExpression car(QStringLiteral("^\\s*(\\S+) +(\\S*)\\s*$"));
    if (!start.match(line).hasMatch())
        return false;
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 12 || !f[11].isEmpty())
        return false;
    if (f[1] != QLatin1String("Left  Lane") && f[1] != QLatin1String("Right Lane"))
        return false;
    LaneRunRecord r;
    r.stamp = f[0];
    r.when = QDateTime::fromString(f[0], QStringLiteral("MM/dd/yyyy  HH:mm:ss"));
    if (!r.when.isValid())
        return false;
    r.lane = f[1];
    if (f[2].trimmed() != QLatin1String("BYE")) {
        const QRegularExpressionMatch m = car.match(f[2]);
        if (!m.hasMatch())
            return false;
        r.car = m.captured(1);
        r.classDes = m.captured(2);
    }
    for (int i = 3; i < 11; ++i)
        r.values << f[i].trimmed();
    *out = r;
    return true;
}

bool ParseTreeLogEntry(const QString &line, TreeLogEntry *out)
{
    static const QRegularExpression start(QStringLiteral("^") + kTreeStamp);
    if (!start.match(line).hasMatch())
        return false;
    TreeLogEntry e;
    e.stamp = line.left(22);
    e.when = QDateTime::fromString(e.stamp + QLatin1Char('0'), QStringLiteral("MM/dd/yyyy HH:mm:ss.zzz"));
    if (!e.when.isValid())
        return false;
    e.text = line.mid(23);
    *out = e;
    return true;
}

QStringList SplitEncipheredLines(const QByteArray &file, const QString &startPattern, int *unreadable)
{
    QStringList lines;
    *unreadable = 0;
    const QRegularExpression start(QStringLiteral("^") + startPattern);
    // Every line is enciphered from the start of the same key stream: the
    // stream deciphers zeros to itself.
    QByteArray stream;
    auto streamOf = [&](qsizetype n) {
        if (stream.size() < n) {
            CipherError error;
            stream = DecipherBytes(QByteArray(std::max<qsizetype>(n, 4096), '\0'), BlankText::Deciphered, &error);
        }
    };
    auto plain = [&](qsizetype from, qsizetype n) {
        streamOf(n);
        QByteArray out(n, '\0');
        for (qsizetype i = 0; i < n && i < stream.size(); ++i)
            out[i] = char(file[from + i] ^ stream[i]);
        return out;
    };
    auto startsLine = [&](qsizetype at) {
        return at >= file.size() || start.match(Latin1(plain(at, std::min<qsizetype>(kStartLength, file.size() - at)))).hasMatch();
    };
    qsizetype at = 0;
    while (at < file.size()) {
        qsizetype end = -1;
        for (qsizetype cr = file.indexOf("\r\n", at); cr >= 0; cr = file.indexOf("\r\n", cr + 1))
            if (startsLine(cr + 2)) {
                end = cr;
                break;
            }
        if (end < 0)
            end = file.size(); // a last line without its CR LF
        if (startsLine(at) && at < file.size())
            lines << Latin1(plain(at, end - at));
        else
            ++*unreadable;
        at = end + 2;
    }
    return lines;
}

QString LaneFilePath(const QString &eventFile, const QString &extension)
{
    const EventLocation where = EventLocation::fromName(eventFile);
    if (where.isServer() || eventFile.endsWith(QLatin1String(".TMR"), Qt::CaseInsensitive))
        return where.sidePath(extension);
    return eventFile + extension;
}

bool ReadLaneRunFile(const QString &eventFile, LaneRunFile *out, QString *error)
{
    const QString plainPath = LaneFilePath(eventFile, QStringLiteral(".DAT"));
    const bool plain = QFileInfo::exists(plainPath);
    out->path = plain ? plainPath : LaneFilePath(eventFile, QStringLiteral(".edt"));
    QByteArray bytes;
    if (!ReadBeside(eventFile, out->path, &bytes, error))
        return false;
    QStringList lines;
    out->unreadable = 0;
    if (plain) {
        for (const QByteArray &l : bytes.split('\n'))
            if (!l.trimmed().isEmpty())
                lines << Latin1(l.endsWith('\r') ? l.chopped(1) : l);
    } else {
        lines = SplitEncipheredLines(bytes, kRunStamp, &out->unreadable);
    }
    out->runs.clear();
    for (const QString &l : lines) {
        LaneRunRecord r;
        if (ParseLaneRunLine(l, &r))
            out->runs.push_back(r);
        else
            ++out->unreadable;
    }
    return true;
}

bool ReadTreeLog(const QString &eventFile, TreeLogFile *out, QString *error)
{
    out->path = LaneFilePath(eventFile, QStringLiteral(".elg"));
    QByteArray bytes;
    if (!ReadBeside(eventFile, out->path, &bytes, error))
        return false;
    out->entries.clear();
    for (const QString &l : SplitEncipheredLines(bytes, kTreeStamp, &out->unreadable)) {
        TreeLogEntry e;
        if (ParseTreeLogEntry(l, &e))
            out->entries.push_back(e);
        else
            ++out->unreadable;
    }
    return true;
}

} // namespace vm::spreadsheets
