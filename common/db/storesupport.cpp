#include "db/storesupport.h"

#include "core/numformat.h"

#include <QSqlRecord>

#include <cmath>

namespace vm::db {

bool Failed(const SqlResult &r, QString *error)
{
    if (r.ok())
        return false;
    if (error)
        *error = r.error;
    return true;
}

QString TextOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString TextAt(const QSqlRecord &r, int i)
{
    if (i < 0)
        return QString();
    return TextOf(r.value(i));
}

std::optional<double> RealAt(const QSqlRecord &r, int i)
{
    if (i < 0)
        return std::nullopt;
    return RealOf(r.value(i));
}

std::optional<int> RoundedRealAt(const QSqlRecord &r, int i)
{
    const std::optional<double> d = RealAt(r, i);
    return d ? std::optional<int>(int(RoundToInteger(*d))) : std::nullopt;
}

bool IsNumeric(const QVariant &v)
{
    return IsNumberValue(v);
}

bool IsBlank(const QVariant &v)
{
    if (v.isNull())
        return true;
    if (IsNumeric(v)) // a number's text is never blank
        return false;
    return v.toString().trimmed().isEmpty();
}

double NumberOf(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return Val(v.toString());
    return v.toDouble();
}

std::optional<double> OptionalNumberOf(const QVariant &v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return std::nullopt;
    return NumberOf(v);
}

std::optional<double> RealOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<double> HeldNumberOf(const QVariant &v)
{
    return !v.isNull() && IsNumeric(v) ? std::optional<double>(v.toDouble()) : std::nullopt;
}

int WholeOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return int(v.toLongLong());
    default:
        break;
    }
    const double d = NumberOf(v);
    if (d == std::floor(d) && std::fabs(d) < 2e9)
        return int(d);
    return int(RoundToInteger(d));
}

int RoundedWholeOf(const QVariant &v)
{
    return v.isNull() ? 0 : static_cast<int>(RoundToInteger(Val(v.toString())));
}

std::optional<int> OptionalIntOf(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toInt();
}

std::optional<int> OptionalRoundedOf(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return int(RoundToInteger(v.toDouble()));
}

std::optional<int> OptionalParsedIntOf(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace vm::db
