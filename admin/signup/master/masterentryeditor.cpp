#include "masterentryeditor.h"

#include "core/messages.h"
#include "entrants/manufacturers.h"

#include <algorithm>

namespace vm::entrymaster {

QVector<MakerItem> MakerComboItems(const ManufacturerLists &lists, int kind)
{
    QVector<MakerItem> items;
    for (int code = 0; code < lists.count(kind); ++code)
        items.append({lists.GetManufacturerName(kind, code), code});
    items.append({QStringLiteral("Add..."), -1});
    std::stable_sort(items.begin(), items.end(), [](const MakerItem &a, const MakerItem &b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return items;
}

bool CarNumberKeyAllowed(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QChar(8);
}

MasterEntryEditor::MasterEntryEditor(DbConnection &master, ManufacturerLists &makers, KindDatabase kindDatabase)
    : master_(master), makers_(makers), kindDatabase_(std::move(kindDatabase))
{
}

bool MasterEntryEditor::load(qint64 driverKey, qint64 carKey)
{
    MasterEntryForm loaded;
    if (!EditMasterRecord(master_, driverKey, carKey, &loaded))
        return false;
    form_ = loaded;
    page_ = 0;
    nextCounter_ = 0;
    changed_ = true; // filling the fields changes them; activation clears it
    return true;
}

void MasterEntryEditor::activate()
{
    ShowMasterEntryPage(nextCounter_);
    focus_ = QStringLiteral("txtNumber");
    changed_ = false;
}

void MasterEntryEditor::ShowMasterEntryPage(int page)
{
    if (page < 0 || page > 3)
        return;
    page_ = page;
    static const char *const first[] = {"txtName", "txtYear", "cmbManTires", "txtDivision"};
    focus_ = QLatin1String(first[page]);
}

void MasterEntryEditor::next()
{
    nextCounter_ = (nextCounter_ + 1) % 4;
    ShowMasterEntryPage(nextCounter_);
}

bool MasterEntryEditor::ValidateMasterEntry()
{
    if (form_.classDes.trimmed().isEmpty()) {
        showMessage(QStringLiteral("You must select a class"));
        focus_ = QStringLiteral("txtClass");
        return false;
    }
    if (form_.number.trimmed().isEmpty()) {
        showMessage(QStringLiteral("You must enter a car number"));
        focus_ = QStringLiteral("txtNumber");
        return false;
    }
    if (form_.name.trimmed().isEmpty()) {
        showMessage(QStringLiteral("You must enter a name"));
        ShowMasterEntryPage(0);
        focus_ = QStringLiteral("txtName");
        return false;
    }
    return true;
}

bool MasterEntryEditor::CommitMasterEntry()
{
    if (!ValidateMasterEntry())
        return false;
    if (SaveMasterEntry(master_, form_))
        return true;
    showMessage(QStringLiteral("Cannot save driver Info"), MessageIcon::None, QStringLiteral("Error!"));
    return false;
}

bool MasterEntryEditor::cancel(const AskYesNoCancel &ask)
{
    if (!changed_)
        return true;
    const Answer a = ask ? ask(QStringLiteral("Driver has changed. Save changes?"), QStringLiteral("Attention"))
                         : Answer::Cancel;
    if (a == Answer::Yes)
        return CommitMasterEntry();
    return a == Answer::No;
}

int MasterEntryEditor::makerPosition(int kind) const
{
    if (kind < 0 || kind >= kMakerKinds)
        return -1;
    const int code = form_.makers[size_t(kind)].code;
    if (code < 0)
        return -1;
    const QVector<MakerItem> items = makerItems(kind);
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).code == code)
            return i;
    return -1;
}

void MasterEntryEditor::chooseMaker(int kind, int code)
{
    if (kind < 0 || kind >= kMakerKinds)
        return;
    MakerSelection &m = form_.makers[size_t(kind)];
    m = MakerSelection{};
    if (code >= 0) {
        m.code = code;
        m.text = makers_.GetManufacturerName(kind, code);
    }
    changed_ = true;
}

int MasterEntryEditor::addMaker(int kind, const std::function<QString(const QString &prompt)> &askName)
{
    if (kind < 0 || kind >= kMakerKinds)
        return -1;
    form_.makers[size_t(kind)] = MakerSelection{};
    changed_ = true;
    DbConnection *db = kindDatabase_ ? kindDatabase_(kind) : nullptr;
    QString name;
    if (makers_.count(kind) < kMakerAddLimit) {
        name = askName ? askName(QStringLiteral("Enter new ") + ManufacturerKindWord(kind) + QStringLiteral("manufacturer"))
                       : QString();
        if (name.trimmed().isEmpty())
            return -1;
        if (!db) {
            showMessage(QStringLiteral("Unable to save new manufacturer to disk"));
            return -1;
        }
    } else if (!db) {
        showMessage(QStringLiteral("Maximum of ") + QString::number(kMakerAddLimit) + QStringLiteral(" reached."));
        return -1;
    }
    int code = -1;
    if (makers_.AddManufacturer(*db, kind, name, &code) != ManufacturerLists::AddOutcome::Added)
        return -1;
    chooseMaker(kind, code);
    return code;
}

} // namespace vm::entrymaster
