// Sponsor contingency sign-ups.
#include "contingency.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/master/contingencystore.h"
#include "db/stores/driver/membernumberstore.h"

#include <QSet>

namespace vm::registration {

const std::array<Sponsor, 8> &Sponsors()
{
    static const std::array<Sponsor, 8> s{{{"Bridgestone", u'B'}, {"Kumho", u'K'}, {"Pace", u'P'}, {"Toyo", u'T'},
                                           {"VW", u'V'}, {"Hawk", u'W'}, {"Chase", u'C'}, {"Doduv", u'H'}}};
    return s;
}

QStringList ContingencyHeaders()
{
    QStringList h{QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("ZOVA #"), QStringLiteral("Address"),
                  QStringLiteral("City"),  QStringLiteral("State"), QStringLiteral("Zip")};
    for (const Sponsor &s : Sponsors())
        h << QString::fromLatin1(s.header);
    return h;
}

QString ToggledSignUp(const QString &signUp, QChar letter, bool signUpNow)
{
    QString out = signUp;
    if (!signUpNow)
        out.remove(letter, Qt::CaseSensitive);
    else if (!out.contains(letter, Qt::CaseSensitive))
        out.append(letter);
    return out;
}

bool LoadContingencyRows(DbConnection &master, DbConnection &event, QVector<ContingencyRow> *out, QString *error)
{
    QVector<db::ContingencyDriver> drivers;
    if (!db::ContingencyStore(master).drivers(&drivers, error))
        return false;
    QStringList entries;
    if (!db::MemberNumberStore(event).allMembers(&entries, error))
        return false;
    // Member numbers compare as the event database compares texts.
    QSet<QString> members;
    for (const QString &m : std::as_const(entries))
        members.insert(m.toCaseFolded());
    out->clear();
    for (const db::ContingencyDriver &d : std::as_const(drivers)) {
        if (!members.contains(d.memberId.toCaseFolded()))
            continue;
        ContingencyRow row;
        row.name = d.name;
        row.lastName = d.lastName;
        row.memberId = d.memberId;
        row.address = d.address;
        row.city = d.city;
        row.state = d.state;
        row.zip = d.zip.section(u'-', 0, 0);
        for (size_t i = 0; i < Sponsors().size(); ++i)
            row.ticks[i] = d.signUp.contains(Sponsors()[i].letter, Qt::CaseSensitive);
        out->append(row);
    }
    return true;
}

ToggleResult ToggleSignUp(DbConnection &master, const QString &memberId, int sponsor, bool shownTicked)
{
    ToggleResult result;
    result.ticked = shownTicked;
    if (sponsor < 0 || sponsor >= static_cast<int>(Sponsors().size()))
        return result;
    const QChar letter = Sponsors()[sponsor].letter;
    const bool signUpNow = !shownTicked;
    QString why;
    bool missing = false;
    QString stored;
    const TxResult tx = RunInTransaction(master, [&] {
        why.clear();
        missing = false;
        db::ContingencyStore store(master);
        const std::optional<QString> now = store.signUpOf(memberId, &why);
        if (!now) {
            missing = why.isEmpty();
            return false;
        }
        stored = ToggledSignUp(*now, letter, signUpNow);
        return store.setSignUp(memberId, stored, &why);
    });
    if (tx.committed()) {
        result.outcome = ToggleOutcome::Stored;
        result.ticked = stored.contains(letter, Qt::CaseSensitive);
        return result;
    }
    if (missing) {
        result.outcome = ToggleOutcome::NoMasterRow;
        result.message = QStringLiteral("Cannot find ZOVA Number in Master DB.  You must add the names from this event file"
                                        " before updating the Contingency information");
        return result;
    }
    result.message = QStringLiteral("The contingency sign-up was not saved: ") + tx.describe(why);
    return result;
}

int FindContingencyRow(const QVector<ContingencyRow> &rows, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const QString wanted = text.toUpper();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].lastName.toUpper().contains(wanted))
            return i;
    return -1;
}

} // namespace vm::registration
