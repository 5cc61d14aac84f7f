// The entrant form's modes, lists, pages, checks, save and navigation.
#include "entrantformcontroller.h"

#include "workassignments.h"

#include "core/messages.h"
#include "db/eventsettings.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/work/workstore.h"
#include "entrants/classdrivertree.h"
#include "entrants/freenumbers.h"

#include <QDir>
#include <algorithm>

namespace vm::entrantform {

namespace {

const QString kAddItem = QStringLiteral("Add...");

QString firstWord(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

// The last item whose trimmed text equals `wanted`; -1 when none.
int lastMatch(const QStringList &items, const QString &wanted)
{
    int found = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).trimmed() == wanted)
            found = i;
    return found;
}

} // namespace

QString FirstFieldOfPage(int page)
{
    static const char *const fields[] = {"txtName", "txtYear", "cmbPayMeth", "cmbManTires", "txtDivision"};
    return page >= 0 && page < 5 ? QLatin1String(fields[page]) : QString();
}

QStringList EntrantFormController::payMethods()
{
    return {QStringLiteral("Check"), QStringLiteral("MC/Visa"), QStringLiteral("Cash")};
}

EntrantFormController::EntrantFormController(const EntrantFormSetup &setup)
    : setup_(setup), records_(*setup.event, setup.settings)
{
    DbConnection &event = *setup_.event;
    makers_.ClearManufacturerLists();
    DbConnection *master = setup_.master && setup_.master->isOpen() ? setup_.master : nullptr;
    makers_.LoadManufacturerLists(&event, master);
    FillManufacturerCombos();
    fillClassLists();
    moveVisible_ = setup_.moveOption;
    workTable_ = db::WorkStore(event).present();
    if (workTable_)
        workDayItems_ = WorkDaysTexts();
    medical_ = db::DriverStore(event).hasMedical();
    family_ = GetEventTypeFamily(event);
}

QString EntrantFormController::rookieCaption() const
{
    return setup_.moveOption ? QStringLiteral("Masters") : QStringLiteral("Rookie");
}

void EntrantFormController::fillClassLists()
{
    classItems_.clear();
    indexItems_.clear();
    classScoring_.clear();
    for (const db::ClassRow &c : db::ClassStore(*setup_.event).classes()) {
        if (c.designation.trimmed().isEmpty())
            continue;
        if (c.scoring != 99) {
            classItems_ << c.designation;
            classScoring_ << c.scoring;
        }
        if (c.scoring != 1)
            indexItems_ << c.designation;
    }
}

void EntrantFormController::FillManufacturerCombos()
{
    for (int kind = 0; kind < kMakerKinds; ++kind) {
        QVector<MakerItem> items;
        for (int code = 0; code < makers_.count(kind); ++code)
            items.append({makers_.GetManufacturerName(kind, code), code});
        std::stable_sort(items.begin(), items.end(), [](const MakerItem &a, const MakerItem &b) {
            return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
        });
        items.append({kAddItem, -1});
        makerItems_[size_t(kind)] = items;
    }
}

bool EntrantFormController::open(EntrantFormMode mode, const QString &currentClass, const QString &currentCarNumber,
                                 const EntrantForm *fill, qint64 masterDriverKey, qint64 masterCarKey)
{
    mode_ = mode;
    currentClass_ = currentClass;
    currentCar_ = currentCarNumber;
    ctx_ = EntrantContext{};
    form_ = EntrantForm{};
    if (mode == EntrantFormMode::ExistingEntrant) {
        QString cls = currentClass;
        EntrantForm loaded;
        if (!records_.LoadEntrantForm(cls, currentCarNumber, &loaded, &ctx_))
            return false;
        form_ = loaded;
        ctx_.selectedClass = currentClass;
    } else {
        ctx_.editMode = false;
        ctx_.masterRegistration = mode == EntrantFormMode::FromMaster;
        ctx_.selectedClass = currentClass;
        ctx_.selectedCarNumber = currentCarNumber;
        ctx_.masterDriverKey = masterDriverKey;
        ctx_.masterCarKey = masterCarKey;
        if (fill)
            form_ = *fill;
    }
    // The stored maker codes choose their items.
    for (int kind = 0; kind < kMakerKinds; ++kind) {
        MakerSelection &m = form_.makers[size_t(kind)];
        const int code = m.code;
        m = MakerSelection{};
        if (code < 0)
            continue;
        const QVector<MakerItem> &items = makerItems_[size_t(kind)];
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).code == code)
                m = MakerSelection{i, code, items.at(i).text};
    }
    // The car-number box waits for its first change, which is the fill's:
    // a number put into the empty box is not judged, the typing after it is.
    numberTag_ = form_.number.isEmpty() ? QStringLiteral("NotInit") : QString();
    colour_ = NumberColour::White;
    prevEnabled_ = nextEnabled_ = saveIsDefault_ = true;
    return true;
}

void EntrantFormController::activate()
{
    if (classItems_.isEmpty())
        fillClassLists();
    setUp();
    changed_ = false;
    classAtOpening_ = classIndex_ >= 0 ? classItems_.at(classIndex_) : QString();
}

void EntrantFormController::setUp()
{
    const bool editing = EditingExistingEntry();
    const bool registering = mode_ == EntrantFormMode::FromMaster;
    saveContinue_ = !editing && !registering;
    moveVisible_ = setup_.moveOption && editing && !registering;
    initEntrantFields();
    if (!editing) {
        if (!currentCar_.isEmpty() && !registering) {
            if (form_.number != currentCar_) {
                form_.number = currentCar_;
                numberChanged(currentCar_);
            }
        } else {
            focus_ = QStringLiteral("txtNumber");
        }
    }
    skipChallenge_ = family_ == 1 || family_ == 5;
    ctx_.editMode = editing;
    ctx_.selectedClass = currentClass_;
    ctx_.selectedCarNumber = currentCar_;
    caption_ = SetEntryCaption(ctx_);
}

void EntrantFormController::initEntrantFields()
{
    const bool editing = EditingExistingEntry();
    const bool registering = mode_ == EntrantFormMode::FromMaster;
    if (!editing && !registering)
        clearEntrantForm();
    QString indexClass;
    if (editing)
        indexClass = ctx_.loaded.classInxDes.trimmed();
    else if (registering)
        indexClass = form_.indexClass.trimmed();
    classIndex_ = lastMatch(classItems_, firstWord(currentClass_));
    indexIndex_ = (editing || registering) && !indexClass.isEmpty() ? lastMatch(indexItems_, indexClass) : -1;
    if (workTable_)
        positions_ = LoadWorkerPositions(family_);
    showIndexClassChoice();
    const int first = setup_.firstEntryPanel >= 0 && setup_.firstEntryPanel <= 4 ? setup_.firstEntryPanel : 0;
    showPage(first);
}

void EntrantFormController::clearEntrantForm()
{
    EntrantForm &f = form_;
    f.kasMember = 0;
    f.clinic = 0;
    for (QString *t : {&f.region, &f.memberId, &f.idNumber, &f.tireSize, &f.tireDiameter, &f.sponsor,
                       &f.otherDriverNumber, &f.carOwner, &f.carColor, &f.carModel, &f.carMake, &f.carYear, &f.number,
                       &f.workPhone, &f.homePhone, &f.name, &f.address, &f.city, &f.state, &f.zip, &f.email,
                       &f.lastName, &f.payAmount, &f.payInfo, &f.payExp, &f.payAuth, &f.comments})
        t->clear();
    for (MakerSelection &m : f.makers)
        m = MakerSelection{};
    f.payMethod = -1;
}

void EntrantFormController::showIndexClassChoice()
{
    indexVisible_ = classIndex_ >= 0 && classScoring_.value(classIndex_) == 1;
}

void EntrantFormController::showPage(int page)
{
    if (page < 0 || page > 4)
        return;
    page_ = page;
    focus_ = FirstFieldOfPage(page);
}

void EntrantFormController::nextTab() { showPage((page_ + 1) % 5); }

void EntrantFormController::chooseClass(int index)
{
    classIndex_ = index >= 0 && index < classItems_.size() ? index : -1;
    showIndexClassChoice();
}

void EntrantFormController::chooseIndexClass(int index)
{
    indexIndex_ = index >= 0 && index < indexItems_.size() ? index : -1;
}

QChar EntrantFormController::filterNumberKey(QChar typed) const
{
    return FilterCarNumberKey(typed, setup_.settings.scoreMethod);
}

void EntrantFormController::numberChanged(const QString &text)
{
    form_.number = text;
    if (numberTag_ == QLatin1String("NotInit")) {
        numberTag_.clear();
        return;
    }
    const NumberColour c = CarNumberColour(*setup_.event, setup_.settings.scoreMethod, text,
                                           classIndex_ >= 0 ? classItems_.at(classIndex_) : QString(), caption_);
    if (c != NumberColour::Unchanged)
        colour_ = c;
}

void EntrantFormController::chooseMaker(int kind, int itemIndex)
{
    if (kind < 0 || kind >= kMakerKinds)
        return;
    QVector<MakerItem> &items = makerItems_[size_t(kind)];
    MakerSelection &m = form_.makers[size_t(kind)];
    if (itemIndex < 0 || itemIndex >= items.size()) {
        m = MakerSelection{};
        return;
    }
    if (items.at(itemIndex).text != kAddItem || items.at(itemIndex).code != -1) {
        m = MakerSelection{itemIndex, items.at(itemIndex).code, items.at(itemIndex).text};
        return;
    }
    // "Add...".
    m = MakerSelection{};
    if (makers_.count(kind) >= kMakerAddLimit) {
        showMessage(QStringLiteral("Maximum of ") + QString::number(kMakerAddLimit) + QStringLiteral(" reached."));
        return;
    }
    const QString prompt = QStringLiteral("Enter new ") + ManufacturerKindWord(kind) + QStringLiteral("manufacturer");
    const QString name = hooks_.inputBox ? hooks_.inputBox(prompt) : QString();
    if (name.trimmed().isEmpty())
        return;
    DbConnection *db = kind <= 1 ? setup_.event : setup_.master;
    if (!db || !db->isOpen()) {
        showMessage(QStringLiteral("Unable to save new manufacturer to disk"));
        return;
    }
    int code = -1;
    makers_.faultAt = faultAt;
    if (makers_.AddManufacturer(*db, kind, name, &code) != ManufacturerLists::AddOutcome::Added)
        return;
    // The list as stored now (another PC's makers included), the new name
    // chosen; the other lists keep their choices by code.
    FillManufacturerCombos();
    for (int k = 0; k < kMakerKinds; ++k) {
        MakerSelection &sel = form_.makers[size_t(k)];
        const int wanted = k == kind ? code : sel.code;
        sel = MakerSelection{};
        if (wanted < 0)
            continue;
        const QVector<MakerItem> &list = makerItems_[size_t(k)];
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).code == wanted)
                sel = MakerSelection{i, wanted, list.at(i).text};
    }
}

void EntrantFormController::workAutoAssign()
{
    if (classIndex_ < 0)
        return;
    QString heats, days;
    if (!WorkAutoAssign(*setup_.event, classItems_.at(classIndex_), &heats, &days))
        return;
    form_.heats = heats;
    form_.workDaysText = days;
}

bool EntrantFormController::writeBlankList(const QString &folder)
{
    QString error;
    if (!WriteBlankWorkAssignments(*setup_.event, QDir(folder).filePath(kBlankWorkAssignmentsFile), &error)) {
        showMessage(QStringLiteral("Cannot write ") + kBlankWorkAssignmentsFile + QStringLiteral(", ") + error,
                    MessageIcon::Critical);
        return false;
    }
    showMessage(QStringLiteral("Done"));
    return true;
}

void EntrantFormController::config()
{
    if (hooks_.entryDefaults)
        setup_.firstEntryPanel = hooks_.entryDefaults();
    activate();
}

void EntrantFormController::collectSelections()
{
    form_.classDes = classIndex_ >= 0 ? classItems_.at(classIndex_) : QString();
    form_.classScoring = classIndex_ >= 0 ? classScoring_.value(classIndex_) : 0;
    form_.indexClass = indexIndex_ >= 0 ? indexItems_.at(indexIndex_) : QString();
    form_.positionList = positions_;
}

bool EntrantFormController::saveDriverEntry()
{
    written_ = false;
    if (setup_.readOnly) {
        showMessage(QStringLiteral("Event is readonly, will not save Driver Data"));
        return true;
    }
    collectSelections();
    ValidationInput in;
    in.classSelected = classIndex_ >= 0;
    in.classText = form_.classDes;
    in.indexClassSelected = indexIndex_ >= 0;
    in.number = form_.number;
    in.memberId = form_.memberId;
    in.idNumber = form_.idNumber;
    in.name = form_.name;
    in.caption = caption_;
    const ValidationResult checked = ValidateDriverEntry(*setup_.event, in);
    if (!checked.ok) {
        for (const ValidationFailure &f : checked.failures) {
            if (f.page >= 0)
                showPage(f.page);
            focus_ = f.focus;
        }
        return false;
    }
    const bool editing = EditingExistingEntry();
    const QString oldClass = editing ? ctx_.loaded.classDes.trimmed() : QString();
    const QString oldNumber = editing ? ctx_.loaded.number.trimmed() : QString();
    records_.faultAt = faultAt;
    const SaveResult saved = records_.SaveEntrant(form_, ctx_);
    if (!saved.stored_ok()) {
        showMessage(QStringLiteral("Cannot save driver Info"), MessageIcon::Critical, QStringLiteral("Error!"));
        return false;
    }
    if (editing) {
        // The window now stands for the entry as stored: the checks leave
        // out this row by its stored class and number.
        currentClass_ = saved.stored.classDes.trimmed();
        currentCar_ = saved.stored.number.trimmed();
        ctx_.selectedClass = currentClass_;
        ctx_.selectedCarNumber = currentCar_;
    }
    written_ = true;
    if (hooks_.stored)
        hooks_.stored(oldClass, oldNumber, saved.stored);
    return true;
}

EntrantFormController::Leave EntrantFormController::saveReturn()
{
    if ((setup_.settings.scoreMethod & 2) != 0 && CaptionIsNew(caption_) && form_.memberId.trimmed().isEmpty()) {
        const QString member = GenerateMemberNumber(*setup_.event, QStringLiteral("E"));
        if (!member.isEmpty())
            form_.memberId = member;
    }
    if (!saveDriverEntry())
        return Leave::Stay;
    // A read-only event stored nothing: the window closes, but nothing is
    // handed on as the entrant last saved.
    if (!written_)
        return Leave::Close;
    const QString cls = classIndex_ >= 0 ? classItems_.at(classIndex_) : QString();
    if (cls != classAtOpening_ && hooks_.classChanged)
        hooks_.classChanged(cls);
    LastSavedEntrant last;
    last.classDes = cls;
    last.indexClass = indexIndex_ >= 0 ? indexItems_.at(indexIndex_) : QString();
    last.number = form_.number;
    last.name = form_.name;
    last.lastName = form_.lastName;
    last.tireMake = form_.makers[0].position >= 0 ? form_.makers[0].text : QString();
    last.carYear = form_.carYear;
    last.makeModel = form_.carMake + QLatin1Char(' ') + form_.carModel;
    lastSaved_ = last;
    return Leave::Close;
}

void EntrantFormController::saveContinue()
{
    if (saveDriverEntry())
        setUp();
}

EntrantFormController::Leave EntrantFormController::cancel()
{
    if (!changed_)
        return Leave::Close;
    const Answer a = hooks_.askSaveChanges ? hooks_.askSaveChanges(QStringLiteral("Driver has changed. Save changes?"))
                                           : Answer::Cancel;
    if (a == Answer::No)
        return Leave::Close;
    if (a == Answer::Yes)
        return saveDriverEntry() ? Leave::Close : Leave::Stay;
    return Leave::Stay;
}

int EntrantFormController::currentNode() const
{
    if (!setup_.tree)
        return -1;
    const QString cls = firstWord(currentClass_) == QLatin1String("Unclassed") ? QStringLiteral("UD")
                                                                               : firstWord(currentClass_);
    return setup_.tree->find(currentCar_.trimmed() + cls);
}

int EntrantFormController::sibling(int node, bool forward) const
{
    if (!setup_.tree || node < 0)
        return -1;
    const QVector<TreeNode> &nodes = setup_.tree->nodes();
    const int parent = nodes.at(node).parent;
    if (parent < 0)
        return -1;
    const QVector<int> &children = nodes.at(parent).children;
    const int at = int(children.indexOf(node));
    const int next = forward ? at + 1 : at - 1;
    return at >= 0 && next >= 0 && next < children.size() ? children.at(next) : -1;
}

bool EntrantFormController::siblingExists(int node, bool forward) const { return sibling(node, forward) >= 0; }

EntrantFormController::Leave EntrantFormController::moveNext() { return move(true); }

EntrantFormController::Leave EntrantFormController::movePrevious() { return move(false); }

EntrantFormController::Leave EntrantFormController::move(bool forward)
{
    const bool prevWas = prevEnabled_, nextWas = nextEnabled_;
    if (forward && !nextEnabled_)
        return Leave::Stay;
    prevEnabled_ = nextEnabled_ = false;
    if (!saveDriverEntry()) {
        prevEnabled_ = prevWas;
        nextEnabled_ = nextWas;
        return Leave::Stay;
    }
    bool moved = false;
    const int from = currentNode();
    const int to = sibling(from, forward);
    if (to >= 0 && setup_.tree->nodes().at(to).tag == DriverNode) {
        const QString oldClass = currentClass_, oldCar = currentCar_;
        const TreeNode &n = setup_.tree->nodes().at(to);
        const int parent = n.parent;
        const QString cls = setup_.tree->nodes().at(parent).designation.isEmpty()
                                ? ClassDriverTree::DesignationOfText(setup_.tree->nodes().at(parent).text)
                                : setup_.tree->nodes().at(parent).designation;
        QString number = n.text.mid(1).trimmed();
        number = number.left(number.indexOf(QLatin1Char(' ')) < 0 ? number.size() : number.indexOf(QLatin1Char(' ')));
        if (open(EntrantFormMode::ExistingEntrant, cls, number)) {
            moved = true;
            if (hooks_.selected)
                hooks_.selected(cls, number);
            setUp();
        } else if (!open(EntrantFormMode::ExistingEntrant, oldClass, oldCar)) {
            showMessage(QStringLiteral("Unable to return to navigate to next driver or return to previous driver"));
            return Leave::Close;
        } else {
            setUp();
        }
    }
    const int at = currentNode();
    if (forward) {
        nextEnabled_ = siblingExists(at, true);
        prevEnabled_ = prevWas;
        if (moved) {
            prevEnabled_ = true;
        } else {
            nextEnabled_ = false;
            saveIsDefault_ = false;
        }
    } else {
        prevEnabled_ = siblingExists(at, false);
        nextEnabled_ = nextWas;
        if (moved)
            nextEnabled_ = true;
        else
            prevEnabled_ = false;
    }
    return Leave::Stay;
}

void EntrantFormController::print(int printKind)
{
    if (!saveDriverEntry())
        return;
    if (hooks_.printDialog)
        hooks_.printDialog(printKind);
    setUp();
}

} // namespace vm::entrantform
