#include "savedround.h"

#include "core/numformat.h"
#include "db/stores/event/varname.h"
#include "results/bracketslot.h"

#include <QStringList>

namespace vm {

namespace {

const QString kTimeMask = QStringLiteral("00.000");

// A label's text as a number, when the whole text is one.
bool NumberOfLabel(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        *value = v;
    return ok;
}

// Restores the flag on every way out of a replay.
class RestoreGuard {
public:
    explicit RestoreGuard(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~RestoreGuard() { flag_ = was_; }

private:
    bool &flag_;
    bool was_;
};

} // namespace

QString SaveChalRoundKey(const QString &challengeTypeText, int slot)
{
    return QStringLiteral("SaveChalRound,") + challengeTypeText + u',' + QString::number(slot);
}

int ChalPartnerSlot(int slot)
{
    return GetMatchChalIdx(slot);
}

QString SavedRoundField(const QString &label)
{
    double v = 0;
    if (!NumberOfLabel(label, &v))
        return label;
    return FormatNumber(v, kTimeMask);
}

QString SavedRoundTimeField(const QString &label, const QString &firstRun)
{
    if (label == QLatin1String("DNF") && !firstRun.isEmpty()) {
        const QStringList fields = firstRun.split(u'|');
        const QString raw = fields.size() > 3 ? fields.at(3) : QString();
        return FormatNumber(Val(raw), kTimeMask) + QStringLiteral("+DNF");
    }
    return SavedRoundField(label);
}

void SavedRounds::mnuSaveRound_Click()
{
    const int slot = desk_.currentChalSlot();
    if (!restoring_) {
        const QStringList fields {
            SavedRoundTimeField(desk_.paneTime(0), desk_.firstChalRun(0)),
            SavedRoundTimeField(desk_.paneTime(1), desk_.firstChalRun(1)),
            SavedRoundField(desk_.paneRT(0)),
            SavedRoundField(desk_.paneRT(1)),
        };
        SetDBVarData(conn_, SaveChalRoundKey(desk_.challengeTypeText(), slot), fields.join(u','), QString());
    }
    desk_.setSlotColour(slot, kSavedRoundColour);
    desk_.setSlotColour(ChalPartnerSlot(slot), kSavedRoundColour);
}

void SavedRounds::mnuRestoreRound_Click()
{
    const QString bracket = desk_.challengeTypeText();
    const int slot = desk_.currentChalSlot();
    QString value = GetDBVarData(conn_, SaveChalRoundKey(bracket, slot));
    if (value.isEmpty())
        value = GetDBVarData(conn_, SaveChalRoundKey(bracket, ChalPartnerSlot(slot)));
    if (value.isEmpty())
        return;
    const QStringList fields = value.split(u',');
    if (fields.size() != 4)
        return;

    RestoreGuard guard(restoring_);
    if (!fields.at(0).trimmed().isEmpty()) {
        desk_.setPaneTime(0, fields.at(0));
        desk_.setChalRound(QStringLiteral("1"));
        desk_.JACTimer(desk_.paneTime(0));
    }
    if (!fields.at(1).trimmed().isEmpty()) {
        desk_.setPaneTime(1, fields.at(1));
        desk_.setChalRound(QStringLiteral("2"));
        desk_.JACTimer(desk_.paneTime(1));
    }
    if (!fields.at(2).trimmed().isEmpty()) {
        desk_.setPaneRT(0, fields.at(2));
        desk_.setChalRound(QStringLiteral("3"));
        desk_.JACTimer(desk_.paneRT(0));
    }
    if (!fields.at(3).trimmed().isEmpty()) {
        desk_.setPaneRT(1, fields.at(3));
        desk_.JACTimer(desk_.paneRT(1));
    }
    // The right car runs next once the left car's time is back. Without it
    // the stage stays where the replay left it: a round saved before any time
    // was in must not send the pair's first time to the right car.
    if (desk_.paneTime(1).isEmpty() && !desk_.paneTime(0).isEmpty())
        desk_.setChalRound(QStringLiteral("2"));
}

void SavedRounds::mnuResetRound_Click()
{
    const QString bracket = desk_.challengeTypeText();
    const int slot = desk_.currentChalSlot();
    ClearDBVarData(conn_, SaveChalRoundKey(bracket, slot));
    ClearDBVarData(conn_, SaveChalRoundKey(bracket, ChalPartnerSlot(slot)));
    desk_.setSlotColour(slot, kSlotButtonFace);
    desk_.setSlotColour(ChalPartnerSlot(slot), kSlotButtonFace);
}

} // namespace vm
