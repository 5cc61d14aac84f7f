#include "export/resultshelpers.h"

#include "core/numformat.h"
#include "core/textutil.h"

#include <algorithm>

namespace vm::csvexport {

namespace {

// A key as the engine compares designations: letter case and trailing
// blanks aside.
QString key(const QString &text)
{
    QString k = text.toUpper();
    while (k.endsWith(QLatin1Char(' ')))
        k.chop(1);
    return k;
}

} // namespace

QString GetChallengePosition(const std::vector<db::CsvChallengeSlot> &bracket, const QString &carNumber,
                             const QString &classDes)
{
    int highest = -1;
    const QString car = key(carNumber), cls = key(classDes);
    for (const db::CsvChallengeSlot &s : bracket)
        if (key(s.carNumber) == car && key(s.classDes) == cls)
            highest = std::max(highest, s.position);
    if (highest < 0)
        return QString();
    if (highest == 63)
        return QStringLiteral("1");
    if (highest == 61 || highest == 62)
        return QStringLiteral("2");
    if (highest == 67)
        return QStringLiteral("3");
    if (highest == 65 || highest == 66)
        return QStringLiteral("4");
    if (highest >= 49 && highest <= 56)
        return QStringLiteral("5");
    if (highest >= 33 && highest <= 48)
        return QStringLiteral("9");
    return QStringLiteral("17");
}

PointsClassMap::PointsClassMap(const QHash<QString, db::CsvPointsClass> &rows)
{
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!byKey_.contains(key(it.key())))
            byKey_.insert(key(it.key()), it.value());
}

const db::CsvPointsClass *PointsClassMap::find(const QString &classDes) const
{
    const auto it = byKey_.constFind(key(classDes));
    return it == byKey_.cend() ? nullptr : &*it;
}

QString PointsClassMap::GetPointsClass(const QString &classDes, bool ladies) const
{
    const db::CsvPointsClass *row = find(classDes);
    if (!row)
        return classDes;
    return ladies ? row->ladiesPointsClass : row->pointsClass;
}

QString GetTireMakerName(const std::vector<std::pair<QString, QString>> &makers, int code, int width)
{
    QString result = width < 0 ? QString() : QString(10, QLatin1Char(' '));
    for (const auto &[mfgCode, desc] : makers)
        if (Val(mfgCode) == code)
            result = width < 0 ? desc.trimmed() : LeftAlignText(desc.trimmed(), width);
    return result;
}

} // namespace vm::csvexport
