// The shipped sponsor texts of the paperwork sheets.
#include "paperworktexts.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/textcipher.h"

#include <QRegularExpression>

namespace vm::spreadsheets {

QString PaperworkTexts::Note::text() const
{
    return lead + QLatin1Char(' ') + parts.join(separator);
}

bool ParsePaperworkTexts(const QString &plain, PaperworkTexts *out, QString *error)
{
    PaperworkTexts t;
    bool required = false, contingency = false, heads = false, title = false, letter = false;
    const QStringList lines = plain.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n];
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        const QStringList parts = eq < 0 ? QStringList() : line.mid(eq + 1).split(QLatin1Char('|'));
        bool ok = true;
        if (key == QLatin1String("REQUIRED_DECALS") || key == QLatin1String("CONTINGENCY_DECALS")) {
            ok = parts.size() >= 3;
            if (ok) {
                PaperworkTexts::Note &note = key.startsWith(QLatin1Char('R')) ? t.requiredDecals : t.contingencyDecals;
                note.lead = parts[0];
                note.separator = parts[1];
                note.parts = parts.mid(2);
                (key.startsWith(QLatin1Char('R')) ? required : contingency) = true;
            }
        } else if (key == QLatin1String("DECAL_HEADS")) {
            ok = parts.size() == 8;
            t.decalHeads = parts;
            heads = ok;
        } else if (key == QLatin1String("PROGRAMME")) {
            bool width = false;
            ok = parts.size() == 3 && parts[0].size() == 1 && parts[0][0].isUpper();
            if (ok) {
                const double w = parts[2].toDouble(&width);
                ok = width;
                t.programmes.push_back({parts[0][0], parts[1], w});
            }
        } else if (key == QLatin1String("PACE_TITLE")) {
            t.paceTitle = line.mid(eq + 1);
            title = true;
        } else if (key == QLatin1String("PACE_LETTER")) {
            ok = parts.size() == 1 && parts[0].size() == 1;
            if (ok)
                t.paceLetter = parts[0][0];
            letter = ok;
        } else {
            ok = false;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("%1, line %2: \"%3\" is not understood")
                             .arg(QLatin1String(kPaperworkTextsFile))
                             .arg(n + 1)
                             .arg(line);
            return false;
        }
    }
    if (!required || !contingency || !heads || !title || !letter || t.programmes.empty()) {
        if (error)
            *error = QStringLiteral("%1 lacks some of its texts").arg(QLatin1String(kPaperworkTextsFile));
        return false;
    }
    *out = std::move(t);
    return true;
}

bool ReadPaperworkTexts(PaperworkTexts *out, QString *error)
{
    const QString path = DataFolder::shippedFilePath(QLatin1String(kPaperworkTextsFile));
    QString why;
    const QString raw = ReadDataFile(path, nullptr, &why);
    if (raw.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot read %1%2").arg(path, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return false;
    }
    return ParsePaperworkTexts(DecipherText(raw), out, error);
}

} // namespace vm::spreadsheets
