#include "masterregistration.h"

#include "core/messages.h"

namespace vm::entrymaster {

MasterRegistrationDesk::MasterRegistrationDesk(DbConnection &master, const ClassTable &classes,
                                               ManufacturerLists &makers, Hooks hooks)
    : master_(master), classes_(classes), makers_(makers), hooks_(std::move(hooks))
{
}

void MasterRegistrationDesk::setText(const QString &text)
{
    text_ = text;
    searchEnabled_ = !text.trimmed().isEmpty();
}

void MasterRegistrationDesk::search()
{
    results_ = SearchMasterDatabase(master_, byLastName_, text_);
    selected_ = -1;
}

void MasterRegistrationDesk::clickLine(int row)
{
    selected_ = row >= 0 && row < results_.size() ? row : -1;
    if (selected_ < 0)
        return;
    registerEnabled_ = hooks_.event && hooks_.event() != nullptr;
    editEnabled_ = true;
    deleteEnabled_ = true;
}

bool MasterRegistrationDesk::usableSelection() const
{
    return selected_ >= 0 && selected_ < results_.size() - 1;
}

void MasterRegistrationDesk::selectedKeys(qint64 *driverKey, qint64 *carKey) const
{
    *driverKey = *carKey = 0;
    if (usableSelection())
        ParseMasterResultKeys(results_.at(selected_), driverKey, carKey);
}

bool MasterRegistrationDesk::readSelectedKeys(qint64 *driverKey, qint64 *carKey) const
{
    selectedKeys(driverKey, carKey);
    if (*driverKey >= 0 && *carKey >= 0)
        return true;
    showMessage(QStringLiteral("ERROR: Cannot read master driver info"));
    return false;
}

bool MasterRegistrationDesk::registerSelected()
{
    if (!usableSelection())
        return false;
    qint64 driverKey = 0, carKey = 0;
    if (!readSelectedKeys(&driverKey, &carKey))
        return false;
    DbConnection *event = hooks_.event ? hooks_.event() : nullptr;
    EntrantForm form;
    EntrantContext ctx;
    if (!event || !RegisterFromMaster(master_, *event, classes_, driverKey, carKey, &form, &ctx)) {
        showMessage(QStringLiteral("Entrant NOT registered"));
        return false;
    }
    if (hooks_.openEntrantForm) {
        EntrantFormRequest request;
        request.mode = EntrantFormMode::FromMaster;
        request.classDes = ctx.selectedClass;
        request.carNumber = form.number;
        request.prefill = &form;
        request.context = &ctx;
        hooks_.openEntrantForm(request);
    }
    FinishMasterRegistration(&ctx);
    return true;
}

bool MasterRegistrationDesk::editSelected()
{
    if (!usableSelection())
        return false;
    qint64 driverKey = 0, carKey = 0;
    if (!readSelectedKeys(&driverKey, &carKey))
        return false;
    MasterEntryEditor editor(master_, makers_, hooks_.kindDatabase);
    if (!editor.load(driverKey, carKey)) {
        showMessage(QStringLiteral("Master driver info NOT found"));
        return false;
    }
    if (hooks_.showEditor)
        hooks_.showEditor(editor);
    search();
    return true;
}

bool MasterRegistrationDesk::deleteSelected()
{
    if (!usableSelection())
        return false;
    const QString line = results_.at(selected_).text;
    if (askYesNo(QStringLiteral("Delete ") + line.left(15) + QStringLiteral(" from master database?")) != Answer::Yes)
        return false;
    qint64 driverKey = 0, carKey = 0;
    selectedKeys(&driverKey, &carKey);
    if (driverKey <= 0 || carKey <= 0) {
        showMessage(QStringLiteral("ERROR: Cannot read master driver info, bad ZOVA number, class, or car"));
        return false;
    }
    if (!DeleteMasterRecord(master_, driverKey, carKey)) {
        showMessage(QStringLiteral("Entrant NOT Deleted"));
        return false;
    }
    search();
    return true;
}

} // namespace vm::entrymaster
