#include "carlookup.h"

#include "db/stores/driver/driverstore.h"
#include "recording/carentry.h"

namespace vm::twolane {

namespace {

// A found entry's name and car.
struct Shown {
    QString name, car;
};

// The entry of a number and class; false on a failed read.
bool entry(DbConnection &conn, const QString &number, const QString &classDes, std::optional<Shown> *out,
           QString *error)
{
    Shown r;
    bool found = false;
    if (!EntryNameAndCar(conn, number, classDes, &r.name, &r.car, &found, error))
        return false;
    *out = found ? std::optional<Shown>(r) : std::nullopt;
    return true;
}

void show(CarLookup *out, const Shown &r)
{
    out->name = r.name;
    out->car = r.car;
}

} // namespace

QString GetMapClass(const QStringList &map, const QString &classDes)
{
    return GetMappedClass(map, classDes);
}

QString GetBumpClass(const QStringList &bump, const QString &classDes)
{
    return GetBumpedClass(bump, classDes);
}

bool AcceptCarEntry(DbConnection &conn, const QStringList &map, bool uniqueNumbers, const QString &text,
                    CarLookup *out, QString *error)
{
    const QString upper = text.toUpper();
    if (upper == QStringLiteral("BYE") || upper == QStringLiteral("B")) {
        *out = CarLookup();
        out->bye = true;
        out->boxText = QStringLiteral("BYE");
        out->name = QStringLiteral("BYE");
        return true;
    }
    QString cleaned = text;
    cleaned.remove(u'\'');
    return LookupCarForInput(conn, map, uniqueNumbers, cleaned, out, error);
}

bool LookupCarForInput(DbConnection &conn, const QStringList &map, bool uniqueNumbers, const QString &boxText,
                       CarLookup *out, QString *error)
{
    *out = CarLookup();
    out->boxText = boxText;
    QString number, cls;
    SplitCarNumberClass(boxText, &number, &cls);
    std::optional<Shown> r;
    if (!entry(conn, number, cls, &r, error))
        return false;
    if (r) {
        show(out, *r);
        return true;
    }
    const QString mapped = GetMapClass(map, cls);
    if (!mapped.isEmpty()) {
        out->boxText = number + u' ' + mapped.toUpper();
        out->numberClassShown = true;
        out->number = number;
        out->classDes = mapped;
        if (!entry(conn, number, mapped, &r, error))
            return false;
        if (r) {
            show(out, *r);
            return true;
        }
    }
    // A bump entry: class "B..." with this class as its index class.
    QString bumpClass, member;
    bool found = false;
    if (!db::DriverStore(conn).bumpEntry(number, cls, &bumpClass, &member, &found, error))
        return false;
    QString finalClass;
    if (found) {
        finalClass = cls;
        if (const std::optional<db::DriverRecord> m = db::DriverStore(conn).withMember(member, error))
            finalClass = m->classDes;
        if (!entry(conn, number, bumpClass, &r, error))
            return false;
    } else {
        if (!entry(conn, number, QStringLiteral("B2"), &r, error))
            return false;
        if (r)
            finalClass = QStringLiteral("B2");
    }
    if (r) {
        out->boxText = number + u' ' + finalClass.trimmed().toUpper();
        out->numberClassShown = true;
        out->number = number;
        out->classDes = finalClass.trimmed().toUpper();
        show(out, *r);
        return true;
    }
    if (!uniqueNumbers) {
        out->name = out->car = QStringLiteral("?");
        return true;
    }
    QStringList classes;
    if (!db::DriverStore(conn).classesOfNumber(number.trimmed(), &classes, error))
        return false;
    if (classes.size() != 1)
        return true;
    if (!entry(conn, number.trimmed(), classes.front(), &r, error))
        return false;
    if (!r) {
        out->name = out->car = QStringLiteral("?");
        return true;
    }
    out->boxText = number.trimmed() + u' ' + classes.front();
    show(out, *r);
    return true;
}

bool LookupDriverByNumberClass(DbConnection &conn, const QStringList &map, const QStringList &bump,
                               const QString &number, const QString &classDes, DriverLookup *out, QString *error)
{
    const QString upperNumber = number.toUpper();
    std::optional<Shown> r;
    if (!entry(conn, upperNumber, classDes.toUpper(), &r, error))
        return false;
    auto found = [&](const QString &key) {
        out->name = r->name;
        out->car = r->car;
        if (!key.isNull())
            out->key = key;
        return true;
    };
    if (r)
        return found(QString());
    const QString mapped = GetMapClass(map, classDes);
    if (!mapped.isEmpty()) {
        if (!entry(conn, upperNumber, mapped, &r, error))
            return false;
        if (r)
            return found(upperNumber + u' ' + mapped);
    }
    const QString bumped = GetBumpClass(bump, classDes.trimmed());
    for (const QString &cls : {bumped, QStringLiteral("B2")}) {
        if (cls.isEmpty())
            continue;
        if (!entry(conn, number, cls, &r, error))
            return false;
        if (r)
            return found(number + u' ' + cls.trimmed().toUpper());
    }
    out->name = out->car = QStringLiteral("?");
    out->key = number + u' ' + classDes;
    return true;
}

} // namespace vm::twolane
