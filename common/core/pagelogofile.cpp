// The logo beside the local pages.
#include "core/pagelogofile.h"

#include "core/datafolder.h"
#include "core/pagewriter.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

// Far above the shipped picture.
constexpr qint64 kMaxLogoSize = 4 * 1024 * 1024;

} // namespace

bool PlacePageLogo(const QString &pagePath, const QByteArray &pageBytes)
{
    if (!pageBytes.contains(kPageLogoFile))
        return false;
    const QString beside = QFileInfo(pagePath).dir().filePath(QLatin1String(kPageLogoFile));
    if (QFileInfo(beside).isFile())
        return true;
    const QString shipped = DataFolder::shippedFilePath(QLatin1String(kPageLogoFile));
    if (shipped.isEmpty() || QFileInfo(shipped).absoluteFilePath() == QFileInfo(beside).absoluteFilePath())
        return false;
    SafeFileError readError = SafeFileError::None;
    const QByteArray picture = ReadFileSafely(shipped, kMaxLogoSize, &readError);
    if (readError != SafeFileError::None || picture.isEmpty())
        return false;
    return WritePageFile(beside, picture);
}

bool WriteLocalPage(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!WritePageFile(path, bytes, error))
        return false;
    // A page opened from the disk shows the logo it names.
    PlacePageLogo(path, bytes);
    return true;
}

} // namespace vm
