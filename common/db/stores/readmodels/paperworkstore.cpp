// The reads of the paperwork workbooks and the label document.
#include "db/stores/readmodels/paperworkstore.h"

#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {
namespace {

const char kEntrantColumns[] =
    "Driver.DR_Number, Driver.DR_ClassDes, Driver.DR_Name, Driver.DR_LName, Driver.DR_ZOVA_No, Driver.DR_Manuf_1,"
    " Driver.DR_Car_Year, Driver.DR_Car_Make, Driver.DR_Car_Model, Driver.DR_Car_Color, Driver.DR_Region,"
    " Driver.DR_Division, Driver.DR_Work_Str, Driver.DR_City, Driver.DR_St, Driver.DR_Sponsor, Driver.DR_Comments,"
    " Driver.DR_Other_Dr_Nbr, Driver.DR_Addr, Driver.DR_Zip, Driver.DR_Grid_Posn, Driver.DR_Fin_Pos, Driver.DR_Total";
// The columns above; a read that adds one of its own finds it here.
constexpr int kEntrantColumnCount = 23;

QString Trimmed(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString AsStoredText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

PaperEntrant EntrantOf(const QSqlRecord &r)
{
    PaperEntrant e;
    e.number = Trimmed(r.value(0));
    e.classDes = Trimmed(r.value(1));
    e.name = Trimmed(r.value(2));
    e.lastName = Trimmed(r.value(3));
    e.memberId = Trimmed(r.value(4));
    e.tireMaker = OptionalRoundedOf(r.value(5));
    e.carYear = Trimmed(r.value(6));
    e.carMake = Trimmed(r.value(7));
    e.carModel = Trimmed(r.value(8));
    e.carColor = Trimmed(r.value(9));
    e.region = Trimmed(r.value(10));
    e.division = Trimmed(r.value(11));
    e.workStr = Trimmed(r.value(12));
    e.city = Trimmed(r.value(13));
    e.state = Trimmed(r.value(14));
    e.sponsor = Trimmed(r.value(15));
    e.comments = Trimmed(r.value(16));
    e.otherDriver = Trimmed(r.value(17));
    e.address = Trimmed(r.value(18));
    e.zip = Trimmed(r.value(19));
    e.gridPosition = OptionalRoundedOf(r.value(20));
    e.finishPosition = OptionalRoundedOf(r.value(21));
    if (!r.value(22).isNull())
        e.total = r.value(22).toDouble();
    e.stored = {AsStoredText(r.value(2)),  AsStoredText(r.value(3)),  AsStoredText(r.value(4)), AsStoredText(r.value(18)),
                AsStoredText(r.value(13)), AsStoredText(r.value(14)), AsStoredText(r.value(19))};
    return e;
}

QString OrderBy(EntrantOrder order)
{
    switch (order) {
    case EntrantOrder::Stored:
        return QStringLiteral(" ORDER BY Driver.DR_ID");
    case EntrantOrder::CarNumberValue:
        return QStringLiteral(" ORDER BY Driver.DR_Number_Int, Driver.DR_ID");
    case EntrantOrder::ClassThenNumber:
        return QStringLiteral(" ORDER BY Driver.DR_ClassDes, Driver.DR_Number, Driver.DR_ID");
    case EntrantOrder::LastName:
        return QStringLiteral(" ORDER BY Driver.DR_LName, Driver.DR_ID");
    case EntrantOrder::LastThenFirst:
        return QStringLiteral(" ORDER BY Driver.DR_LName, Driver.DR_Name, Driver.DR_ID");
    case EntrantOrder::CarNumberText:
        return QStringLiteral(" ORDER BY Driver.DR_Number, Driver.DR_ID");
    case EntrantOrder::GridPosition:
        return QStringLiteral(" ORDER BY Driver.DR_Grid_Posn, Driver.DR_Number_Int, Driver.DR_ID");
    case EntrantOrder::FinishPosition:
        return QStringLiteral(" ORDER BY Driver.DR_Fin_Pos, Driver.DR_Number_Int, Driver.DR_ID");
    }
    return QString();
}

bool Entrants(DbConnection &conn, const QString &sql, const QVariantList &binds, std::vector<PaperEntrant> *out,
              QString *error)
{
    return ReadRows(conn, sql, binds, out, error, [](const QSqlRecord &row) { return EntrantOf(row); });
}

bool Classes(DbConnection &conn, const QString &sql, const QVariantList &binds, std::vector<PaperClass> *out,
             QString *error)
{
    return ReadRows(conn, sql, binds, out, error, [](const QSqlRecord &row) {
        PaperClass c;
        c.designation = TextOf(row.value(0));
        c.nameNull = row.value(1).isNull();
        c.name = Trimmed(row.value(1));
        const QVariant category = row.value(2);
        c.category = category.isNull() ? QString() : QString::number(WholeOf(category));
        c.runHeat = OptionalRoundedOf(row.value(3));
        return c;
    });
}

// "?, ?, ?" for n values.
QString Marks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList Binds(const QVector<int> &heats)
{
    QVariantList binds;
    for (int h : heats)
        binds << h;
    return binds;
}

} // namespace

bool PaperworkStore::classes(std::vector<PaperClass> *out, QString *error)
{
    return Classes(conn_,
                   QStringLiteral("SELECT Class_Designation, Class_Name, Class_Category, Class_Run_Heat FROM Classes"
                                  " ORDER BY Cl_Array_Position"),
                   {}, out, error);
}

bool PaperworkStore::classesOfHeats(const QVector<int> &heats, std::vector<PaperClass> *out, QString *error)
{
    out->clear();
    if (heats.isEmpty())
        return true;
    return Classes(conn_,
                   QStringLiteral("SELECT Class_Designation, Class_Name, Class_Category, Class_Run_Heat FROM Classes"
                                  " WHERE Class_Run_Heat IN (")
                       + Marks(heats.size()) + QStringLiteral(") ORDER BY Cl_Array_Position"),
                   Binds(heats), out, error);
}

bool PaperworkStore::maxRunHeat(int *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (Failed(r, error))
        return false;
    *out = RoundedWholeOf(r.scalar());
    return true;
}

bool PaperworkStore::entrantCount(const QString &designation, int *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ?"), {designation});
    if (Failed(r, error))
        return false;
    *out = WholeOf(r.scalar(0));
    return true;
}

bool PaperworkStore::categoryName(const QString &categoryId, QString *out, bool *found, QString *error)
{
    bool isNumber = false;
    const int id = categoryId.toInt(&isNumber);
    *found = false;
    if (!isNumber)
        return true;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Category_Name FROM EventCategories WHERE Category_ID = ?"),
                                   {id});
    if (Failed(r, error))
        return false;
    if (!r.rows.empty()) {
        *found = true;
        *out = TextOf(r.value(0, 0));
    }
    return true;
}

bool PaperworkStore::tireMakers(std::map<int, QString> *out, QString *error)
{
    return ReadMap(conn_, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire ORDER BY Mfg_Code"), {}, out, error,
                   RepeatedKey::LastCounts,
                   [](const QSqlRecord &row) { return std::pair(RoundedWholeOf(row.value(0)), Trimmed(row.value(1))); });
}

bool PaperworkStore::entrantsOfClass(const QString &designation, EntrantOrder order, std::vector<PaperEntrant> *out,
                                     QString *error)
{
    return Entrants(conn_,
                    QStringLiteral("SELECT ") + QLatin1String(kEntrantColumns)
                        + QStringLiteral(" FROM Driver WHERE Driver.DR_ClassDes = ?") + OrderBy(order),
                    {designation}, out, error);
}

bool PaperworkStore::checkSheetCars(const QString &designation, std::vector<PaperEntrant> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_Car_Make, DR_Car_Model,"
                                   " DR_Manuf_1 FROM Driver WHERE DR_ClassDes = ?")
                        + OrderBy(EntrantOrder::CarNumberValue).replace(QStringLiteral("Driver."), QString()),
                    {designation}, out, error, [](const QSqlRecord &row) {
                        PaperEntrant e;
                        e.number = Trimmed(row.value(0));
                        e.classDes = Trimmed(row.value(1));
                        e.name = Trimmed(row.value(2));
                        e.lastName = Trimmed(row.value(3));
                        e.carMake = Trimmed(row.value(4));
                        e.carModel = Trimmed(row.value(5));
                        e.tireMaker = OptionalRoundedOf(row.value(6));
                        return e;
                    });
}

bool PaperworkStore::entrantsOfHeats(const QVector<int> &heats, std::vector<PaperEntrant> *out, QString *error)
{
    out->clear();
    if (heats.isEmpty())
        return true;
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + QLatin1String(kEntrantColumns)
                        + QStringLiteral(", Classes.Class_Run_Heat FROM Driver INNER JOIN Classes ON Driver.DR_ClassDes ="
                                         " Classes.Class_Designation WHERE Classes.Class_Run_Heat IN (")
                        + Marks(heats.size()) + QStringLiteral(")") + OrderBy(EntrantOrder::LastName),
                    Binds(heats), out, error, [](const QSqlRecord &row) {
                        PaperEntrant e = EntrantOf(row);
                        e.runHeat = OptionalRoundedOf(row.value(kEntrantColumnCount));
                        return e;
                    });
}

bool PaperworkStore::entrants(EntrantOrder order, std::vector<PaperEntrant> *out, QString *error)
{
    return Entrants(conn_, QStringLiteral("SELECT ") + QLatin1String(kEntrantColumns) + QStringLiteral(" FROM Driver") + OrderBy(order),
                    {}, out, error);
}

bool PaperworkStore::entrantsWithoutMember(std::vector<PaperEntrant> *out, QString *error)
{
    return Entrants(conn_,
                    QStringLiteral("SELECT ") + QLatin1String(kEntrantColumns)
                        + QStringLiteral(" FROM Driver WHERE Driver.DR_ZOVA_No IS NULL OR TRIM(Driver.DR_ZOVA_No) = ''")
                        + OrderBy(EntrantOrder::ClassThenNumber),
                    {}, out, error);
}

bool PaperworkStore::entrantsForCheckIn(const QString &checkInColumn, bool onlyNotCheckedIn,
                                        std::vector<PaperEntrant> *out, QString *error)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    const ColumnDef *col = t ? t->column(checkInColumn.trimmed()) : nullptr;
    if (!col || col->type != ColumnType::Text || !ColumnExists(conn_, QStringLiteral("Driver"), col->name)) {
        if (error)
            *error = QStringLiteral("Driver has no text column ") + checkInColumn;
        return false;
    }
    const QString column = QStringLiteral("Driver.") + col->name;
    const QString where = onlyNotCheckedIn
                              ? QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NULL OR ") + column
                                    + QStringLiteral(" = '' OR ") + column + QStringLiteral(" = 'P'")
                              : QString();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + QLatin1String(kEntrantColumns) + QStringLiteral(", ")
                        + column + QStringLiteral(" FROM Driver") + where
                        + OrderBy(EntrantOrder::ClassThenNumber),
                    {}, out, error, [](const QSqlRecord &row) {
                        PaperEntrant e = EntrantOf(row);
                        e.checkIn = Trimmed(row.value(kEntrantColumnCount));
                        return e;
                    });
}

bool PaperworkStore::memberCounts(int *withMember, int *distinct, QString *error)
{
    // Blanks around a number are not part of it, on either engine: a number
    // of blanks only is no number, as memberRows reads it.
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(DR_ZOVA_No), COUNT(DISTINCT TRIM(DR_ZOVA_No)) FROM Driver"
                                                         " WHERE DR_ZOVA_No IS NOT NULL AND TRIM(DR_ZOVA_No) <> ''"));
    if (Failed(r, error))
        return false;
    *withMember = WholeOf(r.value(0, 0));
    *distinct = WholeOf(r.value(0, 1));
    return true;
}

bool PaperworkStore::memberRows(std::vector<PaperMemberRow> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ZOVA_No, DR_Number, DR_ClassDes FROM Driver"
                                   " ORDER BY DR_ZOVA_No, DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        PaperMemberRow m;
                        if (const QString member = Trimmed(row.value(0)); !member.isEmpty())
                            m.memberId = member;
                        m.number = Trimmed(row.value(1));
                        m.classDes = Trimmed(row.value(2));
                        return m;
                    });
}

bool PaperworkStore::carNumbersOfClass(const QString &designation, QStringList *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = ? ORDER BY DR_ID"),
                    {designation}, out, error, [](const QSqlRecord &row) { return TextOf(row.value(0)); });
}

} // namespace vm::db
