#include "deskprofile.h"

#include "core/messages.h"

#include <QFileInfo>

namespace vm {

bool DeskProfile::load(DeskSettings &settings)
{
    if (!QFileInfo::exists(file_.path()))
        return false;
    QString error;
    const ProfileLoad r = file_.load(&error);
    if (r != ProfileLoad::Loaded) {
        showMessage(ProfileLineError(file_.path(), QString()) + QStringLiteral("\r\n") + error);
        return true; // defaults; the file is left alone
    }
    parsed_ = ParseTimerConfig(file_.text(), settings);
    if (!parsed_.badLines.isEmpty())
        showMessage(ProfileBadLinesMessage(file_.path(), parsed_.badLines));
    return true;
}

bool DeskProfile::save(const DeskSettings &settings)
{
    if (!file_.writable())
        return false;
    QString error;
    if (!file_.replaceText(WriteTimerConfigText(file_.text(), settings, parsed_), &error)) {
        showMessage(ProfileLineError(file_.path(), QString()));
        return false;
    }
    // What is now in the file is what the next write-back compares against.
    parsed_.parsedValues = TimerConfigValues(settings);
    parsed_.badKeys.clear();
    parsed_.parsedMap = settings.map;
    parsed_.parsedBump = settings.bump;
    return true;
}

} // namespace vm
