// The maker lists in memory and their tables.
#include "entrants/manufacturers.h"

#include "core/messages.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "db/stores/master/manufacturerstore.h"

#include <QSqlRecord>

namespace vm {

namespace {

QString slotText(const QString &name) { return name.left(25).leftJustified(25, QLatin1Char(' ')); }

bool endsList(const QString &name)
{
    const QString t = name.trimmed();
    return t.isEmpty() || t.at(0) < QLatin1Char(' ');
}

} // namespace

QString ManufacturerTableName(int kind) { return MasterDatabase::manufacturerTable(kind); }

QString ManufacturerKindWord(int kind)
{
    static const char *const words[] = {"Tire ", "Car ", "Shock ", "Oil ", "Muffler ", "Spark Plug ", "Wheel "};
    return kind >= 0 && kind < 7 ? QLatin1String(words[kind]) : QString();
}

void ManufacturerLists::ClearManufacturerLists()
{
    for (List &l : lists_) {
        l.count = 0;
        l.names.fill(QString(25, QLatin1Char(' ')));
    }
}

void ManufacturerLists::fromRows(int kind, const QVector<std::pair<int, QString>> &rows)
{
    List &l = lists_[size_t(kind)];
    l.count = 0;
    int next = 0;
    for (const auto &row : rows) {
        if (row.first < next)
            continue; // a code below the walk (negative) is not in the list
        if (row.first != next || endsList(row.second) || next >= kMakerSlots)
            break;
        l.names[size_t(next)] = slotText(row.second);
        l.count = ++next;
    }
}

bool ManufacturerLists::LoadManufacturerLists(DbConnection *event, DbConnection *master)
{
    for (int kind = 0; kind < 7; ++kind) {
        lists_[size_t(kind)].count = 0;
        DbConnection *conn = kind <= 1 ? event : master;
        if (!conn || !conn->isOpen())
            continue;
        QVector<std::pair<int, QString>> rows;
        QString error;
        if (!db::ManufacturerStore(*conn, kind).readAll(&rows, &error)) {
            showMessage(QStringLiteral("Error reading manufacturer, ") + error);
            continue;
        }
        fromRows(kind, rows);
    }
    return true;
}

bool ManufacturerLists::LoadManufacturerLists(const MasterDatabase &master)
{
    bool allRead = true;
    for (int kind = 0; kind < 7; ++kind) {
        lists_[size_t(kind)].count = 0;
        if (!master.manufacturerListLoaded(kind)) {
            allRead = false;
            continue;
        }
        QVector<std::pair<int, QString>> rows;
        for (const ManufacturerRow &m : master.manufacturerList(kind))
            if (m.code)
                rows.append({*m.code, m.desc});
        fromRows(kind, rows);
    }
    return allRead;
}

int ManufacturerLists::count(int kind) const { return kind >= 0 && kind < 7 ? lists_[size_t(kind)].count : 0; }

QString ManufacturerLists::slot(int kind, int code) const
{
    if (kind < 0 || kind >= 7 || code < 0 || code >= kMakerSlots)
        return QString();
    return lists_[size_t(kind)].names[size_t(code)];
}

QString ManufacturerLists::GetManufacturerName(int kind, int code) const
{
    if (kind < 0 || kind >= 7 || code < 0 || code >= count(kind))
        return QString::fromLatin1("");
    return lists_[size_t(kind)].names[size_t(code)].trimmed();
}

int ManufacturerLists::FindManufacturerIndex(const QString &name, int kind) const
{
    for (int code = 0; code < count(kind); ++code)
        if (GetManufacturerName(kind, code).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return code;
    return -1;
}

ManufacturerLists::AddOutcome ManufacturerLists::AddManufacturer(DbConnection &db, int kind, const QString &name,
                                                                 int *code)
{
    if (kind < 0 || kind >= 7)
        return AddOutcome::Failed;
    if (lists_[size_t(kind)].count >= kMakerAddLimit) {
        showMessage(QStringLiteral("Maximum of ") + QString::number(kMakerAddLimit) + QStringLiteral(" reached."));
        return AddOutcome::Full;
    }
    if (name.trimmed().isEmpty())
        return AddOutcome::Blank;
    // The list is taken again from the table under its lock: another PC may
    // have added makers since this list was loaded, and the new name must
    // get a code no maker holds. Only the new code's row is written.
    List stored;
    bool full = false;
    QString error;
    const TxResult tx = RunInTransaction(db, [&] {
        db::ManufacturerStore store(db, kind);
        QVector<std::pair<int, QString>> rows;
        if (!store.readAllForUpdate(&rows, &error))
            return false;
        ManufacturerLists fresh;
        fresh.fromRows(kind, rows);
        stored = fresh.lists_[size_t(kind)];
        full = stored.count >= kMakerAddLimit;
        if (full)
            return false;
        if (!store.write(stored.count, slotText(name.trimmed()).trimmed(), &error))
            return false;
        if (faultAt && faultAt(QStringLiteral("after maker row"))) {
            error = QStringLiteral("injected failure");
            return false;
        }
        return true;
    });
    if (full) {
        lists_[size_t(kind)] = stored;
        showMessage(QStringLiteral("Maximum of ") + QString::number(kMakerAddLimit) + QStringLiteral(" reached."));
        return AddOutcome::Full;
    }
    if (!tx.committed()) {
        showMessage(QStringLiteral("Unable to save new manufacturer to disk"));
        return AddOutcome::Failed;
    }
    List &l = lists_[size_t(kind)];
    l = stored;
    l.names[size_t(l.count)] = slotText(name.trimmed());
    ++l.count;
    if (code)
        *code = l.count - 1;
    return AddOutcome::Added;
}

QString ReadManufacturerDescription(DbConnection &db, int kind, int code)
{
    db::ManufacturerStore store(db, kind);
    QString name, error;
    bool found = false;
    if (!store.valid() || !db.isOpen())
        return QStringLiteral(" ");
    if (!store.read(code, &name, &found, &error)) {
        showMessage(QStringLiteral("Error reading manufacturer, ") + error);
        return QStringLiteral(" ");
    }
    return found ? name : QString::fromLatin1("");
}

bool UpdateManufacturer(DbConnection &db, int kind, int code, const QString &name)
{
    if (kind < 0 || kind >= 7)
        return false;
    QString error;
    const TxResult tx = RunInTransaction(db, [&] {
        return db::ManufacturerStore(db, kind).write(code, name, &error);
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("Error updating manufacturer, ") + (error.isEmpty() ? tx.error : error));
        return false;
    }
    return true;
}

} // namespace vm
