#include "registrationcommands.h"

#include "adminsession.h"
#include "entrants/entrants.h"
#include "results/codrivers.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/classes/classstatusstore.h"
#include "net/ftpworker.h"

#include <QFileInfo>
#include <cmath>

namespace vm::admin {
namespace {


QString classOfNodeText(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

} // namespace

RegistrationCommands::RegistrationCommands(AdminSession &session) : s_(session) {}
RegistrationCommands::~RegistrationCommands() = default;

// ---- Session events ------------------------------------------------------------------------------

void RegistrationCommands::eventOpened()
{
    if (!inboxRunning_)
        inbox_.reset();
    const QString minutes = TrimBlanks(s_.profile().value(kAppSettings, QStringLiteral("LoadFTPEntrantsMins")));
    bool isNumber = false;
    const double m = minutes.toDouble(&isNumber);
    if (isNumber && std::isfinite(m)) {
        inboxMinutes_ = m >= 1 && m < 1e6 ? static_cast<int>(m) : 0;
        if (m <= 0)
            inboxInterval_ = 0;
        else if (m < 1)
            inboxInterval_ = static_cast<int>(std::lround(m * 60000));
        else
            inboxInterval_ = 60000;
    }
}

void RegistrationCommands::eventGone()
{
    if (!inboxRunning_)
        inbox_.reset();
    unloadCheckInDesk();
}

// ---- Class statuses --------------------------------------------------------------------------------


QVector<StatusMenuItem> RegistrationCommands::PickClassStatus(int node)
{
    QVector<StatusMenuItem> items;
    if (!s_.eventDatabase().isOpen() || node < 0 || node >= s_.tree().nodes().size())
        return items;
    db::ClassStatusStore store(s_.eventDatabase().connection());
    if (!store.available())
        return items;
    const QString designation = classOfNodeText(s_.tree().nodes().at(node).text);
    const std::optional<QString> current = store.classStatus(designation);
    if (!current)
        return items;
    QVector<db::ClassStatusRow> rows;
    if (!store.statuses(&rows))
        return items;
    const bool withoutStatus = current->trimmed().isEmpty();
    for (int k = 0; k < rows.size(); ++k) {
        const db::ClassStatusRow &r = rows.at(k);
        const bool same = r.text.compare(*current, Qt::CaseInsensitive) == 0;
        items.append({k + 1, r.text, same || (withoutStatus && r.isDefault)});
    }
    return items;
}

bool RegistrationCommands::chooseClassStatus(int node, int number)
{
    if (number <= 0 || !s_.eventDatabase().isOpen() || node < 0 || node >= s_.tree().nodes().size())
        return false;
    DbConnection &conn = s_.eventDatabase().connection();
    const QString designation = classOfNodeText(s_.tree().nodes().at(node).text);
    QString error;
    bool found = false;
    const TxResult tx = RunInTransaction(conn, [&] {
        db::ClassStatusStore store(conn);
        const std::optional<db::ClassStatusRow> row = store.statusByOrder(number, &error);
        found = row.has_value();
        if (!row)
            return true;
        return store.setClassStatus(designation, row->text, &error)
               && db::AnnounceStore(conn).PostAnnounceClassUpdate(designation, &error);
    });
    if (!tx.committed() || !found)
        return false;
    s_.selectNode(node);
    s_.refreshTreeAtClass(designation);
    return true;
}

// ---- Print list --------------------------------------------------------------------------------------

// ---- Close registration ----------------------------------------------------------------------------

adminops::CloseRegistrationResult RegistrationCommands::closeRegistration()
{
    if (!s_.eventDatabase().isOpen())
        return {};
    DbConnection &conn = s_.eventDatabase().connection();
    adminops::CloseRegistrationHooks hooks;
    hooks.confirm = [](const QString &question) { return askYesNo(question) == Answer::Yes; };
    hooks.message = [](const QString &text) { showMessage(text); };
    const int scoreMethod = ReadEntrantSettings(conn, programEventSettings().autoCheckIn, s_.state().eventFile).scoreMethod;
    const adminops::CloseRegistrationResult result =
        adminops::CloseRegistration(conn, LoadKasClassMaps(s_.profile().text()).bumpMap, scoreMethod, hooks);
    if (result.ran)
        s_.refreshTree();
    return result;
}

// ---- Entrant inbox -------------------------------------------------------------------------------

void RegistrationCommands::setInboxTimer(int intervalMs, std::optional<int> minutes)
{
    inboxInterval_ = intervalMs;
    if (minutes)
        inboxMinutes_ = *minutes;
}

bool RegistrationCommands::inboxTick()
{
    if (!s_.eventDatabase().isOpen() || inboxRunning_ || !inboxInterval_ || *inboxInterval_ <= 0)
        return false;
    DbConnection &conn = s_.eventDatabase().connection();
    if (!inbox_) {
        if (!ftp_)
            ftp_ = std::make_unique<FtpWorker>();
        inbox_ = std::make_unique<adminops::EntrantInbox>(
            conn, *ftp_, ReadEntrantSettings(conn, programEventSettings().autoCheckIn, s_.state().eventFile));
    }
    if (!inbox_->TickDue(*inboxInterval_, inboxMinutes_))
        return false;
    auto tell = [this](bool running) {
        if (inboxListener_)
            inboxListener_(running);
    };
    adminops::InboxHooks hooks;
    hooks.status = [this, tell](const QString &text) {
        s_.addStatus(text);
        tell(true);
    };
    hooks.entrantAdded = [this](const db::DriverRecord &stored) {
        s_.tree().AddDriverNode(stored.classDes.trimmed(), stored.number.trimmed(), stored.fullName(), stored.id);
    };
    hooks.busy = [this, tell](bool running) {
        inboxRunning_ = running;
        tell(running);
    };
    hooks.finished = [this](const adminops::InboxPassResult &) {
        inboxRunning_ = false;
        // The event closed meanwhile: its inbox goes with this pass (the
        // inbox calls this hook last).
        if (!s_.eventDatabase().isOpen())
            inbox_.reset();
    };
    inboxRunning_ = true;
    if (inbox_->DownloadFTPEntrants(adminops::InboxSettingsFromProfile(s_.profile().text()), hooks)
        != adminops::InboxPass::Started) {
        inboxRunning_ = false;
        return false;
    }
    return true;
}

// ---- Barcode check-in ------------------------------------------------------------------------------

adminops::BarcodeCheckIn &RegistrationCommands::barcodeCheckIn()
{
    if (!checkIn_) {
        adminops::CheckInHooks hooks;
        hooks.message = [](const QString &text) { showMessage(text); };
        hooks.checkedIn = [this](const db::DriverRecord &r) {
            s_.addStatus(QStringLiteral("Checked in ") + r.fullName().trimmed() + QStringLiteral(" #")
                                   + r.number.trimmed() + QLatin1Char(' ') + r.classDes.trimmed());
            checkedInClass_ = r.classDes.trimmed();
            checkedInNumber_ = r.number.trimmed();
        };
        checkIn_ = std::make_unique<adminops::BarcodeCheckIn>(s_.eventDatabase().connection(), s_.state().checkInColumn, hooks,
                                                              [this] { return checkInDesk(); });
    }
    return *checkIn_;
}

checkin::CheckInDesk *RegistrationCommands::checkInDesk()
{
    if (desk_)
        return desk_.get();
    if (!s_.eventDatabase().isOpen())
        return nullptr;
    checkin::DeskContext ctx;
    ctx.event = &s_.eventDatabase().connection();
    ctx.checkInColumn = s_.state().checkInColumn;
    ctx.family = GetEventTypeFamily(s_.eventDatabase().connection());
    ctx.readOnly = s_.state().readOnly;
    ctx.layoutFolder = QFileInfo(DataFolder::shippedFilePath(QStringLiteral("Checkin.dll"))).absolutePath();
    ctx.readSetting = [this](const QString &key) { return s_.profile().iniSetting(kAppSettings, key, QString()); };
    ctx.saveSetting = [this](const QString &key, const QString &value) { s_.profile().putSetting(kAppSettings, key, value); };
    checkin::DeskHooks hooks;
    hooks.message = [](const QString &text) { showMessage(text); };
    hooks.checkedIn = [this](const QString &classDes, const QString &number, const QString &first, const QString &last) {
        s_.addStatus(QStringLiteral("Checked in ") + (first.trimmed() + u' ' + last.trimmed()).trimmed()
                               + QStringLiteral(" #") + number.trimmed() + QLatin1Char(' ') + classDes.trimmed());
        checkedInClass_ = classDes.trimmed();
        checkedInNumber_ = number.trimmed();
    };
    if (deskHooks_)
        deskHooks_(hooks);
    desk_ = std::make_unique<checkin::CheckInDesk>(ctx, hooks);
    if (!desk_->load()) {
        showMessage(desk_->lastError());
        desk_.reset();
        return nullptr;
    }
    return desk_.get();
}

void RegistrationCommands::unloadCheckInDesk()
{
    if (!desk_)
        return;
    if (deskUnloading_)
        deskUnloading_();
    desk_.reset();
}

void RegistrationCommands::scanHandled(adminops::ScanOutcome outcome)
{
    if (outcome != adminops::ScanOutcome::CheckedIn || !s_.eventDatabase().isOpen())
        return;
    // The tree shows the entrant just checked in.
    s_.selectDriverNode(checkedInClass_, checkedInNumber_);
}

// ---- Move no-shows and co-drivers ---------------------------------------------------------------

void RegistrationCommands::noShowsRemoved()
{
    const QString file = s_.state().eventFile;
    s_.eventDatabase().CloseEventDatabase();
    s_.OpenEvent(file);
}

void RegistrationCommands::correctCoDriverNumbers()
{
    if (askYesNo(QStringLiteral("Auto-correct co-driver's numbers? (100+)")) == Answer::Yes)
        linkCoDriverNumbers();
}

void RegistrationCommands::linkCoDriverNumbers()
{
    if (s_.eventDatabase().isOpen())
        FixCoDriverNumbers(s_.eventDatabase().connection());
}

} // namespace vm::admin
