#include "reraupload.h"

#include "core/datafolder.h"
#include "results/texthelpers.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

namespace vm::announcer {

namespace {

const QString kSender = QStringLiteral("VavuVoda");

} // namespace

QString ReraUploadArgument(const std::vector<db::RunRecord> &runs, int family, bool showMissedGates)
{
    if (runs.empty())
        return QString();
    QString text = runs.front().classDes + QLatin1Char(',') + runs.front().carNumber + QLatin1Char(',');
    for (const db::RunRecord &r : runs)
        text += QString::number(r.time, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',')
                + standings::FormatRunPenaltyText(r.status, QString::number(r.cone), family, showMissedGates)
                + QLatin1Char(',');
    return text + QString::number(runs.back().course);
}

bool StartReraUpload(const QString &argument, QString *error)
{
    QString program = QStandardPaths::findExecutable(kSender, {DataFolder::shippedFolder()});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(kSender);
    if (program.isEmpty()) {
        if (error)
            *error = kSender + QStringLiteral(" is not installed: the class results were not sent.");
        return false;
    }
    if (!QProcess::startDetached(program, {argument})) {
        if (error)
            *error = kSender + QStringLiteral(" could not be started: the class results were not sent.");
        return false;
    }
    return true;
}

} // namespace vm::announcer
