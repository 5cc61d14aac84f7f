#include "core/announcerecord.h"

#include "core/codepage.h"
#include "core/datafolder.h"
#include "core/numformat.h"
#include "core/safefile.h"

#include <QDir>
#include <QStringList>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

// The line that names the notice's event.
const QString kEventLine = QStringLiteral("Event=");

// A text value without control characters: one value stays one line.
QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            out += c;
    }
    return out;
}

bool isRecordDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "-"? and 1 to 9 digits.
bool wholeNumber(const QString &text, int *value)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 9)
        return false;
    for (; i < text.size(); ++i) {
        if (!isRecordDigit(text[i]))
            return false;
    }
    *value = text.toInt();
    return true;
}

// "-"? digits ("." digits)? or "-"? "." digits; at most 20 characters, and a
// time (at most 12 whole digits).
bool timeNumber(const QString &text, RunTime *value)
{
    if (text.size() > 20)
        return false;
    *value = NoticeTimeOfText(text);
    return value->hasTime();
}

bool printable(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

QString AnnounceNumberText(double value)
{
    const QString text = NumberText(value);
    if (!text.contains(u'E'))
        return text;
    // Very small or very large values: plain decimal all the same.
    QString plain = QString::number(RoundHalfAwayFromZero(value, 15), 'f', 15);
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0'))
            plain.chop(1);
        if (plain.endsWith(u'.'))
            plain.chop(1);
    }
    return plain;
}

QString NoticeBestText(std::optional<ScoredTime> best)
{
    return NoticeTimeText(NoticeBest(best));
}

double NoticeBestSeconds(std::optional<ScoredTime> best)
{
    return NoticeBest(best).seconds();
}

std::optional<ScoredTime> NoticeBestOf(RunTime value)
{
    if (!value.hasTime() || value.ms() == 0)
        return std::nullopt;
    // The scored time the number stands for, unless that is written back as
    // another number (a lane total above 10000, a negative figure): then
    // the number is kept as a time of its own.
    const ScoredTime scored = BestFromStored(value.seconds());
    return scored.rankMs() == value.ms() ? scored : ScoredTime::ofMs(value.ms());
}

QByteArray AnnounceFileBytes(const RunNotice &rec)
{
    QStringList lines;
    lines << rec.action << rec.classDes.trimmed() << rec.number.trimmed() << QString::number(rec.course)
          << QString::number(rec.run) << NoticeTimeText(rec.raw) << QString::number(rec.status)
          << QString::number(rec.cones) << NoticeTimeText(rec.corrected) << NoticeBestText(rec.c1Best)
          << NoticeBestText(rec.c2Best);
    if (rec.hasC3Best)
        lines << rec.c3Best.text();
    lines << NoticeTimeText(rec.total) << rec.timeStamp << rec.memberId;
    if (!rec.event.isEmpty())
        lines << kEventLine + rec.event;
    for (QString &line : lines)
        line = oneLine(line);
    return toCp1252(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")));
}

AnnounceFileStatus ParseAnnounceFile(const QByteArray &bytes, RunNotice *out)
{
    if (bytes.size() > kMaxAnnounceFileSize)
        return AnnounceFileStatus::TooLarge;
    if (bytes.trimmed().isEmpty())
        return AnnounceFileStatus::Blank;
    if (!bytes.endsWith("\r\n\r\n"))
        return AnnounceFileStatus::Cut;
    QStringList v = fromCp1252(bytes.left(bytes.size() - 4)).split(QStringLiteral("\r\n"));
    QString event;
    if (v.size() > 14 && v.last().startsWith(kEventLine)) {
        event = v.takeLast().mid(kEventLine.size());
        if (event.isEmpty())
            return AnnounceFileStatus::Malformed;
    }
    if (v.size() < 14)
        return AnnounceFileStatus::Cut;
    if (v.size() > 15)
        return AnnounceFileStatus::Malformed;
    for (const QString &line : v) {
        if (!printable(line))
            return AnnounceFileStatus::Malformed;
    }
    RunNotice r;
    RunTime c1Best, c2Best;
    const bool three = v.size() == 15;
    r.action = v[0];
    r.classDes = v[1];
    r.number = v[2];
    const int total = three ? 12 : 11;
    if (r.action.trimmed().isEmpty() || !wholeNumber(v[3], &r.course) || !wholeNumber(v[4], &r.run)
        || !timeNumber(v[5], &r.raw) || !wholeNumber(v[6], &r.status) || !wholeNumber(v[7], &r.cones)
        || !timeNumber(v[8], &r.corrected) || !timeNumber(v[9], &c1Best) || !timeNumber(v[10], &c2Best)
        || (three && !v[11].isEmpty() && !timeNumber(v[11], &r.c3Best)) || !timeNumber(v[total], &r.total))
        return AnnounceFileStatus::Malformed;
    r.c1Best = NoticeBestOf(c1Best);
    r.c2Best = NoticeBestOf(c2Best);
    r.hasC3Best = three;
    r.timeStamp = v[total + 1];
    r.memberId = v[total + 2];
    r.event = event;
    *out = r;
    return AnnounceFileStatus::Ok;
}

AnnounceFileStatus NoticeFileTrust(uint owner, uint mode, uint reader)
{
    if (owner != reader)
        return AnnounceFileStatus::NotOwn;
    if (mode & (S_IWGRP | S_IWOTH))
        return AnnounceFileStatus::OpenToOthers;
    return AnnounceFileStatus::Ok;
}

AnnounceFileStatus ReadAnnounceFile(const QString &path, RunNotice *out)
{
    // Opened first and judged by what the open descriptor tells, so the file
    // judged is the file read.
    SafeFile f = SafeFile::openForReading(path, kMaxAnnounceFileSize, SafeOwner::ThisUserOrRoot);
    if (!f.isOpen()) {
        if (f.error() == SafeFileError::TooLarge)
            return AnnounceFileStatus::TooLarge;
        return f.error() == SafeFileError::ForeignFile ? AnnounceFileStatus::NotOwn : AnnounceFileStatus::Unreadable;
    }
    const AnnounceFileStatus trust = NoticeFileTrust(f.owner(), uint(f.mode()), uint(::geteuid()));
    if (trust != AnnounceFileStatus::Ok)
        return trust;
    bool ok = false;
    const QByteArray bytes = f.readAll(kMaxAnnounceFileSize, &ok);
    if (!ok)
        return f.error() == SafeFileError::TooLarge ? AnnounceFileStatus::TooLarge : AnnounceFileStatus::Unreadable;
    return ParseAnnounceFile(bytes, out);
}

QString AnnounceFileStatusText(AnnounceFileStatus status)
{
    switch (status) {
    case AnnounceFileStatus::Ok:
        return QStringLiteral("complete");
    case AnnounceFileStatus::Blank:
        return QStringLiteral("blank");
    case AnnounceFileStatus::Cut:
        return QStringLiteral("cut short");
    case AnnounceFileStatus::Malformed:
        return QStringLiteral("not an announce record");
    case AnnounceFileStatus::TooLarge:
        return QStringLiteral("too large");
    case AnnounceFileStatus::Unreadable:
        return QStringLiteral("not readable");
    case AnnounceFileStatus::NotOwn:
        return QStringLiteral("refused: the file belongs to another account");
    case AnnounceFileStatus::OpenToOthers:
        return QStringLiteral("refused: other accounts may write the file");
    }
    return QString();
}

QString AnnounceFolder()
{
    return DataFolder::path() + QStringLiteral("/tmp");
}

QString AnnounceNameChars(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_')
            out += c;
    }
    return out;
}

QString EntrantUpdateFileName(const QString &classDes, const QString &memberId)
{
    return QStringLiteral("Update-") + AnnounceNameChars(classDes.trimmed()) + u'-' + AnnounceNameChars(memberId.trimmed());
}

bool IsEventIdentityText(const QString &text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

NoticeEventMatch MatchNoticeEvent(const QString &noticeEvent, const QString &ownIdentity, const QString &ownPathKey)
{
    if (noticeEvent.isEmpty())
        return NoticeEventMatch::Unnamed;
    if (IsEventIdentityText(noticeEvent))
        return !ownIdentity.isEmpty() && noticeEvent.compare(ownIdentity, Qt::CaseInsensitive) == 0
                   ? NoticeEventMatch::Own
                   : NoticeEventMatch::Other;
    // An older writer named the path it opened the event by: only the very
    // same text is this event (another spelling may be another file).
    return !ownPathKey.isEmpty() && noticeEvent == ownPathKey ? NoticeEventMatch::Own : NoticeEventMatch::Other;
}

bool WriteEntrantUpdateFile(const QString &folder, const QString &classDes, const QString &memberId,
                            const QString &event, QString *error)
{
    if (!MakeFolder(folder, 0755)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder ") + folder;
        return false;
    }
    RunNotice notice = EntrantUpdateNotice(classDes, memberId);
    notice.event = event;
    return ReplaceFileAtomically(folder + u'/' + EntrantUpdateFileName(classDes, memberId),
                                 AnnounceFileBytes(notice), 0644, error);
}

} // namespace vm
