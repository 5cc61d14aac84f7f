#include "carentry.h"

#include "db/stores/driver/driverstore.h"

#include "core/numformat.h"
#include "io/comport.h"

#include <algorithm>
#include <vector>

namespace vm {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::optional<QChar> CarEntryChar(QChar typed)
{
    if (typed >= u'a' && typed <= u'z')
        return typed.toUpper();
    if ((typed >= u'A' && typed <= u'Z') || isDigit(typed))
        return typed;
    if (QStringLiteral("+,-./:").contains(typed))
        return typed;
    return std::nullopt;
}

void SplitEntryText(const QString &text, QString *car, QString *classDes)
{
    SplitNumberAndClass(text, *car, *classDes, ClassLetters::UpperCaseAscii);
}

void SplitCarNumberClass(const QString &text, QString *car, QString *classDes)
{
    SplitEntryText(text, car, classDes);
    *car = car->toUpper();
    *classDes = classDes->toUpper();
}

void SplitCarEntry(DbConnection &conn, bool lettersInCarNumbers, const QString &text, QString *car,
                   QString *classDes)
{
    QString number, cls;
    if (text.isEmpty()) {
        *car = QString();
        *classDes = QString();
        return;
    }
    if (lettersInCarNumbers && text.contains(u' ')) {
        const QStringList parts = text.split(u' ');
        *car = parts.value(0);
        *classDes = parts.value(1);
        return;
    }
    if (lettersInCarNumbers && !isDigit(text.back()))
        number = text;
    else
        SplitEntryText(text, &number, &cls);
    if (!number.trimmed().isEmpty() && cls.trimmed().isEmpty()) {
        QStringList classes;
        if (db::DriverStore(conn).classesOfNumber(number, &classes) && classes.size() == 1)
            cls = classes.front().trimmed();
    }
    *car = number;
    *classDes = cls;
}

QString GetAliasClass(const QStringList &aliases, const QString &classDes)
{
    const QString key = classDes.toUpper().trimmed();
    for (const QString &entry : aliases) {
        const QStringList parts = entry.split(u'-');
        if (parts.size() >= 2 && parts[0] == key)
            return parts[1];
    }
    return QString();
}

bool EntryNameAndCar(DbConnection &conn, const QString &car, const QString &classDes, QString *name,
                     QString *carText, bool *found, QString *error)
{
    std::vector<db::DriverStore::NameAndCar> rows;
    if (!db::DriverStore(conn).namesAndCars(car, classDes, &rows, error))
        return false;
    *found = !rows.empty();
    if (*found) {
        const db::DriverStore::NameAndCar &r = rows.front();
        *name = r.name + u' ' + r.lastName;
        *carText = QStringList{r.carYear, r.carMake, r.carModel, r.carColor}.join(u' ');
    }
    return true;
}

QString GetDriverMemberNo(DbConnection &conn, const QString &car, const QString &classDes, bool *ok, bool *found)
{
    QString member;
    const bool read = db::DriverStore(conn).findMember(car, classDes, &member, found);
    if (ok)
        *ok = read;
    return member;
}

QString UnregisteredMemberNumber(const QString &classDes, const QString &number)
{
    return db::DriverStore::unregisteredMemberNumber(classDes, number);
}

bool CarNumberTips(DbConnection &conn, const QString &numberStart, const QString &prefix, QStringList *out,
                   QString *error)
{
    out->clear();
    std::vector<db::DriverStore::NumberMatch> matches;
    if (!db::DriverStore(conn).numbersStartingWith(numberStart, &matches, error))
        return false;
    struct Car {
        double value;
        int position;
        QString text;
    };
    std::vector<Car> cars;
    for (const db::DriverStore::NumberMatch &m : matches) {
        const QString text = m.number + u' ' + m.classDes;
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            cars.push_back({Val(m.number), m.classPosition, text});
    }
    std::sort(cars.begin(), cars.end(), [](const Car &a, const Car &b) {
        if (a.value != b.value)
            return a.value < b.value;
        if (a.position != b.position)
            return a.position < b.position;
        return a.text < b.text;
    });
    for (size_t i = 0; i < cars.size() && i < 10; ++i)
        *out << cars[i].text;
    return true;
}

} // namespace vm
