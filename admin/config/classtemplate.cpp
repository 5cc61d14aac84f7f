// The class template editor's logic.
#include "classtemplate.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"
#include "db/stores/classes/templatestore.h"

#include <QFile>
#include <QFileInfo>

namespace vm::config {

namespace {

const QString kOther = QStringLiteral("OTHER");

bool isNumeric(const QString &text)
{
    bool ok = false;
    TrimBlanks(text).toDouble(&ok);
    return ok;
}

QString format3(const QString &text)
{
    return isNumeric(text) ? FormatNumber(TrimBlanks(text).toDouble(), QStringLiteral("0.000")) : text;
}

// A field read as text (Null: an empty text), formatted "0.000".
QString format3(const QVariant &v)
{
    return format3(v.toString());
}

} // namespace

QString ScoringTypeName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Indexed");
    case 99: return QStringLiteral("IndexOnly");
    default: return QStringLiteral("Unknown");
    }
}

int ScoringTypeCode(const QString &name)
{
    if (name == QLatin1String("Normal"))
        return 0;
    if (name == QLatin1String("Indexed"))
        return 1;
    if (name == QLatin1String("IndexOnly"))
        return 99;
    return -1;
}

bool DesignationKeyAccepted(const QString &current, QChar key, QChar *typed)
{
    if (key == QChar(8))
        return true;
    if (current.size() >= 6)
        return false;
    QChar c = key;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        c = c.toUpper();
    static const QString extra = QStringLiteral("-,:+/.");
    const bool ok = extra.contains(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    if (ok && typed)
        *typed = c;
    return ok;
}

bool NameKeyAccepted(QChar key)
{
    return key != QLatin1Char('"') && key != QLatin1Char('\'') && key != QLatin1Char('`');
}

bool IndexKeyAccepted(QChar key)
{
    return key == QChar(8) || key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool RunsKeyAccepted(QChar key, QString *wholeText)
{
    if (key == QLatin1Char('a') || key == QLatin1Char('A')) {
        if (wholeText)
            *wholeText = QStringLiteral("All");
        return false;
    }
    return key == QChar(8) || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

QString CheckTemplateClass(TemplateClassValues &v, const QStringList &others, bool *focusDesignation)
{
    if (focusDesignation)
        *focusDesignation = false;
    for (const QString &o : others)
        if (o.toUpper() == v.designation.toUpper())
            return QStringLiteral("Class name already in use");
    if (TrimBlanks(v.designation).isEmpty()) {
        if (focusDesignation)
            *focusDesignation = true;
        return QStringLiteral("Class Designation is required");
    }
    if (TrimBlanks(v.name).isEmpty())
        v.name = TrimBlanks(v.designation);
    if (!IsLetterChar(v.designation.left(1))) {
        if (focusDesignation)
            *focusDesignation = true;
        return QStringLiteral("Class Designation must start with a letter");
    }
    if (v.scoringType == QLatin1String("IndexOnly")) {
        v.runsCount = QStringLiteral("All");
        return {};
    }
    if (v.scoringType == QLatin1String("Indexed"))
        return {};
    const QString index = TrimBlanks(v.index);
    if (index.isEmpty())
        return QStringLiteral("Index is required");
    if (!isNumeric(index))
        return QStringLiteral("Index must be a number");
    const double x = index.toDouble();
    if (!(x > 0))
        return QStringLiteral("Index must be a greater than zero");
    if (x > 25)
        return QStringLiteral("Index cannot be greater than 25");
    return {};
}

ClassTemplateEditor::ClassTemplateEditor() = default;

bool ClassTemplateEditor::eventTypesPresent() const
{
    return QFileInfo::exists(DataFolder::shippedFilePath(QStringLiteral("EventTypes.dll")));
}

QStringList ClassTemplateEditor::templateNames() const
{
    QStringList names;
    if (!eventTypesPresent())
        return {QStringLiteral("Standard")};
    for (const EventTypeEntry &e : EventTypeTable::program().entries())
        names << e.name;
    return names;
}

QString ClassTemplateEditor::baseFileFor(int position) const
{
    if (!eventTypesPresent())
        return QStringLiteral("VmBaseEvent.add");
    const auto &entries = EventTypeTable::program().entries();
    return position >= 0 && position < entries.size() ? entries[position].baseFile : QString();
}

QString ClassTemplateEditor::pathOf(const QString &baseFile) const
{
    return DataFolder::editableFilePath(baseFile);
}

QStringList ClassTemplateEditor::headers() const
{
    return {QStringLiteral("Pos"), QStringLiteral("Class"), QStringLiteral("Name"), QStringLiteral("Index"),
            QStringLiteral("Scoring"), QStringLiteral("Cat Name"), QStringLiteral("Cat Num"), QStringLiteral("IndexAdj"),
            runsColumn_ ? QStringLiteral("RunsCount") : QString()};
}

void ClassTemplateEditor::open()
{
    modified_ = false;
    currentName_.clear();
    chooseTemplate(0);
    modified_ = false;
}

bool ClassTemplateEditor::chooseTemplate(int position)
{
    const QStringList names = templateNames();
    const QString chosen = names.value(position);
    if (chosen != currentName_ && !currentName_.isEmpty() && modified_) {
        if (askYesNo(QStringLiteral("Template has been modified.  Save?")) == Answer::Yes) {
            if (!SaveClassTemplate(currentName_, currentPosition_))
                return false;
        } else {
            modified_ = false;
        }
    }
    runsColumn_ = TemplateHasMaxRunsToCount(position);
    lastLoadRead_ = LoadClassTemplate(eventTypesPresent() ? chosen : QStringLiteral("Standard"), baseFileFor(position));
    currentName_ = chosen;
    currentPosition_ = position;
    return true;
}

bool ClassTemplateEditor::OpenClassTemplate(const QString &templateName, const QString &baseFile, OpenResult *out) const
{
    const QString path = pathOf(baseFile);
    if (baseFile.isEmpty() || !QFileInfo::exists(path)) {
        showMessage(QStringLiteral("Cannot find class template ") + templateName);
        return false;
    }
    // Read only: with no copy in the data folder this is the file shipped
    // beside the programs, which is never written (a save goes into the
    // data folder's copy).
    *out = OpenJetConnection(path, true);
    if (!out->conn.isOpen()) {
        showMessage(QStringLiteral("Cannot open class template ") + templateName);
        return false;
    }
    return true;
}

bool ClassTemplateEditor::TemplateHasMaxRunsToCount(int position)
{
    OpenResult r;
    if (!OpenClassTemplate(templateNames().value(position), baseFileFor(position), &r))
        return false;
    return db::TemplateStore(r.conn).hasMaxRunsColumn();
}

bool ClassTemplateEditor::LoadClassTemplate(const QString &templateName, const QString &baseFile)
{
    OpenResult r;
    if (!OpenClassTemplate(templateName, baseFile, &r))
        return false;
    bool ok = false;
    QString error;
    const db::TemplateContent t = db::TemplateStore(r.conn).read(&ok, &error);
    if (!ok) {
        showMessage(QStringLiteral("Cannot open class template ") + templateName);
        return false;
    }
    categories_.clear();
    for (const db::TemplateCategory &c : t.categories)
        categories_.append({c.name, c.number});
    rows_.clear();
    for (const db::TemplateClass &c : t.classes) {
        TemplateRow row;
        row[kPos] = c.position.toString();
        row[kClass] = c.designation;
        row[kName] = c.name;
        row[kIndex] = (c.scoring == 0 || c.scoring == 99) ? format3(c.storedIndex) : QStringLiteral("-");
        row[kScoring] = ScoringTypeName(c.scoring);
        row[kCatName] = c.categoryName;
        row[kCatNum] = c.storedCategory.toString();
        if (c.scoring == 1)
            row[kIndexAdj] = format3(c.storedIndexAdjustment);
        else if (c.scoring == 0 || c.scoring == 99)
            row[kIndexAdj] = QStringLiteral("-");
        if (runsColumn_) {
            if (c.scoring == 99)
                row[kRunsCount] = QStringLiteral("-");
            else if (Val(c.storedMaxRuns.toString()) <= 0)
                row[kRunsCount] = QStringLiteral("All");
            else
                row[kRunsCount] = c.storedMaxRuns.toString();
        }
        rows_.append(row);
    }
    return true;
}

void ClassTemplateEditor::ShowUpdatingNotice(bool on)
{
    if (updatingNotice_)
        updatingNotice_(on);
}

bool ClassTemplateEditor::SaveClassTemplate(const QString &templateName, int position)
{
    ShowUpdatingNotice(true);
    // A base file that cannot be found or opened: the message, then the
    // notice goes; nothing was written.
    auto notOpened = [this](const QString &message) {
        showMessage(message);
        ShowUpdatingNotice(false);
        return false;
    };
    // The save goes into the data folder's copy of the base file (made from
    // the shipped one the first time), which new events are then made from.
    const QString baseFile = baseFileFor(position);
    if (baseFile.isEmpty() || !QFileInfo::exists(pathOf(baseFile)))
        return notOpened(QStringLiteral("Cannot find class template ") + templateName);
    QString copyError;
    const QString path = DataFolder::writableCopy(baseFile, &copyError);
    if (path.isEmpty())
        return notOpened(QStringLiteral("Cannot open class template ") + templateName + QStringLiteral(": ") + copyError);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    OpenResult r = OpenJetConnection(path);
    if (!r.conn.isOpen())
        return notOpened(QStringLiteral("Cannot open class template ") + templateName);
    db::TemplateStore store(r.conn);
    const bool withRuns = store.hasMaxRunsColumn();
    db::TemplateContent t;
    for (const TemplateCategoryEntry &c : categories_)
        t.categories.push_back({c.number, c.name});
    for (const TemplateRow &row : rows_) {
        db::TemplateClass c;
        c.designation = TrimBlanks(row[kClass]);
        c.name = TrimBlanks(row[kName]);
        const QString index = TrimBlanks(row[kIndex]);
        c.index = (index.isEmpty() || index == QLatin1String("-") || Val(index) <= 0) ? 1.0 : Val(index);
        c.scoring = ScoringTypeCode(row[kScoring]);
        c.categoryName = row[kCatName];
        c.category = Val(row[kCatNum]);
        if (row[kScoring] == QLatin1String("Indexed"))
            c.indexAdjustment = Val(row[kIndexAdj]);
        if (runsColumn_ && Val(row[kRunsCount]) > 0)
            c.maxRunsToCount = static_cast<int>(RoundToInteger(Val(row[kRunsCount])));
        t.classes.push_back(c);
    }
    db::TemplateWriteFailure failure = db::TemplateWriteFailure::None;
    const TxResult tx = store.write(t, withRuns && runsColumn_, &failure);
    r.conn.close();
    ShowUpdatingNotice(false);
    if (!tx.committed()) {
        switch (failure) {
        case db::TemplateWriteFailure::ClassesRemain:
            showMessage(QStringLiteral("Error updating class template"));
            break;
        case db::TemplateWriteFailure::CategoriesRemain:
            showMessage(QStringLiteral("Error updating class/category template"));
            break;
        case db::TemplateWriteFailure::RowRefused:
            // The row the database refused, by name: nothing of the save was
            // stored.
            showMessage(QStringLiteral("Error updating class template ") + templateName + QStringLiteral(": ") + tx.error);
            break;
        default:
            showMessage(QStringLiteral("error"));
            break;
        }
        return false;
    }
    modified_ = false;
    return true;
}

bool ClassTemplateEditor::close()
{
    if (!modified_)
        return true;
    const Answer a = askYesNo(QStringLiteral("Template has been modified.  Save?"), QString(), Answer::Cancel);
    if (a == Answer::Cancel)
        return false;
    if (a == Answer::Yes && !SaveClassTemplate(currentName_, currentPosition_))
        return false; // the edits stay: the window stays open with the mark set
    modified_ = false;
    return true;
}

int ClassTemplateEditor::FindOtherCategory() const
{
    for (int i = 0; i < categories_.size(); ++i)
        if (categories_[i].name.toUpper() == kOther)
            return i;
    return -1;
}

int ClassTemplateEditor::FindCategoryNumber(const QString &name) const
{
    for (const TemplateCategoryEntry &c : categories_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.number;
    return -1;
}

void ClassTemplateEditor::NumberCategoryEntries()
{
    for (int i = 0; i < categories_.size(); ++i)
        categories_[i].number = i;
}

void ClassTemplateEditor::RenumberTemplateCategories()
{
    NumberCategoryEntries();
    for (TemplateRow &row : rows_) {
        const int n = FindCategoryNumber(row[kCatName]);
        if (n >= 0)
            row[kCatNum] = QString::number(n);
    }
}

int ClassTemplateEditor::addCategory(const QString &answer, int selected)
{
    if (TrimBlanks(answer).isEmpty())
        return -1;
    int at;
    if (selected < 0 || selected >= categories_.size()) {
        const int other = FindOtherCategory();
        at = other < 0 ? categories_.size() : other;
    } else {
        at = selected + 1;
    }
    categories_.insert(at, TemplateCategoryEntry{answer, at});
    for (TemplateRow &row : rows_) {
        const double n = Val(row[kCatNum]);
        if (n >= at)
            row[kCatNum] = NumberText(n + 1);
    }
    NumberCategoryEntries();
    modified_ = true;
    return at;
}

bool ClassTemplateEditor::categoryUsed(int entry) const
{
    if (entry < 0 || entry >= categories_.size())
        return false;
    for (const TemplateRow &row : rows_)
        if (row[kCatName] == categories_[entry].name)
            return true;
    return false;
}

bool ClassTemplateEditor::removeCategory(int selected, const QString &moveTo, int moveToNumber, bool classesUseIt)
{
    if (selected < 0 || selected >= categories_.size())
        return false;
    if (selected == FindOtherCategory()) {
        showMessage(QStringLiteral("Cannot remove Other Category"));
        return false;
    }
    const QString name = categories_[selected].name;
    if (classesUseIt) {
        modified_ = true;
        if (moveTo.isEmpty() || moveTo == name) {
            showMessage(QStringLiteral("Error removing ") + name);
            return false;
        }
        for (TemplateRow &row : rows_) {
            if (row[kCatName] == name) {
                row[kCatName] = moveTo;
                row[kCatNum] = QString::number(moveToNumber);
            }
        }
    }
    categories_.removeAt(selected);
    RenumberTemplateCategories();
    modified_ = true;
    return true;
}

bool ClassTemplateEditor::renameCategory(int selected, const QString &answer)
{
    if (selected < 0 || selected >= categories_.size())
        return false;
    if (selected == FindOtherCategory()) {
        showMessage(QStringLiteral("Cannot change this category name"));
        return false;
    }
    const QString old = categories_[selected].name;
    if (answer.isEmpty() || TrimBlanks(answer) == TrimBlanks(old))
        return false;
    categories_[selected] = {answer, selected};
    for (TemplateRow &row : rows_)
        if (row[kCatName] == old)
            row[kCatName] = answer;
    modified_ = true;
    return true;
}

int ClassTemplateEditor::MoveTemplateCategory(int selected, bool up)
{
    const int other = FindOtherCategory();
    if (selected < 0 || selected >= categories_.size() || selected == other)
        return selected;
    if (up && selected == 0)
        return selected;
    if (!up && (selected == categories_.size() - 1 || (other >= 0 && selected + 1 >= other)))
        return selected;
    const int to = up ? selected - 1 : selected + 1;
    std::swap(categories_[selected].name, categories_[to].name);
    RenumberTemplateCategories();
    modified_ = true;
    return to;
}

QStringList ClassTemplateEditor::otherDesignations(int mode, int row) const
{
    QStringList out;
    for (int i = 0; i < rows_.size(); ++i)
        if (mode == 1 || i != row)
            out << rows_[i][kClass];
    return out;
}

int ClassTemplateEditor::applyClass(int mode, int row, const TemplateClassValues &v)
{
    modified_ = true;
    if (mode == 1) {
        row = qBound(-1, row, static_cast<int>(rows_.size()) - 1) + 1;
        rows_.insert(row, TemplateRow{});
    }
    if (row < 0 || row >= rows_.size())
        return -1;
    TemplateRow &r = rows_[row];
    r[kCatName] = v.category;
    r[kClass] = v.designation;
    r[kName] = v.name;
    r[kScoring] = v.scoringType;
    const bool indexed = v.scoringType == QLatin1String("Indexed");
    r[kIndex] = indexed ? QStringLiteral("-") : format3(v.index);
    r[kIndexAdj] = indexed ? format3(v.indexAdj) : QStringLiteral("-");
    const int n = FindCategoryNumber(v.category);
    if (n < 0)
        showMessage(QStringLiteral("Error saving template data"));
    else
        r[kCatNum] = QString::number(n);
    if (v.scoringType == QLatin1String("IndexOnly"))
        r[kRunsCount] = QStringLiteral("-");
    else if (runsColumn_)
        r[kRunsCount] = Val(v.runsCount) <= 0 ? QStringLiteral("All") : v.runsCount;
    return row;
}

bool ClassTemplateEditor::removeClass(int row)
{
    if (row < 0 || row >= rows_.size())
        return false;
    if (askYesNo(QStringLiteral("Confirm Removal of ") + rows_[row][kClass]) != Answer::Yes)
        return false;
    rows_.removeAt(row);
    modified_ = true;
    return true;
}

int ClassTemplateEditor::MoveTemplateClassRow(int row, bool up)
{
    if (row < 0 || row >= rows_.size() || (up && row == 0) || (!up && row == rows_.size() - 1))
        return row;
    const int to = up ? row - 1 : row + 1;
    std::swap(rows_[row], rows_[to]);
    modified_ = true;
    return to;
}

} // namespace vm::config
