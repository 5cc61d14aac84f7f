#include "livecontroller.h"

#include "core/profile.h"

namespace vm::live {

LiveIntakeSettings ParseLiveIntakeSettings(const QString &settingsText)
{
    LiveIntakeSettings s;
    const auto flag = [](const QString &v) { return v == QLatin1String("True"); };
    for (const QString &line : settingsText.split(QStringLiteral("\r\n"))) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("AnnounceMethod"))
            s.announceMethod = value.toUpper();
        else if (key == QLatin1String("UseProcessedCol"))
            s.useProcessedCol = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        else if (key == QLatin1String("RT60"))
            s.rt60 = flag(value);
        else if (key == QLatin1String("LiveZdx"))
            s.liveZdx = flag(value);
        else if (key == QLatin1String("LiveChal"))
            s.liveChal = flag(value);
        else if (key == QLatin1String("Edition"))
            s.edition = value;
        else if (key == QLatin1String("ClassResultsFormat"))
            s.classResultsFormat = value.toUpper();
    }
    return s;
}

LiveIntakeSettings LoadLiveIntakeSettings()
{
    return ParseLiveIntakeSettings(LoadProfileText(SettingsProfile::pathForProgram(QStringLiteral("VmLive"))));
}

} // namespace vm::live
