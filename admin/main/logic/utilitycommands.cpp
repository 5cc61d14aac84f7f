#include "utilitycommands.h"

#include "adminsession.h"
#include "results/bests.h"
#include "results/scoringrules.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrepairstore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/runs/runstore.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vm::admin {

UtilityCommands::UtilityCommands(AdminSession &session) : s_(session) {}

QString UtilityCommands::updaterProgram()
{
    const QString updater = DataFolder::shippedFilePath(QStringLiteral("VmUpdate.exe"));
    return QFileInfo::exists(updater) ? updater : QString();
}

bool UtilityCommands::computeBestTimes()
{
    if (!s_.eventDatabase().isOpen())
        return false;
    ScoringRules rules;
    QString error;
    if (!ReadScoringRules(s_.eventDatabase().connection(), &rules, &error))
        return false;
    return UpdateAllBestTimes(s_.eventDatabase().connection(), rules, true);
}

bool UtilityCommands::clearAllRunTimes(const QString &typed)
{
    if (!s_.eventDatabase().isOpen() || typed != QLatin1String("YES"))
        return false;
    if (askYesNo(QStringLiteral("Confirm DELETING ALL RUN TIMES")) != Answer::Yes)
        return false;
    DbConnection &conn = s_.eventDatabase().connection();
    QString error;
    const TxResult tx = RunInTransaction(conn, [&] {
        return db::EventRepairStore(conn).emptyRunTables(&error) && db::DriverStore(conn).clearResults(&error);
    });
    if (!tx.committed()) {
        showMessage(tx.describe(error));
        return false;
    }
    showMessage(QStringLiteral("ALL RUN TIMES DELETED"));
    return true;
}

bool UtilityCommands::recalculateAllTimes()
{
    if (!s_.eventDatabase().isOpen())
        return false;
    DbConnection &conn = s_.eventDatabase().connection();
    db::EventScoringValues values;
    db::EventRowStore(conn).scoringValues(&values);
    if (values.numCourses && Val(*values.numCourses) > 1) {
        const int runs = static_cast<int>(Val(values.runsPerCourse.value_or(QString())));
        QString error;
        const TxResult tx = RunInTransaction(conn, [&] {
            return db::RunStore(conn).moveBeyondToCourseTwo(runs, nullptr, &error);
        });
        if (!tx.committed()) {
            showMessage(tx.describe(error));
            return false;
        }
    }
    ScoringRules rules;
    if (!ReadScoringRules(conn, &rules))
        return false;
    QVector<db::DriverKey> keys;
    if (!db::DriverStore(conn).listKeys(&keys))
        return false;
    bool ok = true;
    for (const db::DriverKey &k : keys) {
        EntrantFigures f;
        if (!RecomputeEntrantTimes(conn, rules, k.number, k.classDes, &f)
            || !WriteEntrantFigures(conn, rules, k.classDes, k.number, f))
            ok = false;
    }
    showMessage(QStringLiteral("Updated Best Times Complete"));
    return ok;
}

bool UtilityCommands::fixCarYears()
{
    if (!s_.eventDatabase().isOpen())
        return false;
    DbConnection &conn = s_.eventDatabase().connection();
    QString error;
    const TxResult tx = RunInTransaction(conn, [&] { return db::DriverStore(conn).fixCarYears(nullptr, &error); });
    if (!tx.committed()) {
        showMessage(tx.describe(error));
        return false;
    }
    showMessage(QStringLiteral("Fixed all Year fields"));
    return true;
}

void UtilityCommands::setSqlLog(bool on)
{
    s_.state().sqlLogOn = on;
    setSqlLogging(on);
}

adminops::CompactOutcome UtilityCommands::compactEventFile()
{
    if (!s_.eventDatabase().isOpen())
        return adminops::CompactOutcome::NotClosed;
    adminops::CompactHooks hooks;
    hooks.ask = [](const QString &text, const QString &title, adminops::QuestionButtons buttons) {
        if (askYesNo(text, title) == Answer::Yes)
            return adminops::QuestionAnswer::Yes;
        return buttons == adminops::QuestionButtons::YesNoCancel ? adminops::QuestionAnswer::Cancel
                                                                   : adminops::QuestionAnswer::No;
    };
    hooks.message = [](const QString &text) { showMessage(text); };
    s_.eventDatabase().setFileToRecordOnClose(s_.state().eventFile);
    const adminops::CompactOutcome outcome = adminops::CompactEventFile(s_.eventDatabase(), hooks);
    if (outcome == adminops::CompactOutcome::NotAFile)
        showMessage(QStringLiteral("An event on the database server is not a file: it is not compacted here."));
    s_.showReopenedEvent();
    return outcome;
}

void UtilityCommands::eventLockChanged(bool locked)
{
    if (!s_.eventDatabase().isOpen())
        return;
    const QString path = s_.eventDatabase().currentEventFile();
    s_.eventDatabase().setFileToRecordOnClose(s_.state().eventFile);
    if (s_.eventDatabase().CloseEventDatabase() && !s_.eventDatabase().OpenEventDatabase(path))
        showMessage(QStringLiteral("Could not open ") + path);
    s_.state().readOnly = locked;
    s_.eventDatabase().setReadOnly(locked);
    s_.showReopenedEvent();
}

void UtilityCommands::checkForUpdate(const adminops::UpdateCheckHooks &hooks,
                                     std::function<void(adminops::UpdateCheckOutcome)> done)
{
    auto finish = [done](adminops::UpdateCheckOutcome outcome) {
        if (done)
            done(outcome);
    };
    if (updateCheckRunning_)
        return;
    adminops::UpdateCheckSettings s;
    s.online = s_.state().online;
    s.baseUrl = TrimBlanks(s_.profile().value(kAppSettings, QStringLiteral("UpdateSite")));
    if (!s.online)
        return finish(adminops::UpdateCheckOutcome::Offline);
    if (s.baseUrl.isEmpty())
        return finish(adminops::UpdateCheckOutcome::NoList);
    s.edition = s_.state().edition;
    s.programFolder = QCoreApplication::applicationDirPath();
    s.updateFolder = DataFolder::filePath(QStringLiteral("Update"));
    s.installed = adminops::InstalledProgramVersions(s.programFolder);
    adminops::UpdateCheckHooks h = hooks;
    if (!h.ask)
        h.ask = [](const QString &question) { return askYesNo(question) == Answer::Yes; };
    updateCheckRunning_ = true;
    // An answer that comes after the controller went is dropped: nothing is
    // asked or started then.
    const std::weak_ptr<int> alive = lifetime_;
    h.ask = [alive, ask = h.ask](const QString &question) { return !alive.expired() && ask(question); };
    if (h.startUpdater)
        h.startUpdater = [alive, start = h.startUpdater](const QString &program, const QStringList &arguments,
                                                         const QString &folder) {
            return !alive.expired() && start(program, arguments, folder);
        };
    adminops::CheckForUpdate(s, h, [this, alive, finish](adminops::UpdateCheckOutcome outcome, const adminops::UpdateOffer &) {
        if (alive.expired())
            return;
        updateCheckRunning_ = false;
        finish(outcome);
    });
}

} // namespace vm::admin
