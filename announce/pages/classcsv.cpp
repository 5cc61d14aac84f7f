#include "classcsv.h"

#include "core/datafile.h"
#include "core/safefile.h"
#include "db/stores/readmodels/csvexportstore.h"
#include "export/csvexport.h"

#include <QFile>

namespace vm::pages {

ClassCsv BuildClassCsv(DbConnection &conn, const PageContext &ctx, const QString &classDes, const QString &controlLine,
                       const QHash<int, QString> &tireMakers, QString *error)
{
    ClassCsv out;
    if (controlLine.isEmpty())
        return out;
    db::CsvExportData data;
    if (!db::ReadCsvExportData(conn, &data, error, &classDes))
        return out;
    const csvexport::LayoutParse parse = csvexport::ParseClassUploadLine(controlLine, data.drivers.columns);
    if (!parse.ok) {
        out.message = parse.message;
        return out;
    }
    // The installation's maker list, as the announcer holds it.
    data.hasTireMakers = true;
    data.tireMakers.clear();
    for (auto it = tireMakers.cbegin(); it != tireMakers.cend(); ++it)
        data.tireMakers.emplace_back(QString::number(it.key()), it.value());
    csvexport::EngineSettings settings;
    settings.family = ctx.event.twoLane() ? 1 : 0;
    settings.gatesCounted = ctx.event.gatesCounted();
    settings.order = csvexport::EngineSettings::Order::CarNumber;
    const csvexport::BuildResult rows =
        csvexport::BuildCsvRows(data, parse.layout, settings, std::nullopt, csvexport::PointsTables{}, {});
    if (!rows.ok) {
        if (error)
            *error = rows.error;
        return out;
    }
    out.text = rows.body;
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
