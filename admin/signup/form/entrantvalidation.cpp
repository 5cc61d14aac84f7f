// Car-number key filter, live colour and the checks before a save.
#include "entrantvalidation.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/stores/classes/classindexstore.h"
#include "db/stores/driver/entrantcheckstore.h"

namespace vm::entrantform {

bool CaptionIsNew(const QString &caption) { return caption.toUpper().contains(QLatin1String("ENTER NEW")); }

bool CaptionIsExisting(const QString &caption) { return caption.contains(QLatin1String("Info for")); }

QString CaptionNumber(const QString &caption)
{
    const int hash = caption.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return QString();
    const int comma = caption.indexOf(QLatin1Char(','), hash + 1);
    return comma < 0 ? caption.mid(hash + 1) : caption.mid(hash + 1, comma - hash - 1);
}

QString CaptionClass(const QString &caption)
{
    const QString lead = QStringLiteral("Info for ");
    const int at = caption.indexOf(lead);
    if (at < 0)
        return QString();
    const int start = at + lead.size();
    const int end = caption.indexOf(QLatin1String(" #"), start);
    return end < 0 ? QString() : caption.mid(start, end - start);
}

QChar FilterCarNumberKey(QChar typed, int scoreMethod)
{
    if (typed == QChar(8) || typed == QLatin1Char('.'))
        return typed;
    if (typed >= QLatin1Char('0') && typed <= QLatin1Char('9'))
        return typed;
    if ((scoreMethod & 4) != 0) {
        if (typed >= QLatin1Char('A') && typed <= QLatin1Char('Z'))
            return typed;
        if (typed >= QLatin1Char('a') && typed <= QLatin1Char('z'))
            return typed.toUpper();
    }
    return QChar();
}

NumberColour CarNumberColour(DbConnection &event, int scoreMethod, const QString &number, const QString &classText,
                             const QString &caption)
{
    if (number.isEmpty())
        return NumberColour::White;
    db::EntrantCheckStore store(event);
    QVector<db::EntrantHolder> holders;
    if ((scoreMethod & 1) == 0) {
        if (number.trimmed().isEmpty() || classText.trimmed().isEmpty())
            return NumberColour::Unchanged;
        if (!store.holdersOfNumberInClass(number, classText.toUpper(), &holders))
            return NumberColour::Unchanged;
        return holders.isEmpty() ? NumberColour::Green : NumberColour::Red;
    }
    if (number.trimmed().isEmpty())
        return NumberColour::Unchanged;
    if (!store.holdersOfNumber(number, &holders))
        return NumberColour::Unchanged;
    if (holders.isEmpty())
        return NumberColour::Green;
    if (CaptionIsExisting(caption) && holders.first().number == CaptionNumber(caption))
        return NumberColour::White;
    return NumberColour::Red;
}

namespace {

class Checks {
public:
    explicit Checks(ValidationResult &result) : result_(result) {}
    void fail(const QString &message, const char *focus, int page = -1)
    {
        showMessage(message);
        result_.ok = false;
        result_.failures.append({message, QLatin1String(focus), page});
    }

private:
    ValidationResult &result_;
};

int GetClassScoring(DbConnection &event, const QString &designation)
{
    int scoring = 0;
    return db::ClassIndexStore(event).scoring(designation, &scoring) ? scoring : -88;
}

} // namespace

ValidationResult ValidateDriverEntry(DbConnection &event, const ValidationInput &in)
{
    ValidationResult result;
    Checks checks(result);
    db::EntrantCheckStore store(event);

    if (!in.classSelected)
        checks.fail(QStringLiteral("You must select a class"), "cmbClasses");
    if (result.ok && GetClassScoring(event, in.classText) == 1 && !in.indexClassSelected)
        checks.fail(QStringLiteral("You must select an index class"), "cmbInxClasses");
    if (result.ok && in.number.trimmed().isEmpty())
        checks.fail(QStringLiteral("You must enter a car number"), "txtNumber");
    if (result.ok && in.memberId.trimmed().isEmpty())
        checks.fail(QStringLiteral("You must enter a Membership Number"), "txtZOVANo", MembershipPage);
    if (Val(in.idNumber) > 32767)
        checks.fail(QStringLiteral("ID # must be less than 32767"), "txtIDNo", MembershipPage);

    const bool isNew = CaptionIsNew(in.caption);
    const bool existing = CaptionIsExisting(in.caption);
    const QString number = in.number.trimmed();
    const QString cls = in.classText.trimmed();

    // Car number unique.
    int method = 0;
    bool hasRow = false;
    store.scoreMethod(&method, &hasRow);
    QVector<db::EntrantHolder> holders;
    if (hasRow && (method & 1) != 0) {
        const bool check = isNew || (existing && Val(CaptionNumber(in.caption)) != Val(number));
        if (check)
            store.holdersOfNumber(number, &holders);
    }
    if (holders.isEmpty() && isNew)
        store.holdersOfNumberInClass(number, cls, &holders);
    if (!holders.isEmpty()) {
        const db::EntrantHolder &h = holders.first();
        checks.fail(QStringLiteral("Car Number Already exists.  Already assigned to ") + h.name + QLatin1Char(' ')
                        + h.lastName + QStringLiteral(" (") + h.classDes + QLatin1Char(')'),
                    "txtNumber");
        return result;
    }

    // Member number unique.
    const QString member = in.memberId.trimmed();
    QVector<db::EntrantHolder> members;
    store.holdersOfMember(member, &members);
    if (isNew) {
        if (!members.isEmpty()) {
            const db::EntrantHolder &h = members.first();
            checks.fail(QStringLiteral("Membership Number Already exists.  Already assigned to ") + h.name
                            + QLatin1Char(' ') + h.lastName + QStringLiteral(" (") + h.classDes + QLatin1Char(' ')
                            + h.number + QLatin1Char(')'),
                        "txtZOVANo", MembershipPage);
            return result;
        }
    } else {
        // The tree names the unclassed entrants' class "Unclassed Drivers".
        QString openClass = CaptionClass(in.caption);
        if (openClass == QLatin1String("Unclassed Drivers"))
            openClass = QStringLiteral("UD");
        const QString openNumber = CaptionNumber(in.caption);
        QStringList others;
        for (const db::EntrantHolder &h : std::as_const(members))
            if (!(h.classDes == openClass && h.number == openNumber))
                others << h.classDes + QLatin1Char(' ') + h.number;
        if (!others.isEmpty()) {
            checks.fail(QStringLiteral("Membership Number Already exists.  Already assigned to ")
                            + others.join(QLatin1Char(',')),
                        "txtZOVANo", MembershipPage);
            return result;
        }
    }

    if (result.ok && in.name.trimmed().isEmpty())
        checks.fail(QStringLiteral("You must enter a name"), "txtName", PersonalPage);
    return result;
}

} // namespace vm::entrantform
