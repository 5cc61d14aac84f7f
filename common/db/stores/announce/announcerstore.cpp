#include "db/stores/announce/announcerstore.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/announce/announcecolumns.h"
#include "db/stores/event/varname.h"
#include "db/stores/runs/runstore.h"

#include <QSqlRecord>


namespace vm::db {

bool AnnouncerStore::GetDriverStatus(const QString &carNumber, const QString &classDes, DriverStatus *out, bool *found,
                                     QString *error)
{
    *found = false;
    const bool drStatus = ConnectionTableExists(conn_, QStringLiteral("DrStatus"));
    const QString sql = drStatus
        ? QStringLiteral("SELECT d.DR_ClassDes, d.DR_Number, d.DR_Name, d.DR_LName, d.DR_Car_Year, d.DR_Car_Make,"
                         " d.DR_Car_Model, d.DR_Car_Color, d.DR_ZOVA_No, s.DrStatus_CurrPos, s.DrStatus_PosDay1,"
                         // Nothing writes the bests and the total of DrStatus: the
                         // timing desk keeps them in the Driver row.
                         " COALESCE(s.DrStatus_BestCourse1, d.DR_BestCourse1),"
                         " COALESCE(s.DrStatus_BestCourse2, d.DR_BestCourse2),"
                         " COALESCE(s.DrStatus_Total, d.DR_Total), s.DrStatus_RunToFirst,"
                         " s.DrStatus_RunToUp, s.DrStatus_RunsCourse1, s.DrStatus_RunsCourse2"
                         " FROM Driver d JOIN DrStatus s ON s.DrStatus_MemberID = d.DR_ZOVA_No"
                         " WHERE d.DR_Number = ? AND d.DR_ClassDes = ? ORDER BY d.DR_ID")
        : QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model,"
                         " DR_Car_Color, DR_ZOVA_No, DR_CurrPos, DR_PosDay1, DR_BestCourse1, DR_BestCourse2,"
                         " DR_Total, DR_RunToFirst, DR_RunToUp, DR_RunsCourse1, DR_RunsCourse2"
                         " FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ? ORDER BY DR_ID");
    const SqlResult r = ExecuteSql(conn_, sql, {carNumber, classDes});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    DriverStatus s;
    int c = 0;
    for (QString *field : {&s.classDes, &s.number, &s.name, &s.lastName, &s.carYear, &s.carMake, &s.carModel,
                           &s.carColor, &s.memberNo})
        *field = TextOf(r.value(0, c++));
    // A number column is read as the text it holds: an empty text is no value.
    const auto number = [&]() -> std::optional<double> {
        const QString text = TextOf(r.value(0, c++));
        return text.isEmpty() ? std::nullopt : std::optional<double>(Val(text));
    };
    const auto place = [&]() -> std::optional<int> {
        const std::optional<double> value = number();
        return value ? std::optional<int>(int(RoundToInteger(*value))) : std::nullopt;
    };
    s.currPos = place();
    s.posDay1 = place();
    s.bestCourse1 = number();
    s.bestCourse2 = number();
    s.total = number();
    s.runToFirst = number();
    s.runToUp = number();
    s.runsCourse1 = int(RoundToInteger(number().value_or(0)));
    s.runsCourse2 = int(RoundToInteger(number().value_or(0)));
    *out = s;
    *found = true;
    return true;
}

bool AnnouncerStore::finishQueue(std::vector<QueuedCar> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT FN_ClassDes, FN_DrNum FROM Finish"
                                   " WHERE FN_Time IS NULL OR FN_Time = '' ORDER BY FN_Order"),
                    {}, out, error, [](const QSqlRecord &row) {
                        return QueuedCar{TextOf(row.value(0)), TextOf(row.value(1))};
                    });
}

bool AnnouncerStore::classDesignations(QStringList *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Designation FROM Classes ORDER BY Class_Category, Cl_Array_Position"),
                    {}, out, error, [](const QSqlRecord &row) { return TextOf(row.value(0)); });
}

int AnnouncerStore::classExists(const QString &designation, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Designation = ?"),
                                   {designation});
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toInt() > 0 ? 1 : 0;
}

bool AnnouncerStore::weekendBests(const QString &memberId, double runCorrected, WeekendBests *out, QString *error)
{
    *out = WeekendBests();
    if (!ConnectionTableExists(conn_, QStringLiteral("CombTimesSAT")))
        return true;
    out->present = true;
    // A corrected time counts above 0 and below 9999 (the column's figures
    // for a run without a time).
    const auto best = [](std::optional<double> current, double value) {
        return value > 0 && value < 9999 && (!current || value < *current) ? std::optional<double>(value) : current;
    };
    // Each best goes to *out once its statement has succeeded.
    std::optional<double> earlier;
    const SqlResult past = ExecuteSqlRowsTyped(
        conn_, QStringLiteral("SELECT CT_CorrectedTime FROM CombTimesSAT WHERE CT_MemberID = ?"), {memberId},
        [&](const SqlRowRef &row) { earlier = best(earlier, Val(TextOf(row.value(0)))); });
    if (Failed(past, error))
        return false;
    out->earlier = earlier;
    const qint64 runMs = qRound64(runCorrected * 1000);
    std::optional<double> today;
    const SqlResult runs = ExecuteSqlRowsTyped(
        conn_, QStringLiteral("SELECT CT_CorrectedTime, CT_Time FROM CombTimes WHERE CT_MemberID = ?"), {memberId},
        [&](const SqlRowRef &row) {
            const QVariant time = row.value(1);
            if (!time.isNull() && qRound64(time.toDouble() * 1000) == runMs)
                return;
            today = best(today, Val(TextOf(row.value(0))));
        });
    if (Failed(runs, error))
        return false;
    out->today = today;
    return true;
}

bool AnnouncerStore::hasRunsOnCourse(int family, const QString &classDes, int course, bool *out, QString *error)
{
    *out = false;
    if (family == 5) {
        *out = GetVarName(conn_, QStringLiteral("VmAnnounceType")) == QLatin1String("LCQ");
        return true;
    }
    const bool any = classDes.trimmed().toUpper() == QLatin1String("ANY");
    const SqlResult r = any
        ? ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE %1 = ?").arg(EffectiveCourseSql()), {course})
        : ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE %1 = ? AND CT_ClassDes = ?").arg(EffectiveCourseSql()),
                     {course, classDes});
    if (Failed(r, error))
        return false;
    *out = r.scalar(0).toLongLong() > 0;
    return true;
}

bool AnnouncerStore::twoLaneClassGap(const QString &classDes, const QString &carNumber, TwoLaneClassGap *out,
                                     QString *error)
{
    *out = TwoLaneClassGap();
    const SqlResult lane = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = ?"
                                                            " AND CT_C2_Best IS NOT NULL AND CT_C2_Best >= 10"
                                                            " AND CT_C2_Best <= 999"),
                                      {classDes});
    if (Failed(lane, error))
        return false;
    out->laneTwoRuns = lane.scalar(0).toLongLong() > 0;
    if (!out->laneTwoRuns)
        return true;
    const SqlResult best =
        ExecuteSql(conn_, QStringLiteral("SELECT MIN(CT_Total) FROM CombTimes WHERE CT_ClassDes = ?"), {classDes});
    if (Failed(best, error))
        return false;
    if (const QVariant v = best.scalar(); !v.isNull() && IsNumberValue(v))
        out->bestTotal = v.toDouble();
    const SqlResult own = ExecuteSql(conn_, QStringLiteral("SELECT CT_C1_Best FROM CombTimes WHERE CT_ClassDes = ?"
                                                           " AND CT_DR_Number = ? ORDER BY CT_ID"),
                                     {classDes, carNumber});
    if (Failed(own, error))
        return false;
    if (const QVariant v = own.scalar(); !v.isNull() && IsNumberValue(v))
        out->ownBest = v.toDouble();
    return true;
}

bool AnnouncerStore::writeDisplayLog(const QStringList &values, QString *error)
{
    if (values.value(0).trimmed().isEmpty())
        return true;
    QStringList columns{col::Data::Data01_Value};
    QStringList marks{QStringLiteral("?")};
    QVariantList bound{values.value(0)};
    for (int k = 2; k <= 9 && k <= values.size(); ++k) {
        const QString &v = values.at(k - 1);
        if (v.trimmed().isEmpty())
            continue;
        columns << QStringLiteral("Data%1_Value").arg(k, 2, 10, QLatin1Char('0'));
        marks << QStringLiteral("?");
        bound << v;
    }
    const QString sql = QStringLiteral("INSERT INTO Data (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    return !Failed(ExecuteSql(conn_, sql, bound), error);
}

bool AnnouncerStore::GetDriverNameByMember(const QString &memberId, QString *out, QString *error)
{
    out->clear();
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT DR_Name, DR_LName FROM Driver WHERE DR_ZOVA_No = ? ORDER BY DR_ID"), {memberId});
    if (Failed(r, error))
        return false;
    if (!r.empty())
        *out = TextOf(r.value(0, 0)) + u' ' + TextOf(r.value(0, 1));
    return true;
}

bool AnnouncerStore::setStatusStanding(const QString &memberNo, const StandingFigures &s, bool withDayOne,
                                       QString *error)
{
    const QString sql = withDayOne
        ? QStringLiteral("UPDATE DrStatus SET DrStatus_CurrPos = ?, DrStatus_PosDay1 = ?, DrStatus_RunToFirst = ?,"
                         " DrStatus_RunToUp = ?, DrStatus_RunsCourse1 = ?, DrStatus_RunsCourse2 = ?"
                         " WHERE DrStatus_MemberID = ?")
        : QStringLiteral("UPDATE DrStatus SET DrStatus_CurrPos = ?, DrStatus_RunToFirst = ?, DrStatus_RunToUp = ?,"
                         " DrStatus_RunsCourse1 = ?, DrStatus_RunsCourse2 = ? WHERE DrStatus_MemberID = ?");
    QVariantList binds{s.position};
    if (withDayOne)
        binds << s.position;
    binds << s.runToFirst << s.runToUp << s.runsCourse1 << s.runsCourse2 << memberNo;
    return !Failed(ExecuteSql(conn_, sql, binds), error);
}

bool AnnouncerStore::addStatusRowsOfEntrants(int *added, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("INSERT INTO DrStatus (DrStatus_MemberID, DrStatus_ClassDes,"
                                                         " DrStatus_Dr_Number)"
                                                         " SELECT DR_ZOVA_No, DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID"));
    if (Failed(r, error))
        return false;
    if (added)
        *added = r.rowsAffected;
    return true;
}

bool AnnouncerStore::setRoundAndHeat(const QString &round, const QString &heat, QString *error)
{
    if (heat.isNull())
        return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Data SET Data01_Name = ?, Data01_Value = ?"),
                                  {QStringLiteral("KnockOut Round #"), round}),
                       error);
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Data SET Data01_Name = ?, Data01_Value = ?, Data02_Name = ?,"
                                             " Data02_Value = ?"),
                              {QStringLiteral("KnockOut Round #"), round, QStringLiteral("Heat #"), heat}),
                   error);
}

} // namespace vm::db
