// Import control files.
#include "import/controlfile.h"

#include "core/datafile.h"
#include "core/textcipher.h"

#include <QDir>
#include <QRegularExpression>

namespace vm::import {

QString ControlFile::translate(const QString &keyword, const QString &field) const
{
    for (const Translation &t : translations) {
        if (t.keyword.compare(keyword, Qt::CaseInsensitive) != 0)
            continue;
        if (field.compare(t.value, Qt::CaseInsensitive) != 0)
            continue;
        return t.replacement.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : t.replacement;
    }
    return field;
}

int ControlFile::keywordIndex(const QString &keyword, bool exactCase) const
{
    for (int i = 0; i < keywords.size(); ++i)
        if (keywords[i].compare(keyword, exactCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ControlFile ParseControlFile(const QString &plain)
{
    ControlFile cf;
    QString text = plain;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.front().isEmpty())
        return cf;
    cf.keywords = lines.front().split(QLatin1Char(','));
    cf.timeSlotMode = lines.front().contains(QLatin1String("TIMESLOT"));
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1String("SET")) && line.contains(QLatin1Char('='))) {
            const QStringList parts = line.mid(4).split(QLatin1Char('='));
            if (parts.size() == 2 && parts[0].compare(QLatin1String("RNDMEMBERIDPREFIX"), Qt::CaseInsensitive) == 0)
                cf.memberPrefix = parts[1].trimmed();
            continue;
        }
        const QStringList pieces = line.split(QLatin1Char('>'));
        if (pieces.size() < 2)
            continue;
        const QStringList rule = pieces[1].split(QLatin1Char('='));
        if (rule.size() != 2)
            continue;
        cf.translations.append({pieces[0], rule[0], rule[1]});
    }
    return cf;
}

bool ReadControlFile(const QString &path, ControlFile *out, QString *error)
{
    ReadStatus status = ReadStatus::Ok;
    QString why;
    const QString enciphered = ReadDataFile(path, &status, &why);
    if (status != ReadStatus::Ok) {
        *error = QStringLiteral("Cannot read import control file ") + path
                 + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return false;
    }
    *out = ParseControlFile(DecipherText(enciphered));
    if (out->keywords.isEmpty()) {
        *error = QStringLiteral("Import control file ") + path + QStringLiteral(" has no column list");
        return false;
    }
    return true;
}

QString ControlFileItem(const QString &fileName)
{
    QString item = fileName;
    item.remove(QStringLiteral(".dll"), Qt::CaseInsensitive);
    item.remove(QStringLiteral("CSVImport"), Qt::CaseInsensitive);
    if (item.isEmpty())
        return QStringLiteral("_Standard");
    if (item.startsWith(QLatin1Char('-')))
        item.remove(0, 1);
    return item;
}

QStringList ControlFileNames(const QString &folder)
{
    static const QRegularExpression re(QStringLiteral("^csvimport.*\\.dll$"), QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &n : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (re.match(n).hasMatch())
            names << n;
    return names;
}

QString ControlFileOfChoice(const QString &folder, const QStringList &items, int selected)
{
    const QString item = selected >= 0 && selected < items.size() ? items[selected] : QString();
    const QString upper = item.toUpper();
    if (selected < 0 || upper == QLatin1String("_STANDARD") || upper == QLatin1String("STANDARD") || item.trimmed().isEmpty())
        return folder + QStringLiteral("/CSVImport.dll");
    return folder + QStringLiteral("/CSVImport-") + item + QStringLiteral(".dll");
}

} // namespace vm::import
