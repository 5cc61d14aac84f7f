#include "resultspagedata.h"

#include "core/numformat.h"
#include "core/textutil.h"
#include "db/stores/classes/classescolumns.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/readmodels/standingsstore.h"

namespace vm::resultspages {

namespace {

class Columns {
public:
    explicit Columns(const db::TextTable &t) : t_(t) {}
    QString text(const QStringList &row, QLatin1StringView name) const
    {
        const int c = t_.column(QLatin1String(name));
        return c >= 0 && c < row.size() ? row[c] : QString();
    }
    std::optional<double> number(const QStringList &row, QLatin1StringView name) const
    {
        const QString v = text(row, name);
        if (v.isNull() || v.trimmed().isEmpty())
            return std::nullopt;
        return Val(v);
    }

private:
    const db::TextTable &t_;
};

QString orEmpty(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

const PageClass *PageData::classOf(const QString &designation) const
{
    const auto it = classByKey.constFind(DesignationKey(designation));
    return it == classByKey.constEnd() ? nullptr : &classes[size_t(*it)];
}

void PageData::index()
{
    classByKey.clear();
    for (int i = 0; i < int(classes.size()); ++i) {
        const QString k = DesignationKey(classes[size_t(i)].designation);
        if (!classByKey.contains(k)) // the first row of a designation counts
            classByKey.insert(k, i);
    }
}

PageData PageDataFrom(const db::CsvExportData &data)
{
    PageData out;
    const Columns d(data.drivers);
    out.drivers.reserve(data.drivers.rows.size());
    for (const QStringList &row : data.drivers.rows) {
        PageDriver p;
        p.memberId = orEmpty(d.text(row, col::Driver::DR_ZOVA_No));
        p.classDes = orEmpty(d.text(row, col::Driver::DR_ClassDes));
        p.classInxDes = orEmpty(d.text(row, col::Driver::DR_ClassInxDes));
        p.number = orEmpty(d.text(row, col::Driver::DR_Number));
        p.name = orEmpty(d.text(row, col::Driver::DR_Name));
        p.lastName = orEmpty(d.text(row, col::Driver::DR_LName));
        p.carYear = orEmpty(d.text(row, col::Driver::DR_Car_Year));
        p.carMake = orEmpty(d.text(row, col::Driver::DR_Car_Make));
        p.carModel = orEmpty(d.text(row, col::Driver::DR_Car_Model));
        p.carColor = orEmpty(d.text(row, col::Driver::DR_Car_Color));
        p.currPos = orEmpty(d.text(row, col::Driver::DR_CurrPos));
        p.total = d.number(row, col::Driver::DR_Total);
        p.bestCourse1 = d.number(row, col::Driver::DR_BestCourse1);
        p.bestCourse2 = d.number(row, col::Driver::DR_BestCourse2);
        p.manuf1 = orEmpty(d.text(row, col::Driver::DR_Manuf_1));
        p.otherDrNbr = orEmpty(d.text(row, col::Driver::Dr_Other_Dr_Nbr));
        p.city = orEmpty(d.text(row, col::Driver::DR_City));
        p.state = orEmpty(d.text(row, col::Driver::DR_St));
        p.sponsor = orEmpty(d.text(row, col::Driver::DR_Sponsor));
        p.region = orEmpty(d.text(row, col::Driver::Dr_Region));
        p.division = orEmpty(d.text(row, col::Driver::Dr_Division));
        out.drivers.push_back(std::move(p));
    }
    const Columns c(data.classes);
    for (const QStringList &row : data.classes.rows) {
        PageClass k;
        k.designation = orEmpty(c.text(row, col::Classes::Class_Designation));
        k.name = orEmpty(c.text(row, col::Classes::Class_Name));
        k.categoryName = orEmpty(c.text(row, col::Classes::Class_CategoryName));
        k.category = int(RoundHalfEven(c.number(row, col::Classes::Class_Category).value_or(0)));
        k.scoring = int(RoundHalfEven(c.number(row, col::Classes::Class_Scoring).value_or(0)));
        k.index = c.number(row, col::Classes::Class_Index);
        k.adjustment = c.number(row, col::Classes::Class_Index_Adjustment);
        k.arrayPosition = int(RoundHalfEven(c.number(row, col::Classes::Cl_Array_Position).value_or(0)));
        out.classes.push_back(std::move(k));
    }
    out.runs.reserve(data.runs.size());
    for (const db::CsvRun &r : data.runs) {
        PageRun p;
        p.memberId = orEmpty(r.memberId);
        p.classDes = orEmpty(r.classDes);
        p.course = int(RoundHalfEven(Val(r.courseNum)));
        p.order = r.order;
        p.time = orEmpty(r.time);
        p.stat = orEmpty(r.stat);
        p.cone = orEmpty(r.cone);
        p.correctedTime = orEmpty(r.correctedTime);
        p.timeStamp = orEmpty(r.timeStamp);
        out.runs.push_back(std::move(p));
    }
    out.tireMakers = data.tireMakers;
    out.hasEventRow = data.hasEventRow;
    out.eventName = orEmpty(data.eventName);
    out.eventDate = orEmpty(data.eventDate);
    out.index();
    return out;
}

bool ReadResultsPageData(DbConnection &conn, PageData *out, QString *error)
{
    db::CsvExportData data;
    if (!db::ReadCsvExportData(conn, &data, error))
        return false;
    *out = PageDataFrom(data);
    // The class positions from where the event keeps them: the announcer
    // stores them in DrStatus when the event has it, as a new event does.
    QHash<QString, QString> positions;
    if (!db::ReadStoredClassPositions(conn, &positions, error))
        return false;
    for (PageDriver &d : out->drivers)
        d.currPos = positions.value(d.memberId.trimmed());
    return true;
}

} // namespace vm::resultspages
