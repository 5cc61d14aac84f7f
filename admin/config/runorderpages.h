#pragma once
// The run and work order pages of every run heat: Heat<n>RunOrder.html and
// Heat<n>WorkOrder.html in the web folder, each holding the designations of
// the classes that run (work) in heat n joined by ", ", escaped as HTML text,
// written whole through a temporary name, then sent to the results site.
// Completion is reported only when every file was sent.

#include "db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vm::config {

enum class RunOrderOutcome {
    Complete,         // every page written and sent
    NothingToSend,    // no class has a run heat
    ReadFailed,       // the heats could not be read
    WriteFailed,      // a page could not be written
    RunUploadFailed,  // "Error Uploading Run Order"
    WorkUploadFailed, // "Error Uploading Work Order"
};

struct RunOrderResult {
    RunOrderOutcome outcome = RunOrderOutcome::ReadFailed;
    QStringList written; // local paths, in order
    QStringList sent;    // remote names, in order
    QString error;
};

// Sends one local file under a remote name; true when it was sent.
using PageUploader = std::function<bool(const QString &localPath, const QString &remoteName)>;

QString RunOrderPageText(const QStringList &designations);
RunOrderResult PublishRunOrder(DbConnection &conn, const QString &webFolder, const PageUploader &upload);
// The message the window shows for an outcome.
QString RunOrderMessage(const RunOrderResult &result);

// The uploader of the program: the results site of the profile text.
PageUploader ResultsSiteUploader(const QString &profileText);

} // namespace vm::config
