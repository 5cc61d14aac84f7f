// Run and work order pages.
#include "runorderpages.h"

#include "ftpsettings.h"

#include "core/pagewriter.h"
#include "db/stores/classes/classstore.h"
#include "net/resultsupload.h"
#include "core/safefile.h"

#include <QDir>

namespace vm::config {

QString RunOrderPageText(const QStringList &designations)
{
    QStringList escaped;
    for (const QString &d : designations)
        escaped << HtmlEscape(d);
    return escaped.join(QStringLiteral(", "));
}

RunOrderResult PublishRunOrder(DbConnection &conn, const QString &webFolder, const PageUploader &upload)
{
    RunOrderResult result;
    db::ClassStore store(conn);
    bool ok = false;
    const std::optional<int> maxHeat = store.maxRunHeat(&ok);
    if (!ok) {
        result.outcome = RunOrderOutcome::ReadFailed;
        return result;
    }
    if (!maxHeat || *maxHeat <= 0) {
        result.outcome = RunOrderOutcome::NothingToSend;
        return result;
    }
    MakeFolder(webFolder, 0755);
    for (int heat = 1; heat <= *maxHeat; ++heat) {
        bool readOk = false;
        const QStringList run = store.runDesignations(heat, &readOk);
        if (!readOk) {
            result.outcome = RunOrderOutcome::ReadFailed;
            return result;
        }
        if (run.isEmpty())
            continue;
        const QStringList work = store.workDesignations(heat, &readOk);
        if (!readOk) {
            result.outcome = RunOrderOutcome::ReadFailed;
            return result;
        }
        const QString runName = QStringLiteral("Heat%1RunOrder.html").arg(heat);
        const QString workName = QStringLiteral("Heat%1WorkOrder.html").arg(heat);
        const QString runPath = webFolder + QLatin1Char('/') + runName;
        const QString workPath = webFolder + QLatin1Char('/') + workName;
        if (!WritePageFile(runPath, RunOrderPageText(run).toUtf8(), &result.error)
            || !WritePageFile(workPath, RunOrderPageText(work).toUtf8(), &result.error)) {
            result.outcome = RunOrderOutcome::WriteFailed;
            return result;
        }
        result.written << runPath << workPath;
        if (!upload(runPath, runName)) {
            result.outcome = RunOrderOutcome::RunUploadFailed;
            return result;
        }
        result.sent << runName;
        if (!upload(workPath, workName)) {
            result.outcome = RunOrderOutcome::WorkUploadFailed;
            return result;
        }
        result.sent << workName;
    }
    result.outcome = RunOrderOutcome::Complete;
    return result;
}

QString RunOrderMessage(const RunOrderResult &result)
{
    switch (result.outcome) {
    case RunOrderOutcome::Complete: return QStringLiteral("Run/Work Order Upload Complete.");
    case RunOrderOutcome::NothingToSend: return QStringLiteral("No class has a run heat: nothing was uploaded.");
    case RunOrderOutcome::ReadFailed: return QStringLiteral("Cannot read the run heats: nothing more was uploaded.");
    case RunOrderOutcome::WriteFailed: return QStringLiteral("Cannot write the run order files: ") + result.error;
    case RunOrderOutcome::RunUploadFailed: return QStringLiteral("Error Uploading Run Order");
    case RunOrderOutcome::WorkUploadFailed: return QStringLiteral("Error Uploading Work Order");
    }
    return {};
}

PageUploader ResultsSiteUploader(const QString &profileText)
{
    const FtpSiteSettings settings = FtpSiteSettings::fromProfile(profileText, QLatin1String(kAdminFtpProgram));
    return [settings](const QString &local, const QString &remote) {
        return LoadFtpSettings(settings, local, remote, true);
    };
}

} // namespace vm::config
