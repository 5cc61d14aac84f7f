#include "points/pointswindowstate.h"

#include "core/numformat.h"
#include "core/profile.h"

namespace vm::seasonpoints {

namespace {

const QString kSection = QStringLiteral("APP_SETTINGS");
const QString kAll = QStringLiteral("All");
const QString kNone = QStringLiteral("N/A");

QString eventKey(int i)
{
    return QStringLiteral("PointsEvent") + QString::number(i);
}

} // namespace

QString StepEventsToCount(const QString &label, bool up, int listed)
{
    const int v = int(ValWhole(label));
    if (up) {
        if (v == 0 || v > listed)
            return label;
        if (v == listed - 1)
            return kAll;
        return QString::number(v + 1);
    }
    if (v == 0)
        return listed - 1 >= 1 ? QString::number(listed - 1) : label;
    if (v > 1)
        return QString::number(v - 1);
    return label;
}

QString StepMinEvents(const QString &label, bool up, int listed)
{
    const int v = int(ValWhole(label));
    if (up) {
        if (label == kNone)
            return QStringLiteral("1");
        if (label == kAll)
            return label;
        if (v >= listed - 1)
            return kAll;
        return QString::number(v + 1);
    }
    if (label == kAll)
        return listed - 1 >= 1 ? QString::number(listed - 1) : kNone;
    if (label == kNone)
        return label;
    if (v <= 1)
        return kNone;
    return QString::number(v - 1);
}

PointsWindowSettings LoadPointsWindowSettings(const SettingsProfile &profile)
{
    PointsWindowSettings s;
    for (int i = 0;; ++i) {
        const QString path = profile.iniSetting(kSection, eventKey(i), QString());
        if (path.isEmpty())
            break;
        s.eventFiles << path;
    }
    const QString classes = profile.iniSetting(kSection, QStringLiteral("PointsIncludeExcludeClasses"), QString());
    if (!classes.trimmed().isEmpty())
        s.classList = profile.value(kSection, QStringLiteral("PointsIncludeExcludeClasses"));
    return s;
}

bool SavePointsWindowSettings(SettingsProfile &profile, const QStringList &eventFiles, const QString &classList,
                              QString *error)
{
    QString text = profile.text();
    for (int i = 0; i < kStoredEventFiles; ++i)
        text = PutProfileValueInText(kSection, eventKey(i), i < eventFiles.size() ? eventFiles[i] : QString(), text);
    // Keys past the stored ones (from an older list) would be read back.
    for (int i = kStoredEventFiles; !GetProfileValue(kSection, eventKey(i), QString(), text).trimmed().isEmpty(); ++i)
        text = PutProfileValueInText(kSection, eventKey(i), QString(), text);
    text = PutProfileValueInText(kSection, QStringLiteral("PointsIncludeExcludeClasses"), classList, text);
    return profile.replaceText(text, error);
}

bool SeasonRunner::start(const SeasonSettings &settings, const SeasonHooks &hooks)
{
    if (running_ || settings.eventFiles.isEmpty())
        return false;
    run_ = std::make_unique<SeasonRun>(settings, hooks);
    running_ = true;
    return true;
}

bool SeasonRunner::step()
{
    if (!running_)
        return false;
    const SeasonRun::Step s = run_->next();
    if (s == SeasonRun::Step::More)
        return true;
    running_ = false;
    lastEnd_ = s;
    if (s == SeasonRun::Step::Complete)
        finished_ = std::move(run_);
    run_.reset();
    return false;
}

} // namespace vm::seasonpoints
