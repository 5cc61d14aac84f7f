// The registration CSV import: a file -> a checked plan -> one unit of work.
#include "import/registrationcsv.h"

#include "core/customerrules.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/master/manufacturerstore.h"
#include "entrants/freenumbers.h"
#include "import/controlfile.h"
#include "import/importnumbering.h"
#include "import/importtext.h"
#include "io/csvreader.h"
#include "db/stores/driver/drivercolumns.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <optional>

namespace vm::import {

namespace {

using ColumnValue = db::DriverStore::ColumnValue;

// The largest registration file read (a club's season is far below it).
constexpr qint64 kMaxCsvFileSize = 64 * 1024 * 1024;
// Distinct names one time-slot import keeps.
constexpr int kMaxSlotNames = 250;

QString cut(const QString &value, const ColumnDef *col)
{
    return col && col->length > 0 ? value.left(col->length) : value;
}

QString cutTo(const QString &value, QLatin1StringView column)
{
    return cut(value, ImportDriverColumn(QLatin1String(column)));
}

bool isYes(const QString &field)
{
    const QString u = field.trimmed().toUpper();
    return u == QLatin1String("YES") || u == QLatin1String("TRUE") || u == QLatin1String("ON");
}

// One entrant row being built: Driver columns by their schema spelling.
class Row {
public:
    void set(const QString &column, QVariant value)
    {
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral(""); // an empty text, never a null

        const ColumnDef *c = ImportDriverColumn(column);
        const QString name = c ? c->name : column;
        for (ColumnValue &cv : values_)
            if (cv.first == name) {
                cv.second = value;
                return;
            }
        values_.append({name, value});
    }
    QString text(QLatin1StringView column) const
    {
        const ColumnDef *c = ImportDriverColumn(QLatin1String(column));
        for (const ColumnValue &cv : values_)
            if (c && cv.first == c->name)
                return cv.second.toString();
        return QString();
    }
    bool has(QLatin1StringView column) const
    {
        const ColumnDef *c = ImportDriverColumn(QLatin1String(column));
        for (const ColumnValue &cv : values_)
            if (c && cv.first == c->name)
                return true;
        return false;
    }
    const QVector<ColumnValue> &values() const { return values_; }

private:
    QVector<ColumnValue> values_;
};

// A row of the plan: the mapped columns and what the run decides at the end.
struct PlannedRow {
    Row row;
    QString classMode;
    QString uniqueId;
    bool catDb = false;
    QString category;
    QString incompleteLog;
    // A repeated person of a time-slot import: only the slot is added to the
    // stored entrant's comments.
    bool repeatedName = false;
    QString firstName, lastName, slotName;
};

struct Plan {
    QVector<PlannedRow> rows;
    int lines = 0; // data lines of the file
};

QString nameOf(const Row &r)
{
    return r.text(col::Driver::DR_Name) + u' ' + r.text(col::Driver::DR_LName);
}

// The entrant's class: an empty one the event's open class (O or OPEN), an
// empty or unknown one else Unclassed (UD), with the warnings of the log.
void placeInClass(Row &row, const QString &openClass, const QHash<QString, int> &scoring, QStringList &log)
{
    auto carNumber = [&] { return row.text(col::Driver::DR_Number); };
    auto classDes = [&] { return row.text(col::Driver::DR_ClassDes); };
    QString cls = classDes();
    const QString warning = QStringLiteral("WARNING: ") + nameOf(row)
                            + QStringLiteral(" does not have a class, registered in Unclassed (UD)\r\n");
    if (cls.isEmpty()) {
        if (!openClass.isEmpty()) {
            cls = openClass;
        } else {
            log << warning;
            cls = QStringLiteral("UD");
        }
    } else if (!scoring.contains(cls.trimmed().toUpper())) {
        log << warning;
        cls = QStringLiteral("UD");
    }
    if (scoring.value(cls.trimmed().toUpper(), 0) == 1 && row.text(col::Driver::DR_ClassInxDes).trimmed().isEmpty())
        log << (QStringLiteral("WARNING: ") + carNumber() + u' ' + cls + u' ' + nameOf(row)
                + QStringLiteral(" does not have a index\r\n"));
    row.set(col::Driver::DR_ClassDes, cls.toUpper());
    row.set(col::Driver::DR_ClassInxDes, row.text(col::Driver::DR_ClassInxDes).toUpper());
}

void setClassOf(Row &row, const QString &cls)
{
    row.set(col::Driver::DR_ClassDes, cutTo(cls, col::Driver::DR_ClassDes));
}

// A category class (CATCLASS, CATCLASSDBRND): the open category the class
// alone, any other the category with the class as its index class. The
// category itself is kept where the keyword asks for it.
void mapCategoryClass(PlannedRow &p, const CategorySplit &s, bool keepCategory)
{
    Row &row = p.row;
    if (s.category.toUpper() == QLatin1String("OPEN") || s.category.trimmed().isEmpty()) {
        setClassOf(row, s.rest.toUpper());
    } else {
        setClassOf(row, s.category.toUpper());
        row.set(col::Driver::DR_ClassInxDes, cutTo(s.rest.toUpper(), col::Driver::DR_ClassInxDes));
    }
    p.classMode = QStringLiteral("COMBCLASS");
    if (keepCategory) {
        p.catDb = true;
        p.category = s.category;
    }
}

// The car in one field (FULLCAR; FULLCARCOLOR with its colour after a
// slash): year, make and model by its words.
void mapFullCar(Row &row, const QString &field, bool withColour)
{
    QString car = field;
    if (withColour) {
        const int slash = car.indexOf(u'/');
        if (slash >= 0 && slash + 1 < car.size()) {
            row.set(col::Driver::DR_Car_Color, cutTo(car.mid(slash + 1).trimmed(), col::Driver::DR_Car_Color));
            car = car.left(slash);
        }
    }
    if (!car.contains(u' ')) {
        row.set(col::Driver::DR_Car_Model, cutTo(car.trimmed(), col::Driver::DR_Car_Model));
        return;
    }
    const QStringList words = car.split(u' ');
    const bool year = words[0].size() < 3 || Val(words[0]) != 0;
    const QString rest = words.mid(words.size() == 2 ? 1 : 2).join(u' ').trimmed();
    if (words.size() == 2) {
        if (year) {
            row.set(col::Driver::DR_Car_Year, cutTo(words[0].trimmed(), col::Driver::DR_Car_Year));
            row.set(col::Driver::DR_Car_Make, cutTo(words[1].trimmed(), col::Driver::DR_Car_Make));
        } else {
            row.set(col::Driver::DR_Car_Make, cutTo(words[0].trimmed(), col::Driver::DR_Car_Make));
            row.set(col::Driver::DR_Car_Model, cutTo(words[1].trimmed(), col::Driver::DR_Car_Model));
        }
    } else if (year) {
        row.set(col::Driver::DR_Car_Year, cutTo(words[0].trimmed(), col::Driver::DR_Car_Year));
        row.set(col::Driver::DR_Car_Make, cutTo(words[1].trimmed(), col::Driver::DR_Car_Make));
        row.set(col::Driver::DR_Car_Model, cutTo(rest, col::Driver::DR_Car_Model));
    } else {
        row.set(col::Driver::DR_Car_Make, cutTo(words[0].trimmed(), col::Driver::DR_Car_Make));
        row.set(col::Driver::DR_Car_Model, cutTo(words.mid(1).join(u' ').trimmed(), col::Driver::DR_Car_Model));
    }
}

class Importer {
public:
    Importer(DbConnection &event, const ImportHost &host, const CsvImportPaths &paths)
        : conn_(event), host_(host), paths_(paths)
    {
        if (paths_.controlFolder.isEmpty())
            paths_.controlFolder = DataFolder::shippedFolder();
        if (paths_.listFolder.isEmpty())
            paths_.listFolder = DataFolder::shippedFolder();
        mirb_ = customer::IsMirbEdition(host_.edition);
    }

    bool run(const QString &csvPath, const QString &controlFile);
    bool runRecords(const QVector<QStringList> &records, const QString &controlFile);

private:
    bool fail(const QString &description)
    {
        showMessage(QStringLiteral("ERROR: ") + description, MessageIcon::Critical);
        host_.busy(false);
        return false;
    }
    bool start(const QString &controlFile);
    bool finish(const QVector<QStringList> &records);
    bool loadControl(const QString &controlFile);
    bool readLists();
    bool checkColumns(QString *error) const;
    bool makePlan(const QVector<QStringList> &records, Plan *plan, QString *error);
    bool mapField(PlannedRow &p, const QStringList &fields, int k, const QString &field, QString *error);
    bool mapTireMaker(Row &row, const QString &field, QString *error);
    bool mapTimeSlot(Row &row, const QString &field, QString *error);
    bool mapSession(Row &row, const QString &keyword, const QString &field, QString *error);
    bool mapFullName(PlannedRow &p, const QStringList &fields, const QString &field, QString *error);
    bool setColumn(Row &row, const QString &keyword, const QString &field, QString *error);
    bool store(const Plan &plan, QString *error);
    bool CheckDuplicateCarNumber(db::DriverStore &drivers, Row &row, QString *error);
    bool drawCar(QString *out, QString *error);
    bool assignMember(Row &row, const PlannedRow &p, QSet<QString> &members, QString *error);
    bool assignCarNumber(Row &row, bool bit1, bool bit4, int &sequence, QStringList &numbers, bool *checkInClass,
                         QString *error);

    DbConnection &conn_;
    const ImportHost &host_;
    CsvImportPaths paths_;
    bool mirb_ = false;

    ControlFile cf_;
    TimeSlots slots_;
    SessionNumbers sessions_;
    QStringList slotNames_;
    QVector<std::pair<int, QString>> makers_;
    bool makersRead_ = false;
    std::vector<db::ClassRow> classes_;
    QSet<QString> classSet_;
    QStringList indexClasses_;
    int scoreMethod_ = 0;

    // What the stored plan reports, shown once it is committed.
    QStringList log_, imported_;
    int count_ = 0;
};

bool Importer::loadControl(const QString &controlFile)
{
    QString path = controlFile;
    if (path.trimmed().isEmpty())
        path = ControlFileOfChoice(paths_.controlFolder, host_.controlFileItems, host_.selectedControlFile);
    QString error;
    if (!ReadControlFile(path, &cf_, &error))
        return fail(error);
    return true;
}

bool Importer::readLists()
{
    struct List {
        const char *name;
        const char *missing;
        bool slotList;
    };
    const List lists[] = {
        {"FarholtTimeSlot.crl", "Time Slot configuration file missing.  Please contact support.", true},
        {"FarholtCarNumbers.crl", "Car Numbers configuration file missing.  Please contact support.", false},
    };
    for (const List &l : lists) {
        const QString path = paths_.listFolder + u'/' + QLatin1String(l.name);
        SafeFileError why = SafeFileError::None;
        const QByteArray bytes = ReadFileSafely(path, 1024 * 1024, &why);
        if (why != SafeFileError::None) {
            showMessage(QLatin1String(l.missing));
            host_.busy(false);
            return false;
        }
        QString error;
        const QString text = DecodeCsvBytes(bytes);
        if (!(l.slotList ? slots_.loadSlots(text, &error) : slots_.loadPool(text, &error))) {
            showMessage(error);
            host_.busy(false);
            return false;
        }
    }
    return true;
}

// Every keyword of the column list is reserved or names a Driver column.
bool Importer::checkColumns(QString *error) const
{
    for (const QString &k : cf_.keywords) {
        const QString u = k.toUpper();
        if (k == QLatin1String("SKIP") || k == QLatin1String("WORKASSIGN") || k == QLatin1String("TIMESLOT"))
            continue;
        static const char *const reserved[] = {"DR_MANUF_1", "DR_CLASSINXDES", "GROUP", "CATCLASS", "CATCLASSDBRND",
                                               "COMBCLASS", "DOB", "COMPANY", "FULLCAR", "FULLCARCOLOR", "FULLNAME",
                                               "9-UNIQUEID"};
        bool isReserved = false;
        for (const char *r : reserved)
            isReserved = isReserved || u == QLatin1String(r);
        if (isReserved || u.startsWith(QLatin1String("SESSION_")))
            continue;
        QString column = k;
        if (u.contains(QLatin1String("%NUM-YESNO-")))
            column = QString(u).remove(QStringLiteral("%NUM-YESNO-"));
        else if (u.startsWith(QLatin1String("NUM-")))
            column = k.mid(4);
        if (!ImportDriverColumn(column)) {
            *error = QStringLiteral("Driver has no column ") + column + QStringLiteral(" (import control file keyword ")
                     + k + u')';
            return false;
        }
    }
    return true;
}

// A Driver column named by the control file gets a field.
bool Importer::setColumn(Row &row, const QString &keyword, const QString &field, QString *error)
{
    const ColumnDef *col = ImportDriverColumn(keyword);
    if (!col) {
        *error = QStringLiteral("Driver has no column ") + keyword;
        return false;
    }
    if (col->type == ColumnType::Text || col->type == ColumnType::Memo) {
        row.set(col->name, cut(field, col));
        return true;
    }
    if (field.trimmed().isEmpty())
        return true;
    std::optional<double> value;
    if (field.at(0).isDigit()) {
        value = ImportNumber(field);
    } else if (isYes(field) && field.trimmed().toUpper() != QLatin1String("ON")) {
        value = 1;
    } else if (field.contains(u'$')) {
        QString plain = field;
        plain.remove(u'$');
        if (plain.isEmpty() || !plain.at(0).isDigit())
            return true;
        value = ImportNumber(plain);
    } else {
        return true;
    }
    if (!value || (col->type == ColumnType::Int && *value != std::floor(*value))) {
        *error = QStringLiteral("the value \"") + field + QStringLiteral("\" cannot be stored in ") + col->name;
        return false;
    }
    if (col->type == ColumnType::Int)
        row.set(col->name, qint64(*value));
    else
        row.set(col->name, *value);
    return true;
}

// The tire maker (DR_MANUF_1) by its name, the makers read once.
bool Importer::mapTireMaker(Row &row, const QString &field, QString *error)
{
    if (!makersRead_) {
        QString err;
        if (!db::ManufacturerStore(conn_, 0).readAll(&makers_, &err)) {
            *error = err;
            return false;
        }
        makersRead_ = true;
    }
    row.set(col::Driver::DR_Manuf_1, LookupTireMakerCode(field, makers_));
    return true;
}

// The time slot (TIMESLOT): its name into the comments, its class, and a
// car number drawn from the slot class's list.
bool Importer::mapTimeSlot(Row &row, const QString &field, QString *error)
{
    const std::optional<TimeSlot> slot = slots_.FindTimeSlot(field.toUpper());
    if (!slot) {
        showMessage(QStringLiteral("Error finding TimeSlot of ") + field + QStringLiteral(".  Please call support"));
        *error = QString(); // the row is left out
        return false;
    }
    const std::optional<int> number = slots_.DrawSlotCarNumber(slot->classDes);
    if (!number) {
        *error = QStringLiteral("No car number of the car-number list is left for class ") + slot->classDes;
        return false;
    }
    row.set(col::Driver::Dr_Comments, cutTo(slot->name, col::Driver::Dr_Comments));
    row.set(col::Driver::DR_Number, QString::number(*number));
    setClassOf(row, slot->classDes);
    return true;
}

// The session (SESSION_<block>): the field names the class and session; the
// car and member numbers are the first free one of the session's block.
bool Importer::mapSession(Row &row, const QString &keyword, const QString &field, QString *error)
{
    const double block0 = Val(keyword.mid(keyword.indexOf(u'_') + 1));
    const double block = block0 > 0 ? block0 : 18;
    setClassOf(row, field.toUpper());
    const double session = Val(field.mid(1));
    const int first = int(RoundToInteger((session - 1) * block + 1));
    const int number = sessions_.TakeFreeSessionNumber(first);
    if (number < 0) {
        *error = QStringLiteral("No session number is left from ") + QString::number(first);
        return false;
    }
    row.set(col::Driver::DR_Number, QString::number(number));
    row.set(col::Driver::DR_Number_Int, number);
    row.set(col::Driver::DR_ZOVA_No, QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')));
    return true;
}

// The name in one field (FULLNAME): first and last name at the first blank.
// In a time-slot import a person met before is marked repeated, with the
// slot of this line, and nothing else of the line is stored.
bool Importer::mapFullName(PlannedRow &p, const QStringList &fields, const QString &field, QString *error)
{
    Row &row = p.row;
    const int blank = field.indexOf(u' ');
    if (field.trimmed().isEmpty() || blank < 0)
        return true;
    const QString first = field.left(blank);
    const QString last = field.mid(blank + 1).trimmed();
    if (cf_.timeSlotMode) {
        const QString key = first + u' ' + last;
        if (slotNames_.contains(key)) {
            p.repeatedName = true;
            p.firstName = first;
            p.lastName = last;
            const int ts = cf_.keywordIndex(QStringLiteral("TIMESLOT"), true);
            if (ts > 0 && ts < fields.size()) {
                const std::optional<TimeSlot> slot = slots_.FindTimeSlot(fields[ts].toUpper());
                if (slot)
                    p.slotName = slot->name;
            }
            return true;
        }
        if (slotNames_.size() >= kMaxSlotNames) {
            *error = QStringLiteral("more than %1 names in one time-slot import").arg(kMaxSlotNames);
            return false;
        }
        slotNames_ << key;
    }
    row.set(col::Driver::DR_Name, cutTo(first, col::Driver::DR_Name));
    row.set(col::Driver::DR_LName, cutTo(last, col::Driver::DR_LName));
    return true;
}

// The keyword of column k acts on the field (already translated).
bool Importer::mapField(PlannedRow &p, const QStringList &fields, int k, const QString &field, QString *error)
{
    Row &row = p.row;
    const QString &keyword = cf_.keywords[k];
    const QString u = keyword.toUpper();
    auto setClass = [&](const QString &cls) { setClassOf(row, cls); };
    if (u == QLatin1String("DR_MANUF_1")) {
        return mapTireMaker(row, field, error);
    } else if (u == QLatin1String("DR_CLASSINXDES")) {
        if (field.isEmpty())
            return true;
        if (row.text(col::Driver::DR_ClassDes).toUpper() == QLatin1String("NONE")) {
            setClass(field);
            row.set(col::Driver::DR_ClassInxDes, QString());
        } else {
            row.set(col::Driver::DR_ClassInxDes, cutTo(field, col::Driver::DR_ClassInxDes));
            p.classMode = field;
        }
    } else if (keyword == QLatin1String("SKIP") || u == QLatin1String("DOB")) {
        return true;
    } else if (keyword == QLatin1String("WORKASSIGN")) {
        if (field.toUpper() == QLatin1String("OTHER")) {
            const int c = cf_.keywordIndex(QStringLiteral("DR_COMMENTS"));
            if (c > 0 && c < fields.size()) {
                QString other = fields[c];
                other.remove(u'"');
                row.set(col::Driver::Dr_Work_Str, cutTo(other, col::Driver::Dr_Work_Str));
            }
        } else {
            row.set(col::Driver::Dr_Work_Str, cutTo(field, col::Driver::Dr_Work_Str));
        }
    } else if (u == QLatin1String("GROUP")) {
        setClass(field.toUpper());
        p.classMode = (field.toUpper() == QLatin1String("NONE") || field.trimmed().isEmpty()) ? QStringLiteral("GROUPNONE")
                                                                                               : QStringLiteral("COMBCLASS");
    } else if (u == QLatin1String("CATCLASS") || u == QLatin1String("CATCLASSDBRND")) {
        mapCategoryClass(p, SplitCategoryClass(field.toUpper(), indexClasses_, classSet_),
                         u == QLatin1String("CATCLASSDBRND"));
    } else if (u == QLatin1String("COMBCLASS")) {
        const QString cu = field.toUpper();
        if (cu.startsWith(u'X') || cu.startsWith(QLatin1String("KAS"))) {
            setClass(QStringLiteral("X"));
            row.set(col::Driver::DR_ClassInxDes, cutTo(field.mid(cu.startsWith(u'X') ? 1 : 3), col::Driver::DR_ClassDes));
            p.classMode = QStringLiteral("COMBCLASS");
        } else {
            setClass(field);
        }
    } else if (u.contains(QLatin1String("%NUM-YESNO-"))) {
        QString column = u;
        column.remove(QStringLiteral("%NUM-YESNO-"));
        row.set(column, isYes(field) ? 1 : 0);
    } else if (keyword == QLatin1String("TIMESLOT")) {
        return mapTimeSlot(row, field, error);
    } else if (u.startsWith(QLatin1String("SESSION_"))) {
        return mapSession(row, keyword, field, error);
    } else if (u == QLatin1String("COMPANY")) {
        const QString cu = field.toUpper();
        row.set(col::Driver::DR_Sponsor,
                cutTo(cu == QLatin1String("N/A") || cu == QLatin1String("NA") ? QString() : field, col::Driver::DR_Sponsor));
    } else if (u == QLatin1String("FULLCAR") || u == QLatin1String("FULLCARCOLOR")) {
        mapFullCar(row, field, u == QLatin1String("FULLCARCOLOR"));
    } else if (u == QLatin1String("FULLNAME")) {
        return mapFullName(p, fields, field, error);
    } else if (u == QLatin1String("9-UNIQUEID")) {
        p.uniqueId = QStringLiteral("9") + field;
    } else if (u.startsWith(QLatin1String("NUM-"))) {
        row.set(keyword.mid(4), Val(field) == 1 ? 1 : 0);
    } else {
        return setColumn(row, keyword, field, error);
    }
    return true;
}

bool Importer::makePlan(const QVector<QStringList> &records, Plan *plan, QString *error)
{
    const bool slotClass = cf_.keywordIndex(QStringLiteral("DR_CLASSDES")) >= 0;
    for (int r = 1; r < records.size(); ++r) {
        QStringList fields = records[r];
        ++plan->lines;
        bool blank = true;
        for (QString &f : fields) {
            f.remove(u'\'');
            if (!f.trimmed().isEmpty())
                blank = false;
        }
        if (blank)
            continue;
        PlannedRow p;
        if (cf_.timeSlotMode && !slotClass) {
            p.row.set(col::Driver::DR_ClassDes, QStringLiteral("A"));
            p.row.set(col::Driver::DR_Number, QStringLiteral("0"));
        }
        bool leftOut = false;
        for (int k = 0; k < cf_.keywords.size(); ++k) {
            if (k >= fields.size()) {
                if (cf_.keywords[k] != QLatin1String("SKIP"))
                    p.incompleteLog = QStringLiteral("** ") + fields.value(1) + u' ' + fields.value(2)
                                      + QStringLiteral(" Might not have complete data\r\n");
                break;
            }
            QString field = fields[k];
            field.remove(u'"');
            field.remove(QStringLiteral("&quot;"));
            field = cf_.translate(cf_.keywords[k], field);
            QString why;
            if (!mapField(p, fields, k, field, &why)) {
                if (why.isEmpty()) { // a row the time-slot list has no room for
                    leftOut = true;
                    break;
                }
                *error = QStringLiteral("line %1: ").arg(r + 1) + why;
                return false;
            }
            if (p.repeatedName)
                break;
        }
        if (!leftOut)
            plan->rows.append(p);
    }
    return true;
}

// A free car number drawn for an entrant of the file.
bool Importer::drawCar(QString *out, QString *error)
{
    const std::optional<int> n = GenerateCarNumber(conn_, error);
    if (!n) {
        if (error->isEmpty())
            *error = QStringLiteral("no free car number is left");
        return false;
    }
    *out = QString::number(*n);
    return true;
}

// The entrant's member number: drawn where the installation draws them or
// the category is DB, else the line's (or its unique id); an empty number,
// or one an earlier line took, is replaced by a drawn one (not in the MIRB
// edition). False when none can be drawn.
bool Importer::assignMember(Row &row, const PlannedRow &p, QSet<QString> &members, QString *error)
{
    auto drawMember = [&](QString *out) {
        *out = GenerateMemberNumber(conn_, cf_.memberPrefix, error);
        return !out->isEmpty();
    };
    auto carNumber = [&] { return row.text(col::Driver::DR_Number); };
    auto classDes = [&] { return row.text(col::Driver::DR_ClassDes); };
    QString member = row.text(col::Driver::DR_ZOVA_No);
    if (host_.randomMemberNumbers && !mirb_ && member.trimmed().isEmpty() && !drawMember(&member))
        return false;
    if (p.catDb && p.category.trimmed().toUpper() == QLatin1String("DB") && !drawMember(&member))
        return false;
    if (!member.isEmpty())
        member.replace(u'_', u'-');
    else if (!p.uniqueId.isEmpty())
        member = p.uniqueId;
    // The list of numbers met starts with an empty one, so an entrant still
    // without a member number is given one here, with its log line.
    if (!mirb_) {
        if (member.trimmed().isEmpty() || members.contains(member.trimmed())) {
            QString fresh;
            if (!drawMember(&fresh))
                return false;
            log_ << (QStringLiteral("Duplicate Member ID:") + nameOf(row) + u'(' + classDes() + u' ' + carNumber()
                     + QStringLiteral(") ") + member + QStringLiteral(", New ID=") + fresh + QStringLiteral("\r\n"));
            member = fresh;
        }
        members.insert(member.trimmed());
    }
    if (!member.isEmpty() || row.has(col::Driver::DR_ZOVA_No))
        row.set(col::Driver::DR_ZOVA_No, member);
    return true;
}

// The entrant's car number by the event's numbering (bit 1: the file's
// number, a missing or repeated one drawn; else the file's or the next of
// the sequence); checkInClass says whether the class must not hold the
// number already. False when no number can be drawn.
bool Importer::assignCarNumber(Row &row, bool bit1, bool bit4, int &sequence, QStringList &numbers, bool *checkInClass,
                               QString *error)
{
    auto carNumber = [&] { return row.text(col::Driver::DR_Number); };
    auto classDes = [&] { return row.text(col::Driver::DR_ClassDes); };
    auto setCar = [&](const QString &n) {
        row.set(col::Driver::DR_Number, n);
        row.set(col::Driver::DR_Number_Int, Val(n));
    };
    auto giveNumber = [&]() -> bool {
        QString n;
        if (host_.randomCarNumbers) {
            if (!drawCar(&n, error))
                return false;
        } else {
            n = QString::number(sequence++);
        }
        setCar(n);
        return true;
    };
    if (bit1) {
        const QString read = carNumber();
        if (read.isEmpty()) {
            if (!giveNumber())
                return false;
            if (!bit4) {
                // An empty number counts as taken (the list of numbers met
                // starts with an empty one): a free one is drawn for it.
                numbers << carNumber();
                QString n;
                if (!drawCar(&n, error))
                    return false;
                log_ << (QStringLiteral("Missing Car Number:") + nameOf(row) + u'(' + classDes() + QStringLiteral(") ")
                         + QStringLiteral(", New Car Num=") + n + QStringLiteral("\r\n"));
                setCar(n);
            }
        } else {
            bool taken = false;
            if (bit4) {
                taken = numbers.contains(read);
            } else {
                const double v = Val(read);
                taken = v == 0;
                for (const QString &e : numbers)
                    taken = taken || Val(e) == v;
            }
            if (taken) {
                QString n;
                if (!drawCar(&n, error))
                    return false;
                log_ << (QStringLiteral("Duplicate Car Number:") + nameOf(row) + u'(' + classDes() + u' ' + read
                         + QStringLiteral(") ") + QStringLiteral(", New Car Num=") + n + QStringLiteral("\r\n"));
                setCar(n);
            }
        }
        numbers << carNumber();
        if (mirb_ && row.text(col::Driver::DR_ZOVA_No).isEmpty())
            row.set(col::Driver::DR_ZOVA_No, (QStringLiteral("000000") + carNumber()).right(6));
    } else {
        if (carNumber().isEmpty() && !giveNumber())
            return false;
        *checkInClass = !cf_.timeSlotMode;
    }
    return true;
}

namespace {

// The event's open class (O or OPEN), the first listed; empty without one.
QString openClassOf(const std::vector<db::ClassRow> &classes)
{
    QString openClass;
    for (const db::ClassRow &c : classes) {
        const QString d = c.designation.trimmed().toUpper();
        if (openClass.isEmpty() && (d == QLatin1String("O") || d == QLatin1String("OPEN")))
            openClass = d;
    }
    return openClass;
}

// The classes' scoring by designation.
QHash<QString, int> scoringOf(const std::vector<db::ClassRow> &classes)
{
    QHash<QString, int> scoring;
    for (const db::ClassRow &c : classes)
        scoring.insert(c.designation.trimmed().toUpper(), c.scoring);
    return scoring;
}

using HeldNumbers = QSet<std::pair<QString, double>>;

// The numbers each class holds (by value).
bool readHeldNumbers(db::DriverStore &drivers, HeldNumbers *held, QString *error)
{
    QVector<db::DriverKey> keys;
    if (!drivers.listKeys(&keys, error))
        return false;
    for (const db::DriverKey &k : std::as_const(keys))
        held->insert({k.classDes.trimmed().toUpper(), Val(k.number)});
    return true;
}

void holdNumber(HeldNumbers &held, const Row &r)
{
    held.insert({r.text(col::Driver::DR_ClassDes).trimmed().toUpper(), Val(r.text(col::Driver::DR_Number))});
}

void setCarNumber(Row &row, const QString &n)
{
    row.set(col::Driver::DR_Number, n);
    row.set(col::Driver::DR_Number_Int, Val(n));
}

// A repeated person of a time-slot import: the slot added to the stored
// entrant's comments.
bool addSlotToComments(db::DriverStore &drivers, const PlannedRow &p, QString *error)
{
    if (p.slotName.isEmpty())
        return true;
    QString comments;
    bool found = false;
    if (!drivers.commentsOfName(p.firstName, p.lastName, &comments, &found, error))
        return false;
    return !found || drivers.setCommentsOfName(p.firstName, p.lastName, (comments + u',' + p.slotName).left(30), error);
}

// The class mode's index class and the columns every imported entrant starts
// with.
void settleClassMode(Row &row, const PlannedRow &p)
{
    const QString classDes = row.text(col::Driver::DR_ClassDes);
    if (p.classMode.isEmpty()) {
        row.set(col::Driver::DR_ClassInxDes, QString());
    } else if (p.classMode != QLatin1String("COMBCLASS") && classDes == row.text(col::Driver::DR_ClassInxDes)
               && classDes == p.classMode) {
        row.set(col::Driver::DR_ClassInxDes, QString());
    }
    row.set(QStringLiteral("DR_DSQ"), 0);
    row.set(col::Driver::Dr_Other_Dr_Nbr, QString());
    row.set(col::Driver::DR_Number_Int, Val(row.text(col::Driver::DR_Number)));
}

} // namespace

// Another entrant of the class holds the number: renumbered, stored, not
// counted.
bool Importer::CheckDuplicateCarNumber(db::DriverStore &drivers, Row &row, QString *error)
{
    const QString carNumber = row.text(col::Driver::DR_Number);
    const QString classDes = row.text(col::Driver::DR_ClassDes);
    QString n;
    if (!drawCar(&n, error))
        return false;
    log_ << (QStringLiteral("WARNING: Another Driver already registered as ") + carNumber + u' ' + classDes
             + QStringLiteral(".  ") + nameOf(row) + QStringLiteral(" is registered as ") + n + u' ' + classDes
             + QStringLiteral("\r\n"));
    setCarNumber(row, n);
    imported_ << row.text(col::Driver::DR_Number) + u' ' + classDes + u' ' + nameOf(row) + QStringLiteral(" Registered");
    const db::StoreResult s = drivers.insertColumns(row.values());
    if (!s.ok())
        *error = s.error;
    return s.ok();
}

bool Importer::store(const Plan &plan, QString *error)
{
    const bool bit1 = scoreMethod_ & 1;
    const bool bit4 = scoreMethod_ & 4;
    const QString openClass = openClassOf(classes_);
    const QHash<QString, int> scoring = scoringOf(classes_);

    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        db::DriverStore drivers(conn_);
        log_.clear();
        imported_.clear();
        count_ = 0;
        int sequence = 1;
        QSet<QString> members;
        QStringList numbers; // car numbers met so far
        // The numbers each class holds (by value), read once: this unit of
        // work is the only writer of Driver rows until it commits.
        HeldNumbers held;
        if (!readHeldNumbers(drivers, &held, error))
            return false;
        int done = 0;
        for (const PlannedRow &p : plan.rows) {
            if (!p.incompleteLog.isEmpty())
                log_ << p.incompleteLog;
            if (p.repeatedName) {
                if (!addSlotToComments(drivers, p, error))
                    return false;
                continue;
            }
            Row row = p.row;
            auto carNumber = [&] { return row.text(col::Driver::DR_Number); };
            auto classDes = [&] { return row.text(col::Driver::DR_ClassDes); };
            // Member number.
            if (!assignMember(row, p, members, error))
                return false;
            // Class mode.
            settleClassMode(row, p);
            // A car number read empty is refused without the option; a row
            // that never had one (no car-number column) is numbered below.
            if (!host_.randomCarNumbers && row.has(col::Driver::DR_Number) && carNumber().isEmpty()) {
                log_ << (QStringLiteral("ERROR:   ") + nameOf(row) + QStringLiteral(" does not have a car number, Cannot register\r\n"));
                continue;
            }
            setCarNumber(row, carNumber().trimmed());
            // Class.
            placeInClass(row, openClass, scoring, log_);
            // Car numbers.
            bool checkInClass = false;
            if (!assignCarNumber(row, bit1, bit4, sequence, numbers, &checkInClass, error))
                return false;
            if (checkInClass && held.contains({classDes().trimmed().toUpper(), Val(carNumber())})) {
                if (!CheckDuplicateCarNumber(drivers, row, error))
                    return false;
                holdNumber(held, row);
                continue;
            }
            ++count_;
            imported_ << carNumber() + u' ' + classDes() + u' ' + nameOf(row) + QStringLiteral(" Registered");
            const db::StoreResult s = drivers.insertColumns(row.values());
            if (s.outcome == db::StoreOutcome::Duplicate) {
                if (!CheckDuplicateCarNumber(drivers, row, error))
                    return false;
                holdNumber(held, row);
                continue;
            }
            if (!s.ok()) {
                *error = s.error;
                return false;
            }
            holdNumber(held, row);
            ++done;
            host_.progress(count_);
            if (done % 50 == 0)
                host_.repaint();
        }
        return true;
    });
    if (!tx.committed() && error->isEmpty())
        *error = tx.describe();
    return tx.committed();
}

bool Importer::start(const QString &controlFile)
{
    host_.busy(true);
    db::DriverStore drivers(conn_);
    if (QFileInfo(controlFile).fileName() != kServiceControlFile) {
        QString error;
        const int held = drivers.countAll(&error);
        if (held < 0)
            return fail(error);
        if (held > 0) {
            showMessage(QStringLiteral("Cannot import driver list into an event that already has driver data.  "
                                       "Create a new event, then import data."));
            return false;
        }
    }
    if (!loadControl(controlFile))
        return false;
    if (cf_.timeSlotMode && !readLists())
        return false;
    if (host_.showLog)
        host_.showLog();
    return true;
}

bool Importer::run(const QString &csvPath, const QString &controlFile)
{
    if (!QFileInfo(csvPath).isFile())
        return false;
    if (!start(controlFile))
        return false;
    // The file, checked against the CSV grammar; never written.
    SafeFileError why = SafeFileError::None;
    const QByteArray bytes = ReadFileSafely(csvPath, kMaxCsvFileSize, &why);
    if (why != SafeFileError::None)
        return fail(QStringLiteral("Cannot read ") + csvPath + QStringLiteral(": ") + SafeFileErrorText(why));
    const QString text = DecodeCsvBytes(bytes);
    const QString header = text.left(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    const QChar separator = header.contains(u'\t') && !header.contains(u',') ? QChar(u'\t') : QChar(u',');
    const CsvReadResult csv = ReadCsvRecords(text, separator);
    if (!csv.ok)
        return fail(csvPath + QStringLiteral(" is not a CSV file: ") + csv.error);
    return finish(csv.records);
}

bool Importer::runRecords(const QVector<QStringList> &records, const QString &controlFile)
{
    return start(controlFile) && finish(records);
}

bool Importer::finish(const QVector<QStringList> &records)
{
    host_.progressRange(1, int(records.size()) - 1);

    // The event's classes and numbering rules.
    QString error;
    bool ok = true;
    classes_ = db::ClassStore(conn_).classes(&ok, &error);
    int eventType = 0;
    if (!ok || !db::ClassStore(conn_).numberingRules(&scoreMethod_, &eventType, &error))
        return fail(error);
    for (const db::ClassRow &c : classes_) {
        classSet_.insert(c.designation);
        if (c.scoring == 1)
            indexClasses_ << c.designation;
    }

    // The plan, then one unit of work.
    if (!checkColumns(&error))
        return fail(error);
    Plan plan;
    if (!makePlan(records, &plan, &error))
        return fail(error);
    if (!store(plan, &error))
        return fail(error);

    for (const QString &line : log_)
        host_.AppendStatusLog(line);
    for (const QString &line : imported_)
        host_.AddImportedItem(line);
    host_.AppendStatusLog(QStringLiteral("\r\n") + QString::number(count_) + QStringLiteral(" Drivers Registered"));
    if (host_.importEnded)
        host_.importEnded();
    host_.repaint();
    host_.busy(false);
    return true;
}

} // namespace

bool ImportRegistrationCsv(DbConnection &event, const QString &csvPath, const ImportHost &host,
                           const QString &controlFile, const CsvImportPaths &paths)
{
    Importer importer(event, host, paths);
    return importer.run(csvPath, controlFile);
}

bool ImportRegistrationRecords(DbConnection &event, const QVector<QStringList> &records, const ImportHost &host,
                               const QString &controlFile, const CsvImportPaths &paths)
{
    Importer importer(event, host, paths);
    return importer.runRecords(records, controlFile);
}

} // namespace vm::import
