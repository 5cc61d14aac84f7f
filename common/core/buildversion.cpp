// The version of this build.
#include "buildversion.h"

namespace vm {

QString CaptionVersion(int major, int minor, int revision)
{
    const qlonglong joined = (QString::number(minor) + QString::number(revision)).toLongLong();
    return QString::number(major) + QLatin1Char('.') + QStringLiteral("%1").arg(joined, 2, 10, QLatin1Char('0'));
}

QString BuildCaptionVersion()
{
    return QStringLiteral(" v") + CaptionVersion(kBuildVersionMajor, kBuildVersionMinor, kBuildVersionRevision);
}

} // namespace vm
