#include "sliptext.h"
#include "core/textutil.h"

#include "recording/carentry.h"
#include "recording/classindex.h"
#include "recording/finishlist.h"

#include "core/numformat.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/runs/runscolumns.h"
#include "results/correctedtime.h"

namespace vm {

namespace {


// The text of a column of the run row; no value when it has no such column.
std::optional<QString> columnText(const db::NamedValues &rec, const QString &column)
{
    const std::optional<QVariant> found = rec.value(column.trimmed());
    if (!found)
        return std::nullopt;
    const QVariant &v = *found;
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return NumberText(v.toDouble());
    return v.toString();
}

} // namespace

QString SlipShownTime(const FinishRow &row, double conePenalty)
{
    const QString penalty = row.penalty.trimmed();
    const QString time = FinishTimeText(row.time);
    if (penalty.isEmpty())
        return time;
    if (penalty == QLatin1String("DNF") || penalty == QLatin1String("DNS") || penalty == QLatin1String("DSQ")
        || penalty == QLatin1String("RRN"))
        return penalty;
    const double cones = Val(penalty);
    if (cones > 0)
        return NumberText(PenaltySum(row.time.seconds(), cones, conePenalty)) + row.penalty;
    return time;
}

QString PlainSlipText(const SlipRequest &req)
{
    return req.name + kCrLf + req.number + QStringLiteral("  ") + req.classDes + kCrLf + req.shownTime;
}

std::optional<QString> TemplateSlipText(DbConnection &conn, const QString &templateText, const SlipRequest &req,
                                        const SlipEventTexts &event, const QDateTime &now, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString member = GetDriverMemberNo(conn, req.number, req.classDes);
    // The run of this car and class (not only of the member number, which
    // co-drivers may share).
    std::vector<db::NamedValues> runs;
    QString readError;
    if (!db::RunStore(conn).slipRows(member, req.number.trimmed(), req.classDes.trimmed(), req.runNumber, &runs,
                                     &readError))
        return fail(readError);
    if (runs.empty())
        return fail(QStringLiteral("No run of ") + req.number + QStringLiteral(" ") + req.classDes);
    const db::NamedValues &rec = req.runNumber >= 1 ? runs.front() : runs.back();

    QStringList lines = templateText.split(kCrLf);
    lines.removeLast(); // the text after the last CR LF is no line
    QString slip;
    for (const QString &line : std::as_const(lines)) {
        const QString upper = line.toUpper();
        if (upper.contains(QLatin1String("%CAT("))) {
            const QStringList pieces = line.mid(5, line.size() - 7).split(u'|');
            for (const QString &piece : pieces) {
                if (piece.contains(QLatin1String("$COMMA$"))) {
                    if (slip.endsWith(u' '))
                        slip[slip.size() - 1] = u',';
                    else
                        slip += u',';
                    continue;
                }
                const auto v = columnText(rec, piece);
                if (!v)
                    return fail(QStringLiteral("No column ") + piece);
                slip += *v + u' ';
            }
        } else if (line.contains(QLatin1String("%TIMESTAMP%"))) {
            const QVariant v = rec.value(col::CombTimes::CT_TimeStamp).value_or(QVariant());
            if (v.isNull())
                continue;
            QDateTime at = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
            if (v.toString().trimmed().isEmpty() || !at.isValid())
                at = now;
            slip += FormatDateTime(at, QStringLiteral("mm/dd/yy hh:mm ampm"));
        } else if (line.contains(QLatin1String("%ZDX%"))) {
            const double corrected = Val(rec.value(col::CombTimes::CT_CorrectedTime).value_or(QVariant()).toString());
            if (corrected != 0) {
                const double index = GetRealCarClassZDXIndex(
                                         conn, rec.value(col::Driver::DR_Number).value_or(QVariant()).toString(),
                                         rec.value(col::Driver::DR_ClassDes).value_or(QVariant()).toString())
                                         .value_or(1.0);
                slip += FormatNumber(corrected * index, QStringLiteral("#00.000"));
            } else {
                slip += u' ';
            }
        } else if (line.contains(QLatin1String("%EVENTDATE%"))) {
            slip += event.date;
        } else if (line.contains(QLatin1String("%EVENTNAME%"))) {
            slip += event.name;
        } else if (upper.contains(QLatin1String("<CR>"))) {
            slip += kCrLf;
        } else if (upper.contains(QLatin1String("%FIELD("))) {
            const auto v = columnText(rec, line.mid(7, line.size() - 8));
            if (!v)
                return fail(QStringLiteral("No column ") + line.mid(7, line.size() - 8));
            slip += *v;
        } else {
            slip += line;
        }
    }
    return slip;
}

qint64 DriverLabelCount(DbConnection &conn) { return db::DriverStore(conn).countAll(); }

std::vector<SlipRequest> DriverLabelSlips(DbConnection &conn)
{
    std::vector<db::DriverListEntry> labels;
    db::DriverStore(conn).labelList(&labels);
    std::vector<SlipRequest> slips;
    slips.reserve(labels.size());
    for (const db::DriverListEntry &d : labels) {
        SlipRequest req;
        req.name = d.name + u' ' + d.lastName;
        req.number = d.number;
        req.classDes = d.classDes;
        slips.push_back(std::move(req));
    }
    return slips;
}

} // namespace vm
