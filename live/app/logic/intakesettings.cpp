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
    SettingsProfile profile(LiveSettingsPath());
    profile.load();
    return ReadLiveSettingsProfile(profile);
}

} // namespace vm::live
