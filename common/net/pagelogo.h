#pragma once
// The maker's logo the results pages show: they name "VelmarLogo.jpg"
// beside themselves, and the picture is shipped beside the programs. Once a
// page that names it was queued for a remote folder, the picture is queued
// for that folder too: once per site and folder for the life of the queue.

#include <QByteArray>
#include <QString>

namespace vm {

class UploadQueue;

inline constexpr const char *kPageLogoFile = "VelmarLogo.jpg";

// After the page at `pagePath` was queued for `remoteFolder` ("" the site's
// folder): when the page names the logo and the logo has not gone to that
// folder of the queue's site yet, queues it. True when it was queued now.
bool QueuePageLogo(UploadQueue &queue, const QString &pagePath, const QString &remoteFolder);

// The local copy: when the page just written at `pagePath` (`pageBytes`)
// names the logo and its folder holds no file of that name, the shipped
// picture is written there (whole, under a temporary name, then renamed),
// so a page opened from the disk shows it. True when the picture is there
// afterwards; false without a shipped picture or when it cannot be written.
bool PlacePageLogo(const QString &pagePath, const QByteArray &pageBytes);

} // namespace vm
