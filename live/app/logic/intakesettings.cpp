#include "livecontroller.h"

#include "core/profile.h"

namespace vm::live {

LiveIntakeSettings ParseLiveIntakeSettings(const QString &settingsText)
{
    LiveIntakeSettings s;
    LoadLiveSettings(settingsText, &s);
    return s;
}

LiveIntakeSettings LoadLiveIntakeSettings()
{
    return ParseLiveIntakeSettings(LoadProfileText(LiveSettingsPath()));
}

UploadSite UploadSiteOf(const LiveIntakeSettings &s)
{
    UploadSite site;
    site.enabled = s.ftpOn || !s.ftpSite.trimmed().isEmpty();
    site.site = s.ftpSite;
    site.user = s.ftpUser;
    site.password = s.ftpPassword;
    site.folder = s.ftpDir;
    site.requireTls = s.uploadUsingSSL;
    return site;
}

} // namespace vm::live
