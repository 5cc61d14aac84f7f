// The check-in desk without its window.
#include "checkindesk.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/connection.h"
#include "db/stores/driver/checkinstore.h"
#include "db/stores/work/workstore.h"

#include <QRegularExpression>
#include <cmath>

namespace vm::checkin {

namespace {

bool isTrue(const QString &v)
{
    if (v.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok && n == 1;
}

// A member number: a text whose number is above 0, or a generated member
// number (letters, then digits).
bool looksLikeMemberNumber(const QString &text)
{
    static const QRegularExpression generated(QStringLiteral("^[A-Za-z]+[0-9]+$"));
    return Val(text) > 0 || generated.match(text).hasMatch();
}

const QVector<int> kStandardAligns{4, 7, 1, 1, 0, 0, 0, 0, 0, 1, 1};

} // namespace

DeskSettings ReadDeskSettings(const std::function<QString(const QString &)> &read)
{
    auto value = [&](const char *key) { return read ? read(QString::fromLatin1(key)).trimmed() : QString(); };
    DeskSettings s;
    s.autoPrint = isTrue(value("AutoPrintBarCode"));
    s.printer = value("BarCodePrinter");
    const QString font = value("BarCodeFont");
    if (!font.isEmpty())
        s.label.font = font;
    const QString size = value("BarCodeFontSize");
    if (!size.isEmpty())
        s.label.fontSize = size;
    const QString name = value("BarCodePrintName");
    s.label.printName = name.isEmpty() || isTrue(name);
    const QString number = value("BarCodePrintMemberNumber");
    s.label.printNumber = number.isEmpty() || isTrue(number);
    s.label.oneLine = isTrue(value("BarCodeOneLine"));
    return s;
}

QVector<QPair<QString, QString>> DeskSettingsToSave(const LabelOptions &label)
{
    const QString size = label.fontSize.trimmed();
    if (size.isEmpty())
        return {};
    auto flag = [](bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    return {{QStringLiteral("BarCodeFontSize"), size},
            {QStringLiteral("BarCodePrintName"), flag(label.printName)},
            {QStringLiteral("BarCodePrintMemberNumber"), flag(label.printNumber)},
            {QStringLiteral("BarCodeOneLine"), flag(label.oneLine)}};
}

int WheelTopRow(int top, int rows, double gridHeight, double headingHeight, int rotation)
{
    int step = headingHeight > 0 ? int(std::floor(gridHeight / headingHeight - 50)) : 10;
    if (step < 10)
        step = 10;
    if (rotation > 0)
        return std::max(0, top - step);
    return std::max(0, std::min(rows - 1, top + step));
}

// ---- The model -------------------------------------------------------------------------------------

int CheckInGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CheckInGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant CheckInGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= kGridColumns)
        return {};
    const GridRow &r = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(r.cells[size_t(index.column())]);
    case CheckedInRole:
        return r.checkedIn;
    case Qt::TextAlignmentRole:
        switch (align(index.column())) {
        case 4: return int(Qt::AlignCenter);
        case 7: return int(Qt::AlignRight | Qt::AlignVCenter);
        case 1: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
        }
    default:
        return {};
    }
}

QVariant CheckInGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headings_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CheckInGridModel::reset(const QStringList &headings, const QVector<int> &aligns, const QVector<GridRow> &rows)
{
    beginResetModel();
    headings_ = headings;
    aligns_ = aligns;
    rows_ = rows;
    endResetModel();
}

void CheckInGridModel::setRow(int row, const GridRow &r)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row] = r;
    Q_EMIT dataChanged(index(row, 0), index(row, kGridColumns - 1));
}

// ---- The desk --------------------------------------------------------------------------------------

CheckInDesk::CheckInDesk(DeskContext context, DeskHooks hooks, QObject *parent)
    : QObject(parent), ctx_(std::move(context)), hooks_(std::move(hooks))
{
    ctx_.checkInColumn = CheckInColumn(ctx_.checkInColumn);
}

CheckInDesk::~CheckInDesk() = default;

void CheckInDesk::tell(const QString &text)
{
    if (hooks_.message)
        hooks_.message(text);
    else
        showMessage(text);
}

bool CheckInDesk::load()
{
    settings_ = ReadDeskSettings(ctx_.readSetting);
    layout_ = ctx_.layoutFolder.isEmpty() ? CheckinLayout{} : LoadCheckinLayout(ctx_.layoutFolder);
    makers_.ClearManufacturerLists();
    if (ctx_.event)
        makers_.LoadManufacturerLists(ctx_.event, nullptr);
    loaded_ = FillCheckinGrid(1);
    return loaded_;
}

bool CheckInDesk::FillCheckinGrid(int mode, const QString &sort)
{
    const int remembered = current_;
    if (!ctx_.event) {
        error_ = QStringLiteral("No event is open.");
        return false;
    }
    QVector<GridRow> rows;
    QStringList headings;
    QVector<int> aligns(kGridColumns, 0);
    error_.clear();
    bool ok = false;
    if (layout_.present) {
        headings = QStringList(kGridColumns, QString());
        const int n = std::min<int>(int(layout_.columns.size()), kGridColumns);
        for (int k = 0; k < n; ++k) {
            headings[k] = layout_.columns[k].title;
            aligns[k] = AlignCode(layout_.columns[k].align);
        }
        if (!sort.isEmpty() && !db::WorkStore(*ctx_.event).present())
            layout_.sort = sort;
        ok = FillLayoutGrid(*ctx_.event, layout_, ctx_.checkInColumn, ctx_.family, &makers_, &rows, &error_);
    } else {
        headings = StandardHeadings();
        aligns = kStandardAligns;
        ok = FillStandardGrid(*ctx_.event, ctx_.checkInColumn, ctx_.family, &makers_, &rows, &error_);
    }
    if (!ok)
        return false;
    model_.reset(headings, aligns, rows);
    foundRow_ = -1;
    if (mode == 1) {
        // Every added row was made current in turn: the last one stays.
        current_ = int(rows.size()) - 1;
        Q_EMIT currentRowChanged(current_, false);
        return true;
    }
    Q_EMIT focusFind();
    current_ = std::min(remembered, int(rows.size()) - 1);
    Q_EMIT currentRowChanged(current_, true);
    return true;
}

void CheckInDesk::setCurrentRow(int row)
{
    if (row < -1 || row >= model_.rowCount())
        return;
    current_ = row;
}

void CheckInDesk::setFindText(const QString &text)
{
    if (!text.isEmpty())
        foundRow_ = -1;
    if (findText_ == text)
        return;
    findText_ = text;
    Q_EMIT findTextChanged(findText_);
}

int CheckInDesk::searchRows(const QString &text, FindMode mode, bool *title) const
{
    *title = false;
    const bool member = looksLikeMemberNumber(text);
    const QVector<GridRow> &rows = model_.rows();
    auto search = [&](int column, bool exact) {
        const QString upper = text.toUpper();
        auto matches = [&](const QString &cell) { return exact ? cell == text : cell.toUpper().contains(upper); };
        if (matches(model_.headings().value(column))) {
            *title = true;
            return -1;
        }
        for (int r = 0; r < rows.size(); ++r)
            if (matches(rows.at(r).cells[size_t(column)]))
                return r;
        return -2;
    };
    int hit = search(member ? ColMember : ColLast, member && mode == FindMode::Scan);
    // A generated member number no member holds may be a last name.
    if (hit == -2 && !*title && member && Val(text) <= 0)
        hit = search(ColLast, false);
    return hit;
}

bool CheckInDesk::dlgRegistrationFindClick(FindMode mode)
{
    if (findText_.isEmpty())
        return false;
    if (findText_.contains(u'%')) {
        QString t = findText_;
        t.replace(QStringLiteral("%O"), QStringLiteral("-"));
        setFindText(t);
    }
    const QString text = findText_;
    const bool member = Val(text) > 0;
    bool title = false;
    int hit = searchRows(text, mode, &title);
    if (hit == -2 && !title && mode == FindMode::Scan && FillCheckinGrid(2))
        hit = searchRows(text, mode, &title); // an entrant added since the grid was filled
    foundRow_ = -1;
    if (hit == -2 && !title) {
        if (member)
            setFindText(QString());
        else
            Q_EMIT focusFind();
        return false;
    }
    current_ = title ? -1 : hit;
    foundRow_ = current_;
    Q_EMIT currentRowChanged(current_, true);
    setFindText(QString());
    if (!member)
        Q_EMIT focusGrid();
    return true;
}

bool CheckInDesk::isRowCheckedIn(int row) const
{
    return row >= 0 && row < model_.rowCount() && model_.rows().at(row).checkedIn;
}

bool CheckInDesk::updateCheckIn(int row, CheckInValue value)
{
    if (!ctx_.event || row < 0 || row >= model_.rowCount())
        return false;
    GridRow r = model_.rows().at(row);
    const QString number = r.cells[ColNumber], classDes = r.cells[ColClass], member = r.cells[ColMember];
    error_.clear();
    const CheckInResult result = CheckInEntrant(*ctx_.event, ctx_.checkInColumn, classDes, number, member, value,
                                                [this](const QString &m) { tell(m); }, &error_);
    if (result == CheckInResult::NotFound) {
        error_ = classDes.trimmed() + QStringLiteral(" #") + number.trimmed()
                 + QStringLiteral(" is no longer in the event: nothing was checked in or out.");
        tell(error_);
        return false;
    }
    if (result == CheckInResult::Failed) {
        tell(error_);
        return false;
    }
    r.checkedIn = value == CheckInValue::In;
    r.cells[ColMark].clear();
    model_.setRow(row, r);
    current_ = row;
    Q_EMIT currentRowChanged(row, false);
    if (value == CheckInValue::In) {
        if (settings_.autoPrint && hooks_.printLabel)
            hooks_.printLabel(r.cells[ColFirst], r.cells[ColLast], r.cells[ColMember]);
        if (hooks_.checkedIn)
            hooks_.checkedIn(classDes, number, r.cells[ColFirst], r.cells[ColLast]);
    }
    return true;
}

void CheckInDesk::space()
{
    if (findFocus_ || current_ < 0 || current_ >= model_.rowCount())
        return;
    updateCheckIn(current_, isRowCheckedIn(current_) ? CheckInValue::Out : CheckInValue::In);
}

bool CheckInDesk::spaceInFindBox()
{
    if (!findText_.isEmpty() || foundRow_ < 0 || foundRow_ != current_ || current_ >= model_.rowCount())
        return false;
    updateCheckIn(current_, isRowCheckedIn(current_) ? CheckInValue::Out : CheckInValue::In);
    return true;
}

void CheckInDesk::printCurrentLabel()
{
    if (current_ < 0 || current_ >= model_.rowCount() || !hooks_.printLabel)
        return;
    const GridRow &r = model_.rows().at(current_);
    hooks_.printLabel(r.cells[ColFirst], r.cells[ColLast], r.cells[ColMember]);
}

void CheckInDesk::mouseUp(int column, bool leftButton, bool overRow)
{
    if (column >= 0 && column < kGridColumns)
        clickedColumn_ = column;
    if (leftButton || !layout_.present || !overRow)
        return;
    FillCheckinGrid(2, layout_.columns.value(clickedColumn_).field);
}

void CheckInDesk::doubleClick(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    current_ = row;
    if (clickedColumn_ == ColMark) {
        updateCheckIn(row, isRowCheckedIn(row) ? CheckInValue::Out : CheckInValue::In);
        return;
    }
    const GridRow before = model_.rows().at(row);
    const QString number = before.cells[ColNumber].trimmed(), classDes = before.cells[ColClass].trimmed();
    const QString first = before.cells[ColFirst].trimmed(), last = before.cells[ColLast].trimmed();
    lastSaved_.reset();
    if (hooks_.openEntrant)
        hooks_.openEntrant(number, classDes);
    ReloadCheckInRow(row, number, classDes, first, last);
    if (!lastSaved_)
        return;
    const LastSavedEntrant &s = *lastSaved_;
    if ((s.number + s.classDes + s.name + s.lastName).trimmed().isEmpty())
        return;
    GridRow r = model_.rows().at(row);
    r.cells[ColNumber] = s.number;
    r.cells[ColClass] = s.classDes;
    r.cells[ColIndex] = s.indexClass;
    r.cells[ColFirst] = s.name;
    r.cells[ColLast] = s.lastName;
    r.cells[ColTires] = s.tireMake;
    r.cells[ColYear] = s.carYear;
    r.cells[ColMake] = s.makeModel;
    model_.setRow(row, r);
}

bool CheckInDesk::ReloadCheckInRow(int row, const QString &number, const QString &classDes, const QString &first,
                                   const QString &last)
{
    if (!ctx_.event || row < 0 || row >= model_.rowCount())
        return false;
    error_.clear();
    const std::optional<db::CheckInGridEntry> e =
        db::CheckInStore(*ctx_.event).reloadEntry(ctx_.checkInColumn, number, classDes, first, last, &error_);
    if (!e)
        return false;
    std::optional<db::WorkAssignment> work;
    db::WorkStore ws(*ctx_.event);
    if (ws.present())
        work = ws.forMember(e->memberId, &error_);
    GridRow r = model_.rows().at(row);
    if (layout_.present) {
        r = UpdateRowCustomCTL(layout_, [&](const QString &name) { return EntryValue(*e, work, ctx_.checkInColumn, name); },
                               ctx_.checkInColumn, work, ctx_.family, &makers_);
    } else {
        r.cells[ColNumber] = e->number;
        r.cells[ColClass] = e->classDes;
        r.cells[ColIndex] = e->indexClass;
        r.cells[ColFirst] = e->name;
        r.cells[ColLast] = e->lastName;
        r.cells[ColTires] = e->tireCode ? makers_.GetManufacturerName(0, qint16(*e->tireCode)) : QString();
        r.cells[ColYear] = e->carYear;
        r.cells[ColMake] = e->carMake;
        r.cells[ColWork] = work ? WorkAssignmentText(*work, false)
                                : WorkDayHeatText(e->workStr.trimmed(), e->classWorkHeat, ctx_.family);
    }
    model_.setRow(row, r);
    return true;
}

void CheckInDesk::refreshCurrent()
{
    if (current_ < 0 || current_ >= model_.rowCount())
        return;
    const GridRow &r = model_.rows().at(current_);
    ReloadCheckInRow(current_, r.cells[ColNumber].trimmed(), r.cells[ColClass].trimmed(), r.cells[ColFirst].trimmed(),
                     r.cells[ColLast].trimmed());
}

void CheckInDesk::refreshList()
{
    if (!FillCheckinGrid(2))
        tell(error_);
}

void CheckInDesk::newEntry()
{
    if (hooks_.newEntrant)
        hooks_.newEntrant();
    refreshList();
}

void CheckInDesk::close()
{
    if (!ctx_.saveSetting)
        return;
    for (const auto &kv : DeskSettingsToSave(settings_.label))
        ctx_.saveSetting(kv.first, kv.second);
}

} // namespace vm::checkin

#include "moc_checkindesk.cpp"
