// The fixed-width entrant import.
#include "import/fixedwidth.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/master/manufacturerstore.h"
#include "entrants/freenumbers.h"
#include "import/importnumbering.h"
#include "import/importtext.h"
#include "io/csvreader.h"
#include "db/stores/driver/drivercolumns.h"

#include <QFileInfo>
#include <cmath>

namespace vm::import {

namespace {

constexpr int kMaxFields = 50;
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

} // namespace

bool ParseFixedWidthDefinition(const QString &text, QVector<FixedField> *out, QString *error)
{
    out->clear();
    const QStringList lines = ImportTextLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty() || line.startsWith(u'\''))
            continue;
        const QStringList parts = line.split(u'|');
        FixedField f;
        const QString where = QStringLiteral("FixedWidthFormat.ctl line %1: ").arg(i + 1);
        const std::optional<int> number = parts.size() == 4 ? ImportWholeNumber(parts[0], 4) : std::nullopt;
        const std::optional<int> width = parts.size() == 4 ? ImportWholeNumber(parts[2], 4) : std::nullopt;
        if (!number || !width) {
            *error = where + QStringLiteral("expected number|name|width|target");
            return false;
        }
        f.number = *number;
        f.width = *width;
        f.name = parts[1];
        f.target = parts[3].trimmed();
        if (!f.target.isEmpty() && f.target != QLatin1String("NONE") && !ImportDriverColumn(f.target)) {
            *error = where + QStringLiteral("Driver has no column ") + f.target;
            return false;
        }
        if (out->size() == kMaxFields) {
            *error = where + QStringLiteral("more than %1 fields").arg(kMaxFields);
            return false;
        }
        out->append(f);
    }
    return true;
}

namespace {

// One record of the file planned: its Driver columns, each value checked.
struct Planned {
    QVector<db::DriverStore::ColumnValue> values;
    bool drawMember = false;
    int line = 0;
};

// A record refused for the reason text: false, for the planner's return.
bool refused(QString *failure, const QString &text)
{
    *failure = text;
    return false;
}

// A record's line planned into its row of Driver columns: each field cut
// by its width, converted and checked for its column; false (and failure
// says why) for a value its column cannot hold or a record without a car
// number.
bool planRecord(const QString &line, int lineNumber, const QVector<FixedField> &fields,
                const QVector<std::pair<int, QString>> &makers, bool randomMemberNumbers, Planned *out,
                QString *failure)
{
    Planned &p = *out;
    p.line = lineNumber;
    QString number, classDes, indexClass, member;
    bool memberSet = false;
    int start = 0;
    for (const FixedField &f : fields) {
        const QString field = line.mid(start, f.width);
        start += f.width;
        if (f.target.isEmpty() || f.target == QLatin1String("NONE"))
            continue;
        const ColumnDef *col = ImportDriverColumn(f.target);
        QVariant value;
        if (f.name == QLatin1String("Tires")) {
            value = LookupTireMakerCode(field, makers);
        } else if (f.target == col::Driver::DR_Rookie) {
            value = field.trimmed() == QLatin1String("N") ? 1 : 0;
        } else if (col->type == ColumnType::Text || col->type == ColumnType::Memo) {
            const QString text = field.trimmed();
            if (col->length > 0 && text.size() > col->length)
                return refused(failure, QStringLiteral("Line %1: \"%2\" is longer than %3 allows")
                                            .arg(p.line).arg(text, col->name));
            value = text;
        } else if (!field.trimmed().isEmpty()) {
            const std::optional<double> v = ImportNumber(field);
            if (!v || (col->type == ColumnType::Int && *v != std::floor(*v)))
                return refused(failure, QStringLiteral("Line %1: \"%2\" cannot be stored in %3")
                                            .arg(p.line).arg(field.trimmed(), col->name));
            value = *v;
        } else {
            continue;
        }
        p.values.append({col->name, value});
        const QString n = col->name.toUpper();
        if (n == QLatin1String("DR_NUMBER"))
            number = value.toString();
        else if (n == QLatin1String("DR_CLASSDES"))
            classDes = value.toString();
        else if (n == QLatin1String("DR_CLASSINXDES"))
            indexClass = value.toString();
        else if (n == QLatin1String("DR_ZOVA_NO")) {
            member = value.toString();
            memberSet = true;
        }
    }
    if (number.isEmpty())
        return refused(failure, QStringLiteral("Line %1 has no car number").arg(p.line));
    const QString m = member.trimmed().toUpper();
    p.drawMember = randomMemberNumbers && memberSet
                   && (m.isEmpty() || m == QLatin1String("NONE") || m == QLatin1String("NA") || m == QLatin1String("N/A"));
    if (!indexClass.isEmpty() && indexClass == classDes)
        p.values.append({col::Driver::DR_ClassInxDes, QStringLiteral("")});
    p.values.append({QStringLiteral("DR_DSQ"), 0});
    p.values.append({col::Driver::Dr_Other_Dr_Nbr, QStringLiteral("")});
    p.values.append({col::Driver::DR_Number_Int, Val(number)});
    return true;
}

} // namespace

bool ImportFixedWidth(DbConnection &event, const QString &recordPath, const ImportHost &host,
                      const QString &definitionPath)
{
    if (!QFileInfo(recordPath).isFile())
        return false;
    auto fail = [](const QString &text) {
        showMessage(text, MessageIcon::Critical);
        return false;
    };
    const QString defPath =
        definitionPath.isEmpty() ? DataFolder::shippedFilePath(QStringLiteral("FixedWidthFormat.ctl")) : definitionPath;
    SafeFileError why = SafeFileError::None;
    const QByteArray defBytes = ReadFileSafely(defPath, 1024 * 1024, &why);
    if (why != SafeFileError::None)
        return fail(QStringLiteral("Cannot read ") + defPath + QStringLiteral(": ") + SafeFileErrorText(why));
    QVector<FixedField> fields;
    QString error;
    if (!ParseFixedWidthDefinition(DecodeCsvBytes(defBytes), &fields, &error))
        return fail(error);
    const QByteArray bytes = ReadFileSafely(recordPath, kMaxFileSize, &why);
    if (why != SafeFileError::None)
        return fail(QStringLiteral("Cannot read ") + recordPath + QStringLiteral(": ") + SafeFileErrorText(why));

    QVector<std::pair<int, QString>> makers;
    if (!db::ManufacturerStore(event, 0).readAll(&makers, &error))
        return fail(error);

    // The plan: one row of Driver columns a record, each value checked.
    QVector<Planned> plan;
    const QStringList lines = ImportTextLines(DecodeCsvBytes(bytes));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.replace(u'\'', u' ');
        if (line.trimmed().isEmpty())
            continue;
        Planned p;
        QString failure;
        if (!planRecord(line, i + 1, fields, makers, host.randomMemberNumbers, &p, &failure))
            return fail(failure);
        plan.append(p);
    }

    db::DriverStore drivers(event);
    const int held = drivers.countAll(&error);
    if (held < 0)
        return fail(error);
    if (held > 0
        && askYesNo(QStringLiteral("This will delete all Driver records from Event File, Continue?"), QStringLiteral("NOTICE"))
               != Answer::Yes)
        return false;

    if (host.showLog)
        host.showLog();
    int stored = 0;
    const TxResult tx = RunInTransaction(event, [&]() -> bool {
        stored = 0;
        if (!drivers.removeAll(nullptr, &error))
            return false;
        for (Planned p : plan) {
            if (p.drawMember) {
                const QString n = GenerateMemberNumber(event, QString(), &error);
                if (n.isEmpty())
                    return false;
                p.values.append({col::Driver::DR_ZOVA_No, n});
            }
            const db::StoreResult s = drivers.insertColumns(p.values);
            if (!s.ok()) {
                error = QStringLiteral("Line %1: ").arg(p.line)
                        + (s.outcome == db::StoreOutcome::Duplicate ? QStringLiteral("the class already holds this car number")
                                                                    : s.error);
                return false;
            }
            ++stored;
        }
        return true;
    });
    if (!tx.committed())
        return fail(QStringLiteral("ERROR: ") + (error.isEmpty() ? tx.describe() : error));
    if (host.setLogText)
        host.setLogText(QString::number(stored) + QStringLiteral(" Drivers Registered"));
    return true;
}

} // namespace vm::import
