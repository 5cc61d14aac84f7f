#include "challenges/quickregistration.h"

#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/quickregstore.h"
#include "io/comport.h"

#include <QSet>

namespace vm::challenges {

QStringList QuickRegGroupNames()
{
    return {QStringLiteral("CAM"), QStringLiteral("CASTOVAR"), QStringLiteral("BONUS")};
}

int QuickRegGroupOf(const QString &typeName)
{
    const int i = QuickRegGroupNames().indexOf(typeName);
    return i < 0 ? -1 : i + 1;
}

int QuickRegListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int QuickRegListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant QuickRegListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QuickRegRow &r = rows_.at(size_t(index.row()));
    switch (index.column()) {
    case 0: return r.numClass;
    case 1: return r.name;
    case 2: return r.carDesc;
    case 3: return r.challenge;
    }
    return {};
}

QVariant QuickRegListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const headings[] = {"Num/Class", "Name", "Car Desc", "Challenge"};
    return section >= 0 && section < 4 ? QString::fromLatin1(headings[section]) : QVariant();
}

void QuickRegListModel::append(const QuickRegRow &row)
{
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size()));
    rows_.push_back(row);
    endInsertRows();
}

void QuickRegListModel::removeAt(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void QuickRegListModel::clearTexts()
{
    for (QuickRegRow &r : rows_)
        r = QuickRegRow();
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(rows_.size()) - 1, 3));
}

QuickRegistration::QuickRegistration(DbConnection &target) : target_(target) {}

void QuickRegistration::pickSource(const QString &path)
{
    list_.clearTexts();
    source_.close();
    OpenResult r = OpenEventConnection(EventLocation::fromName(path), true);
    if (r.conn.isOpen())
        source_ = std::move(r.conn);
    else
        showMessage(QStringLiteral("Cannot open event ") + path + QStringLiteral(", Err=") + r.error);
    sourcePath_ = path;
    buttonsEnabled_ = true;
}

std::optional<db::RegEntrant> QuickRegistration::GetNameAndCar(const QString &number, const QString &classDes)
{
    if (!source_.isOpen())
        return std::nullopt;
    return db::QuickRegStore(source_).entrant(number, classDes);
}

void QuickRegistration::AddDriverToRow(const QString &number, const QString &classDes, int group)
{
    const db::RegEntrant e = GetNameAndCar(number, classDes).value_or(db::RegEntrant());
    list_.append({number + classDes, e.name, e.carDesc.trimmed(), QuickRegGroupNames().value(group - 1)});
    current_ = list_.rowCount() - 1;
}

void QuickRegistration::loadTopCam()
{
    if (!source_.isOpen())
        return;
    db::QuickRegStore store(source_);
    for (const QString &cls : {QStringLiteral("CAMS"), QStringLiteral("CAMC"), QStringLiteral("CAMT")}) {
        std::vector<db::RegEntrantKey> top;
        QString error;
        if (!store.topByTotal(cls, 3, &top, &error)) {
            showMessage(error);
            return;
        }
        for (const db::RegEntrantKey &k : top)
            AddDriverToRow(k.number, k.classDes, 1);
    }
}

// GetZdx: the index-time list of one run heat of the source event, best first.
static bool GetZdx(db::QuickRegStore &store, int heat, bool indexClassScoring, std::vector<db::HeatIndexTime> *out,
                   QString *error)
{
    return store.heatIndexTimes(heat, indexClassScoring, out, error);
}

void QuickRegistration::loadTopHeat()
{
    if (!source_.isOpen())
        return;
    db::QuickRegStore store(source_);
    const std::optional<int> highest = store.highestRunHeat();
    if (!highest || *highest < 1) {
        showMessage(QStringLiteral("Cannot load Top 3 from each heat.  Run Order not setup"));
        return;
    }
    const bool twoLane = GetEventTypeFamily(target_) == 1;
    static const QSet<QString> cam = {QStringLiteral("CAMS"), QStringLiteral("CAMC"), QStringLiteral("CAMT")};
    for (int heat = 1; heat <= *highest; ++heat) {
        std::vector<db::HeatIndexTime> rows;
        QString error;
        if (!GetZdx(store, heat, twoLane, &rows, &error)) {
            showMessage(error);
            return;
        }
        int added = 0;
        for (const db::HeatIndexTime &h : rows) {
            if (added == 3)
                break;
            if (cam.contains(h.classDes))
                continue;
            AddDriverToRow(h.number, h.classDes, 2);
            ++added;
        }
    }
}

void QuickRegistration::typeText(const QString &text)
{
    if (!source_.isOpen() || text.isEmpty())
        return;
    entryVisible_ = true;
    entry_ += text.toUpper();
}

void QuickRegistration::eraseLast()
{
    if (source_.isOpen() && !entry_.isEmpty())
        entry_.chop(1);
}

void QuickRegistration::escapeEntry()
{
    if (!source_.isOpen())
        return;
    entry_.clear();
    entryVisible_ = false;
}

void QuickRegistration::enterEntry()
{
    if (!source_.isOpen() || entry_.isEmpty())
        return;
    QString number, classDes;
    SplitNumberAndClass(entry_.trimmed(), number, classDes);
    if (!GetNameAndCar(number, classDes)) {
        entry_.clear();
        return;
    }
    entryVisible_ = false;
    AddDriverToRow(number, classDes, chosenGroup_);
    entry_.clear();
}

void QuickRegistration::removeCurrent()
{
    const int n = list_.rowCount();
    if (n == 0)
        return;
    if (n == 1) {
        list_.removeAt(0);
        current_ = -1;
        return;
    }
    if (current_ < 0 || current_ >= n)
        return;
    list_.removeAt(current_);
    current_ = std::min(current_, list_.rowCount() - 1);
}

void QuickRegistration::copyListed(const std::function<void(const CopiedEntrant &)> &shown)
{
    if (!source_.isOpen())
        return;
    const std::vector<QuickRegRow> rows = list_.rows();
    for (const QuickRegRow &row : rows) {
        QString number, classDes;
        SplitNumberAndClass(row.numClass, number, classDes);
        if (number.isEmpty() || classDes.isEmpty())
            continue;
        bool copied = false;
        QString error;
        db::QuickRegStore store(target_);
        const TxResult tx = RunInTransaction(target_, [&] {
            copied = false;
            const int present = store.countEntrant(number, classDes, &error);
            if (present != 0)
                return present == 0; // already there (or unreadable): nothing to write
            return store.copyEntrant(source_, number, classDes, QuickRegGroupOf(row.challenge), &copied, &error);
        });
        if (!tx.committed()) {
            if (!error.isEmpty() || !tx.error.isEmpty())
                showMessage(QStringLiteral("Cannot register ") + row.numClass + QStringLiteral(": ")
                            + tx.describe(error));
            continue;
        }
        if (!copied)
            continue;
        const std::optional<db::RegEntrant> e = GetNameAndCar(number, classDes);
        if (shown)
            shown({classDes, number, e ? e->name : QString()});
    }
}

} // namespace vm::challenges

#include "moc_quickregistration.cpp"
