#include "points/pointstable.h"

#include "core/datafile.h"
#include "core/numformat.h"
#include "core/textcipher.h"

#include <QStringList>

namespace vm::points {

PointsTable EmptyPointsTable(int count)
{
    return PointsTable(size_t(std::max(count, 1)));
}

PointsTable DefaultClassPointsTable()
{
    PointsTable table = EmptyPointsTable(kClassPointsSlots);
    static const int top[] = {15, 12, 10, 8, 7, 6, 5, 4, 3, 2};
    table[0] = QStringLiteral("-9999");
    for (int place = 1; place <= 25; ++place)
        table[size_t(place)] = QString::number(place <= 10 ? top[place - 1] : 1);
    return table;
}

PointsFileResult FillPointsTable(const QString &text, PointsTable &table)
{
    if (table.empty())
        table.resize(1);
    table[0] = QStringLiteral("-9999");
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 2)
            return {PointsFileStatus::Error, QStringLiteral("Line %1 of the points file has no \"=\"").arg(i + 1)};
        if (parts[0] == QLatin1String("MinPoints")) {
            table[0] = NumberText(Val(parts[1]));
            continue;
        }
        const qint64 slot = ValWhole(parts[0]);
        if (slot < 0 || slot >= qint64(table.size()))
            return {PointsFileStatus::Error,
                    QStringLiteral("Line %1 of the points file names place %2, outside 0 to %3")
                        .arg(i + 1)
                        .arg(slot)
                        .arg(table.size() - 1)};
        table[size_t(slot)] = parts[1];
    }
    return {};
}

PointsFileResult ReadPointsControlFile(const QString &path, PointsTable &table)
{
    ReadStatus status = ReadStatus::Ok;
    QString error;
    const QString stored = ReadDataFile(path, &status, &error);
    if (status == ReadStatus::Missing)
        return {PointsFileStatus::Missing, QString()};
    if (status != ReadStatus::Ok)
        return {PointsFileStatus::Error, error.isEmpty() ? QStringLiteral("Cannot read ") + path : error};
    CipherError cipherError;
    const QString text = DecipherText(stored, BlankText::GivesEmpty, &cipherError);
    if (cipherError)
        return {PointsFileStatus::Error, cipherError.description};
    return FillPointsTable(text, table);
}

double MinimumPoints(const PointsTable &table)
{
    return table.empty() ? kNoMinimum : Val(table[0]);
}

double WithMinimum(const PointsTable &table, double points)
{
    const double minimum = MinimumPoints(table);
    return minimum != kNoMinimum && minimum > points ? minimum : points;
}

QString ReplaceFormulaWord(const QString &formula, const QString &word, const QString &value)
{
    QString out = formula;
    return out.replace(word.toUpper(), value, Qt::CaseSensitive);
}

bool UsesFormulaWord(const QString &formula, const QString &word)
{
    return formula.contains(word, Qt::CaseInsensitive);
}

} // namespace vm::points
