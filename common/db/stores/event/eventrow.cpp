// The Event row writer and its reader.
#include "db/stores/event/eventrow.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QStringList>
#include <QVariantList>

namespace vm {

namespace {

// The typed text as a number, as the database would convert it; nullopt
// when the text is no number (an empty text included).
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double v = TrimBlanks(text).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The columns that will be written, in order.
struct RowChanges {
    QStringList columns;
    QVariantList values;
    void set(const QString &c, const QVariant &v)
    {
        const int i = columns.indexOf(c);
        if (i >= 0) {
            values[i] = v;
            return;
        }
        columns << c;
        values << v;
    }
};

bool hasColumn(const QStringList &columns, const QString &name)
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A text fits its column of the Event table (the longest text the schema
// gives it).
bool textFits(const QString &column, const QString &text)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Event"));
    const ColumnDef *c = t ? t->column(column) : nullptr;
    return !c || c->type != ColumnType::Text || c->length <= 0 || text.size() <= c->length;
}

QString errorText(const SqlResult &r) { return r.nativeCode + QLatin1Char(' ') + r.error; }

} // namespace

std::optional<int> BuiltInEventTypeForText(const QString &itemText)
{
    if (itemText == QLatin1String("Kastrel"))
        return 1;
    if (itemText == QLatin1String("Kurvo 2") || itemText == QLatin1String("Castovar")
        || itemText == QLatin1String("Autocross"))
        return 0;
    if (itemText == QLatin1String("RallyCross"))
        return 2;
    if (itemText == QLatin1String("Ozm Super Shootout") || itemText == QLatin1String("Brenmark"))
        return 5;
    return std::nullopt;
}

namespace {

// The Event row's columns the input sets: only columns the table has, texts
// only when they fit their column.
RowChanges eventRowChanges(const QStringList &existing, const EventRowInput &in)
{
    RowChanges row;
    auto setText = [&](const QString &column, const QString &text) {
        if (hasColumn(existing, column) && textFits(column, text))
            row.set(column, text);
    };
    auto setNumber = [&](const QString &column, const QVariant &value) {
        if (hasColumn(existing, column))
            row.set(column, value);
    };

    setText(QStringLiteral("Event_Name"), in.eventName);
    setText(QStringLiteral("Event_Date"), in.eventDates);
    const std::optional<double> courses = typedNumber(in.numCourses);
    setNumber(QStringLiteral("Event_Style"), (!courses || *courses == 1) ? 0 : 1);
    setText(QStringLiteral("Event_Sponsors"), in.sponsors);
    setText(QStringLiteral("Event_Course1"), in.courseName1);
    setText(QStringLiteral("Event_Course2"), in.courseName2);

    if (EventTypesFilePresent()) {
        if (in.eventTypeCode && *in.eventTypeCode >= -32768 && *in.eventTypeCode <= 32767
            && EventTypeTable::program().findCode(static_cast<qint16>(*in.eventTypeCode)))
            setNumber(QStringLiteral("Event_Type"), *in.eventTypeCode);
    } else if (const std::optional<int> code = BuiltInEventTypeForText(in.eventTypeText)) {
        setNumber(QStringLiteral("Event_Type"), *code);
    }

    auto setCount = [&](const QString &column, const QString &typed) {
        if (const std::optional<double> v = typedNumber(typed))
            setNumber(column, static_cast<qlonglong>(RoundToInteger(*v)));
    };
    setCount(QStringLiteral("Event_NumCourses"), in.numCourses);
    setCount(QStringLiteral("Event_NumRunsPerCourse"), in.numRunsPerCourse);
    setCount(QStringLiteral("Event_NumRunDays"), in.numRunDays);

    int method = 0;
    if (in.uniqueNumbers)
        method |= 1;
    if (in.generateRandomMemberNo)
        method |= 2;
    if (in.lettersInCarNumbers)
        method |= 4;
    setNumber(QStringLiteral("Event_Score_Method"), method);

    setNumber(QStringLiteral("Event_ConePenality"), Val(in.secsPerCone));
    setNumber(QStringLiteral("Event_ShowDNFTimes"), in.showDnfTimes ? 1 : 0);
    setNumber(QStringLiteral("Event_ShowMissedGates"), in.showMissedGates ? 1 : 0);
    setNumber(QStringLiteral("Event_GatePenality"), Val(in.secsPerGate));
    return row;
}

// Inserts the row into an event without one, else updates the first row.
SqlResult storeEventRow(DbConnection &conn, const SqlResult &current, const QStringList &existing,
                        const RowChanges &row)
{
    SqlResult stored;
    if (current.empty()) {
        QStringList marks;
        for (int i = 0; i < row.columns.size(); ++i)
            marks << QStringLiteral("?");
        return ExecuteSql(conn,
                          QStringLiteral("INSERT INTO Event (") + row.columns.join(QStringLiteral(", "))
                              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          row.values);
    }
    if (row.columns.isEmpty()) {
        stored.status = SqlResult::Status::Ok;
        return stored;
    }
    QStringList sets;
    for (const QString &c : row.columns)
        sets << c + QStringLiteral(" = ?");
    QVariantList binds = row.values;
    QString sql = QStringLiteral("UPDATE Event SET ") + sets.join(QStringLiteral(", "));
    if (hasColumn(existing, QStringLiteral("Event_ID"))) {
        sql += QStringLiteral(" WHERE Event_ID = ?");
        binds << current.value(0, QStringLiteral("Event_ID"));
    }
    return ExecuteSql(conn, sql, binds);
}

// The program's settings follow what the row now holds.
void followStoredEventRow(DbConnection &conn, const QStringList &existing, const EventRowInput &in,
                          EventSettings &settings)
{
    const SqlResult after = ExecuteSql(conn, QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"));
    if (!after.ok() || after.empty())
        return;
    auto col = [&](const char *c) { return after.value(0, QLatin1String(c)); };
    if (hasColumn(existing, QStringLiteral("Event_ConePenality")))
        settings.conePenalty = Val(col("Event_ConePenality").toString());
    if (hasColumn(existing, QStringLiteral("Event_GatePenality")))
        settings.gatePenalty = Val(col("Event_GatePenality").toString());
    if (hasColumn(existing, QStringLiteral("Event_ShowDNFTimes")))
        settings.showDnfTimes = in.showDnfTimes;
    if (hasColumn(existing, QStringLiteral("Event_ShowMissedGates")))
        settings.showMissedGates = in.showMissedGates;
}

// The transfer count and method of each competition type of a shoot-out
// event whose count is given.
bool writeOzmTransfers(DbConnection &conn, const EventRowInput &in)
{
    for (int i = 0; i < 3; ++i) {
        if (TrimBlanks(in.ozmNumPerHeat[i]).isEmpty())
            continue;
        const std::optional<double> transfer = typedNumber(in.ozmNumPerHeat[i]);
        if (!transfer)
            continue;
        const SqlResult r = ExecuteSql(
            conn, QStringLiteral("UPDATE OzmCompTypeData SET NumTransfer = ?, Method = ? WHERE CompType = ?"),
            {*transfer, in.ozmFormat[i], i + 1});
        if (!r.ok()) {
            showMessage(QStringLiteral("Error writing event record ") + errorText(r));
            return false;
        }
    }
    return true;
}

} // namespace

bool WriteEventRecord(DbConnection &conn, const EventRowInput &in, EventSettings &settings,
                      SettingsProfile *profile)
{
    const SqlResult current = ExecuteSql(conn, QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"));
    if (!current.ok()) {
        showMessage(QStringLiteral("Error adding first event record ") + errorText(current));
        return false;
    }
    const QStringList existing = TableColumns(conn, QStringLiteral("Event"));
    const RowChanges row = eventRowChanges(existing, in);

    // The check-in choice is kept by the profile whatever happens to the row.
    if (profile)
        profile->putValue(QStringLiteral("APP_SETTINGS"), QStringLiteral("AutoCheckInDriver"),
                          in.autoDriverCheckin ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    settings.autoCheckIn = in.autoDriverCheckin;

    const SqlResult stored = storeEventRow(conn, current, existing, row);
    if (!stored.ok()) {
        showMessage(QStringLiteral("Error writing event record ") + errorText(stored));
        return false;
    }
    followStoredEventRow(conn, existing, in, settings);
    if (GetEventTypeFamily(conn) == 5 && !writeOzmTransfers(conn, in))
        return false;
    return true;
}

bool WriteEventRecord(const EventRowInput &in, SettingsProfile *profile)
{
    return WriteEventRecord(EventDatabase::current().connection(), in, programEventSettings(), profile);
}

bool RequeryCategories() { return true; }
bool RequeryClasses() { return true; }

EventRowInput ReadEventRowInput(DbConnection &conn, bool *ok)
{
    EventRowInput in;
    const SqlResult row = ExecuteSql(conn, QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"));
    if (ok)
        *ok = row.ok() && !row.empty();
    if (!row.ok() || row.empty())
        return in;
    auto text = [&](const char *c) { return row.value(0, QLatin1String(c)).toString(); };
    auto numberText = [&](const char *c) {
        const QVariant v = row.value(0, QLatin1String(c));
        return v.isNull() ? QString() : NumberText(Val(v.toString()));
    };
    in.eventName = text("Event_Name");
    in.eventDates = text("Event_Date");
    in.sponsors = text("Event_Sponsors");
    in.courseName1 = text("Event_Course1");
    in.courseName2 = text("Event_Course2");
    in.numCourses = numberText("Event_NumCourses");
    in.numRunsPerCourse = numberText("Event_NumRunsPerCourse");
    in.numRunDays = numberText("Event_NumRunDays");

    const QVariant type = row.value(0, QStringLiteral("Event_Type"));
    if (!type.isNull()) {
        in.eventTypeCode = type.toInt();
        const bool file = EventTypesFilePresent();
        const QVector<EventTypeEntry> list = file ? EventTypeTable::program().entries() : BuiltInEventTypes();
        for (const EventTypeEntry &e : list) {
            if (e.code == *in.eventTypeCode) {
                in.eventTypeText = e.name;
                break;
            }
        }
    }
    const int method = static_cast<int>(RoundToInteger(Val(text("Event_Score_Method"))));
    in.uniqueNumbers = method & 1;
    in.generateRandomMemberNo = method & 2;
    in.lettersInCarNumbers = method & 4;
    in.secsPerCone = numberText("Event_ConePenality");
    in.secsPerGate = numberText("Event_GatePenality");
    in.showDnfTimes = Val(text("Event_ShowDNFTimes")) > 0;
    in.showMissedGates = Val(text("Event_ShowMissedGates")) > 0;

    const SqlResult ozm = ExecuteSql(conn, QStringLiteral("SELECT CompType, Method, NumTransfer FROM OzmCompTypeData"));
    if (ozm.ok()) {
        for (size_t r = 0; r < ozm.size(); ++r) {
            const int comp = static_cast<int>(RoundToInteger(Val(ozm.value(r, 0).toString())));
            if (comp < 1 || comp > 3)
                continue;
            in.ozmFormat[comp - 1] = ozm.value(r, 1).toString();
            const QVariant n = ozm.value(r, 2);
            in.ozmNumPerHeat[comp - 1] = n.isNull() ? QString() : NumberText(Val(n.toString()));
        }
    }
    return in;
}

bool WriteEventTypeName(DbConnection &conn, const QString &typeName)
{
    if (!ColumnExists(conn, QStringLiteral("Event"), QStringLiteral("Event_TypeName")))
        return false;
    return ExecuteSql(conn, QStringLiteral("UPDATE Event SET Event_TypeName = ?"), {typeName}).ok();
}

QString ReadEventTypeName(DbConnection &conn)
{
    if (!ColumnExists(conn, QStringLiteral("Event"), QStringLiteral("Event_TypeName")))
        return {};
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Event_TypeName FROM Event ORDER BY Event_ID"));
    return r.ok() && !r.empty() ? r.value(0, 0).toString() : QString();
}

} // namespace vm
