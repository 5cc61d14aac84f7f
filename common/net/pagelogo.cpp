#include "net/pagelogo.h"

#include "core/datafolder.h"
#include "core/safefile.h"
#include "net/uploadqueue.h"

#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace vm {

bool QueuePageLogo(UploadQueue &queue, const QString &pagePath, const QString &remoteFolder)
{
    // The page is read as uploads read their files (never through a link or
    // another user's file); the logo goes through enqueueFile's same checks.
    if (!ReadFileSafely(pagePath, kMaxUploadFileSize, nullptr, nullptr, SafeOwner::ThisUser).contains(kPageLogoFile))
        return false;
    // Where the logo went, kept with the queue: the site and folder of each upload.
    static const char *const kSent = "velmarPageLogoSent";
    QStringList sent = queue.property(kSent).toStringList();
    const UploadSite site = queue.site();
    const QString where = site.site.trimmed() + u'|' + site.user + u'|' + site.folder + u'|' + remoteFolder;
    if (sent.contains(where))
        return false;
    const QString logo = DataFolder::shippedFilePath(QLatin1String(kPageLogoFile));
    if (!QFileInfo(logo).isFile() || !queue.enqueueFile(logo, QLatin1String(kPageLogoFile), remoteFolder))
        return false;
    sent << where;
    queue.setProperty(kSent, sent);
    return true;
}

} // namespace vm
