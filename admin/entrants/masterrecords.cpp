// Master database search, registration, entry, removal and carry-over.
#include "entrants/masterrecords.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/classtable.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "entrants/entrants.h"

#include <charconv>

namespace vm {

namespace {

QString orEmpty(const QString &s) { return s.isNull() ? QString::fromLatin1("") : s; }

QString typedText(const QString &s) { return s.isNull() ? QString::fromLatin1("") : s; }

void appendNumber(QString &line, qint64 n)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    line.append(QLatin1String(digits, qsizetype(r.ptr - digits)));
}

// The line of one pair, written into one buffer: the names and member
// number in the first 25 places, the car's parts, then the keys.
QString resultLine(const db::MasterListedRow &p, int *itemValue)
{
    QString line;
    line.reserve(25 + 1 + p.classDes.size() + p.number.size() + p.carMake.size() + p.carModel.size()
                 + p.carColor.size() + 8 + 2 + 41);
    if (!p.lastName.isNull())
        line.append(QStringView(p.lastName).trimmed()).append(QLatin1String(", "));
    if (!p.name.isNull())
        line.append(QStringView(p.name).trimmed());
    line.append(QLatin1Char('\t'));
    if (!p.memberId.isNull() && !QStringView(p.memberId).trimmed().isEmpty())
        line.append(QLatin1Char('(')).append(QStringView(p.memberId).left(9)).append(QLatin1String(")\t"));
    if (line.size() > 25)
        line.truncate(25);
    else
        line.resize(25, QLatin1Char(' '));
    line.append(QLatin1Char('\t'));
    const QString *parts[] = {&p.classDes, &p.number, &p.carMake, &p.carModel, &p.carColor};
    for (int i = 0; i < 5; ++i) {
        if (parts[i]->isNull())
            continue;
        if (i == 1)
            line.append(QLatin1Char('#'));
        line.append(QStringView(*parts[i]).trimmed()).append(QLatin1Char(' '));
    }
    line.append(QLatin1String("\t\t"));
    const qsizetype keysAt = line.size();
    appendNumber(line, p.driverKey);
    line.append(QLatin1Char(','));
    appendNumber(line, p.carKey);
    *itemValue = int(line.size() - keysAt);
    return line;
}

void selectMakers(const std::array<std::optional<int>, 7> &codes, std::array<MakerSelection, kMakerKinds> &makers)
{
    for (int k = 0; k < kMakerKinds; ++k) {
        const std::optional<int> c = codes[size_t(k)];
        if (!c)
            continue; // a missing code leaves the list as it stands
        makers[size_t(k)] = MakerSelection{};
        if (*c >= 0)
            makers[size_t(k)].code = *c;
    }
}

} // namespace

QVector<MasterResultLine> SearchMasterDatabase(DbConnection &master, bool byLastName, const QString &text)
{
    QVector<MasterResultLine> lines;
    const QString prefix = text.trimmed();
    if (prefix.isEmpty())
        return lines;
    constexpr int kMostPairs = 100;
    QString error;
    lines.reserve(32);
    const bool ok = db::MasterStore(master).searchListed(byLastName, prefix, kMostPairs,
                                                         [&](const db::MasterListedRow &row) {
                                                             MasterResultLine l;
                                                             l.text = resultLine(row, &l.itemValue);
                                                             lines.append(std::move(l));
                                                         },
                                                         &error);
    if (!ok) {
        lines.clear();
        showMessage(QStringLiteral("Cannot execute query, ") + error);
        return lines;
    }
    const qsizetype pairs = lines.size();
    lines.append({QStringLiteral("* * * ") + QString::number(pairs) + QStringLiteral(" matching records * * *"), 0});
    return lines;
}

void ParseMasterResultKeys(const MasterResultLine &line, qint64 *driverKey, qint64 *carKey)
{
    *driverKey = *carKey = 0;
    if (line.itemValue <= 0 || line.itemValue >= line.text.size())
        return;
    const QStringList parts = line.text.right(line.itemValue).split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    *driverKey = qint64(Val(parts[0]));
    *carKey = qint64(Val(parts[1]));
}

// The person and car fields both forms share.
template <typename Form>
void fillPersonAndCar(const db::MasterDriverRecord &d, const db::MasterCarRecord &c, Form *f)
{
    f->number = orEmpty(c.number).trimmed();
    f->name = orEmpty(d.name);
    f->address = orEmpty(d.address);
    f->city = orEmpty(d.city);
    f->state = orEmpty(d.state);
    f->zip = orEmpty(d.zip);
    f->lastName = orEmpty(d.lastName);
    f->homePhone = orEmpty(d.homePhone);
    f->workPhone = orEmpty(d.workPhone);
    f->email = orEmpty(d.email);
    f->tireSize = orEmpty(c.tireSize);
    f->tireDiameter = c.tireDia ? NumberText(*c.tireDia) : QString::fromLatin1("");
    selectMakers(c.makers, f->makers);
    f->kasMember = d.kasMember.value_or(0) != 0 ? 1 : 0;
    f->kasExpDate = d.hasKasExp ? orEmpty(d.kasExp) : QString::fromLatin1("");
    f->region = orEmpty(d.region);
    f->division = orEmpty(d.division);
    f->memberId = orEmpty(d.memberId);
    f->carYear = orEmpty(c.carYear);
    f->carMake = orEmpty(c.carMake);
    f->carModel = orEmpty(c.carModel);
    f->carColor = orEmpty(c.carColor);
    f->carOwner = orEmpty(c.carOwner);
    f->sponsor = orEmpty(d.sponsor);
}

void FillFormFromMaster(const db::MasterDriverRecord &d, const db::MasterCarRecord &c, EntrantForm *f)
{
    fillPersonAndCar(d, c, f);
}

void FillFormFromMaster(const db::MasterDriverRecord &d, const db::MasterCarRecord &c, MasterEntryForm *f)
{
    fillPersonAndCar(d, c, f);
    f->driverKey = d.key;
    f->carKey = c.key;
    f->classDes = orEmpty(c.classDes).trimmed();
    f->indexClass = orEmpty(c.classInxDes).trimmed();
}

bool EditMasterRecord(DbConnection &master, qint64 driverKey, qint64 carKey, MasterEntryForm *form)
{
    if (driverKey < 1 || carKey < 1)
        return false;
    db::MasterStore store(master);
    QString error;
    const std::optional<db::MasterDriverRecord> d = store.driver(driverKey, &error);
    if (!d) {
        if (error.isEmpty())
            showMessage(QStringLiteral("Cannot locate driver in master database"));
        return false;
    }
    const std::optional<db::MasterCarRecord> c = store.car(carKey, &error);
    if (!c) {
        if (error.isEmpty())
            showMessage(QStringLiteral("Cannot locate driver's car in master database"));
        return false;
    }
    FillFormFromMaster(*d, *c, form);
    return true;
}

bool SaveMasterEntry(DbConnection &master, const MasterEntryForm &f)
{
    QString message;
    const TxResult tx = RunInTransaction(master, [&] {
        db::MasterStore store(master);
        QString error;
        std::optional<db::MasterDriverRecord> d = store.driver(f.driverKey, &error);
        if (!d) {
            message = QStringLiteral("Error editing Master driver record ")
                      + (error.isEmpty() ? QStringLiteral("Cannot locate driver in master database") : error);
            return false;
        }
        d->name = typedText(f.name);
        d->lastName = typedText(f.lastName);
        d->address = typedText(f.address);
        d->city = typedText(f.city);
        d->state = typedText(f.state);
        d->zip = typedText(f.zip);
        d->homePhone = typedText(f.homePhone);
        d->workPhone = typedText(f.workPhone);
        d->email = typedText(f.email);
        d->kasMember = f.kasMember != 0 ? -1 : 0;
        d->kasExp = typedText(f.kasExpDate);
        d->region = typedText(f.region);
        d->division = typedText(f.division);
        d->memberId = typedText(f.memberId);
        d->sponsor = typedText(f.sponsor);
        if (!store.updateDriver(*d, true, &error)) {
            message = QStringLiteral("Error updating Master driver record ") + error;
            return false;
        }
        std::optional<db::MasterCarRecord> c = store.car(f.carKey, &error);
        if (!c) {
            message = QStringLiteral("Error editing Master Car record ")
                      + (error.isEmpty() ? QStringLiteral("Cannot locate driver's car in master database") : error);
            return false;
        }
        c->number = typedText(f.number).trimmed();
        c->classDes = typedText(f.classDes);
        c->numberInt = Val(f.number);
        c->classInxDes = typedText(f.indexClass);
        c->carYear = typedText(f.carYear);
        c->carMake = typedText(f.carMake);
        c->carModel = typedText(f.carModel);
        c->carColor = typedText(f.carColor);
        c->carOwner = typedText(f.carOwner);
        c->tireSize = typedText(f.tireSize);
        if (Val(f.tireDiameter) > 0)
            c->tireDia = Val(f.tireDiameter);
        for (int k = 0; k < kMakerKinds; ++k)
            c->makers[size_t(k)] = f.makers[size_t(k)].code >= 0 ? f.makers[size_t(k)].code : -1;
        if (!store.updateCar(*c, false, &error)) {
            message = QStringLiteral("Error Updating Master Car record ") + error;
            return false;
        }
        return true;
    });
    if (!tx.committed()) {
        showMessage(message.isEmpty() ? QStringLiteral("Error updating Master driver record ") + tx.error : message);
        return false;
    }
    return true;
}

bool DeleteMasterRecord(DbConnection &master, qint64 driverKey, qint64 carKey)
{
    if (driverKey < 0 || carKey < 0)
        return false;
    QString message;
    bool driverMissing = false;
    const TxResult tx = RunInTransaction(master, [&] {
        db::MasterStore store(master);
        QString error;
        message.clear();
        driverMissing = false;
        const std::optional<db::MasterCarRecord> c = store.car(carKey, &error);
        if (!c) {
            message = error.isEmpty() ? QStringLiteral("Cannot locate driver's car in master database")
                                      : QStringLiteral("Error deleting master car or driver record, ") + error;
            return false;
        }
        if (!store.removeCar(carKey, &error)) {
            message = QStringLiteral("Error deleting master car or driver record, ") + error;
            return false;
        }
        const int left = store.carCount(driverKey);
        if (left < 0) {
            message = QStringLiteral("Error deleting master car or driver record, cannot read the driver's cars");
            return false;
        }
        if (left > 0)
            return true;
        const std::optional<db::MasterDriverRecord> d = store.driver(driverKey, &error);
        if (!d) {
            if (!error.isEmpty()) {
                message = QStringLiteral("Error deleting master car or driver record, ") + error;
                return false;
            }
            driverMissing = true; // the car goes all the same
            return true;
        }
        if (!store.removeDriver(driverKey, &error)) {
            message = QStringLiteral("Error deleting master car or driver record, ") + error;
            return false;
        }
        return true;
    });
    if (!tx.committed()) {
        showMessage(message.isEmpty() ? QStringLiteral("Error deleting master car or driver record, ") + tx.error : message);
        return false;
    }
    if (driverMissing) {
        showMessage(QStringLiteral("Cannot locate driver in master database"));
        return false;
    }
    return true;
}

bool MasterCarExists(DbConnection &master, qint64 driverKey, const QString &classDes, const QString &description,
                     QString *error)
{
    QVector<db::MasterCarRecord> cars;
    if (!db::MasterStore(master).carsOf(driverKey, classDes, &cars, error))
        return false;
    for (const db::MasterCarRecord &c : cars)
        if (db::MasterCarDescription(c, true) == description)
            return true;
    return false;
}

bool RegisterFromMaster(DbConnection &master, DbConnection &event, const ClassTable &classes, qint64 driverKey,
                        qint64 carKey, EntrantForm *form, EntrantContext *ctx)
{
    ctx->masterRegistration = true;
    masterRegistration().active = true;
    auto leave = [&] {
        FinishMasterRegistration(ctx);
        return false;
    };
    if (driverKey < 1 || carKey < 1)
        return leave();
    db::MasterStore store(master);
    const std::optional<db::MasterDriverRecord> d = store.driver(driverKey);
    if (!d) {
        showMessage(QStringLiteral("Cannot locate driver in master database"));
        return leave();
    }
    const std::optional<db::MasterCarRecord> c = store.car(carKey);
    if (!c) {
        showMessage(QStringLiteral("Cannot locate driver's car in master database"));
        return leave();
    }
    QString cls = orEmpty(c->classDes).trimmed();
    bool newClass = false, newNumber = false;
    if (FindClassIndex(classes, cls) == kNoClass) {
        if (askYesNo(QStringLiteral("Invalid class for this event. Enter entrant in new class?")) != Answer::Yes)
            return leave();
        newClass = true;
    }
    if (!c->number.isNull() && db::DriverStore(event).FindEntrantRecord(cls, c->number)) {
        if (askYesNo(QStringLiteral("Car number ") + c->number.trimmed()
                     + QStringLiteral(" already in use this event. Would you like to register this driver and "
                                      "supply a new car number?"))
            != Answer::Yes)
            return leave();
        newNumber = true;
    }
    if (newClass) {
        const ClassRecord *first = classes.classAt(0);
        cls = first ? first->designation.trimmed() : QString();
    }
    ctx->selectedClass = cls;
    FillFormFromMaster(*d, *c, form);
    form->classDes = cls;
    form->indexClass = orEmpty(c->classInxDes).trimmed();
    const int index = FindClassIndex(classes, cls);
    form->classScoring = index == kNoClass ? 0 : classes.classAt(index)->scoring;
    ctx->masterDriverKey = d->key;
    ctx->masterCarKey = c->key;
    masterRegistration().carKey = qint32(c->key);
    if (newNumber)
        form->number = QString::fromLatin1("");
    ctx->editMode = false;
    return true;
}

void FinishMasterRegistration(EntrantContext *ctx)
{
    ctx->masterRegistration = false;
    masterRegistration().active = false;
}

bool UpdateMasterEntrant(DbConnection &master, const db::DriverRecord &e, int eventType, bool *addedDriverOut,
                         bool *addedCarOut)
{
    bool driverFlag = false, carFlag = false;
    bool *addedDriver = addedDriverOut ? addedDriverOut : &driverFlag;
    bool *addedCar = addedCarOut ? addedCarOut : &carFlag;
    *addedDriver = *addedCar = false;
    if (e.memberId.trimmed().isEmpty())
        return false;
    const QString cls = orEmpty(e.classDes).trimmed();
    const QString description = GetCarDescription(e, true);
    QString message;
    const TxResult tx = RunInTransaction(master, [&] {
        db::MasterStore store(master);
        QString err;
        QVector<db::MasterDriverRecord> found;
        *addedDriver = *addedCar = false;
        if (!store.driversWithMember(e.memberId, &found, &err)) {
            message = QStringLiteral("Error adding driver to master database - ") + err;
            return false;
        }
        db::MasterDriverRecord d = found.isEmpty() ? db::MasterDriverRecord{} : found.front();
        *addedDriver = found.isEmpty();
        d.memberId = e.memberId;
        d.name = e.name;
        d.lastName = e.lastName;
        d.address = e.address;
        d.city = e.city;
        d.state = e.state;
        d.zip = e.zip;
        d.homePhone = e.homePhone;
        d.workPhone = e.workPhone;
        d.email = e.email;
        d.kasMember = e.kasMember;
        d.region = e.region;
        d.division = e.division;
        d.sponsor = e.sponsor;
        if (!(*addedDriver ? store.insertDriver(d, &err) : store.updateDriver(d, false, &err))) {
            message = (*addedDriver ? QStringLiteral("Error adding driver to master database - ")
                                   : QStringLiteral("Error updating driver in master database - "))
                      + err;
            return false;
        }
        QVector<db::MasterCarRecord> cars;
        if (!store.carsOf(d.key, cls, &cars, &err)) {
            message = QStringLiteral("Error adding car to master database - ") + err;
            return false;
        }
        db::MasterCarRecord car;
        for (const db::MasterCarRecord &c : cars)
            if (db::MasterCarDescription(c, true) == description) {
                car = c;
                break;
            }
        *addedCar = car.key == 0;
        car.driverKey = d.key;
        car.eventType = eventType;
        car.classDes = e.classDes;
        car.number = e.number;
        car.classInxDes = e.classInxDes;
        car.numberInt = e.numberInt;
        car.carYear = e.carYear;
        car.carMake = e.carMake;
        car.carModel = e.carModel;
        car.carColor = e.carColor;
        car.carOwner = e.carOwner;
        car.makers = e.makers;
        car.tireSize = e.tireSize;
        car.tireDia = e.tireDia;
        if (!(*addedCar ? store.insertCar(car, &err) : store.updateCar(car, true, &err))) {
            message = (*addedCar ? QStringLiteral("Error adding car to master database - ")
                                : QStringLiteral("Error updating car in master database - "))
                      + err;
            return false;
        }
        return true;
    });
    if (!tx.committed()) {
        showMessage(message.isEmpty() ? QStringLiteral("Error updating driver in master database - ") + tx.error
                                      : message);
        return false;
    }
    return true;
}

CarryOverResult UpdateMasterFromEvent(DbConnection &event, DbConnection &master, int eventType,
                                      const std::function<void(const QString &)> &progress)
{
    CarryOverResult result;
    QVector<db::DriverRecord> entrants;
    QString error;
    if (!db::DriverStore(event).listAll(&entrants, &error)) {
        showMessage(QStringLiteral("Error adding driver to master database - ") + error);
        return result;
    }
    if (entrants.isEmpty())
        return result;
    QString shown;
    for (const db::DriverRecord &e : entrants) {
        const QString cls = orEmpty(e.classDes).trimmed();
        if (!cls.isEmpty() && cls != shown) {
            if (progress)
                progress(cls);
            shown = cls;
        }
        if (e.memberId.trimmed().isEmpty()) {
            ++result.withoutMember;
            continue;
        }
        bool addedDriver = false, addedCar = false;
        if (!UpdateMasterEntrant(master, e, eventType, &addedDriver, &addedCar))
            return result;
        ++result.carried;
        result.driversAdded += addedDriver ? 1 : 0;
        result.carsAdded += addedCar ? 1 : 0;
    }
    result.ok = true;
    return result;
}

} // namespace vm
