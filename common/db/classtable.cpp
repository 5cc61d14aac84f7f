// The in-memory class table and the entrant accessors.
#include "db/classtable.h"

#include "core/numformat.h"
#include "core/scoredtime.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/runcourse.h"

#include <QSqlRecord>

#include <optional>

namespace vm {

namespace {

DbConnection &openEvent() { return EventDatabase::current().connection(); }

QString field(const QSqlRecord &row, const char *name)
{
    return db::TextAt(row, row.indexOf(QLatin1String(name)));
}

bool fieldIsNull(const QSqlRecord &row, const char *name)
{
    const int i = row.indexOf(QLatin1String(name));
    return i < 0 || row.isNull(i);
}

qint16 small(const QVariant &v, qint16 whenNull = 0)
{
    return v.isNull() ? whenNull : static_cast<qint16>(RoundToInteger(Val(v.toString())));
}

} // namespace

ClassTable &ClassTable::program()
{
    static ClassTable table;
    return table;
}

ClassRecord *ClassTable::classAt(int index)
{
    return index >= 0 && index < records_.size() ? &records_[index] : nullptr;
}

const ClassRecord *ClassTable::classAt(int index) const
{
    return index >= 0 && index < records_.size() ? &records_[index] : nullptr;
}

ClassTableLoad LoadClassTable(DbConnection &conn, ClassTable &table)
{
    ClassTableLoad out;
    table.reset();
    if (!conn.isOpen()) {
        out.error = QStringLiteral("No event is open.");
        return out;
    }
    const SqlResult rows = ExecuteSql(
        conn, QStringLiteral("SELECT Cl_Array_Position, Class_Designation, Class_Category, Class_Scoring, "
                             "Class_Work_Heat, Class_Run_Heat FROM Classes ORDER BY Cl_Array_Position"));
    if (!rows.ok()) {
        out.error = rows.error;
        return out;
    }
    QVector<ClassRecord> records;
    for (size_t r = 0; r < rows.size(); ++r) {
        const QString designation = TrimBlanks(rows.value(r, 1).toString());
        if (designation.isEmpty())
            continue;
        const QVariant posValue = rows.value(r, 0);
        bool isNumber = false;
        const int pos = posValue.toInt(&isNumber);
        // A class without a usable place cannot be indexed; it is left out
        // and the other classes still load.
        if (posValue.isNull() || !isNumber || pos < 0 || pos >= 32767) {
            out.skippedRows << designation;
            continue;
        }
        if (records.size() < pos + 1)
            records.resize(pos + 1);
        ClassRecord &c = records[pos];
        c = ClassRecord();
        c.category = small(rows.value(r, 2), 5);
        c.designation = designation;
        c.scoring = small(rows.value(r, 3));
        c.workHeat = small(rows.value(r, 4));
        c.runHeat = small(rows.value(r, 5));
        c.combinedBest = StoredBest(ScoredTime());
        c.bestCarNumber = QStringLiteral("    ");
    }
    table.setRecords(records);
    out.ok = true;
    return out;
}

bool LoadClassTable() { return LoadClassTable(openEvent(), ClassTable::program()).ok; }

void ResetClassTable() { ClassTable::program().reset(); }

int FindClassIndex(const ClassTable &table, const QString &designation)
{
    const QString wanted = TrimBlanks(designation);
    if (wanted.isEmpty())
        return kNoClass;
    for (int i = table.count() - 1; i >= 0; --i)
        if (TrimBlanks(table.records()[i].designation) == wanted)
            return i;
    return kNoClass;
}

int FindClassIndex(const QString &designation) { return FindClassIndex(ClassTable::program(), designation); }

// ---- Entrant accessors ---------------------------------------------------------

QString GetMemberId(DbConnection &conn, const QString &classDes, const QString &carNumber, bool *ok)
{
    if (ok)
        *ok = true;
    const SqlResult r = ExecuteSql(conn,
                                   QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                   {classDes, carNumber});
    if (!r.ok()) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (r.empty())
        return QString();
    const QVariant v = r.value(0, 0);
    if (v.isNull() && ok)
        *ok = false;
    return v.toString();
}

QString GetMemberId(const QString &classDes, const QString &carNumber, bool *ok)
{
    return GetMemberId(openEvent(), classDes, carNumber, ok);
}

double BestCleanRawTime(DbConnection &conn, const QString &memberId, int course)
{
    std::optional<double> best;
    const SqlResult r = ExecuteSql(
        conn, QStringLiteral("SELECT CT_Time, CT_Stat, CT_Cone FROM CombTimes WHERE CT_MemberID = ? AND %1 = ?")
                   .arg(db::EffectiveCourseSql()),
        {memberId, course});
    if (!r.ok())
        return StoredBest(best);
    for (size_t i = 0; i < r.size(); ++i) {
        const double t = Val(r.value(i, 0).toString());
        const qint64 stat = r.value(i, 1).isNull() ? 0 : RoundToInteger(Val(r.value(i, 1).toString()));
        if (t == 0 || stat == 2 || stat == 3 || stat == 4 || stat == 8)
            continue;
        if (Val(r.value(i, 2).toString()) >= 100)
            continue;
        if (t < StoredBest(best))
            best = t;
    }
    return StoredBest(best);
}

bool FindDriver(DbConnection &conn, const QString &classDes, const QString &carNumber, QSqlRecord *row)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT * FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                   {classDes, carNumber});
    if (!r.ok() || r.empty())
        return false;
    if (row)
        *row = r.rows.front();
    return true;
}

MasterRegistration &masterRegistration()
{
    static MasterRegistration state;
    return state;
}

QString CurrentIndexClass(const QSqlRecord &currentDriverRow)
{
    const MasterRegistration &reg = masterRegistration();
    if (reg.active) {
        MasterDatabase &master = MasterDatabase::program();
        if (!master.isOpen())
            return QString();
        const SqlResult r = ExecuteSql(master.connection(),
                                       QStringLiteral("SELECT DR_ClassInxDes FROM \"Master Car\" WHERE MCR_Key = ?"),
                                       {reg.carKey});
        if (!r.ok() || r.empty())
            return QString();
        return TrimBlanks(r.value(0, 0).toString());
    }
    return field(currentDriverRow, "DR_ClassInxDes");
}

QString DriverFullName(const QSqlRecord &driverRow)
{
    QString name = TrimBlanks(field(driverRow, "DR_Name"));
    if (!fieldIsNull(driverRow, "DR_LName"))
        name += QLatin1Char(' ') + TrimBlanks(field(driverRow, "DR_LName"));
    return name;
}

QString CurrentDriverName(const QSqlRecord &currentDriverRow) { return DriverFullName(currentDriverRow); }

QString GetCarDescription(const QSqlRecord &driverRow, bool includeYear)
{
    QString text;
    if (includeYear && !fieldIsNull(driverRow, "DR_Car_Year"))
        text += TrimBlanks(field(driverRow, "DR_Car_Year")) + QLatin1Char(' ');
    if (!fieldIsNull(driverRow, "DR_Car_Make"))
        text += TrimBlanks(field(driverRow, "DR_Car_Make")) + QLatin1Char(' ');
    if (!fieldIsNull(driverRow, "DR_Car_Model"))
        text += TrimBlanks(field(driverRow, "DR_Car_Model")) + QLatin1Char(' ');
    if (!fieldIsNull(driverRow, "DR_Car_Color"))
        text += TrimBlanks(field(driverRow, "DR_Car_Color"));
    return text;
}

QString CurrentDriverCarText(const QSqlRecord &currentDriverRow, bool includeYear)
{
    return GetCarDescription(currentDriverRow, includeYear);
}

QString RunColumnName(int course, int run) { return QStringLiteral("CT_C%1_R%2").arg(course).arg(run); }

QString TrimAtNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return TrimBlanks(nul < 0 ? text : text.left(nul));
}

QString DriverClassColumn() { return QStringLiteral("Dr_ClassDes"); }
QString DriverTableName() { return QStringLiteral("Driver"); }

} // namespace vm
