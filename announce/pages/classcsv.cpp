#include "classcsv.h"

#include "core/csvtext.h"
#include "core/numformat.h"
#include "db/stores/readmodels/pagestore.h"
#include "results/texthelpers.h"
#include "core/datafile.h"
#include "core/safefile.h"

#include <QFile>

namespace vm::pages {

namespace {

// One value as one quoted cell and its comma.
QString field(const QString &value)
{
    return CsvCell(value, CsvQuoting::Always) + QLatin1Char(',');
}

} // namespace

ClassCsv BuildClassCsv(DbConnection &conn, const PageContext &ctx, const QString &classDes, const QString &controlLine,
                       const QHash<int, QString> &tireMakers, QString *error)
{
    ClassCsv out;
    if (controlLine.isEmpty())
        return out;
    const QStringList tokens = controlLine.split(QLatin1Char(','));
    QStringList columns;
    for (const QString &t : tokens) {
        if (!t.contains(QLatin1Char('%')))
            columns << t;
        else if (t.startsWith(QLatin1String("%CAT("), Qt::CaseInsensitive) && t.size() > 7)
            columns << t.mid(5, t.size() - 7).split(QLatin1Char('|'));
    }
    columns << QStringLiteral("DR_ClassInxDes") << QStringLiteral("DR_ClassDes") << QStringLiteral("DR_Rookie")
            << QStringLiteral("DR_Chal_Pos") << QStringLiteral("DR_Points") << QStringLiteral("DR_Manuf_1");
    std::vector<QHash<QString, QString>> rows;
    if (!db::ReadClassDriverColumns(conn, classDes, columns, &rows, nullptr, error))
        return out;
    if (rows.empty())
        return out;
    // Class index of each index class, read through the standings rows of the class.
    db::ClassStandingRead standing;
    QHash<QString, double> classIndex;
    auto indexOf = [&](const QString &indexClass) -> QString {
        if (!classIndex.contains(indexClass.trimmed().toUpper())) {
            if (standing.drivers.empty())
                db::ReadClassStanding(conn, classDes, false, &standing, nullptr);
            double v = 0;
            for (const auto &d : standing.drivers)
                if (d.indexClassDes.trimmed().compare(indexClass.trimmed(), Qt::CaseInsensitive) == 0 && d.indexClassFound)
                    v = d.indexClassIndex;
            classIndex.insert(indexClass.trimmed().toUpper(), v);
        }
        return NumberText(classIndex.value(indexClass.trimmed().toUpper()));
    };
    const bool twoLane = ctx.event.twoLane();
    for (const auto &row : rows) {
        const QString member = row.value(QStringLiteral("DR_ZOVA_NO"));
        const QString totalText = row.value(QStringLiteral("DR_TOTAL"));
        const bool validTotal = !totalText.trimmed().isEmpty() && Val(totalText) < 9999.997;
        auto runsOf = [&](std::vector<db::RunTextRow> *runs) {
            return db::ReadMemberRunTexts(conn, member, runs, error);
        };
        QString line;
        for (const QString &token : tokens) {
            if (!token.contains(QLatin1Char('%'))) {
                line += field(row.value(token.trimmed().toUpper()).trimmed());
                continue;
            }
            const QString upper = token.toUpper();
            if (upper.contains(QLatin1String("%EXPANDRUNS"))) {
                std::vector<db::RunTextRow> runs;
                if (!runsOf(&runs))
                    return ClassCsv{};
                const int lastPct = token.lastIndexOf(QLatin1Char('%'));
                const QChar c = lastPct > 0 ? token.at(lastPct - 1) : QChar();
                int count = int(runs.size());
                if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                    count = c.digitValue();
                for (int i = 0; i < count; ++i) {
                    if (i < int(runs.size())) {
                        const auto &r = runs[size_t(i)];
                        line += field(r.time.trimmed().isEmpty() ? QStringLiteral("0") : r.time);
                        line += field(r.cone.trimmed().isEmpty() ? QStringLiteral("0") : r.cone);
                        line += field(standings::GetRunStatusText(r.stat, twoLane));
                    } else {
                        line += field(QStringLiteral("0")) + field(QStringLiteral("0")) + field(QString());
                    }
                }
                continue;
            }
            if (upper.contains(QLatin1String("%CAT("))) {
                QString joined;
                const QStringList names = token.size() > 7 ? token.mid(5, token.size() - 7).split(QLatin1Char('|')) : QStringList();
                // Each value followed by one blank: "John Smith ".
                for (const QString &name : names)
                    joined += row.value(name.trimmed().toUpper()) + QLatin1Char(' ');
                line += field(joined);
                continue;
            }
            if (upper == QLatin1String("%TOTAL%")) {
                line += field(validTotal ? totalText.trimmed() : QStringLiteral("DNF"));
            } else if (upper == QLatin1String("%RUNS%")) {
                std::vector<db::RunTextRow> runs;
                if (!runsOf(&runs))
                    return ClassCsv{};
                for (const auto &r : runs)
                    line += field(r.correctedTime);
            } else if (upper == QLatin1String("%CLASSINDEX%")) {
                const QString ic = row.value(QStringLiteral("DR_CLASSINXDES"));
                line += field(ic.trimmed().isEmpty() ? QString() : indexOf(ic));
            } else if (upper == QLatin1String("%ZDXCLASS%")) {
                const QString ic = row.value(QStringLiteral("DR_CLASSINXDES"));
                line += field(ic.trimmed().isEmpty() ? row.value(QStringLiteral("DR_CLASSDES")) : ic);
            } else if (upper == QLatin1String("%ROOKIE%")) {
                line += field(row.value(QStringLiteral("DR_ROOKIE")).trimmed() == QLatin1String("1") ? QStringLiteral("N")
                                                                                                      : QString());
            } else if (upper == QLatin1String("%OVERALLZDXTIME%")) {
                line += field(validTotal ? row.value(QStringLiteral("DR_CHAL_POS")) : QStringLiteral("1"));
            } else if (upper == QLatin1String("%CLASSPOINTS%")) {
                line += field(validTotal ? row.value(QStringLiteral("DR_POINTS")) : QStringLiteral("1"));
            } else if (upper == QLatin1String("%TIRES%")) {
                const QString code = row.value(QStringLiteral("DR_MANUF_1")).trimmed();
                line += field(code.isEmpty() ? QString() : tireMakers.value(code.toInt()).trimmed());
            } else if (upper == QLatin1String("%BLANK%")) {
                line += QStringLiteral("\"\" ,");
            } else if (upper == QLatin1String("%Y%")) {
                line += field(QStringLiteral("Y"));
            } else {
                out.message = QStringLiteral("Unknown CSV output format ") + upper;
                return out;
            }
        }
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        out.text += line + QStringLiteral("\r\n");
    }
    return out;
}

ClassCsv UploadClassCsv(DbConnection &conn, const PageContext &ctx, const QString &programFolder, const QString &classDes,
                        const QHash<int, QString> &tireMakers, QString *error)
{
    SafeFileError refusal = SafeFileError::None;
    const QByteArray control = ReadFileSafely(programFolder + QStringLiteral("/CSVUpload.ctl"), kMaxDataFileSize, &refusal);
    if (refusal != SafeFileError::None)
        return ClassCsv{QString(), QStringLiteral("Upload Control file Missing")};
    const qsizetype end = control.indexOf('\n');
    QString first = QString::fromLatin1(end < 0 ? control : control.left(end + 1));
    while (first.endsWith(QLatin1Char('\n')) || first.endsWith(QLatin1Char('\r')))
        first.chop(1);
    return BuildClassCsv(conn, ctx, classDes, first, tireMakers, error);
}

} // namespace vm::pages
