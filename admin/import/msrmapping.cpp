// The registration service's field mapping.
#include "import/msrmapping.h"

#include "import/importtext.h"

namespace vm::import {

QStringList MsrApiFile::columns() const
{
    QStringList out;
    for (const MsrMapping &m : mappings)
        if (!m.target.startsWith(u'!'))
            out << m.target;
    return out;
}

bool LoadMsrApiFile(const QString &plain, MsrApiFile *out, QString *error)
{
    *out = MsrApiFile();
    if (plain.trimmed().isEmpty()) {
        *error = QStringLiteral("Error in MSRApi File");
        return false;
    }
    for (const QString &line : ImportTextLines(plain)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u',');
        if (f.size() < 3)
            continue;
        if (f[0].toUpper() == QLatin1String("EVENTTYPE")) {
            const std::optional<int> number = ImportWholeNumber(f[1], 4);
            if (number && f.size() >= 4)
                out->eventTypes.append({*number, f[2], f[3]});
            continue;
        }
        out->mappings.append({f[0], f[1], f[2], f.size() > 3 ? f[3] : QString()});
    }
    return true;
}

bool MsrVar::SetMsrVar(const QString &name, const QString &value)
{
    QString *fields[] = {&memberUri, &memberId, &assignmentId, &attendStatus, &attendeeId,
                         &profileUri, &classId, &groupId, &segmentUri, &vehicleUri};
    static const char *const names[] = {"MemberUri", "MemberId", "AssignmentId", "AttendStatus", "AttendeeId",
                                        "ProfileUri", "ClassId", "GroupdId", "SegmentUri", "VehicleUri"};
    for (int i = 0; i < 10; ++i)
        if (name == QLatin1String(names[i])) {
            *fields[i] = value;
            return true;
        }
    return false;
}

QString MappedFields::GetMsrMappedValue(const QString &target) const
{
    for (const MappedValue &v : values)
        if (v.target.compare(target, Qt::CaseInsensitive) == 0)
            return v.value;
    return QString();
}

bool MappedFields::SetMsrMappedValue(const QString &target, const QString &value)
{
    for (MappedValue &v : values)
        if (v.target.compare(target, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return true;
        }
    return false;
}

namespace {

// The fields of an attendee or assignment (member false: labels from its
// position), or of a member profile.
MappedFields mapFields(const JsonValue &object, const QString &source, int position, bool member,
                       const QVector<MsrMapping> &mappings, MsrVar *var, QStringList *messages)
{
    MappedFields out;
    const QString q = member ? QString() : QString::number(position) + u'.';
    for (int k = 1; k <= object.count(); ++k) {
        const QString key = object.keyAt(k);
        const JsonValue &item = object.at(k);
        if (item.isArray() && key == QLatin1String("questions")) {
            for (int i = 1; i <= item.count(); ++i) {
                const JsonValue &entry = item.at(i);
                const QString text = entry.item(QStringLiteral("text")).text();
                for (const MsrMapping &m : mappings) {
                    if (m.source != source || (!member && m.question.isEmpty()))
                        continue;
                    if (m.question.toUpper() != text.toUpper())
                        continue;
                    out.values.append({q + QStringLiteral("%1.%2").arg(k).arg(i), u'<' + m.target + u'>', text,
                                       entry.item(QStringLiteral("answer")).text()});
                }
            }
            continue;
        }
        if (item.isContainer())
            continue;
        const QString value = item.text();
        const QString upper = key.toUpper();
        if (!member) {
            if (upper == QLatin1String("FIRSTNAME") || upper == QLatin1String("LASTNAME"))
                out.names += value + u' ';
            if (upper == QLatin1String("STATUS")) {
                out.status = value;
                out.cancelled = value.toUpper() == QLatin1String("CANCELLED");
            }
        }
        for (const MsrMapping &m : mappings) {
            if (m.source != source || m.key.toUpper() != upper)
                continue;
            if (m.target.startsWith(u'!') && !member && var && !var->SetMsrVar(m.target.mid(1), value) && messages)
                *messages << QStringLiteral("Cannot find MSRVar: ") + m.target.mid(1);
            out.values.append({q + QString::number(k), u'<' + m.target + u'>', key, value});
            break;
        }
    }
    if (!member)
        out.values.append({q + QString::number(object.count() + 1), QStringLiteral("<Status>"), out.status, out.names});
    return out;
}

} // namespace

MappedFields MapAttendeeFields(const JsonValue &object, const QString &source, int position,
                               const QVector<MsrMapping> &mappings, MsrVar *var, QStringList *messages)
{
    return mapFields(object, source, position, false, mappings, var, messages);
}

MappedFields MapMemberFields(const JsonValue &object, const QString &source, const QVector<MsrMapping> &mappings)
{
    return mapFields(object, source, 0, true, mappings, nullptr, nullptr);
}

} // namespace vm::import
