#pragma once
// The maker's logo the results pages show: they name "VelmarLogo.jpg"
// beside themselves, and the picture is shipped beside the programs. Once a
// page that names it was queued for a remote folder, the picture is queued
// for that folder too: once per site and folder for the life of the queue.

#include "core/pagelogofile.h"

#include <QByteArray>
#include <QString>

namespace vm {

class UploadQueue;

// After the page at `pagePath` was queued for `remoteFolder` ("" the site's
// folder): when the page names the logo and the logo has not gone to that
// folder of the queue's site yet, queues it. True when it was queued now.
// The page is read only while the logo has not gone there yet.
bool QueuePageLogo(UploadQueue &queue, const QString &pagePath, const QString &remoteFolder);
// The same for a page just written and queued from `pageBytes`: its bytes
// are looked at, the file is not read back.
bool QueuePageLogo(UploadQueue &queue, const QByteArray &pageBytes, const QString &remoteFolder);

} // namespace vm
