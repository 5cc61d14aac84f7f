// Entrant inbox files: parsing and adding the entrant.
#include "inboxfiles.h"

#include "core/codepage.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "io/csvreader.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/stores/classes/classstore.h"
#include "entrants/freenumbers.h"
#include "db/stores/driver/drivercolumns.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>

namespace vm::adminops {

namespace {

// A whole number written as digits (blanks around allowed).
bool wholeNumberText(const QString &text, qint64 *value)
{
    static const QRegularExpression re(QStringLiteral("^ *([0-9]{1,9}) *$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    *value = m.captured(1).toLongLong();
    return true;
}

int columnSize(QLatin1StringView column)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    const ColumnDef *c = t ? t->column(QLatin1String(column)) : nullptr;
    return c && c->length > 0 ? c->length : 255;
}

QString fullName(const InboxEntrant &e)
{
    return e.name.trimmed() + u' ' + e.lastName.trimmed();
}

} // namespace

QString TruncToDefinedSize(const QString &value, int size)
{
    if (value.trimmed().isEmpty())
        return value;
    return value.left(size);
}

std::optional<EntrantFileKind> EntrantFileKindOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return EntrantFileKind::Csv;
    if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return EntrantFileKind::Json;
    return std::nullopt;
}

EntrantFileParse ParseCsvEntrant(const QByteArray &content)
{
    EntrantFileParse p;
    if (content.isEmpty()) {
        p.empty = true;
        return p;
    }
    CsvReadResult read = ReadCsvRecords(DecodeCsvBytes(content));
    if (!read.ok) {
        p.error = read.error;
        return p;
    }
    const QVector<QStringList> &records = read.records;
    if (records.size() != 1) {
        p.error = QStringLiteral("%1 records where one entrant is expected").arg(records.size());
        return p;
    }
    const QStringList &f = records.front();
    if (f.size() != 5) {
        p.error = QStringLiteral("%1 fields where five are expected").arg(f.size());
        return p;
    }
    InboxEntrant &e = p.entrant;
    if (!wholeNumberText(f[1], &e.numberValue)) {
        p.error = QStringLiteral("the car number is not a whole number");
        return p;
    }
    e.classDes = f[0].trimmed();
    e.number = f[1];
    e.name = f[2];
    e.lastName = f[3];
    e.memberId = f[4];
    if (e.classDes.isEmpty()) {
        p.error = QStringLiteral("the class is empty");
        return p;
    }
    p.ok = true;
    return p;
}

EntrantFileParse ParseJsonEntrant(const QByteArray &content)
{
    EntrantFileParse p;
    if (content.trimmed().isEmpty()) {
        p.empty = true;
        return p;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &err);
    if (err.error != QJsonParseError::NoError) {
        p.error = QStringLiteral("not JSON: ") + err.errorString();
        return p;
    }
    if (!doc.isObject() || !doc.object().value(QLatin1String("Entrant")).isObject()) {
        p.error = QStringLiteral("no \"Entrant\" object");
        return p;
    }
    const QJsonObject o = doc.object().value(QLatin1String("Entrant")).toObject();
    InboxEntrant &e = p.entrant;
    struct Member {
        const char *name;
        QString *target;
    } members[] = {{"MemberID", &e.memberId}, {"Number", &e.number},    {"Class", &e.classDes},
                   {"FirstName", &e.name},    {"LastName", &e.lastName}, {"Address", &e.address},
                   {"City", &e.city},         {"State", &e.state},       {"Zip", &e.zip},
                   {"Phone1", &e.homePhone},  {"Phone2", &e.workPhone},  {"Email", &e.email},
                   {"Year", &e.carYear},      {"Make", &e.carMake},      {"Model", &e.carModel},
                   {"Color", &e.carColor},    {"Sponsor", &e.sponsor}};
    for (const Member &m : members) {
        const QJsonValue v = o.value(QLatin1String(m.name));
        if (v.isString()) {
            *m.target = v.toString();
        } else if (v.isDouble()) {
            const double d = v.toDouble();
            *m.target = (std::floor(d) == d && std::fabs(d) < 1e15) ? QString::number(qint64(d)) : NumberText(d);
        } else {
            p.error = QStringLiteral("the member \"") + QLatin1String(m.name)
                      + (v.isUndefined() ? QStringLiteral("\" is missing") : QStringLiteral("\" is not a text or a number"));
            return p;
        }
    }
    if (!wholeNumberText(e.number, &e.numberValue)) {
        p.error = QStringLiteral("\"Number\" is not a whole number");
        return p;
    }
    e.classDes = e.classDes.trimmed();
    p.ok = true;
    return p;
}

EntrantFileImporter::EntrantFileImporter(DbConnection &event, EntrantSettings settings)
    : conn_(event), settings_(std::move(settings))
{
}

QByteArray ReadEntrantFile(const QString &path, QString *why)
{
    SafeFileError refusal = SafeFileError::None;
    QString text;
    const QByteArray bytes = ReadFileSafely(path, kMaxEntrantFileSize, &refusal, &text, SafeOwner::ThisUser);
    if (why)
        *why = refusal == SafeFileError::None || refusal == SafeFileError::Missing
            ? QString()
            : QStringLiteral("Entrant file not read: ") + text;
    return bytes;
}

ImportResult EntrantFileImporter::ImportFile(const QString &path, EntrantFileKind kind)
{
    QString why;
    const QByteArray content = ReadEntrantFile(path, &why);
    if (!why.isEmpty()) {
        ImportResult res;
        res.outcome = ImportOutcome::Malformed;
        res.statusLine = why;
        res.detail = why;
        return res;
    }
    return ImportContent(content, kind, path);
}

namespace {

// The entrant's values of either format, each cut to its column.
EntrantForm formOf(const InboxEntrant &e, const QString &storedClass, const QString &member)
{
    EntrantForm form;
    form.classDes = storedClass;
    form.name = TruncToDefinedSize(e.name, columnSize(col::Driver::DR_Name));
    form.lastName = TruncToDefinedSize(e.lastName, columnSize(col::Driver::DR_LName));
    form.address = TruncToDefinedSize(e.address, columnSize(col::Driver::Dr_Addr));
    form.city = TruncToDefinedSize(e.city, columnSize(col::Driver::DR_City));
    form.state = TruncToDefinedSize(e.state, columnSize(col::Driver::DR_St));
    form.zip = TruncToDefinedSize(e.zip, columnSize(col::Driver::Dr_Zip));
    form.homePhone = TruncToDefinedSize(e.homePhone, columnSize(col::Driver::Dr_HomePhone));
    form.workPhone = TruncToDefinedSize(e.workPhone, columnSize(col::Driver::Dr_WorkPhone));
    form.email = TruncToDefinedSize(e.email, columnSize(col::Driver::Dr_Email));
    form.carYear = TruncToDefinedSize(e.carYear, columnSize(col::Driver::DR_Car_Year));
    form.carMake = TruncToDefinedSize(e.carMake, columnSize(col::Driver::DR_Car_Make));
    form.carModel = TruncToDefinedSize(e.carModel, columnSize(col::Driver::DR_Car_Model));
    form.carColor = TruncToDefinedSize(e.carColor, columnSize(col::Driver::DR_Car_Color));
    form.sponsor = TruncToDefinedSize(e.sponsor, columnSize(col::Driver::DR_Sponsor));
    form.memberId = TruncToDefinedSize(member, columnSize(col::Driver::DR_ZOVA_No));
    return form;
}

// Whether the requested number is taken (same numeric value) in the class,
// or in the event where numbers are unique in it: 1 taken, 0 free, -1 the
// numbers could not be read.
int numberTaken(DbConnection &conn, bool uniqueInEvent, const QString &classDes, qint64 value, QString *error)
{
    QStringList numbers;
    db::DriverStore store(conn);
    const bool ok = uniqueInEvent ? store.allNumbers(&numbers, error)
                                  : store.numbersOfClass(classDes, &numbers, error);
    if (!ok)
        return -1;
    for (const QString &n : numbers)
        if (Val(n) == double(value))
            return 1;
    return 0;
}

enum class ClassCheck { Known, Unknown, Unreadable };

// Whether the class (as it is stored) is one of the event's or the
// unclassed group's.
ClassCheck checkClass(DbConnection &conn, const QString &storedClass)
{
    bool ok = false;
    bool known = storedClass.compare(QLatin1String("UD"), Qt::CaseInsensitive) == 0;
    for (const db::ClassRow &c : db::ClassStore(conn).classes(&ok))
        if (c.designation.compare(storedClass, Qt::CaseInsensitive) == 0)
            known = true;
    if (!ok)
        return ClassCheck::Unreadable;
    return known ? ClassCheck::Known : ClassCheck::Unknown;
}

// The status line of a stored entrant: the number asked for and the one
// given when they differ. A CSV entrant's numbers differ by value; a JSON
// entrant's "Number" differs when its text is not the stored number's
// ("012" was stored as 12).
QString registeredLine(const InboxEntrant &e, const QString &storedNumber, bool json)
{
    const QString name = fullName(e);
    if (json ? e.number != storedNumber : double(e.numberValue) != Val(storedNumber))
        return name + QStringLiteral(", Req #") + e.number + QStringLiteral(", Assigned #") + storedNumber;
    return name + QStringLiteral(", Registered as #") + storedNumber;
}

} // namespace

ImportResult EntrantFileImporter::ImportContent(const QByteArray &content, EntrantFileKind kind, const QString &path)
{
    ImportResult res;
    const EntrantFileParse p = kind == EntrantFileKind::Csv ? ParseCsvEntrant(content) : ParseJsonEntrant(content);
    if (p.empty) {
        res.outcome = ImportOutcome::Empty;
        return res;
    }
    if (!p.ok) {
        res.outcome = ImportOutcome::Malformed;
        res.statusLine = QStringLiteral("Error reading entrant") + path;
        res.detail = p.error;
        return res;
    }
    InboxEntrant e = p.entrant;
    const bool json = kind == EntrantFileKind::Json;
    const bool uniqueInEvent = (settings_.scoreMethod & 1) != 0;
    const bool randomMembers = (settings_.scoreMethod & 2) != 0;
    auto fail = [&](const QString &why) {
        res.outcome = json ? ImportOutcome::Malformed : ImportOutcome::Failed;
        res.statusLine = QStringLiteral("Error reading entrant") + path;
        res.detail = why;
        return res;
    };

    // Member number.
    QString member = e.memberId;
    if (randomMembers && (member.trimmed().isEmpty() || Val(member) == 0)) {
        QString error;
        member = GenerateMemberNumber(conn_, json ? QStringLiteral("J") : QStringLiteral("F"), &error);
        if (member.isEmpty())
            return fail(error);
    }

    // The class, cut to its column; a JSON entrant of a class the event
    // lacks is stored as "UD" (the unclassed entrants), a CSV entrant of such
    // a class is refused and reported: the inbox is public, and a class name
    // is never made up from outside.
    QString storedClass = TruncToDefinedSize(e.classDes, columnSize(col::Driver::DR_ClassDes));
    const ClassCheck classCheck = checkClass(conn_, storedClass);
    if (classCheck == ClassCheck::Unreadable)
        return fail(QStringLiteral("cannot read the classes"));
    if (classCheck == ClassCheck::Unknown && json) {
        storedClass = QStringLiteral("UD");
    } else if (classCheck == ClassCheck::Unknown) {
        fail(QStringLiteral("the class ") + e.classDes + QStringLiteral(" is not a class of this event"));
        res.statusLine += QStringLiteral(": the class is not one of this event");
        return res;
    }

    // Every value of either format cut to its column.
    EntrantForm form = formOf(e, storedClass, member);

    // Save; a number another PC took meanwhile is replaced and tried again.
    EntrantRecords records(conn_, settings_);
    QString error;
    const int taken = numberTaken(conn_, uniqueInEvent, e.classDes, e.numberValue, &error);
    if (taken < 0)
        return fail(error);
    qint64 number = e.numberValue;
    bool assigned = taken > 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (assigned) {
            const std::optional<int> free = GenerateCarNumber(conn_, &error);
            if (!free)
                return fail(error);
            number = *free;
        }
        form.number = TruncToDefinedSize(QString::number(number), columnSize(col::Driver::DR_Number));
        if (beforeSave)
            beforeSave(form.number);
        EntrantContext ctx;
        ctx.selectedClass = storedClass;
        // The save's own messages become the result's text: the inbox shows
        // no message box.
        RecordingMessageSink quiet;
        ScopedMessageSink guard(&quiet);
        const SaveResult saved = records.SaveEntrant(form, ctx);
        if (saved.stored_ok()) {
            res.outcome = ImportOutcome::Added;
            res.stored = saved.stored;
            res.statusLine = registeredLine(e, saved.stored.number, json);
            return res;
        }
        if (saved.outcome != SaveOutcome::Duplicate) {
            res.outcome = ImportOutcome::Failed;
            res.statusLine = QStringLiteral("Error reading entrant") + path;
            res.detail = saved.message;
            return res;
        }
        assigned = true;
    }
    return fail(QStringLiteral("no free car number could be stored"));
}

} // namespace vm::adminops
