// The keys of VmLive's main window, the knockout index view and the class
// picker's codes.
#include "livecontroller.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/readmodels/livepickerstore.h"
#include "db/stores/event/varname.h"
#include "results/indexstandings.h"

namespace vm::live {

namespace {
int compTypeOf(const QString &type)
{
    if (type == QLatin1String("LCQ"))
        return 2;
    if (type == QLatin1String("LADIES"))
        return 3;
    return 1;
}
} // namespace

QString LiveController::buildIndexStandingsText(const QString &type, int heat, int round)
{
    int r = round >= 1 ? round : 0;
    int h = heat >= 1 ? heat : 0;
    if (h < 1 && r >= 1)
        h = int(ValWhole(standings::GetCurrentHeat(conn_)));
    QString error;
    const std::vector<standings::IndexResult> list =
        standings::LiveHeatIndexList(conn_, compTypeOf(type), &r, &h, event_.runsPerCourse, &error);
    return standings::BuildIndexListText(list);
}

void LiveController::showLcqIndex(int heat, int round)
{
    indexKeys_.showLcqIndex(heat, round);
    Q_EMIT indexViewChanged();
}

KeyEffect LiveController::processKey(int keyCode)
{
    // Letter keys come as 65..90 whatever the shift state; the numeric pad's
    // 1 to 9 and operator keys as 97..111, which read as "a" to "o". The
    // codes from 112 on are function keys.
    if ((keyCode >= 65 && keyCode <= 90) || (keyCode >= 97 && keyCode <= 111))
        return KeyEffect::OpenPicker;
    if (event_.family != 5 || !settings_.liveZdx)
        return KeyEffect::None;
    if (keyCode >= 112 && keyCode <= 119) // F1 to F8
        indexKeys_.functionKey(keyCode - 111);
    else if (keyCode >= 49 && keyCode <= 53) // the digits 1 to 5
        indexKeys_.digitKey(keyCode - 48);
    else
        return KeyEffect::None;
    Q_EMIT indexViewChanged();
    return KeyEffect::None;
}

bool LiveController::classPickerEnter(const QString &code)
{
    QString t = code;
    const bool knockout = event_.family == 5 && settings_.liveZdx;
    if (knockout) {
        if (indexKeys_.pickerCode(t)) {
            Q_EMIT indexViewChanged();
            return true;
        }
    } else {
        if (settings_.tarnwickEdition()) {
            if (t.contains(QStringLiteral("LAD")) || t.contains(QStringLiteral("SHOOT"))) {
                publisher_.publishBracket(QStringLiteral("SUPER1"), 3);
                return true;
            }
        } else if (event_.family == 1 && settings_.liveChal) {
            if (t.contains(QStringLiteral("PSC"))) {
                publisher_.publishBracket(QStringLiteral("SUPER"), 3);
                return true;
            }
            if (t.contains(QStringLiteral("PLC"))) {
                publisher_.publishBracket(QStringLiteral("LADIES"), 1);
                return true;
            }
            if (t.contains(QStringLiteral("PBC"))) {
                publisher_.publishBracket(QStringLiteral("BONUS"), 2);
                return true;
            }
        }
        if (t.contains(QStringLiteral("ALL"))) {
            QStringList classes;
            QString error;
            if (!db::LivePickerStore(conn_).classesWithEntrants(&classes, &error))
                addStatusLine(QStringLiteral("Cannot read the classes: ") + error);
            for (const QString &cls : classes) {
                RunNotice r;
                r.classDes = cls;
                publisher_.publishClass(r, QString());
            }
            return true;
        }
        if (t.contains(QStringLiteral("FULL"))) {
            RunNotice r;
            r.classDes = QStringLiteral("FULL");
            publisher_.publishClass(r, QStringLiteral("ZURORU"));
            return true;
        }
    }
    QString mode;
    if (t.endsWith(u'!')) {
        t.chop(1);
        mode = QStringLiteral("ZURORU");
    }
    db::AnnouncerStore store(conn_);
    bool known = store.classExists(t) == 1;
    if (!known && customer::IsFarholtChair(event_.chair))
        known = store.classExists(t + u'A') == 1;
    if (!known)
        return false;
    dispatcher_.setLastClassShown(t);
    RunNotice r;
    r.classDes = t;
    publisher_.publishClass(r, mode);
    return true;
}

} // namespace vm::live
