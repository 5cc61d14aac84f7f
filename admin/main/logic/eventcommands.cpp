#include "eventcommands.h"

#include "adminsession.h"
#include "eventconfig.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/eventfile.h"
#include "db/newevent.h"
#include "db/stores/driver/driverstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vm::admin {
EventCommands::EventCommands(AdminSession &session) : s_(session) {}

bool EventCommands::openFromMenu(const QString &path)
{
    s_.state().lastEventFile = s_.state().eventFile;
    if (!s_.OpenEvent(path)) {
        const QString why = s_.openFailureText(QStringLiteral("Could not open event"));
        if (!why.isEmpty())
            showMessage(why);
        s_.addRecentEventMenus();
        return false;
    }
    s_.addRecentEventMenus();
    return true;
}

bool EventCommands::openRecent(int item)
{
    if (item < 0 || item >= s_.recentItems().size())
        return false;
    const QString path = s_.recentItems().at(item).path;
    s_.state().lastEventFile = s_.state().eventFile;
    const bool ok = s_.OpenEvent(path);
    s_.addRecentEventMenus();
    if (!ok && !s_.openFailureText(QString()).isEmpty())
        showMessage(s_.openFailureText(QStringLiteral("Could not open event file")));
    return ok;
}

// ---- New event -----------------------------------------------------------------------------------

void EventCommands::beginNewEvent()
{
    s_.state().lastEventFile = s_.state().eventFile;
    s_.CloseEvent();
}

std::optional<NewEventType> EventCommands::parseNewEventData(const QString &answer) const
{
    if (answer.trimmed().isEmpty())
        return std::nullopt;
    const QStringList fields = answer.split(QLatin1Char(','));
    bool isNumber = false;
    const int code = fields.size() == 3 ? fields.at(0).trimmed().toInt(&isNumber) : 0;
    if (fields.size() != 3 || !isNumber) {
        showMessage(QStringLiteral("Error creating event, invalid event data.  Please call support."));
        return std::nullopt;
    }
    return NewEventType{code, fields.at(1), fields.at(2)};
}

NewEventType EventCommands::builtInNewEventType(int item)
{
    switch (item) {
    case 1:
        return {1, QString(), QStringLiteral("Kastrel")};
    case 2:
        return {2, QString(), QStringLiteral("RallyCross")};
    case 3:
        return {5, QString(), QStringLiteral("Brenmark")};
    default:
        return {0, QString(), QStringLiteral("Autocross")};
    }
}

bool EventCommands::createNewEvent(const QString &path, const NewEventType &type)
{
    s_.state().eventFile = path;
    const bool made = CreateEventDatabase(path, type.code, type.baseFile,
                                          [this](const QString &p) { return s_.OpenEvent(p); });
    if (!made || !s_.eventDatabase().isOpen())
        return false;
    WriteEventTypeName(s_.eventDatabase().connection(), type.typeName);
    return true;
}

bool EventCommands::CreateNewEvent(int typeCode, const QString &path, const QString &baseFile)
{
    s_.state().lastEventFile = s_.state().eventFile;
    s_.CloseEvent();
    s_.state().eventFile = path;
    const bool made = CreateEventDatabase(path, typeCode, baseFile, [this](const QString &p) { return s_.OpenEvent(p); });
    if (!made || !s_.eventDatabase().isOpen()) {
        showMessage(QStringLiteral("error creating event...."));
        s_.state().eventFile.clear();
        s_.resetToNoEvent();
        return false;
    }
    s_.EnableEventControls(s_.LoadEventSettings());
    s_.state().lastEventFile.clear();
    const bool opened = s_.OpenEvent(path);
    s_.addRecentEventMenus();
    return opened;
}

void EventCommands::finishNewEvent(const QString &configTag)
{
    if (configTag != QLatin1String("2")) {
        const QString path = s_.state().eventFile;
        s_.EnableEventControls(s_.LoadEventSettings());
        s_.state().lastEventFile.clear();
        s_.OpenEvent(path);
        s_.addRecentEventMenus();
        return;
    }
    if (s_.state().lastEventFile.isEmpty())
        return; // the new event stays open
    cancelNewEvent();
}

void EventCommands::cancelNewEvent()
{
    s_.state().eventFile.clear();
    const QString last = s_.state().lastEventFile;
    if (!last.isEmpty()) {
        s_.state().lastEventFile.clear();
        s_.OpenEvent(last);
    } else {
        s_.resetToNoEvent();
    }
    s_.addRecentEventMenus();
}

bool EventCommands::importAllowed()
{
    if (!s_.eventDatabase().isOpen()) {
        showMessage(QStringLiteral("Error showing Import Form."));
        return false;
    }
    QVector<db::DriverKey> keys;
    const int entrants = db::DriverStore(s_.eventDatabase().connection()).listKeys(&keys) ? static_cast<int>(keys.size()) : -1;
    if (entrants < 0) {
        showMessage(QStringLiteral("Error showing Import Form"));
        return false;
    }
    if (entrants > 0) {
        showMessage(QStringLiteral("Cannot import driver list into an event that already has driver data.  "
                                   "Create a new event, then import data."));
        return false;
    }
    return true;
}

bool EventCommands::backupEventFile(const QString &target)
{
    const QString dest = target.trimmed();
    if (dest == s_.state().eventFile.trimmed()) {
        showMessage(QStringLiteral("Cannot backup on top of current event"));
        return false;
    }
    auto notCompleted = [] {
        showMessage(QStringLiteral("Backup NOT completed!"));
        return false;
    };
    if (!s_.eventDatabase().isOpen() || dest.isEmpty())
        return notCompleted();
    if (s_.eventDatabase().location().isServer()) {
        showMessage(QStringLiteral("An event on the database server is not a file: it is not backed up here."));
        return notCompleted();
    }
    const QString source = s_.eventDatabase().currentEventFile();
    if (dest.compare(s_.state().eventFile.trimmed(), Qt::CaseInsensitive) == 0
        || QFileInfo(dest).absoluteFilePath().compare(QFileInfo(source).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        showMessage(QStringLiteral("You are attempting to back up on top of your original database"));
        return notCompleted();
    }
    // Anything at the name (a dangling link too) is asked about first.
    struct stat st;
    if (::lstat(QFile::encodeName(dest).constData(), &st) == 0
        && askYesNo(QStringLiteral("Backup already exists. Overwrite?"), QStringLiteral("Attention!")) != Answer::Yes)
        return notCompleted();
    s_.eventDatabase().setFileToRecordOnClose(s_.state().eventFile);
    if (!s_.eventDatabase().CloseEventDatabase())
        return notCompleted();

    // The copy is written in a private folder beside the target and takes
    // the target's name in one rename once it is complete: an existing backup
    // is replaced only by a whole new one, a link at the name is replaced,
    // never followed, and a folder there is refused.
    QString error;
    int err = 0;
    bool written = CopyEventFile(source, dest, true, &error, &err);
    if (!written && err) { // the copy was made but could not take the name
        showMessage(error);
        showMessage(QStringLiteral("Cannot Backup Database: ") + QString::fromLocal8Bit(std::strerror(err))
                    + QStringLiteral("( ") + QString::number(err) + QStringLiteral(")"));
    } else if (!written) {
        showMessage(error, MessageIcon::Warning);
        showMessage(QStringLiteral("An error occurred while attempt to backing up database "));
    }

    if (!s_.eventDatabase().OpenEventDatabase(source)) {
        showMessage(QStringLiteral("Cannot reopen current database after backup. Reopen database from menu."));
        s_.state().eventFile.clear();
    }
    s_.showReopenedEvent();
    return written ? true : notCompleted();
}

// ---- Configuration, split and the timing desk --------------------------------------------------

std::unique_ptr<config::EventConfigController> EventCommands::configController()
{
    return std::make_unique<config::EventConfigController>(s_.eventDatabase(), &s_.profile(),
                                                           DataFolder::filePath(QStringLiteral("web")));
}

void EventCommands::eventConfigured()
{
    if (!s_.state().eventFile.trimmed().isEmpty() && s_.eventDatabase().isOpen())
        s_.EnableEventControls(s_.LoadEventSettings());
}

bool EventCommands::registrationServicePresent() const
{
    return QFileInfo::exists(DataFolder::shippedFilePath(QStringLiteral("MSRApi.dll")));
}

QStringList EventCommands::splitClasses() const
{
    QStringList classes;
    for (const ClassRecord &r : ClassTable::program().records())
        if (!r.designation.trimmed().isEmpty() && r.scoring != 99)
            classes << r.designation.trimmed();
    return classes;
}

ProgramCommand EventCommands::timingDeskCommand() const
{
    ProgramCommand c;
    c.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmEntry"));
    if (s_.state().eventOpen && !s_.state().eventFile.trimmed().isEmpty())
        c.arguments << QStringLiteral("EVENT=") + s_.state().eventFile;
    return c;
}

} // namespace vm::admin
