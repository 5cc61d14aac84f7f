// An event made from the registration service.
#include "import/msrevent.h"

#include "core/codepage.h"
#include "core/datafile.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrowstore.h"
#include "import/registrationcsv.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace vm::import {

namespace {

// The event's name as a file name: plain characters only.
bool plainFileName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9 _&()-][A-Za-z0-9 ._&()-]{0,99}$"));
    return re.match(name).hasMatch() && !name.trimmed().isEmpty();
}

// One line a person of a reply's list: member id, first and last name.
QByteArray peopleList(const JsonValue &doc, const QString &array, int count)
{
    const JsonValue &list = doc.item(QStringLiteral("response")).item(array);
    QString out;
    for (int i = 1; i <= count; ++i) {
        const JsonValue &p = list.at(i);
        out += p.item(QStringLiteral("memberId")).text() + u' ' + p.item(QStringLiteral("firstName")).text() + u' '
               + p.item(QStringLiteral("lastName")).text() + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace

QByteArray DriverGridText(const QVector<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            out += cell + u'\t';
        out += QStringLiteral("\r\n\r\n");
    }
    return toCp1252(out);
}

QString MsrBaseFile(int eventType)
{
    switch (eventType) {
    case 0: return QStringLiteral("VmBaseEvent.add");
    case 1: return QStringLiteral("VmBaseKas.add");
    case 2: return QStringLiteral("VmBaseRally.add");
    default: return QString();
    }
}

MsrEventCreation::MsrEventCreation(MsrClient &client, const MsrApiFile &api, MsrEventRequest request,
                                   MsrEventHooks hooks, ImportHost importHost, MsrEventOptions options, QObject *parent)
    : QObject(parent), client_(client), api_(api), request_(std::move(request)), hooks_(std::move(hooks)),
      importHost_(std::move(importHost)), options_(std::move(options))
{
}

MsrEventCreation::~MsrEventCreation() = default;

QString MsrEventCreation::replyFolder() const
{
    return temp_ && temp_->isValid() ? temp_->path() : QString();
}

void MsrEventCreation::log(const QString &text, bool stamped)
{
    if (hooks_.log)
        hooks_.log(text, stamped);
}

void MsrEventCreation::writeReply(const QString &suffix, const QByteArray &bytes)
{
    if (!temp_ || !temp_->isValid())
        return;
    QFile f(temp_->filePath(request_.eventName + suffix));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void MsrEventCreation::CreateEventFromMsr()
{
    log(QStringLiteral("Loading ") + request_.eventName + QStringLiteral("..."));
    // The event type and the file name first: a refused one stops the run
    // before anything is fetched.
    baseFile_ = MsrBaseFile(request_.eventType);
    if (request_.eventType == 2) {
        showMessage(QStringLiteral("This version of Dudide dud Irorero does not support RallyCross"));
        end(false);
        return;
    }
    if (baseFile_.isEmpty()) {
        showMessage(QStringLiteral("Event type not defined"));
        end(false);
        return;
    }
    if (!plainFileName(request_.eventName)) {
        showMessage(QStringLiteral("The event name \"") + request_.eventName
                    + QStringLiteral("\" cannot be used as a file name"));
        end(false);
        return;
    }
    temp_ = std::make_unique<QTemporaryDir>();
    temp_->setAutoRemove(!options_.keepFiles);
    if (temp_->isValid())
        QFile::setPermissions(temp_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    log(QStringLiteral("Contacting MSR..."));
    log(QStringLiteral("Start @ ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (hooks_.attendeesAsked)
        hooks_.attendeesAsked();
    client_.GetEventAttendees(request_.eventId, [this](const MsrReply &r) { onAttendees(r); });
}

bool MsrEventCreation::readList(const QByteArray &body, const QString &array, JsonValue *doc, int *total)
{
    QString error;
    std::optional<JsonValue> parsed = JsonValue::parse(QString::fromUtf8(body), &error);
    if (!parsed) {
        log(QStringLiteral("ERROR reading MSR data: ") + error);
        return false;
    }
    const JsonValue &response = parsed->item(QStringLiteral("response"));
    const JsonValue &list = response.item(array);
    const QString totalText = response.item(QStringLiteral("recordset")).item(QStringLiteral("total")).text();
    *total = int(Val(totalText));
    if (!list.isArray() || *total < 0 || *total > list.count()) {
        log(QStringLiteral("ERROR reading MSR data: no list of ") + array + QStringLiteral(" for its total"));
        return false;
    }
    *doc = std::move(*parsed);
    return true;
}

void MsrEventCreation::onAttendees(const MsrReply &reply)
{
    const QString text = QString::fromUtf8(reply.body);
    if (!reply.ok && reply.status != 0 && reply.status != 200)
        showMessage(reply.error);
    // No answer at all: the transport's own text, titled by its number.
    if (reply.status == 0 && reply.errorNumber != 0)
        showMessage(reply.error, MessageIcon::Critical, QStringLiteral("Err #") + QString::number(reply.errorNumber));
    if (reply.status != 0) {
        if (hooks_.attendeesAnswered)
            hooks_.attendeesAnswered();
        log(QStringLiteral("End @ ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    }
    if (text.toUpper().contains(QLatin1String("ERROR:"))) {
        log(QStringLiteral("ERROR getting MSR data"));
        log(text);
        end(false);
        return;
    }
    if (QString(text).remove(u'\n').remove(u'\t').trimmed().isEmpty()) {
        log(QStringLiteral("ERROR missing MSR data (Check Username and Password)"));
        log(reply.error);
        end(false);
        return;
    }
    if (!readList(reply.body, QStringLiteral("attendees"), &attendees_, &attendeeCount_)) {
        end(false);
        return;
    }
    writeReply(QStringLiteral("-Attend.json"), reply.body);
    writeReply(QStringLiteral("-Attend.txt"), peopleList(attendees_, QStringLiteral("attendees"), attendeeCount_));
    client_.GetEventAssignments(request_.eventId, request_.segmentId, [this](const MsrReply &r) { onAssignments(r); });
}

void MsrEventCreation::onAssignments(const MsrReply &reply)
{
    writeReply(QStringLiteral("-Assign.json"), reply.body);
    // A refusal by the service shows its status, as the attendees' does.
    if (reply.status != 0 && reply.status != 200)
        showMessage(reply.error);
    if (!reply.ok) {
        log(QStringLiteral("ERROR getting MSR data"));
        log(reply.error);
        end(false);
        return;
    }
    if (!readList(reply.body, QStringLiteral("assignments"), &assignments_, &assignmentCount_)) {
        end(false);
        return;
    }
    writeReply(QStringLiteral("-Assign.txt"), peopleList(assignments_, QStringLiteral("assignments"), assignmentCount_));
    vars_.resize(std::max(attendeeCount_, assignmentCount_) + 1);
    if (attendeeCount_ == 0) {
        noAttendees_ = true;
        showMessage(QStringLiteral("Event has no attendees, cannot import"));
        end(false);
        return;
    }
    importHost_.progressRange(1, attendeeCount_);
    current_ = 0;
    nextAttendee();
}

void MsrEventCreation::nextAttendee()
{
    if (ended_)
        return;
    ++current_;
    if (current_ > attendeeCount_) {
        makeEvent();
        return;
    }
    if (hooks_.status)
        hooks_.status(QStringLiteral("Processing Driver %1 of %2").arg(current_).arg(attendeeCount_));
    importHost_.progress(current_);
    const JsonValue &list = attendees_.item(QStringLiteral("response")).item(QStringLiteral("attendees"));
    const JsonValue &attendee = list.at(current_);
    memberId_ = attendee.item(QStringLiteral("memberId")).text();
    const QString attendeeId = attendee.item(QStringLiteral("id")).text();
    QStringList messages;
    fields_ = MapAttendeeFields(attendee, QStringLiteral("attendees"), current_, api_.mappings, &vars_[current_], &messages);
    for (const QString &m : messages)
        showMessage(m);
    if (fields_.cancelled) {
        log(QStringLiteral("CANCELLED: ") + fields_.names);
        nextAttendee();
        return;
    }
    waitListed_ = vars_[current_].attendStatus.toUpper() == QLatin1String("WAITLIST NEW");
    // Joined by the attendee's own id; by member id only where the
    // assignments carry no attendee ids.
    int j = FindAssignmentByAttendee(attendeeId, assignmentCount_);
    if (j < 0)
        j = FindAssignmentByMember(memberId_, assignmentCount_);
    if (j < 0) {
        log(QStringLiteral("Cannot find Data for ") + attendee.item(QStringLiteral("firstName")).text() + u' '
                + attendee.item(QStringLiteral("lastName")).text() + QStringLiteral(" (") + memberId_
                + QStringLiteral("), not registered."),
            true);
        nextAttendee();
        return;
    }
    messages.clear();
    const JsonValue &assigned = assignments_.item(QStringLiteral("response")).item(QStringLiteral("assignments"));
    fields_.append(MapAttendeeFields(assigned.at(j), QStringLiteral("assignments"), j, api_.mappings, &vars_[j], &messages));
    for (const QString &m : messages)
        showMessage(m);
    const QString uri = vars_[current_].memberUri;
    if (!uri.trimmed().isEmpty()) {
        client_.GetMsrMember(uri, [this](const MsrReply &r) { onMember(r); });
        return;
    }
    finishAttendee();
}

void MsrEventCreation::onMember(const MsrReply &reply)
{
    if (reply.ok) {
        if (const std::optional<JsonValue> doc = JsonValue::parse(QString::fromUtf8(reply.body))) {
            fields_.append(MapMemberFields(doc->item(QStringLiteral("response")).item(QStringLiteral("member")),
                                           QStringLiteral("member"), api_.mappings));
        } else {
            log(QStringLiteral("ERROR reading the member profile of ") + fields_.names);
        }
    }
    finishAttendee();
}

void MsrEventCreation::finishAttendee()
{
    if (waitListed_) {
        const QString cls = fields_.GetMsrMappedValue(QStringLiteral("<DR_ClassDes>"));
        const QString number = fields_.GetMsrMappedValue(QStringLiteral("<DR_Number>"));
        const QString index = fields_.GetMsrMappedValue(QStringLiteral("<DR_ClassInxDes>"));
        fields_.SetMsrMappedValue(QStringLiteral("<DR_ClassDes>"), QStringLiteral("WL"));
        fields_.SetMsrMappedValue(QStringLiteral("<DR_ClassInxDes>"), cls);
        QString note = QStringLiteral("Orig Car/Class: ") + number + u' ' + cls;
        if (!index.trimmed().isEmpty())
            note += QStringLiteral(", Orig Index: ") + index;
        fields_.values.append({QStringLiteral("27"), QStringLiteral("<DR_Car_Owner>"), QStringLiteral("OrigClassData"), note});
    }
    if (memberId_.isEmpty())
        log(QStringLiteral("MISSING MEMBER ID: ") + fields_.GetMsrMappedValue(QStringLiteral("<DR_Name>")) + u' '
            + fields_.GetMsrMappedValue(QStringLiteral("<DR_LName>")) + QStringLiteral(", ") + fields_.GetMsrMappedValue(QStringLiteral("<DR_Number>"))
            + fields_.GetMsrMappedValue(QStringLiteral("<DR_ClassDes>")));
    if (options_.debug && temp_ && temp_->isValid()) {
        QString text;
        for (const MappedValue &v : fields_.values)
            text += v.label + u',' + v.target + u',' + v.key + u',' + v.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n") + QString(34, u'-') + QStringLiteral("\r\n");
        QString error;
        if (!AppendToFile(text, temp_->filePath(QStringLiteral("MSRDebug.txt")), &error))
            log(QStringLiteral("ERROR: ") + error);
    }
    rows_.append(fields_);
    nextAttendee();
}

void MsrEventCreation::makeEvent()
{
    // The records of the import: the column list, then one row a driver;
    // a column repeated takes its value in its first place only.
    const QStringList columns = api_.columns();
    QVector<QStringList> records{columns};
    for (const MappedFields &f : std::as_const(rows_))
        AddDriverGridRow(records, f);
    if (hooks_.drivers)
        hooks_.drivers(columns, records.mid(1));

    const QString path = options_.eventFolder + u'/' + request_.eventName + QStringLiteral(".TMR");
    bool create = true;
    if (QFileInfo::exists(path)
        && askYesNo(QStringLiteral("Event exists, Overwrite?"), QString()) != Answer::Yes)
        create = false;
    DbConnection *event = hooks_.openEvent ? hooks_.openEvent(path, request_.eventType, baseFile_, create) : nullptr;
    if (!event) {
        end(false);
        return;
    }
    if (!create) {
        QString error;
        const int held = db::DriverStore(*event).countAll(&error);
        if (held != 0) {
            log(request_.eventName + QStringLiteral(" already has entrants: nothing imported"));
            end(false);
            return;
        }
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    QString error;
    if (!db::EventRowStore(*event).setNameAndDates(request_.eventName, request_.dateText, today, today, &error)) {
        log(QStringLiteral("ERROR: ") + error);
        end(false);
        return;
    }
    const bool imported = ImportRegistrationRecords(*event, records, importHost_, options_.controlFile);
    if (hooks_.reopened)
        hooks_.reopened(path);
    if (imported) {
        log(QString());
        log(QString());
        log(request_.eventName + QStringLiteral(" created"));
    }
    end(imported);
}

int FindGridColumn(const QStringList &columns, const QString &name)
{
    const QString key = name.toUpper();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).toUpper() == key)
            return c;
    return -1;
}

void AddDriverGridRow(QVector<QStringList> &grid, const MappedFields &fields)
{
    const QStringList columns = grid.value(0);
    QStringList row;
    for (int c = 0; c < columns.size(); ++c)
        row << (FindGridColumn(columns, columns.at(c)) == c ? fields.GetMsrMappedValue(u'<' + columns.at(c) + u'>')
                                                             : QString());
    grid << row;
}

int MsrEventCreation::FindAssignmentByAttendee(const QString &attendeeId, int count) const
{
    if (attendeeId.isEmpty())
        return -1;
    const JsonValue &assigned = assignments_.item(QStringLiteral("response")).item(QStringLiteral("assignments"));
    for (int k = 1; k <= count; ++k)
        if (assigned.at(k).item(QStringLiteral("attendeeId")).text() == attendeeId)
            return k;
    return -1;
}

int MsrEventCreation::FindAssignmentByMember(const QString &memberId, int count) const
{
    if (memberId.isEmpty())
        return -1;
    const JsonValue &assigned = assignments_.item(QStringLiteral("response")).item(QStringLiteral("assignments"));
    for (int k = 1; k <= count; ++k)
        if (!assigned.at(k).has(QStringLiteral("attendeeId"))
            && assigned.at(k).item(QStringLiteral("memberId")).text() == memberId)
            return k;
    return -1;
}

void MsrEventCreation::end(bool created)
{
    if (ended_)
        return;
    ended_ = true;
    emit finished(created);
}

} // namespace vm::import

#include "moc_msrevent.cpp"
