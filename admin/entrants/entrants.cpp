// Entrant save, load, removal and run moves.
#include "entrants/entrants.h"

#include "core/auditlog.h"
#include "db/eventlog.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/classtable.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/runs/entrantrunstore.h"
#include "db/stores/work/workstore.h"
#include "entrants/freenumbers.h"
#include "results/bests.h"
#include "results/scoringrules.h"

#include <QSqlRecord>

namespace vm {

namespace {

// A text as typed: never NULL, so an emptied box stores an empty text.
QString typed(const QString &s) { return s.isNull() ? QString::fromLatin1("") : s; }

int yesNo(int boxState) { return boxState != 0 ? -1 : 0; }

int absOf(const std::optional<int> &v) { return v ? qAbs(*v) : 0; }

QString textOf(const QString &s) { return s.isNull() ? QString::fromLatin1("") : s; }

const QString kUnclassedGroup = QStringLiteral("Unclassed Drivers");

} // namespace

QString GetWorkDaysText(const QString &code)
{
    static const char *const pairs[][2] = {{"TEWW", "Tue East/Wed West"}, {"TWWE", "Tue West/Wed East"},
                                           {"HEFW", "Thu East/Fri West"}, {"HWFE", "Thu West/Fri East"},
                                           {"ALL", "ALL"}};
    for (const auto &p : pairs)
        if (code == QLatin1String(p[0]))
            return QLatin1String(p[1]);
    return QString::fromLatin1("");
}

QString GetWorkDaysCode(const QString &text)
{
    for (const char *code : {"TEWW", "TWWE", "HEFW", "HWFE", "ALL"})
        if (GetWorkDaysText(QLatin1String(code)) == text)
            return QLatin1String(code);
    return QString::fromLatin1("");
}

QStringList WorkDaysTexts()
{
    QStringList l;
    for (const char *code : {"TEWW", "TWWE", "HEFW", "HWFE", "ALL"})
        l << GetWorkDaysText(QLatin1String(code));
    return l;
}

QString SetEntryCaption(const EntrantContext &ctx)
{
    if (ctx.editMode)
        return QStringLiteral("Info for ") + ctx.selectedClass + QStringLiteral(" #") + ctx.selectedCarNumber
               + QStringLiteral(", ") + ctx.loaded.fullName();
    return QStringLiteral("Enter new ") + ctx.selectedClass + QStringLiteral(" Driver");
}

QString GetCarDescription(const db::DriverRecord &rec, bool withYear)
{
    // As the row's description: each text that is not null, trimmed, and
    // each but the colour followed by a blank.
    QString text;
    if (withYear && !rec.carYear.isNull())
        text += TrimBlanks(rec.carYear) + QLatin1Char(' ');
    if (!rec.carMake.isNull())
        text += TrimBlanks(rec.carMake) + QLatin1Char(' ');
    if (!rec.carModel.isNull())
        text += TrimBlanks(rec.carModel) + QLatin1Char(' ');
    if (!rec.carColor.isNull())
        text += TrimBlanks(rec.carColor);
    return text;
}

bool CheckEntrantRuns(const QString &classDes, const QString &carNumber)
{
    return !classDes.isEmpty() && !carNumber.isEmpty();
}

EntrantSettings ReadEntrantSettings(DbConnection &event, bool autoCheckIn, const QString &eventName)
{
    EntrantSettings s;
    s.autoCheckIn = autoCheckIn;
    s.eventName = eventName;
    int type = 0;
    db::ClassStore(event).numberingRules(&s.scoreMethod, &type);
    return s;
}

EntrantRecords::EntrantRecords(DbConnection &event, EntrantSettings settings)
    : conn_(event), settings_(std::move(settings))
{
    workTable_ = db::WorkStore(conn_).present();
    medical_ = db::DriverStore(conn_).hasMedical();
}

namespace {

// The entrant's row as the form gives it, over the loaded row of an edit (a
// new entrant: over an empty row).
db::DriverRecord recordFromForm(const EntrantForm &f, db::DriverRecord rec, bool update, const EntrantSettings &settings)
{
    const bool lettersAllowed = (settings.scoreMethod & 4) != 0;
    rec.number = typed(f.number);
    rec.classDes = typed(f.classDes).trimmed();
    if (!lettersAllowed)
        rec.numberInt = Val(f.number);
    rec.classInxDes = f.classScoring == 1 ? typed(f.indexClass).trimmed() : QStringLiteral(" ");
    rec.name = typed(f.name);
    rec.lastName = typed(f.lastName);
    rec.address = typed(f.address);
    rec.city = typed(f.city);
    rec.state = typed(f.state);
    rec.zip = typed(f.zip);
    rec.homePhone = typed(f.homePhone);
    rec.workPhone = typed(f.workPhone);
    rec.email = typed(f.email);
    rec.comments = typed(f.comments);
    rec.sponsor = typed(f.sponsor);
    if (!update && settings.autoCheckIn)
        rec.checkIn = QStringLiteral("R");
    rec.tireSize = typed(f.tireSize);
    if (Val(f.tireDiameter) > 0)
        rec.tireDia = Val(f.tireDiameter);
    // A chosen maker is stored as its code, whatever its place in the
    // sorted list; no choice and "Add..." store -1.
    for (int k = 0; k < kMakerKinds; ++k)
        rec.makers[size_t(k)] = f.makers[size_t(k)].code >= 0 ? f.makers[size_t(k)].code : -1;
    rec.kasMember = yesNo(f.kasMember);
    rec.region = typed(f.region);
    rec.division = typed(f.division);
    rec.memberId = typed(f.memberId);
    if (!f.idNumber.trimmed().isEmpty())
        rec.prizeAmount = f.idNumber;
    rec.dsq = yesNo(f.dsq);
    // The club and clinic columns carry other programs' values: a new row
    // starts at 0 and an edit keeps what they hold.
    if (!update) {
        rec.club = 0;
        rec.clinic = 0;
    }
    rec.points = Val(f.points);
    rec.skipChallenge = yesNo(f.skipChallenge);
    rec.rookie = yesNo(f.rookie);
    rec.medical = f.medical != 0 ? QStringLiteral("1") : QStringLiteral("0");
    rec.kasExp = typed(f.kasExpDate);
    rec.payMethod = f.payMethod >= 0 && f.payMethod <= 2 ? f.payMethod : -1;
    rec.payAmount = Val(f.payAmount);
    rec.payInfo = typed(f.payInfo);
    rec.payExp = typed(f.payExp);
    if (!update)
        rec.payPrint = 0;
    rec.payAuth = typed(f.payAuth);
    rec.carYear = typed(f.carYear);
    rec.carMake = typed(f.carMake);
    rec.carModel = typed(f.carModel);
    rec.carColor = typed(f.carColor);
    rec.carOwner = typed(f.carOwner);
    rec.otherDriverNumber = typed(f.otherDriverNumber).trimmed();
    return rec;
}

// Whether the form's work position is one of its list's (any case).
bool positionListed(const EntrantForm &f)
{
    bool listed = false;
    for (const QString &p : f.positionList)
        if (p.toUpper() == f.position.toUpper()) {
            listed = true;
            break;
        }
    return listed;
}

// The entrant's work assignment: with the work table, its row for the
// member (a new one with the class's heats and days, or the form's heats and
// days), the row's work text the position; without it, the form's work text.
bool storeWork(db::WorkStore &work, bool workTable, const EntrantForm &f, bool listed, db::DriverRecord &r,
               QString *error)
{
    if (workTable) {
        if (!work.lockMembers(error))
            return false;
        const int count = work.countForMember(r.memberId);
        if (count < 0) {
            *error = QStringLiteral("cannot read the work assignments");
            return false;
        }
        db::WorkAssignment w;
        w.position = typed(f.position);
        if (count == 0) {
            if (!work.classDefaults(r.classDes, &w.heats, &w.days, error) || !work.insert(r.memberId, w, listed, error))
                return false;
        } else {
            w.heats = typed(f.heats);
            w.days = GetWorkDaysCode(f.workDaysText);
            if (!work.update(r.memberId, w, listed, error))
                return false;
            r.workStr = typed(f.position).left(50);
        }
    } else {
        r.workStr = typed(f.workStr);
    }
    return true;
}

// The message of a save that did not commit; outcome becomes what the
// caller reports (Failed for anything but a duplicate, a change or a
// removal by another PC).
QString saveFailureMessage(SaveOutcome &outcome, const TxResult &tx, bool update, const QString &oldClass,
                           const QString &oldNumber, QString &error)
{
    QString message;
    if (outcome == SaveOutcome::Saved)
        outcome = SaveOutcome::Failed;
    if (error.isEmpty())
        error = tx.error;
    switch (outcome) {
    case SaveOutcome::Duplicate:
        message = update ? QStringLiteral("Car number already in use for this class. Please specify a "
                                          "different car number")
                         : QStringLiteral("Duplicate Car/Class Entry.  Please change car number");
        break;
    case SaveOutcome::Changed:
        message = QStringLiteral("Driver ") + oldClass + QStringLiteral(" #") + oldNumber
                  + QStringLiteral(" was changed on another PC since it was opened. Nothing was saved: "
                                   "open it again to see the changes.");
        break;
    case SaveOutcome::Removed:
        message = QStringLiteral("Driver ") + oldClass + QStringLiteral(" #") + oldNumber
                  + QStringLiteral(" was removed on another PC since it was opened. Nothing was saved.");
        break;
    default:
        if (tx.outcome == TxOutcome::GaveUp)
            error = QStringLiteral("the event stayed locked by another PC: ") + error;
        message = (update ? QStringLiteral("Error editing driver record ") : QStringLiteral("Error adding driver "))
                  + error;
        outcome = SaveOutcome::Failed;
        break;
    }
    return message;
}

// What a refused Driver row write means to the window.
SaveOutcome saveOutcomeOf(db::StoreOutcome outcome)
{
    switch (outcome) {
    case db::StoreOutcome::Changed: return SaveOutcome::Changed;
    case db::StoreOutcome::Removed: return SaveOutcome::Removed;
    case db::StoreOutcome::Duplicate: return SaveOutcome::Duplicate;
    default: return SaveOutcome::Failed;
    }
}

} // namespace

SaveResult EntrantRecords::SaveEntrant(const EntrantForm &f, EntrantContext &ctx)
{
    SaveResult result;
    const bool update = ctx.editMode && !ctx.masterRegistration;
    const bool randomMembers = (settings_.scoreMethod & 2) != 0;
    const QString oldClass = update ? ctx.loaded.classDes : QString();
    const QString oldNumber = update ? ctx.loaded.number : QString();

    // The row as the window gives it.
    const db::DriverRecord rec = recordFromForm(f, update ? ctx.loaded : db::DriverRecord{}, update, settings_);

    const bool listed = positionListed(f);

    db::WorkStore work(conn_);
    const bool workTable = workTable_;

    SaveOutcome outcome = SaveOutcome::Failed;
    QString error;
    db::DriverRecord stored;
    int moved = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        db::DriverStore store(conn_);
        store.setHasMedical(medical_);
        db::DriverRecord r = rec;
        moved = 0;
        outcome = SaveOutcome::Failed;
        if (!update && r.memberId.trimmed().isEmpty() && randomMembers) {
            const QString member = GenerateMemberNumber(conn_, QStringLiteral("E"), &error);
            if (member.isEmpty())
                return false;
            r.memberId = member;
        }
        const int taken = store.countOthersWithNumber(r.classDes, r.number, update ? r.id : 0);
        if (taken < 0) {
            error = QStringLiteral("cannot read the entrants of the class");
            return false;
        }
        if (taken > 0) {
            outcome = SaveOutcome::Duplicate;
            return false;
        }
        if (!storeWork(work, workTable, f, listed, r, &error))
            return false;
        if (fault(QStringLiteral("before driver row"))) {
            error = QStringLiteral("injected failure");
            return false;
        }
        // Either way r becomes the row as stored, with its new stamp.
        const db::StoreResult s = update ? store.update(r) : store.insert(r);
        if (!s.ok()) {
            error = s.error;
            outcome = saveOutcomeOf(s.outcome);
            return false;
        }
        if (update && (r.classDes != oldClass || r.number != oldNumber)
            && !moveEntrantRuns(oldClass, oldNumber, r, &moved, &error))
            return false;
        stored = r;
        outcome = SaveOutcome::Saved;
        return true;
    });

    if (!tx.committed()) {
        result.message = saveFailureMessage(outcome, tx, update, oldClass, oldNumber, error);
        result.outcome = outcome;
        showMessage(result.message, MessageIcon::Critical);
        return result;
    }

    result.stored = stored;
    result.runsMoved = moved;
    result.outcome = SaveOutcome::Saved;
    logSavedEntrant(f, rec, stored, ctx, result);
    ctx.loaded = stored;
    return result;
}

// The runs of the entrant's old class and number moved to the stored row's,
// and where the class changed the car's figures worked out again.
bool EntrantRecords::moveEntrantRuns(const QString &oldClass, const QString &oldNumber, const db::DriverRecord &r,
                                     int *moved, QString *error)
{
    db::EntrantRunStore runs(conn_);
    if (!runs.move(oldClass, oldNumber, r.classDes, r.number, moved, error))
        return false;
    if (fault(QStringLiteral("after run move"))) {
        *error = QStringLiteral("injected failure");
        return false;
    }
    // The figures come from the runs and their class: a new number
    // alone leaves them as the row holds them.
    if (*moved > 0 && r.classDes != oldClass) {
        ScoringRules rules;
        if (!ReadScoringRules(conn_, &rules, error)
            || !RecalcCarBestRuns(conn_, rules, r.classDes, r.number, 1, nullptr, error))
            return false;
    }
    return true;
}

// The audit entry of the stored row, under the caption the window showed; a
// log that cannot be written leaves the row saved without it.
void EntrantRecords::logSavedEntrant(const EntrantForm &f, const db::DriverRecord &rec,
                                     const db::DriverRecord &stored, const EntrantContext &ctx, SaveResult &result) const
{
    const MakerChoice tires{rec.makers[0].value_or(-1) >= 0 ? qMax(1, f.makers[0].position) : -1, f.makers[0].text};
    const MakerChoice car{rec.makers[1].value_or(-1) >= 0 ? qMax(1, f.makers[1].position) : -1, f.makers[1].text};
    const QStringList lines = DriverChangeLines(db::DriverLogFields(stored), SetEntryCaption(ctx), tires, car);
    QString logError;
    if (!AppendLogLines(EventLogPath(settings_.eventName, kEntrantLog), QStringLiteral("UPDATE DRIVER INFO"), lines,
                                &logError)) {
        result.outcome = SaveOutcome::SavedWithoutLog;
        result.message = QStringLiteral("Error writing driver record ") + logError;
        showMessage(result.message, MessageIcon::Critical);
    }
}

bool EntrantRecords::LoadEntrantForm(QString &classDes, const QString &carNumber, EntrantForm *form,
                                     EntrantContext *ctx)
{
    if (classDes == kUnclassedGroup)
        classDes = QStringLiteral("UD");
    db::DriverStore store(conn_);
    store.setHasMedical(medical_);
    QString error;
    const std::optional<db::DriverRecord> found = store.FindEntrantRecord(classDes, carNumber, &error);
    if (!found) {
        showMessage(QStringLiteral("Unable to read driver data to form"));
        return false;
    }
    const db::DriverRecord &r = *found;
    if (ctx) {
        ctx->editMode = true;
        ctx->masterRegistration = false;
        ctx->selectedClass = classDes;
        ctx->selectedCarNumber = carNumber;
        ctx->loaded = r;
    }
    if (!form)
        return true;

    EntrantForm f; // nothing of the entrant shown before survives
    f.number = textOf(r.number).trimmed();
    f.classDes = textOf(r.classDes).trimmed();
    f.indexClass = textOf(r.classInxDes).trimmed();
    for (const db::ClassRow &c : db::ClassStore(conn_).classes())
        if (!f.classDes.isEmpty() && c.designation.trimmed() == f.classDes) {
            f.classScoring = c.scoring;
            break;
        }
    f.name = textOf(r.name);
    f.address = textOf(r.address);
    f.city = textOf(r.city);
    f.state = textOf(r.state);
    f.zip = textOf(r.zip);
    f.lastName = textOf(r.lastName);
    f.homePhone = textOf(r.homePhone);
    f.workPhone = textOf(r.workPhone);
    f.email = textOf(r.email);
    f.tireSize = textOf(r.tireSize);
    f.tireDiameter = r.tireDia && *r.tireDia > 0 ? FormatNumber(*r.tireDia, QStringLiteral("##")) : QString::fromLatin1("");
    for (int k = 0; k < kMakerKinds; ++k) {
        const std::optional<int> code = r.makers[size_t(k)];
        f.makers[size_t(k)].code = code && *code > -1 ? *code : -1;
    }
    f.kasMember = absOf(r.kasMember);
    f.region = textOf(r.region);
    f.division = textOf(r.division);
    f.memberId = textOf(r.memberId);
    f.idNumber = textOf(r.prizeAmount);
    db::WorkStore work(conn_);
    if (workTable_) {
        const std::optional<db::WorkAssignment> w = work.forMember(textOf(r.memberId));
        f.workStr = w ? w->position : QString::fromLatin1("");
        if (w) {
            f.position = w->position;
            f.workDaysText = GetWorkDaysText(w->days);
            f.heats = w->heats;
        }
    } else {
        f.workStr = textOf(r.workStr);
    }
    f.dsq = absOf(r.dsq);
    f.rookie = absOf(r.rookie);
    f.medical = store.hasMedical() && !r.medical.isNull() && Val(r.medical) == 1 ? 1 : 0;
    f.kasExpDate = textOf(r.kasExp);
    f.points = r.points && *r.points != 0
                   ? (*r.points >= 0 ? QStringLiteral(" ") : QString()) + NumberText(*r.points)
                   : QString::fromLatin1("");
    f.skipChallenge = absOf(r.skipChallenge);
    f.payMethod = r.payMethod && *r.payMethod >= 0 && *r.payMethod <= 2 ? *r.payMethod : -1;
    f.payAmount = r.payAmount ? NumberText(*r.payAmount) : QString::fromLatin1("");
    f.payInfo = textOf(r.payInfo);
    f.payAuth = textOf(r.payAuth);
    f.payExp = textOf(r.payExp);
    f.comments = textOf(r.comments);
    f.carYear = textOf(r.carYear);
    f.carMake = textOf(r.carMake);
    f.carModel = textOf(r.carModel);
    f.carColor = textOf(r.carColor);
    f.carOwner = textOf(r.carOwner);
    f.otherDriverNumber = textOf(r.otherDriverNumber).trimmed();
    f.sponsor = textOf(r.sponsor);
    *form = f;
    return true;
}

DeleteResult EntrantRecords::DeleteEntrant(const QString &classDes, const QString &carNumber)
{
    DeleteResult result;
    QString error;
    const TxResult tx = RunInTransaction(conn_, [&] {
        db::DriverStore store(conn_);
        db::EntrantRunStore runs(conn_);
        result.driverRows = result.runs = 0;
        const db::StoreResult s = store.remove(classDes, carNumber, &result.driverRows);
        if (s.outcome == db::StoreOutcome::Error) {
            error = s.error;
            return false;
        }
        if (fault(QStringLiteral("after driver row"))) {
            error = QStringLiteral("injected failure");
            return false;
        }
        return runs.remove(classDes, carNumber, &result.runs, &error);
    });
    result.ok = tx.committed();
    if (!result.ok) {
        result.driverRows = result.runs = 0;
        showMessage(QStringLiteral("Cannot delete driver ") + classDes + QStringLiteral(" #") + carNumber
                        + QStringLiteral(", error = ") + (error.isEmpty() ? tx.error : error),
                    MessageIcon::Critical);
    }
    return result;
}

bool EntrantRecords::MoveEntrantRuns(const QString &fromClass, const QString &fromNumber, const QString &toClass,
                                     const QString &toNumber, int *moved)
{
    ScoringRules rules;
    ReadScoringRules(conn_, &rules);
    QString error;
    int n = 0;
    const TxResult tx = RunInTransaction(conn_, [&] {
        db::EntrantRunStore runs(conn_);
        if (!runs.move(fromClass, fromNumber, toClass, toNumber, &n, &error))
            return false;
        return n == 0 || RecalcCarBestRuns(conn_, rules, toClass, toNumber, 1, nullptr, &error);
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("Cannot move times, error = ") + (error.isEmpty() ? tx.error : error),
                    MessageIcon::Critical);
        return false;
    }
    if (moved)
        *moved = n;
    return true;
}

} // namespace vm
