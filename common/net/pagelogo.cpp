#include "net/pagelogo.h"

#include "core/datafolder.h"
#include "core/safefile.h"
#include "net/uploadqueue.h"

#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace vm {

namespace {

const char *const kSent = "velmarPageLogoSent";

// The site and folder the logo goes to, as kept with the queue.
QString logoPlace(const UploadQueue &queue, const QString &remoteFolder)
{
    const UploadSite site = queue.site();
    return site.site.trimmed() + u'|' + site.user + u'|' + site.folder + u'|' + remoteFolder;
}

bool logoSentTo(const UploadQueue &queue, const QString &where)
{
    return queue.property(kSent).toStringList().contains(where);
}

// Queues the shipped logo for `remoteFolder` and keeps where it went.
bool queueLogo(UploadQueue &queue, const QString &where, const QString &remoteFolder)
{
    const QString logo = DataFolder::shippedFilePath(QLatin1String(kPageLogoFile));
    if (!QFileInfo(logo).isFile() || !queue.enqueueFile(logo, QLatin1String(kPageLogoFile), remoteFolder))
        return false;
    QStringList sent = queue.property(kSent).toStringList();
    sent << where;
    queue.setProperty(kSent, sent);
    return true;
}

} // namespace

bool QueuePageLogo(UploadQueue &queue, const QString &pagePath, const QString &remoteFolder)
{
    // Where the logo went, kept with the queue: the site and folder of each upload.
    const QString where = logoPlace(queue, remoteFolder);
    if (logoSentTo(queue, where))
        return false;
    // The page is read as uploads read their files (never through a link or
    // another user's file); the logo goes through enqueueFile's same checks.
    if (!ReadFileSafely(pagePath, kMaxUploadFileSize, nullptr, nullptr, SafeOwner::ThisUser).contains(kPageLogoFile))
        return false;
    return queueLogo(queue, where, remoteFolder);
}

bool QueuePageLogo(UploadQueue &queue, const QByteArray &pageBytes, const QString &remoteFolder)
{
    const QString where = logoPlace(queue, remoteFolder);
    if (logoSentTo(queue, where) || !pageBytes.contains(kPageLogoFile))
        return false;
    return queueLogo(queue, where, remoteFolder);
}

} // namespace vm
