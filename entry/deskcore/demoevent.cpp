#include "demoevent.h"

#include "db/stores/classes/classstore.h"
#include "db/stores/driver/drivercolumns.h"
#include "db/stores/driver/driverstore.h"

namespace vm {

namespace {

struct DemoClass {
    const char *designation, *name;
    double index;
};

struct DemoEntrant {
    const char *classDes, *number, *member, *first, *last, *year, *make, *model, *color;
};

const DemoClass kClasses[] = {
    {"S1", "Street 1", 0.820},
    {"S2", "Street 2", 0.830},
    {"P1", "Prepared 1", 0.850},
};

const DemoEntrant kEntrants[] = {
    {"S1", "12", "D1001", "Ann", "Archer", "2019", "Mazda", "MX-5", "Red"},
    {"S1", "34", "D1002", "Bo", "Baker", "2005", "Honda", "S2000", "Blue"},
    {"S2", "57", "D1003", "Cy", "Cole", "2016", "Subaru", "BRZ", "White"},
    {"P1", "8", "D1004", "Di", "Dunn", "1999", "BMW", "M3", "Black"},
};

} // namespace

bool AddDemoEntrants(DbConnection &conn, QString *error)
{
    // One unit of work: the entrants go in only to an event that has none,
    // read inside it, and all of them or none.
    QString workError;
    const TxResult tx = RunInTransaction(conn, [&] {
        workError.clear();
        db::DriverStore drivers(conn);
        const int entrants = drivers.countAll(&workError);
        if (entrants < 0)
            return false;
        if (entrants > 0)
            return true;
        db::ClassStore classStore(conn);
        bool read = false;
        const std::vector<db::ClassRow> classes = classStore.classes(&read, &workError);
        if (!read)
            return false;
        if (classes.empty()) {
            int position = 0;
            for (const DemoClass &c : kClasses) {
                db::ClassStore::NewClass row;
                row.position = position++;
                row.designation = QString::fromLatin1(c.designation);
                row.name = QString::fromLatin1(c.name);
                row.categoryName = QStringLiteral("Street");
                row.index = c.index;
                if (!classStore.addClass(row, &workError))
                    return false;
            }
        }
        for (const DemoEntrant &e : kEntrants) {
            const db::StoreResult r = drivers.insertColumns({
                {QString(col::Driver::DR_ClassDes), QString::fromLatin1(e.classDes)},
                {QString(col::Driver::DR_Number), QString::fromLatin1(e.number)},
                {QString(col::Driver::DR_ZOVA_No), QString::fromLatin1(e.member)},
                {QString(col::Driver::DR_Name), QString::fromLatin1(e.first)},
                {QString(col::Driver::DR_LName), QString::fromLatin1(e.last)},
                {QString(col::Driver::DR_Car_Year), QString::fromLatin1(e.year)},
                {QString(col::Driver::DR_Car_Make), QString::fromLatin1(e.make)},
                {QString(col::Driver::DR_Car_Model), QString::fromLatin1(e.model)},
                {QString(col::Driver::DR_Car_Color), QString::fromLatin1(e.color)},
                {QString(col::Driver::Dr_DSQ), 0},
            });
            if (!r.ok()) {
                workError = r.error;
                return false;
            }
        }
        return true;
    });
    if (!tx.committed() && error)
        *error = tx.describe(workError);
    return tx.committed();
}

} // namespace vm
