#include "paneoverride.h"

#include "carlookup.h"
#include "lanestorage.h"

#include "db/stores/driver/driverstore.h"
#include "recording/carentry.h"

namespace vm::twolane {

namespace {

struct FoundCar {
    QString name, car, classDes;
};

std::optional<FoundCar> ReadEntry(DbConnection &conn, const QString &number, const QString &classDes)
{
    std::vector<db::DriverStore::NameAndCar> rows;
    if (!db::DriverStore(conn).namesAndCars(number, classDes, &rows) || rows.empty())
        return std::nullopt;
    const db::DriverStore::NameAndCar &r = rows.front();
    const QChar blank(QLatin1Char(' '));
    FoundCar f;
    f.name = (r.name.trimmed() + blank + r.lastName.trimmed()).trimmed();
    f.car = r.carYear.trimmed() + blank + r.carMake.trimmed() + blank + r.carModel.trimmed() + blank +
            r.carColor.trimmed();
    f.classDes = classDes;
    return f;
}

} // namespace

bool ChangeRunningCarClass(DbConnection &conn, PaneModel &panes, int n, const QString &overrideText,
                           const KasSettings &settings, bool uniqueNumbers, LaneRunStorage *storage)
{
    if (overrideText.trimmed().compare(QLatin1String("BYE"), Qt::CaseInsensitive) == 0) {
        panes.overrideToBye(n);
        return true;
    }
    const PaneRecord before = panes.pane(n);
    QString number, cls;
    SplitCarNumberClass(overrideText, &number, &cls);
    number = number.trimmed();
    cls = cls.trimmed();

    std::optional<FoundCar> found;
    if (uniqueNumbers) {
        QStringList classes;
        if (!db::DriverStore(conn).classesOfNumber(number, &classes) || classes.isEmpty())
            return false;
        found = ReadEntry(conn, number, classes.first());
    } else {
        CarLookup shown;
        if (!LookupCarForInput(conn, settings.map, uniqueNumbers, overrideText, &shown))
            return false;
        if (shown.numberClassShown) {
            cls = shown.classDes;
            panes.setField(n, PaneField::CarNo, RightAlignCarNumber(shown.number));
            panes.setField(n, PaneField::Class, shown.classDes);
        }
        panes.setField(n, PaneField::Name, shown.name);
        panes.setField(n, PaneField::Car, shown.car);
        found = ReadEntry(conn, number, cls);
    }
    if (!found)
        return false;
    panes.showOverrideCar(n, number, found->classDes, found->name, found->car);

    // A stored run goes with the car (FarmTek only, where a pane's run is
    // known by its time stamp).
    if (settings.timerType == KasTimerType::FarmTek && storage && !before.timeStamp.isEmpty() &&
        !before.inDb.isEmpty())
        return storage->changeRunCar(before.carNo.trimmed(), before.carClass, number, found->classDes,
                                     before.timeStamp, PaneModel::laneOf(n));
    return true;
}

} // namespace vm::twolane
