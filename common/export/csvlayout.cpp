#include "export/csvlayout.h"

#include "core/numformat.h"
#include "reportselection/selectionfilter.h"
#include "db/stores/driver/drivercolumns.h"

#include <QHash>

namespace vm::csvexport {

const QStringList &QualifierColumns()
{
    static const QStringList columns{
        col::Driver::DR_Total,     col::Driver::DR_Sponsor,   col::Driver::DR_Manuf_1,
        col::Driver::DR_Car_Make,  col::Driver::DR_CurrPos,   col::Driver::DR_Car_Year,
        col::Driver::DR_Car_Model, col::Driver::DR_Number,    col::Driver::DR_ClassDes,
        col::Driver::DR_ClassInxDes, col::Driver::DR_Name,    QStringLiteral("DR_Lname"),
        col::Driver::DR_ZOVA_No,   QStringLiteral("DR_Win_margin")};
    return columns;
}

namespace {

const QHash<QString, Placeholder> &mainPlaceholders()
{
    static const QHash<QString, Placeholder> names{
        {QStringLiteral("%DIFFFROMUP%"), Placeholder::DiffFromUp},
        {QStringLiteral("%CLASSPOS%"), Placeholder::ClassPos},
        {QStringLiteral("%KASCLASSPOS%"), Placeholder::KasClassPos},
        {QStringLiteral("%KASREALCLASS%"), Placeholder::KasRealClass},
        {QStringLiteral("%WINMARGIN%"), Placeholder::WinMargin},
        {QStringLiteral("%TOTAL%"), Placeholder::Total},
        {QStringLiteral("%RUNS%"), Placeholder::Runs},
        {QStringLiteral("%CLASSINDEX%"), Placeholder::ClassIndex},
        {QStringLiteral("%ZDXPLACE%"), Placeholder::ZdxPlace},
        {QStringLiteral("%ZDXCLASS%"), Placeholder::ZdxClass},
        {QStringLiteral("%ZDXINDEX%"), Placeholder::ZdxIndex},
        {QStringLiteral("%ROOKIE%"), Placeholder::Rookie},
        {QStringLiteral("%OVERALLZDXPOINTS%"), Placeholder::OverallZdxPoints},
        {QStringLiteral("%OVERALLZDXPOINTS-MIN%"), Placeholder::OverallZdxPointsMin},
        {QStringLiteral("%OVERALLZDXTIME%"), Placeholder::OverallZdxTime},
        {QStringLiteral("%CLASSPOINTS%"), Placeholder::ClassPoints},
        {QStringLiteral("%CLASSPOINTS-NODNF%"), Placeholder::ClassPointsNoDnf},
        {QStringLiteral("%CAMPOINTS%"), Placeholder::CamPoints},
        {QStringLiteral("%TIRES%"), Placeholder::Tires},
        {QStringLiteral("%CLEANTIRES%"), Placeholder::CleanTires},
        {QStringLiteral("%CLEANCARMAKE%"), Placeholder::CleanCarMake},
        {QStringLiteral("%EVENTNAME%"), Placeholder::EventName},
        {QStringLiteral("%EVENTDATE%"), Placeholder::EventDate},
        {QStringLiteral("%EVENTNAMEDATE%"), Placeholder::EventNameDate},
        {QStringLiteral("%TOTALCONES%"), Placeholder::TotalCones},
        {QStringLiteral("%BLANK%"), Placeholder::Blank},
        {QStringLiteral("%Y%"), Placeholder::Y},
    };
    return names;
}

const QHash<QString, Placeholder> &qualifierPlaceholders()
{
    static const QHash<QString, Placeholder> names{
        {QStringLiteral("%CHALQUALPOS%"), Placeholder::ChalQualPos},
        {QStringLiteral("%CHALFINISHPOS%"), Placeholder::ChalFinishPos},
        {QStringLiteral("%EVENTNAME%"), Placeholder::EventName},
        {QStringLiteral("%EVENTDATE%"), Placeholder::EventDate},
        {QStringLiteral("%WINMARGIN%"), Placeholder::WinMargin},
        {QStringLiteral("%CLEANTIRES%"), Placeholder::CleanTires},
        {QStringLiteral("%CLEANCARMAKE%"), Placeholder::CleanCarMake},
        {QStringLiteral("%KASREALCLASS%"), Placeholder::KasRealClass},
    };
    return names;
}

const QHash<QString, Placeholder> &uploadPlaceholders()
{
    static const QHash<QString, Placeholder> names{
        {QStringLiteral("%TOTAL%"), Placeholder::Total},
        {QStringLiteral("%RUNS%"), Placeholder::Runs},
        {QStringLiteral("%CLASSINDEX%"), Placeholder::ClassIndex},
        {QStringLiteral("%ZDXCLASS%"), Placeholder::ZdxClass},
        {QStringLiteral("%ROOKIE%"), Placeholder::Rookie},
        {QStringLiteral("%OVERALLZDXTIME%"), Placeholder::StoredChalPos},
        {QStringLiteral("%CLASSPOINTS%"), Placeholder::ClassPoints},
        {QStringLiteral("%TIRES%"), Placeholder::Tires},
        {QStringLiteral("%BLANK%"), Placeholder::Blank},
        {QStringLiteral("%Y%"), Placeholder::Y},
    };
    return names;
}

// The column of that name (exactly as written, letter case aside) in the
// table's own spelling; empty when there is none.
QString knownColumn(const QStringList &columns, const QString &name)
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

RunExpansion runExpansion(const QString &field)
{
    const QString upper = field.toUpper();
    RunExpansion r;
    if (!upper.contains(QLatin1String("-COURSE")) && !field.endsWith(QLatin1String("0%"))) {
        const QString last = field.right(2);
        if (last.size() == 2 && last[0].isDigit() && last[0].unicode() < 128 && last[1] == QLatin1Char('%'))
            r.count = last[0].digitValue();
    }
    if (r.count == 0) {
        if (field.endsWith(QLatin1String("-COURSE1%")))
            r.course = 1;
        else if (field.endsWith(QLatin1String("-COURSE2%")))
            r.course = 2;
        if (upper.contains(QLatin1String("+CONE")))
            r.form = RunExpansion::PlusCone;
        else if (upper.contains(QLatin1String("&PENALTY")))
            r.form = RunExpansion::Penalty;
    }
    r.corrected = upper.contains(QLatin1String("CORRECTED"));
    return r;
}

LayoutParse refuse(const QString &message)
{
    LayoutParse p;
    p.message = message;
    return p;
}

// A %CAT( field's columns, an empty entry for "$COMMA$"; false with the
// refusal when a part names no column.
bool catParts(const QString &text, const QStringList &rowColumns, QStringList *parts, LayoutParse *refusal)
{
    for (const QString &part : text.mid(5, text.size() - 7).split(QLatin1Char('|'))) {
        if (part.contains(QLatin1String("$COMMA$"))) {
            *parts << QString();
            continue;
        }
        const QString c = knownColumn(rowColumns, part);
        if (c.isEmpty()) {
            *refusal = refuse(QStringLiteral("The control file names a column the rows do not have: \"%1\"").arg(part));
            return false;
        }
        *parts << c;
    }
    return true;
}

} // namespace

LayoutParse ParseClassUploadLine(const QString &line, const QStringList &driverColumns)
{
    LayoutParse parse;
    parse.ok = true;
    if (line.isEmpty())
        return parse;
    for (const QString &text : line.split(QLatin1Char(','))) {
        CsvField f;
        f.text = text;
        const QString upper = text.toUpper();
        if (!text.contains(QLatin1Char('%'))) {
            f.column = knownColumn(driverColumns, text);
            if (f.column.isEmpty())
                return refuse(QStringLiteral("The control file names a column the rows do not have: \"%1\"").arg(text));
        } else if (upper.contains(QLatin1String("%EXPANDRUNS"))) {
            f.kind = FieldKind::ExpandRuns;
            const int last = text.lastIndexOf(QLatin1Char('%'));
            const QChar c = last > 0 ? text.at(last - 1) : QChar();
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                f.runs.count = c.digitValue();
        } else if (upper.startsWith(QLatin1String("%CAT(")) && text.endsWith(QLatin1String(")%")) && text.size() >= 7) {
            f.kind = FieldKind::Cat;
            if (!catParts(text, driverColumns, &f.catParts, &parse))
                return parse;
        } else if (uploadPlaceholders().contains(upper)) {
            f.kind = FieldKind::Placeholder;
            f.placeholder = uploadPlaceholders().value(upper);
        } else {
            return refuse(QStringLiteral("Unknown CSV output format ") + upper);
        }
        parse.layout.fields.push_back(std::move(f));
    }
    return parse;
}

LayoutParse ParseCsvLayout(const QString &controlText, const LayoutColumns &columns)
{
    const QStringList lines = controlText.split(QStringLiteral("\r\n"));
    if (controlText.isEmpty() || lines.size() < 2)
        return refuse(kControlFileErrorMessage);
    LayoutParse parse;
    CsvLayout &layout = parse.layout;
    int at = 0;
    if (lines[0].startsWith(QLatin1Char('#'))) {
        layout.hasDirective = true;
        const QString &d = lines[0];
        const int sep = d.indexOf(QLatin1String("SEPARATOR="));
        if (sep >= 0) {
            const QString value = d.mid(sep + 10);
            layout.separator = value == QLatin1String("TAB") ? QStringLiteral("\t") : value;
        } else {
            const int sel = d.indexOf(QLatin1String("SELECT="));
            if (sel >= 0 && !d.mid(sel + 7).trimmed().isEmpty()) {
                const reportselection::SqlBoxParse box = reportselection::ParseDriverSqlBox(d.mid(sel + 7), reportselection::BoxColumns::DriverAndClasses);
                if (!box.ok)
                    return refuse(QStringLiteral("The control file's selection is refused: ") + box.error);
                layout.hasSelect = true;
                layout.select = box.filter;
            }
        }
        ++at;
    }
    layout.headers = lines[at].split(QLatin1Char(','));
    ++at;
    if (at >= lines.size())
        return refuse(QStringLiteral("The control file has no field line"));
    const QStringList fields = lines[at].split(QLatin1Char(','));
    const QString joined = fields.join(layout.separator).toUpper();

    if (joined.contains(QLatin1String("%CHALLENGEQUAL%")) || joined.contains(QLatin1String("%CHALLENGEQUALLAD%"))) {
        layout.mode = CsvMode::ChallengeQualifiers;
        layout.ladiesChallenge = !joined.contains(QLatin1String("%CHALLENGEQUAL%"));
    } else {
        layout.zdxPrePass = joined.contains(QLatin1String("%OVERALLZDXPOINTS%"))
            || joined.contains(QLatin1String("%OVERALLZDXPOINTS-MIN%")) || joined.contains(QLatin1String("%ZDXPLACE%"));
        layout.camPoints = joined.contains(QLatin1String("%CAMPOINTS"));
        layout.classPrePass = layout.camPoints || joined.contains(QLatin1String("%CLASSPOINTS"));
    }

    const bool qualifiers = layout.mode == CsvMode::ChallengeQualifiers;
    const QStringList &rowColumns = qualifiers ? columns.qualifiers : columns.main;
    for (const QString &text : fields) {
        CsvField f;
        f.text = text;
        const QString upper = text.toUpper();
        if (qualifiers && &text == &fields.front()) {
            // The qualifier mode never reads the field line's first field
            // (the mode's own placeholder stands there): no cell, no check.
            f.kind = FieldKind::Placeholder;
            f.placeholder = Placeholder::Empty;
        } else if (!text.contains(QLatin1Char('%'))) {
            f.kind = FieldKind::Column;
            f.column = knownColumn(rowColumns, text);
            if (f.column.isEmpty())
                return refuse(QStringLiteral("The control file names a column the rows do not have: \"%1\"").arg(text));
        } else if (qualifiers) {
            f.kind = FieldKind::Placeholder;
            f.placeholder = qualifierPlaceholders().value(upper, Placeholder::Empty);
        } else if (upper.contains(QLatin1String("%EXPANDRUNS"))) {
            f.kind = FieldKind::ExpandRuns;
            f.runs = runExpansion(text);
        } else if (upper.contains(QLatin1String("%TIMESTAMP%"))) {
            f.kind = FieldKind::TimeStamp;
        } else if (upper.contains(QLatin1String("%COMBTIMES%"))) {
            f.kind = FieldKind::CombTimes;
        } else if (upper.contains(QLatin1String("%CAT("))) {
            if (!upper.startsWith(QLatin1String("%CAT(")) || !text.endsWith(QLatin1String(")%")) || text.size() < 7)
                return refuse(kFormatErrorMessage);
            f.kind = FieldKind::Cat;
            LayoutParse refusal;
            if (!catParts(text, rowColumns, &f.catParts, &refusal))
                return refusal;
        } else if (mainPlaceholders().contains(upper)) {
            f.kind = FieldKind::Placeholder;
            f.placeholder = mainPlaceholders().value(upper);
        } else {
            return refuse(kFormatErrorMessage);
        }
        layout.fields.push_back(std::move(f));
    }
    parse.ok = true;
    return parse;
}

} // namespace vm::csvexport
