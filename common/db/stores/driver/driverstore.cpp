// Driver rows: typed reads, stamped updates.
#include "db/stores/driver/driverstore.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/eventrowstore.h"
#include "db/storesupport.h"
#include "db/stores/driver/drivercolumns.h"

#include <QHash>
#include <QSqlField>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cmath>

namespace vm::db {

namespace {

enum class Kind { Text, Real, Int };

struct Column {
    QLatin1StringView name;
    Kind kind;
};

// Entrant columns in writing order. The result columns of scoring stay out.
const Column kColumns[] = {
    {col::Driver::DR_ClassDes, Kind::Text},     {col::Driver::DR_Number, Kind::Text},        {col::Driver::DR_Number_Int, Kind::Real},
    {col::Driver::DR_ClassInxDes, Kind::Text},  {col::Driver::DR_ZOVA_No, Kind::Text},       {col::Driver::DR_Name, Kind::Text},
    {col::Driver::DR_LName, Kind::Text},        {col::Driver::Dr_Addr, Kind::Text},          {col::Driver::DR_City, Kind::Text},
    {col::Driver::DR_St, Kind::Text},           {col::Driver::Dr_Zip, Kind::Text},           {col::Driver::Dr_HomePhone, Kind::Text},
    {col::Driver::Dr_WorkPhone, Kind::Text},    {col::Driver::Dr_Email, Kind::Text},         {col::Driver::Dr_Region, Kind::Text},
    {col::Driver::Dr_Division, Kind::Text},     {col::Driver::Dr_Comments, Kind::Text},      {col::Driver::DR_Sponsor, Kind::Text},
    {col::Driver::Dr_CheckIn, Kind::Text},      {col::Driver::Dr_Tire_Size, Kind::Text},     {col::Driver::Dr_Tire_Dia, Kind::Real},
    {col::Driver::DR_Manuf_1, Kind::Int},       {col::Driver::Dr_Manuf_2, Kind::Int},        {col::Driver::Dr_Manuf_3, Kind::Int},
    {col::Driver::Dr_Manuf_4, Kind::Int},       {col::Driver::Dr_Manuf_5, Kind::Int},        {col::Driver::Dr_Manuf_6, Kind::Int},
    {col::Driver::Dr_Manuf_7, Kind::Int},       {col::Driver::Dr_Kas_Member, Kind::Int},     {col::Driver::Dr_Kas_Exp, Kind::Text},
    {col::Driver::Dr_Prize_Amount, Kind::Text}, {col::Driver::Dr_Work_Str, Kind::Text},      {col::Driver::Dr_DSQ, Kind::Int},
    {col::Driver::DR_Club, Kind::Int},          {col::Driver::Dr_Clinic, Kind::Int},         {col::Driver::DR_Points, Kind::Real},
    {col::Driver::Dr_Skip_Challenge, Kind::Int}, {col::Driver::DR_Rookie, Kind::Int},        {col::Driver::Dr_Medical, Kind::Text},
    {col::Driver::Dr_Pay_Meth, Kind::Int},      {col::Driver::Dr_Pay_Amt, Kind::Real},       {col::Driver::Dr_Pay_Info, Kind::Text},
    {col::Driver::DR_Pay_Exp, Kind::Text},      {col::Driver::Dr_Pay_Print, Kind::Int},      {col::Driver::Dr_Pay_Auth, Kind::Text},
    {col::Driver::DR_Car_Year, Kind::Text},     {col::Driver::DR_Car_Make, Kind::Text},      {col::Driver::DR_Car_Model, Kind::Text},
    {col::Driver::DR_Car_Color, Kind::Text},    {col::Driver::Dr_Car_Owner, Kind::Text},     {col::Driver::Dr_Other_Dr_Nbr, Kind::Text},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
constexpr int kMedicalColumn = 38; // Dr_Medical, which older events lack

// Columns other programs write on their own: never part of the stamp.
bool outsideStamp(QLatin1StringView name)
{
    static const QLatin1StringView names[] = {col::Driver::Dr_Prize_Amount, col::Driver::DR_Points, col::Driver::DR_Club, col::Driver::Dr_Clinic, col::Driver::Dr_DSQ};
    for (QLatin1StringView n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Pointers to the member of each column, in kColumns order.
QVariant get(const DriverRecord &r, int i)
{
    auto text = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    auto real = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    auto whole = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    switch (i) {
    case 0: return text(r.classDes);
    case 1: return text(r.number);
    case 2: return real(r.numberInt);
    case 3: return text(r.classInxDes);
    case 4: return text(r.memberId);
    case 5: return text(r.name);
    case 6: return text(r.lastName);
    case 7: return text(r.address);
    case 8: return text(r.city);
    case 9: return text(r.state);
    case 10: return text(r.zip);
    case 11: return text(r.homePhone);
    case 12: return text(r.workPhone);
    case 13: return text(r.email);
    case 14: return text(r.region);
    case 15: return text(r.division);
    case 16: return text(r.comments);
    case 17: return text(r.sponsor);
    case 18: return text(r.checkIn);
    case 19: return text(r.tireSize);
    case 20: return real(r.tireDia);
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: return whole(r.makers[size_t(i - 21)]);
    case 28: return whole(r.kasMember);
    case 29: return text(r.kasExp);
    case 30: return text(r.prizeAmount);
    case 31: return text(r.workStr);
    case 32: return whole(r.dsq);
    case 33: return whole(r.club);
    case 34: return whole(r.clinic);
    case 35: return real(r.points);
    case 36: return whole(r.skipChallenge);
    case 37: return whole(r.rookie);
    case 38: return text(r.medical);
    case 39: return whole(r.payMethod);
    case 40: return real(r.payAmount);
    case 41: return text(r.payInfo);
    case 42: return text(r.payExp);
    case 43: return whole(r.payPrint);
    case 44: return text(r.payAuth);
    case 45: return text(r.carYear);
    case 46: return text(r.carMake);
    case 47: return text(r.carModel);
    case 48: return text(r.carColor);
    case 49: return text(r.carOwner);
    case 50: return text(r.otherDriverNumber);
    }
    return QVariant();
}

void set(DriverRecord &r, int i, const QVariant &v)
{
    // Only the form the column's kind needs is made: turning every value
    // into text, a number and a rounded whole costs more than the read.
    QString s;
    std::optional<double> d;
    std::optional<int> n;
    if (!v.isNull()) {
        switch (kColumns[i].kind) {
        case Kind::Text: s = v.toString(); break;
        case Kind::Real: d = v.toDouble(); break;
        case Kind::Int:
            n = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                    ? int(v.toLongLong())
                    : int(RoundToInteger(v.toDouble()));
            break;
        }
    }
    switch (i) {
    case 0: r.classDes = s; break;
    case 1: r.number = s; break;
    case 2: r.numberInt = d; break;
    case 3: r.classInxDes = s; break;
    case 4: r.memberId = s; break;
    case 5: r.name = s; break;
    case 6: r.lastName = s; break;
    case 7: r.address = s; break;
    case 8: r.city = s; break;
    case 9: r.state = s; break;
    case 10: r.zip = s; break;
    case 11: r.homePhone = s; break;
    case 12: r.workPhone = s; break;
    case 13: r.email = s; break;
    case 14: r.region = s; break;
    case 15: r.division = s; break;
    case 16: r.comments = s; break;
    case 17: r.sponsor = s; break;
    case 18: r.checkIn = s; break;
    case 19: r.tireSize = s; break;
    case 20: r.tireDia = d; break;
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: r.makers[size_t(i - 21)] = n; break;
    case 28: r.kasMember = n; break;
    case 29: r.kasExp = s; break;
    case 30: r.prizeAmount = s; break;
    case 31: r.workStr = s; break;
    case 32: r.dsq = n; break;
    case 33: r.club = n; break;
    case 34: r.clinic = n; break;
    case 35: r.points = d; break;
    case 36: r.skipChallenge = n; break;
    case 37: r.rookie = n; break;
    case 38: r.medical = s; break;
    case 39: r.payMethod = n; break;
    case 40: r.payAmount = d; break;
    case 41: r.payInfo = s; break;
    case 42: r.payExp = s; break;
    case 43: r.payPrint = n; break;
    case 44: r.payAuth = s; break;
    case 45: r.carYear = s; break;
    case 46: r.carMake = s; break;
    case 47: r.carModel = s; break;
    case 48: r.carColor = s; break;
    case 49: r.carOwner = s; break;
    case 50: r.otherDriverNumber = s; break;
    }
}

int columnIndex(const QString &name)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (name.compare(QLatin1String(kColumns[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// DR_ID and the entrant columns, in kColumns order (Dr_Medical left out when
// the table lacks it); made once.
const QString &selectList(bool withMedical)
{
    static const QString lists[2] = {[] {
                                         QStringList cols{col::Driver::DR_ID};
                                         for (const Column &c : kColumns)
                                             if (c.name.compare(col::Driver::Dr_Medical, Qt::CaseInsensitive) != 0)
                                                 cols << QLatin1String(c.name);
                                         return cols.join(QStringLiteral(", "));
                                     }(),
                                     [] {
                                         QStringList cols{col::Driver::DR_ID};
                                         for (const Column &c : kColumns)
                                             cols << QLatin1String(c.name);
                                         return cols.join(QStringLiteral(", "));
                                     }()};
    return lists[withMedical ? 1 : 0];
}

// A row read with selectList(): the fields stand in kColumns order after
// DR_ID, so each is taken by its place. A row of any other shape is matched
// by name.
DriverRecord fromRow(const QSqlRecord &row)
{
    DriverRecord r;
    r.id = row.value(0).toLongLong();
    const int count = row.count();
    const bool withMedical = count == kColumnCount + 1;
    if ((withMedical || count == kColumnCount)
        && row.fieldName(count - 1).compare(QLatin1String(kColumns[kColumnCount - 1].name), Qt::CaseInsensitive) == 0) {
        int field = 1;
        for (int i = 0; i < kColumnCount; ++i) {
            if (i == kMedicalColumn && !withMedical)
                continue;
            set(r, i, row.value(field++));
        }
    } else {
        for (int i = 1; i < count; ++i) {
            const int c = columnIndex(row.fieldName(i));
            if (c >= 0)
                set(r, c, row.value(i));
        }
    }
    r.stamp = DriverStamp(r);
    return r;
}

// A row of selectList() read in place: DR_ID, then the entrant columns in
// kColumns order (Dr_Medical only when the row has a field for it), each
// value as the record would hold it, with no record built.
DriverRecord fromSelectedRow(const SqlRowRef &row)
{
    DriverRecord r;
    r.id = row.value(0).toLongLong();
    const bool withMedical = row.count() == kColumnCount + 1;
    int field = 1;
    for (int i = 0; i < kColumnCount; ++i) {
        if (i == kMedicalColumn && !withMedical)
            continue;
        set(r, i, row.value(field++));
    }
    r.stamp = DriverStamp(r);
    return r;
}

// The columns of the Driver indexes. An update leaves out those whose value
// is already stored, so the engine does not rewrite their index entries.
constexpr int kIndexedColumns[] = {0, 1, 4}; // DR_ClassDes, DR_Number, DR_ZOVA_No
constexpr int kIndexedCount = int(sizeof(kIndexedColumns) / sizeof(kIndexedColumns[0]));

bool skipped(int column, unsigned unchanged)
{
    for (int k = 0; k < kIndexedCount; ++k)
        if (kIndexedColumns[k] == column)
            return (unchanged >> k) & 1u;
    return false;
}

// The update of every entrant column of one row but the indexed ones set in
// `unchanged` (a bit per kIndexedColumns entry), DR_ID bound last.
QString updateAllSql(bool withMedical, unsigned unchanged)
{
    QStringList sets;
    for (int i = 0; i < kColumnCount; ++i)
        if ((i != kMedicalColumn || withMedical) && !skipped(i, unchanged))
            sets << QLatin1String(kColumns[i].name) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE Driver SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE DR_ID = ?");
}

// Numeric order of a car number text, then the text.
bool treeLess(const QString &ca, const QString &na, const QString &cb, const QString &nb)
{
    const int c = QString::compare(ca, cb, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    const int exact = QString::compare(ca, cb, Qt::CaseSensitive);
    if (exact != 0)
        return exact < 0;
    const double va = Val(na), vb = Val(nb);
    if (va != vb)
        return va < vb;
    return na < nb;
}

} // namespace

QString DriverRecord::fullName() const
{
    QString n = name.trimmed();
    if (!lastName.isNull())
        n += QLatin1Char(' ') + lastName.trimmed();
    return n;
}

QByteArray DriverStamp(const DriverRecord &rec)
{
    static const auto inStamp = [] {
        std::array<bool, kColumnCount> in{};
        for (int i = 0; i < kColumnCount; ++i)
            in[size_t(i)] = !outsideStamp(kColumns[i].name);
        return in;
    }();
    // Per column: a null mark, or the text's length and UTF-16 units, or the
    // number's eight bytes; so two stamps are equal exactly when every value
    // is (a zero counts as one value whatever its sign).
    QByteArray out;
    out.reserve(1024);
    for (int i = 0; i < kColumnCount; ++i) {
        if (!inStamp[size_t(i)])
            continue;
        const QVariant v = get(rec, i);
        if (v.isNull()) {
            out += 'N';
        } else if (kColumns[i].kind == Kind::Text) {
            const QString t = v.toString();
            const qint32 units = qint32(t.size());
            out += 'T';
            out.append(reinterpret_cast<const char *>(&units), sizeof units);
            out.append(reinterpret_cast<const char *>(t.utf16()), qsizetype(units) * 2);
        } else {
            double d = v.toDouble();
            if (d == 0)
                d = 0; // -0 and 0 alike
            out += 'D';
            out.append(reinterpret_cast<const char *>(&d), sizeof d);
        }
    }
    return out;
}

std::vector<std::pair<QString, QVariant>> DriverFields(const DriverRecord &rec)
{
    std::vector<std::pair<QString, QVariant>> fields;
    fields.reserve(kColumnCount + 1);
    fields.emplace_back(QString(col::Driver::DR_ID), rec.id);
    for (int i = 0; i < kColumnCount; ++i)
        fields.emplace_back(QLatin1String(kColumns[i].name), get(rec, i));
    return fields;
}

EntrantLogFields DriverLogFields(const DriverRecord &rec)
{
    auto whole = [](const std::optional<int> &v) { return v ? QString::number(*v) : QString(); };
    EntrantLogFields f;
    f.classDes = rec.classDes;
    f.number = rec.number;
    f.indexClass = rec.classInxDes;
    f.name = rec.name;
    f.lastName = rec.lastName;
    f.address = rec.address;
    f.city = rec.city;
    f.state = rec.state;
    f.zip = rec.zip;
    f.homePhone = rec.homePhone;
    f.workPhone = rec.workPhone;
    f.email = rec.email;
    f.dsq = whole(rec.dsq);
    f.region = rec.region;
    f.division = rec.division;
    f.memberId = rec.memberId;
    f.workStr = rec.workStr;
    f.skipChallenge = whole(rec.skipChallenge);
    f.comments = rec.comments;
    f.carYear = rec.carYear;
    f.carMake = rec.carMake;
    f.carModel = rec.carModel;
    f.carColor = rec.carColor;
    f.otherNumber = rec.otherDriverNumber;
    f.sponsor = rec.sponsor;
    return f;
}

const QStringList &DriverStore::entrantColumns()
{
    static const QStringList cols = [] {
        QStringList l;
        for (const Column &c : kColumns)
            l << QLatin1String(c.name);
        return l;
    }();
    return cols;
}

bool DriverStore::hasMedical()
{
    if (hasMedical_ < 0)
        hasMedical_ = ColumnExists(conn_, QStringLiteral("Driver"), col::Driver::Dr_Medical) ? 1 : 0;
    return hasMedical_ == 1;
}

bool DriverStore::isDuplicateKeyError(const QString &error)
{
    const QString e = error.toUpper();
    return e.contains(QLatin1String("UNIQUE")) || e.contains(QLatin1String("DUPLICATE"));
}

std::optional<DriverRecord> DriverStore::readWhere(const QString &where, const QVariantList &binds, bool lock,
                                                   QString *error)
{
    const QString sql = QStringLiteral("SELECT ") + selectList(hasMedical()) + QStringLiteral(" FROM Driver WHERE ")
                        + where + (lock ? conn_.dialect().forUpdate() : QString());
    std::optional<DriverRecord> found;
    // The row in place: one entrant, read on every load and every save.
    ReadRow(conn_, sql, binds, &found, error, [&](const SqlRowRef &row) -> std::optional<DriverRecord> {
        DriverRecord rec = fromSelectedRow(row);
        if (binds.size() == 2) {
            // Exact texts: the engine's comparison ignores case.
            if (rec.classDes != binds[0].toString() || rec.number != binds[1].toString())
                return std::nullopt;
        }
        return rec;
    });
    return found;
}

std::optional<DriverRecord> DriverStore::FindEntrantRecord(const QString &classDes, const QString &number, QString *error)
{
    if (classDes.isNull() || number.isNull())
        return std::nullopt;
    return readWhere(QStringLiteral("DR_ClassDes = ? AND DR_Number = ?"), {classDes, number}, false, error);
}

std::optional<DriverRecord> DriverStore::read(qint64 id, QString *error)
{
    return readWhere(QStringLiteral("DR_ID = ?"), {id}, false, error);
}

std::optional<DriverRecord> DriverStore::readForUpdate(qint64 id, QString *error)
{
    return readWhere(QStringLiteral("DR_ID = ?"), {id}, true, error);
}

StoreResult DriverStore::insert(DriverRecord &rec)
{
    QStringList cols, marks;
    QVariantList binds;
    for (int i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].name.compare(col::Driver::Dr_Medical, Qt::CaseInsensitive) == 0 && !hasMedical())
            continue;
        const QVariant v = get(rec, i);
        if (v.isNull())
            continue;
        cols << QLatin1String(kColumns[i].name);
        marks << QStringLiteral("?");
        binds << v;
    }
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("INSERT INTO Driver (%1) VALUES (%2)")
                                       .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                   binds);
    if (!r.ok())
        return {isDuplicateKeyError(r.error) ? StoreOutcome::Duplicate : StoreOutcome::Error, r.error};
    QString err;
    // The new row, by its key (the insert id is not offered by every driver).
    std::optional<DriverRecord> back = r.lastInsertId.isValid() && !r.lastInsertId.isNull()
                                           ? read(r.lastInsertId.toLongLong(), &err)
                                           : FindEntrantRecord(rec.classDes, rec.number, &err);
    if (!back)
        return {StoreOutcome::Error, err.isEmpty() ? QStringLiteral("The new entrant cannot be read back") : err};
    rec = *back;
    return {StoreOutcome::Ok, QString()};
}

StoreResult DriverStore::update(DriverRecord &rec, const QStringList &columns, bool readBack)
{
    QString err;
    const std::optional<DriverRecord> now = readForUpdate(rec.id, &err);
    if (!now)
        return {err.isEmpty() ? StoreOutcome::Removed : StoreOutcome::Error, err};
    if (now->stamp != rec.stamp)
        return {StoreOutcome::Changed, QString()};
    const bool medical = hasMedical();
    std::array<bool, kColumnCount> written{};
    QVariantList binds;
    binds.reserve(kColumnCount + 1);
    QString sql;
    if (columns.isEmpty()) {
        // The whole entrant, but an indexed column that already holds the
        // exact value is left as it is: one of a few fixed statements.
        static const auto statements = [] {
            std::array<std::array<QString, 1u << kIndexedCount>, 2> all;
            for (unsigned m = 0; m < (1u << kIndexedCount); ++m) {
                all[0][m] = updateAllSql(false, m);
                all[1][m] = updateAllSql(true, m);
            }
            return all;
        }();
        unsigned unchanged = 0;
        for (int k = 0; k < kIndexedCount; ++k) {
            const QVariant mine = get(rec, kIndexedColumns[k]), stored = get(*now, kIndexedColumns[k]);
            if (mine.isNull() == stored.isNull() && mine.toString() == stored.toString())
                unchanged |= 1u << k;
        }
        sql = statements[medical ? 1 : 0][unchanged];
        for (int i = 0; i < kColumnCount; ++i)
            if ((i != kMedicalColumn || medical) && !skipped(i, unchanged)) {
                binds << get(rec, i);
                written[size_t(i)] = true;
            }
    } else {
        QStringList sets;
        for (int i = 0; i < kColumnCount; ++i) {
            const QString name = QLatin1String(kColumns[i].name);
            if (!columns.contains(name, Qt::CaseInsensitive))
                continue;
            if (i == kMedicalColumn && !medical)
                continue;
            sets << name + QStringLiteral(" = ?");
            binds << get(rec, i);
            written[size_t(i)] = true;
        }
        sql = QStringLiteral("UPDATE Driver SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE DR_ID = ?");
    }
    binds << rec.id;
    const SqlResult r = ExecuteSql(conn_, sql, binds);
    if (!r.ok())
        return {isDuplicateKeyError(r.error) ? StoreOutcome::Duplicate : StoreOutcome::Error, r.error};
    if (!readBack)
        return {StoreOutcome::Ok, QString()};
    if (keepsValuesAsBound(binds)) {
        // The row as stored is the locked row with the written values in
        // place: no second read.
        DriverRecord stored = *now;
        for (int i = 0; i < kColumnCount; ++i)
            if (written[size_t(i)])
                set(stored, i, get(rec, i));
        stored.stamp = DriverStamp(stored);
        rec = stored;
        return {StoreOutcome::Ok, QString()};
    }
    const std::optional<DriverRecord> back = read(rec.id, &err);
    if (!back)
        return {StoreOutcome::Error, err};
    rec = *back;
    return {StoreOutcome::Ok, QString()};
}

bool DriverStore::keepsValuesAsBound(const QVariantList &binds) const
{
    // SQLite keeps a text in a text column, a number in a number column and
    // a whole number in a real column as bound (a non-whole number in an int
    // column stays as it is), so a read gives back what was written; but a
    // text that is not valid UTF-16 is stored mended and a NaN as null. A
    // server may round a number into an int column or cut a text to its
    // column's length: there the row is always read back.
    if (conn_.engine() != DbEngine::Sqlite)
        return false;
    for (const QVariant &v : binds) {
        if (v.typeId() == QMetaType::QString) {
            if (!QStringView(*static_cast<const QString *>(v.constData())).isValidUtf16())
                return false;
        } else if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble())) {
            return false;
        }
    }
    return true;
}

StoreResult DriverStore::remove(const QString &classDes, const QString &number, int *removed)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("DELETE FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"), {classDes, number});
    if (!r.ok())
        return {StoreOutcome::Error, r.error};
    if (removed)
        *removed = r.rowsAffected;
    return {r.rowsAffected > 0 ? StoreOutcome::Ok : StoreOutcome::NotFound, QString()};
}

int DriverStore::countWithMember(const QString &memberId)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ZOVA_No = ?"), {memberId});
    return r.ok() ? r.scalar(0).toInt() : -1;
}

int DriverStore::countWithNumber(const QString &number)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Number = ?"), {number});
    return r.ok() ? r.scalar(0).toInt() : -1;
}

int DriverStore::countOthersWithNumber(const QString &classDes, const QString &number, qint64 exceptId)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ? AND DR_ID <> ?"),
        {classDes, number, exceptId});
    return r.ok() ? r.scalar(0).toInt() : -1;
}

bool DriverStore::allNumbers(QStringList *out, QString *error)
{
    return ReadRows(conn_, QStringLiteral("SELECT DR_Number FROM Driver"), {}, out, error,
                    [](const QSqlRecord &row) -> std::optional<QString> {
                        if (row.isNull(0))
                            return std::nullopt;
                        return row.value(0).toString();
                    });
}

bool DriverStore::listClass(const QString &classDes, QVector<DriverRecord> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + selectList(hasMedical())
                        + QStringLiteral(" FROM Driver WHERE DR_ClassDes = ? ORDER BY DR_Number_Int, DR_ID"),
                    {classDes}, out, error, [](const QSqlRecord &row) { return fromRow(row); });
}

bool DriverStore::listForTree(QVector<DriverListEntry> *out, QString *error)
{
    // Each row's sort key (its class's number in the order first met, the
    // car number's value), taken once as the row is read rather than at
    // every comparison; the classes are few, so a class is looked up only
    // where it differs from the row before.
    struct SortKey {
        int cls = 0;
        double value = 0;
    };
    QVector<DriverListEntry> rows;
    std::vector<SortKey> keys;
    QHash<QString, int> seen; // class -> its number in the order first met
    QStringList classKeys;
    int number = -1;
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_, QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_Name, DR_LName FROM Driver"), {},
        [&](const SqlRowRef &row) {
            DriverListEntry e;
            e.id = row.toLongLong(0);
            e.classDes = row.toString(1);
            e.number = row.toString(2);
            e.name = row.toString(3);
            e.lastNameNull = row.isNull(4);
            e.lastName = row.toString(4);
            const QStringView cls = QStringView(e.classDes).trimmed();
            if (number < 0 || cls != QStringView(classKeys.at(number))) {
                const QString key = cls.toString();
                const auto it = seen.constFind(key);
                if (it != seen.cend()) {
                    number = it.value();
                } else {
                    number = int(classKeys.size());
                    seen.insert(key, number);
                    classKeys.append(key);
                }
            }
            keys.push_back({number, Val(e.number)});
            rows.append(std::move(e));
        });
    if (Failed(r, error))
        return false;
    // The rows sorted by their class's place in the class order, the
    // number's value, then its text.
    std::vector<int> byOrder(size_t(classKeys.size()));
    for (int i = 0; i < int(byOrder.size()); ++i)
        byOrder[size_t(i)] = i;
    std::sort(byOrder.begin(), byOrder.end(), [&](int x, int y) {
        const QString &a = classKeys[x], &b = classKeys[y];
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    std::vector<int> placeOf(byOrder.size());
    for (int i = 0; i < int(byOrder.size()); ++i)
        placeOf[size_t(byOrder[size_t(i)])] = i;
    for (SortKey &k : keys)
        k.cls = placeOf[size_t(k.cls)];
    std::vector<int> order(keys.size()); // the row that comes at each place
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SortKey &ka = keys[size_t(a)], &kb = keys[size_t(b)];
        if (ka.cls != kb.cls)
            return ka.cls < kb.cls;
        if (ka.value != kb.value)
            return ka.value < kb.value;
        return rows.at(a).number < rows.at(b).number;
    });
    // The rows put in that order where they are, one cycle of the order at
    // a time (a row moved, never copied).
    DriverListEntry *data = rows.data();
    for (int i = 0; i < int(order.size()); ++i) {
        if (order[size_t(i)] == i)
            continue;
        DriverListEntry held = std::move(data[i]);
        int j = i;
        while (order[size_t(j)] != i) {
            const int from = order[size_t(j)];
            data[j] = std::move(data[from]);
            order[size_t(j)] = j;
            j = from;
        }
        data[j] = std::move(held);
        order[size_t(j)] = j;
    }
    *out = std::move(rows);
    return true;
}

bool DriverStore::listAll(QVector<DriverRecord> *out, QString *error)
{
    if (!ReadRows(conn_,
                  QStringLiteral("SELECT ") + selectList(hasMedical()) + QStringLiteral(" FROM Driver"),
                  {}, out, error, [](const QSqlRecord &row) { return fromRow(row); }))
        return false;
    std::stable_sort(out->begin(), out->end(), [](const DriverRecord &a, const DriverRecord &b) {
        return treeLess(a.classDes.trimmed(), a.number, b.classDes.trimmed(), b.number);
    });
    return true;
}

bool DriverStore::listKeys(QVector<DriverKey> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        return DriverKey{row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString()};
                    });
}

bool DriverStore::memberOf(const QString &classDes, const QString &number, QString *memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                   {classDes, number});
    if (Failed(r, error))
        return false;
    *memberId = r.empty() ? QString() : r.value(0, 0).toString();
    return true;
}

bool DriverStore::setOtherNumber(qint64 id, const QString &otherNumber, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Other_Dr_Nbr = ? WHERE DR_ID = ?"), {otherNumber, id});
    return !Failed(r, error);
}

bool DriverStore::gridEntries(QVector<DriverGridEntry> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_Total, Dr_Fin_Pos,"
                                   " Dr_Other_Dr_Nbr, DR_Number_Int FROM Driver ORDER BY DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        DriverGridEntry e;
                        e.id = row.value(0).toLongLong();
                        e.classDes = row.value(1).toString();
                        e.number = row.value(2).toString();
                        e.total = RealAt(row, 3);
                        e.finPos = RealAt(row, 4);
                        if (!row.value(5).isNull())
                            e.otherNumber = row.value(5).toString();
                        e.numberInt = RealAt(row, 6);
                        return e;
                    });
}

bool DriverStore::clearGridPositions(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Grid_Posn = 0"));
    return !Failed(r, error);
}

bool DriverStore::setGridPosition(qint64 id, int position, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Grid_Posn = ? WHERE DR_ID = ?"), {position, id});
    return !Failed(r, error);
}

bool DriverStore::challengeEntrants(QVector<DriverChallengeEntry> *out, QString *error)
{
    auto number = [](const QVariant &v) -> std::optional<double> {
        if (v.isNull())
            return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    };
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, Dr_DSQ,"
                                   " Dr_Skip_Challenge, DR_Tour_Chal, Dr_Win_Margin, Dr_Fin_Pos, DR_Total, DR_BestCourse1,"
                                   " DR_ClassInxDes, DR_Chal_ListPlace FROM Driver ORDER BY DR_ID"),
                    {}, out, error, [&](const QSqlRecord &row) {
                        DriverChallengeEntry e;
                        e.id = row.value(0).toLongLong();
                        e.classDes = row.value(1).toString();
                        e.number = row.value(2).toString();
                        e.name = row.value(3).toString();
                        e.lastName = row.value(4).toString();
                        e.memberId = row.value(5).toString();
                        e.dsq = number(row.value(6));
                        e.skipChallenge = number(row.value(7));
                        e.tourChallenge = row.value(8).toInt();
                        e.winMargin = number(row.value(9));
                        e.finPos = number(row.value(10));
                        e.total = number(row.value(11));
                        e.best1 = number(row.value(12));
                        e.indexClassDes = row.value(13).toString();
                        e.club = number(row.value(14));
                        return e;
                    });
}

bool DriverStore::setTourChallengeOfClass(const QString &classDes, int mark, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Tour_Chal = ? WHERE DR_ClassDes = ?"), {mark, classDes});
    return !Failed(r, error);
}

bool DriverStore::setTourChallengeOfMember(const QString &memberId, int mark, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Tour_Chal = ? WHERE DR_ZOVA_No = ?"), {mark, memberId});
    return !Failed(r, error);
}

bool DriverStore::setChallengePlace(qint64 id, int gridPosition, int challengePosition, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Grid_Posn = ?, DR_Chal_Pos = ? WHERE DR_ID = ?"),
                                   {gridPosition, challengePosition, id});
    return !Failed(r, error);
}

bool DriverStore::numbersOfClass(const QString &classDes, QStringList *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = ?"),
                    {classDes}, out, error, [](const QSqlRecord &row) { return row.value(0).toString(); });
}

bool DriverStore::setTotal(const QString &classDes, const QString &number, double total, bool onlyWhenChanged,
                           QString *error)
{
    const SqlResult r =
        onlyWhenChanged
            ? ExecuteSql(conn_,
                         QStringLiteral("UPDATE Driver SET DR_Total = ? WHERE DR_ClassDes = ? AND DR_Number = ?"
                                        " AND (DR_Total IS NULL OR DR_Total <> ?)"),
                         {total, classDes, number, total})
            : ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Total = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
                         {total, classDes, number});
    return !Failed(r, error);
}

bool DriverStore::setFigures(const QString &classDes, const QString &number, double total, double course1,
                             double course2, bool onlyWhenChanged, QString *error)
{
    const SqlResult r =
        onlyWhenChanged
            ? ExecuteSql(conn_,
                         QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_BestCourse1 = ?, DR_BestCourse2 = ?"
                                        " WHERE DR_ClassDes = ? AND DR_Number = ?"
                                        " AND (DR_Total IS NULL OR DR_Total <> ? OR DR_BestCourse1 IS NULL"
                                        " OR DR_BestCourse1 <> ? OR DR_BestCourse2 IS NULL OR DR_BestCourse2 <> ?)"),
                         {total, course1, course2, classDes, number, total, course1, course2})
            : ExecuteSql(conn_,
                         QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_BestCourse1 = ?, DR_BestCourse2 = ?"
                                        " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                         {total, course1, course2, classDes, number});
    return !Failed(r, error);
}

namespace {

bool allDigits(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool DriverStore::classesOfNumber(const QString &number, QStringList *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ClassDes FROM Driver WHERE DR_Number = ?"),
                    {number}, out, error, [](const QSqlRecord &row) { return row.value(0).toString(); });
}

int DriverStore::countEntrant(const QString &classDes, const QString &number, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                   {classDes, number});
    if (Failed(r, error) || r.empty())
        return -1;
    return r.scalar(0).toInt();
}

int DriverStore::countAll(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver"));
    if (Failed(r, error) || r.empty())
        return -1;
    return int(RoundToInteger(r.scalar(0).toDouble()));
}

bool DriverStore::findMember(const QString &number, const QString &classDes, QString *memberId, bool *found,
                             QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
                                   {number, classDes});
    if (found)
        *found = !r.empty();
    *memberId = r.scalar().toString();
    return !Failed(r, error);
}

bool HeldEntrant::holds(double t, double c1, double c2) const
{
    return found && total && *total == t && course1 && *course1 == c1 && course2 && *course2 == c2;
}

bool DriverStore::lockEntrant(const QString &classDes, const QString &number, bool *found, QString *error,
                              HeldEntrant *held)
{
    const QString forUpdate = conn_.dialect().forUpdate();
    if (forUpdate.isEmpty() && !found && !held)
        return true;
    // The row's values are taken as the engine hands them over; no record
    // of the row is built.
    HeldEntrant e;
    e.classDes = classDes;
    e.carNumber = number;
    auto read = [&](const QString &sql) {
        e.found = false;
        return ExecuteSqlRowsTyped(conn_, sql, {classDes, number}, [&](const SqlRowRef &v) {
            if (e.found)
                return;
            e.found = true;
            if (v.count() >= 5) {
                e.memberId = v.toString(1);
                e.total = v.number(2);
                e.course1 = v.number(3);
                e.course2 = v.number(4);
            }
            if (v.count() >= 6)
                e.nextRunId = v.toLongLong(5);
        });
    };
    SqlResult r;
    if (held && conn_.engine() == DbEngine::Sqlite) {
        // One above the larger of the run table's id sequence and its highest
        // id, as AUTOINCREMENT takes it. A file whose tables keep no id
        // sequence (not made by this suite) refuses the statement and is
        // read without it.
        r = read(QStringLiteral(
            "SELECT DR_ID, DR_ZOVA_No, DR_Total, DR_BestCourse1, DR_BestCourse2,"
            " MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'CombTimes'), 0),"
            " COALESCE((SELECT MAX(CT_ID) FROM CombTimes), 0)) + 1 FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"));
        if (!r.ok())
            e.nextRunId = 0;
    }
    if (!r.ok())
        r = read((held ? QStringLiteral("SELECT DR_ID, DR_ZOVA_No, DR_Total, DR_BestCourse1, DR_BestCourse2 FROM Driver"
                                        " WHERE DR_ClassDes = ? AND DR_Number = ?")
                       : QStringLiteral("SELECT DR_ID FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"))
                 + forUpdate);
    if (Failed(r, error))
        return false;
    if (found)
        *found = e.found;
    if (held)
        *held = e;
    if (!e.found && !forUpdate.isEmpty()) {
        // No row to lock: the Event row orders the desks instead.
        if (!EventRowStore(conn_).lock(error))
            return false;
    }
    return true;
}

QString DriverStore::unregisteredMemberNumber(const QString &classDes, const QString &number)
{
    return (QStringLiteral("UNREG-") + classDes.trimmed() + u'-' + number.trimmed()).left(15);
}

bool DriverStore::addUnregistered(const QString &classDes, const QString &number, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                                  QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No,"
                                                 " DR_Name, DR_LName, Dr_DSQ) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                                  {classDes, number, allDigits(number) ? QVariant(number.toDouble()) : QVariant(),
                                   unregisteredMemberNumber(classDes, number), QStringLiteral("Driver"),
                                   QStringLiteral("Number ") + number}),
                       error);
}

bool DriverStore::namesAndCars(const QString &number, const QString &classDes, std::vector<NameAndCar> *out,
                               QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Name, DR_LName, DR_Car_Year, DR_Car_Make, DR_Car_Model,"
                                   " DR_Car_Color FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"),
                    {number, classDes}, out, error, [](const QSqlRecord &row) {
                        return NameAndCar{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                          row.value(3).toString(), row.value(4).toString(), row.value(5).toString()};
                    });
}

bool DriverStore::bumpEntry(const QString &number, const QString &indexClass, QString *classDes, QString *memberId,
                            bool *found, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_ClassDes, DR_ZOVA_No FROM Driver WHERE DR_Number = ?"
                                                  " AND DR_ClassDes LIKE 'B%' AND DR_ClassInxDes = ? ORDER BY DR_ID"),
                                   {number, indexClass});
    if (Failed(r, error))
        return false;
    *found = !r.empty();
    if (*found) {
        *classDes = r.value(0, 0).toString();
        *memberId = r.value(0, 1).toString();
    }
    return true;
}

bool DriverStore::indexClasses(const QString &classDes, const QString &number,
                               std::vector<std::pair<QString, QString>> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ClassDes, DR_ClassInxDes FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                    {classDes, number}, out, error, [&](const QSqlRecord &row) {
                        return std::pair<QString, QString>(row.value(0).toString(), row.value(1).toString());
                    });
}

bool DriverStore::standing(const QString &number, const QString &classDes, Standing *out, bool *found, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_BestCourse1, DR_BestCourse2, DR_Total, DR_ZOVA_No FROM Driver"
                                                  " WHERE DR_Number = ? AND DR_ClassDes = ?"),
                                   {number, classDes});
    if (Failed(r, error))
        return false;
    *found = !r.empty();
    if (*found) {
        out->best1 = r.value(0, 0).toDouble();
        out->best2 = r.value(0, 1).toDouble();
        out->total = r.value(0, 2).toDouble();
        out->memberId = r.value(0, 3).toString();
    }
    return true;
}

bool DriverStore::entrantsOfMember(const QString &memberId, std::vector<DriverListEntry> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_ZOVA_No, DR_Name, DR_LName, DR_ID"
                                   " FROM Driver WHERE DR_ZOVA_No = ? ORDER BY DR_ID"),
                    {memberId}, out, error, [&](const QSqlRecord &row) {
                        DriverListEntry e;
                        e.number = row.value(0).toString();
                        e.classDes = row.value(1).toString();
                        e.memberId = row.value(2).toString();
                        e.name = row.value(3).toString();
                        e.lastName = row.value(4).toString();
                        e.lastNameNull = row.value(4).isNull();
                        e.id = row.value(5).toLongLong();
                        return e;
                    });
}

bool DriverStore::labelList(std::vector<DriverListEntry> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Name, DR_LName, DR_Number, DR_ClassDes FROM Driver"
                                   " ORDER BY DR_ClassDes, DR_Number_Int"),
                    {}, out, error, [](const QSqlRecord &row) {
                        DriverListEntry e;
                        e.name = row.value(0).toString();
                        e.lastName = row.value(1).toString();
                        e.lastNameNull = row.value(1).isNull();
                        e.number = row.value(2).toString();
                        e.classDes = row.value(3).toString();
                        return e;
                    });
}

bool DriverStore::numbersStartingWith(const QString &start, std::vector<NumberMatch> *out, QString *error)
{
    // The start is compared in SQL as a bound value (no pattern characters).
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_ClassDes, Cl_Array_Position FROM Driver, Classes"
                                   " WHERE Driver.DR_ClassDes = Classes.Class_Designation"
                                   " AND UPPER(SUBSTR(DR_Number, 1, ?)) = ?"),
                    {int(start.size()), start.toUpper()}, out, error, [](const QSqlRecord &row) {
                        return NumberMatch{row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()};
                    });
}

} // namespace vm::db

namespace vm::db {

namespace {

const char *sqlOperator(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal: return " = ?";
    case FilterOp::Less: return " < ?";
    case FilterOp::Greater: return " > ?";
    case FilterOp::LessOrEqual: return " <= ?";
    case FilterOp::GreaterOrEqual: return " >= ?";
    case FilterOp::NotEqual: return " <> ?";
    case FilterOp::Contains:
    case FilterOp::Like: return " LIKE ? ESCAPE '!'";
    }
    return " = ?";
}

// The schema's spelling of a Driver column; empty when the table has none.
const ColumnDef *driverColumn(const QString &name)
{
    // The schema does not change while the program runs. A name in the
    // schema's own spelling (as the code writes them) is found at once; any
    // other is compared without regard to case.
    static const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    static const QHash<QString, const ColumnDef *> spelled = [] {
        QHash<QString, const ColumnDef *> all;
        if (t)
            for (const ColumnDef &c : t->columns)
                all.insert(c.name, &c);
        return all;
    }();
    if (const ColumnDef *c = spelled.value(name))
        return c;
    return t ? t->column(name.trimmed()) : nullptr;
}

// The schema's spelling of a Classes column; empty when the table has none.
const ColumnDef *classesColumn(const QString &name)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Classes"));
    return t ? t->column(name.trimmed()) : nullptr;
}

// A condition on the entrant's class row: true when the class has a row
// that satisfies it (the row's columns named by the table, so nothing of
// Driver is read inside but the class).
QString classRowHolds(const QString &condition)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Classes WHERE Classes.Class_Designation = Driver.DR_ClassDes AND ")
           + condition + u')';
}

} // namespace

bool DriverStore::keysMatching(const DriverFilter &filter, QVector<DriverKey> *out, QString *error)
{
    QString where;
    QVariantList binds;
    for (int i = 0; i < filter.terms.size(); ++i) {
        const DriverCondition &c = filter.terms[i];
        const bool ofClass = c.table == FilterTable::Classes;
        const ColumnDef *col = ofClass ? classesColumn(c.column) : driverColumn(c.column);
        if (!col
            || (!ofClass && c.column.trimmed().compare(col::Driver::Dr_Medical, Qt::CaseInsensitive) == 0
                && !hasMedical())) {
            if (error)
                *error = (ofClass ? QStringLiteral("Classes has no column ") : QStringLiteral("Driver has no column "))
                         + c.column;
            return false;
        }
        if (i > 0)
            where += i < filter.orBefore.size() && filter.orBefore[i] ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        const QString term = (ofClass ? QStringLiteral("Classes.") : QStringLiteral("Driver.")) + col->name
                             + QLatin1String(sqlOperator(c.op));
        where += ofClass ? classRowHolds(term) : term;
        if (c.op == FilterOp::Contains)
            binds << QVariant(u'%' + LikePattern(c.value.toString(), false) + u'%');
        else if (c.op == FilterOp::Like)
            binds << QVariant(LikePattern(c.value.toString(), true));
        else
            binds << c.value;
    }
    if (!where.isEmpty())
        where = u'(' + where + u')';
    if (!filter.classes.isEmpty()) {
        QStringList marks;
        for (const QString &c : filter.classes) {
            marks << QStringLiteral("?");
            binds << c;
        }
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("DR_ClassDes IN (")
                 + marks.join(u',') + u')';
    }
    if (filter.runHeat > 0) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND "))
                 + classRowHolds(QStringLiteral("Classes.Class_Run_Heat = ?"));
        binds << filter.runHeat;
    }
    if (filter.workHeat > 0) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND "))
                 + classRowHolds(QStringLiteral("Classes.Class_Work_Heat = ?"));
        binds << filter.workHeat;
    }
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number FROM Driver")
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                        + QStringLiteral(" ORDER BY DR_ClassDes, DR_Number_Int, DR_Number, DR_ID"),
                    binds, out, error, [&](const QSqlRecord &row) {
                        return DriverKey{row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString()};
                    });
}

std::optional<DriverRecord> DriverStore::firstHolding(const QString &text, bool byMember, QString *error)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString sql = QStringLiteral("SELECT ") + selectList(hasMedical()) + QStringLiteral(" FROM Driver WHERE ")
                        + (byMember ? col::Driver::DR_ZOVA_No : col::Driver::DR_LName)
                        + QStringLiteral(" LIKE ? ESCAPE '!' ORDER BY DR_ClassDes, DR_Number_Int, DR_Number, DR_ID");
    std::optional<DriverRecord> found;
    ReadRow(conn_, sql, {QVariant(u'%' + LikePattern(text, false) + u'%')}, &found, error,
            [&](const QSqlRecord &row) { return fromRow(row); });
    return found;
}

bool DriverStore::setCheckIn(const QString &column, const QString &classDes, const QString &number,
                             const QString &value, int *changed, QString *error)
{
    const ColumnDef *col = driverColumn(column);
    if (!col || col->type != ColumnType::Text) {
        if (error)
            *error = QStringLiteral("Driver has no text column ") + column;
        return false;
    }
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET ") + col->name
                                              + QStringLiteral(" = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                   {value, classDes, number});
    if (Failed(r, error))
        return false;
    int rows = r.rowsAffected;
    if (rows == 0) {
        // MariaDB counts only rows whose value changed: a row that already
        // held the value is still the entrant's row.
        const SqlResult c = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                       {classDes, number});
        if (Failed(c, error))
            return false;
        rows = c.scalar(0).toInt();
    }
    if (changed)
        *changed = rows;
    return true;
}

std::optional<DriverRecord> DriverStore::withMember(const QString &memberId, QString *error)
{
    if (memberId.isEmpty())
        return std::nullopt;
    // The engine compares without regard to case (and MariaDB ignores
    // trailing blanks): the exact comparison is made on the rows it gives.
    const QString sql = QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_Number_Int, DR_ClassInxDes, DR_ZOVA_No, DR_Name,"
                                       " DR_LName FROM Driver WHERE DR_ZOVA_No = ? ORDER BY DR_ClassDes, DR_Number_Int, DR_Number, DR_ID");
    std::optional<DriverRecord> found;
    ReadRow(conn_, sql, {memberId}, &found, error, [&](const QSqlRecord &row) -> std::optional<DriverRecord> {
        DriverRecord rec = fromRow(row);
        if (rec.memberId != memberId)
            return std::nullopt;
        return rec;
    });
    return found;
}

bool DriverStore::checkInGrid(const QString &column, QVector<CheckInGridEntry> *out, QString *error)
{
    out->clear();
    const ColumnDef *col = driverColumn(column);
    if (!col || col->type != ColumnType::Text || !ColumnExists(conn_, QStringLiteral("Driver"), col->name)) {
        if (error)
            *error = QStringLiteral("Driver has no text column ") + column;
        return false;
    }
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_ClassInxDes, DR_Name, DR_LName, DR_Manuf_1, DR_Car_Year,"
                                   " DR_Car_Make, DR_Car_Model, DR_Car_Color, ")
                        + col->name
                        + QStringLiteral(", DR_ZOVA_No, DR_Work_Str, Class_Work_Heat FROM Driver INNER JOIN Classes ON"
                                         " Classes.Class_Designation = Driver.DR_ClassDes ORDER BY DR_LName, DR_Name, DR_ID"),
                    {}, out, error, [](const SqlRowRef &row) { return CheckInGridEntryOf(row); });
}

QString ReplaceOrderBy(const QString &statement, const QString &sort, bool numericColumn)
{
    const int at = statement.toUpper().indexOf(QStringLiteral("ORDER BY"));
    if (at < 0 || sort.trimmed().isEmpty())
        return statement;
    static const QRegularExpression plainNames(QStringLiteral("^\\s*\\w+\\s*(\\+\\s*\\w+\\s*)*$"));
    if (!plainNames.match(sort).hasMatch())
        return statement;
    const QString head = statement.left(at);
    if (sort.contains(u'+')) {
        QString list = sort;
        list.replace(u'+', u',');
        return head + QStringLiteral("ORDER BY ") + list;
    }
    const QString upper = sort.toUpper();
    if (upper == QStringLiteral("DR_NUMBER") || numericColumn)
        return head + QStringLiteral("ORDER BY (") + sort + QStringLiteral(" + 0)"); // by the number's value on both engines
    if (upper == QStringLiteral("DR_LNAME") || upper == QStringLiteral("DR_NAME"))
        return head + QStringLiteral("ORDER BY DR_LNAME, DR_NAME");
    return head + QStringLiteral("ORDER BY ") + sort;
}

QVariant LayoutRows::value(size_t row, const QString &column) const
{
    if (row >= rows.size())
        return QVariant();
    const QVariantList &values = rows[row];
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(i);
    return QVariant();
}

bool DriverStore::layoutRows(const QString &statement, const QString &sort, LayoutRows *out, QString *error)
{
    *out = LayoutRows();
    const QString t = ReplaceOrderBy(statement, sort).trimmed();
    if (!t.startsWith(QStringLiteral("SELECT "), Qt::CaseInsensitive) || t.contains(u';')) {
        if (error)
            *error = QStringLiteral("The check-in layout's statement is not a single SELECT statement.");
        return false;
    }
    return ReadRows(conn_, t, {}, &out->rows, error, [&](const QSqlRecord &rec) {
        if (out->columns.isEmpty()) // the first row names the columns
            for (int i = 0; i < rec.count(); ++i)
                out->columns << rec.fieldName(i);
        QVariantList values;
        values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            values << rec.value(i);
        return values;
    });
}

int DriverStore::countWithoutTotal(QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Total IS NULL OR DR_Total = 0"));
    return Failed(r, error) ? -1 : r.scalar(0).toInt();
}

StoreResult DriverStore::moveToClass(DriverRecord &rec, const QString &toClass, const QString &indexClass,
                                     const std::optional<int> &newNumber)
{
    QStringList cols{col::Driver::DR_ClassDes, col::Driver::DR_ClassInxDes};
    rec.classDes = toClass;
    rec.classInxDes = indexClass;
    if (newNumber) {
        rec.number = QString::number(*newNumber);
        rec.numberInt = double(*newNumber);
        cols << col::Driver::DR_Number << col::Driver::DR_Number_Int;
    }
    return update(rec, cols, true);
}

CheckInGridEntry CheckInGridEntryOf(const SqlRowRef &row)
{
    CheckInGridEntry e;
    e.number = row.toString(0);
    e.classDes = row.toString(1);
    e.indexClass = row.toString(2);
    e.name = row.toString(3);
    e.lastName = row.toString(4);
    if (!row.isNull(5))
        e.tireCode = row.toInt(5);
    e.carYear = row.toString(6);
    e.carMake = row.toString(7);
    e.carModel = row.toString(8);
    e.carColor = row.toString(9);
    e.checkIn = row.toString(10);
    e.memberId = row.toString(11);
    e.workStr = row.toString(12);
    e.classWorkHeat = row.toString(13);
    return e;
}

CheckInGridEntry CheckInGridEntryOf(const QSqlRecord &row)
{
    // The record's values as a row in place: one reading of the columns.
    std::array<QVariant, 14> values;
    for (int i = 0; i < int(values.size()) && i < row.count(); ++i)
        values[size_t(i)] = row.value(i);
    return CheckInGridEntryOf(SqlRowRef(values.data(), int(values.size())));
}

StoreResult DriverStore::insertColumns(const QVector<ColumnValue> &values)
{
    QStringList cols;
    QVariantList binds;
    for (const ColumnValue &cv : values) {
        const ColumnDef *col = driverColumn(cv.first);
        if (!col || col->type == ColumnType::Id)
            return {StoreOutcome::Error, QStringLiteral("Driver has no column ") + cv.first};
        const qsizetype at = cols.indexOf(col->name);
        if (at >= 0) {
            binds[at] = cv.second;
            continue;
        }
        cols << col->name;
        binds << cv.second;
    }
    if (cols.isEmpty())
        return {StoreOutcome::Error, QStringLiteral("an entrant row without any column")};
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("INSERT INTO Driver (%1) VALUES (%2)")
                                       .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                   binds);
    if (!r.ok())
        return {isDuplicateKeyError(r.error) ? StoreOutcome::Duplicate : StoreOutcome::Error, r.error};
    return {StoreOutcome::Ok, QString()};
}

bool DriverStore::removeAll(int *removed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("DELETE FROM Driver"));
    if (Failed(r, error))
        return false;
    if (removed)
        *removed = r.rowsAffected;
    return true;
}

bool DriverStore::commentsOfName(const QString &name, const QString &lastName, QString *comments, bool *found,
                                 QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT Dr_Comments FROM Driver WHERE DR_LName = ? AND DR_Name = ? ORDER BY DR_ID"),
                                   {lastName, name});
    if (Failed(r, error))
        return false;
    *found = !r.empty();
    *comments = r.empty() ? QString() : TextAt(r.rows.front(), 0);
    return true;
}

bool DriverStore::setCommentsOfName(const QString &name, const QString &lastName, const QString &comments,
                                    QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Comments = ? WHERE DR_LName = ? AND DR_Name = ?"),
                                   {comments, lastName, name});
    return !Failed(r, error);
}

bool DriverStore::renameClass(const QString &oldDes, const QString &newDes, int *moved, QString *error)
{
    const SqlResult drivers =
        ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_ClassDes = ? WHERE DR_ClassDes = ?"), {newDes, oldDes});
    if (Failed(drivers, error))
        return false;
    if (moved)
        *moved = drivers.rowsAffected;
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_ClassInxDes = ? WHERE DR_ClassInxDes = ?"),
                              {newDes, oldDes}),
                   error);
}

bool DriverStore::clearResults(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_CurrPos = NULL, DR_BestCourse1 = NULL, "
                                                    "DR_BestCourse2 = NULL, DR_Total = NULL, DR_RunToFirst = NULL, "
                                                    "DR_RunToUp = NULL, DR_BestRun1 = NULL, DR_BestRun2 = NULL, "
                                                    "DR_PosDay1 = NULL, DR_RunsCourse1 = NULL, DR_RunsCourse2 = NULL")),
                   error);
}

bool DriverStore::fixCarYears(int *fixed, QString *error)
{
    // Each entrant's id with its year, commas taken out, read before any is
    // written back.
    std::vector<std::pair<QVariant, QString>> years;
    if (!ReadRows(conn_, QStringLiteral("SELECT DR_ID, DR_Car_Year FROM Driver WHERE DR_Car_Year LIKE ?"),
                  {QStringLiteral("%,%")}, &years, error,
                  [](const SqlRowRef &row) -> std::optional<std::pair<QVariant, QString>> {
                      QString year = row.value(1).toString();
                      if (!year.contains(QLatin1Char(',')))
                          return std::nullopt;
                      year.remove(QLatin1Char(','));
                      return std::pair{row.value(0), year};
                  }))
        return false;
    int n = 0;
    for (const auto &[id, year] : years) {
        if (Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Car_Year = ? WHERE DR_ID = ?"), {year, id}),
                   error))
            return false;
        ++n;
    }
    if (fixed)
        *fixed = n;
    return true;
}

bool DriverStore::removeOfClasses(const QStringList &classes, QString *error)
{
    for (const QString &c : classes) {
        if (Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM Driver WHERE TRIM(DR_ClassDes) = ?"), {c.trimmed()}),
                   error))
            return false;
    }
    return true;
}

bool DriverStore::insertCopied(const QStringList &columns, const QVariantList &values, QString *error)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    QStringList marks;
    for (const QString &c : columns) {
        // Names come from the table's own column list; anything else is
        // never put into the statement.
        if (!plain.match(c).hasMatch()) {
            if (error)
                *error = QStringLiteral("Driver has no column ") + c;
            return false;
        }
        marks << QStringLiteral("?");
    }
    return !Failed(ExecuteSql(conn_, QStringLiteral("INSERT INTO Driver (") + columns.join(QStringLiteral(", "))
                                         + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
                                         + QLatin1Char(')'),
                              values),
                   error);
}

} // namespace vm::db
