// Locking and unlocking the open event.
#include "eventlock.h"

#include "db/sqlexecutor.h"
#include "db/stores/heats/heatstore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace vm::heats {

namespace {

const QString kPrefix = QStringLiteral("$s256$");

QString digestOf(const QByteArray &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString MakeLockValue(const QString &password)
{
    QByteArray salt(16, '\0');
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return kPrefix + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + digestOf(salt, password);
}

bool LockValueMatches(const std::optional<QString> &stored, const QString &typed)
{
    const QString value = stored.value_or(QString());
    if (value.startsWith(kPrefix)) {
        const QStringList parts = value.mid(kPrefix.size()).split(QLatin1Char('$'));
        if (parts.size() == 2)
            return digestOf(QByteArray::fromHex(parts.at(0).toLatin1()), typed) == parts.at(1);
    }
    return value == typed;
}

LockOutcome LockEvent(DbConnection &conn, const QString &password, const QString &confirm, QString *error)
{
    if (password != confirm)
        return LockOutcome::Mismatch;
    if (password.trimmed().size() < 5)
        return LockOutcome::TooShort;
    const QString value = MakeLockValue(password);
    const TxResult tx = RunInTransaction(conn, [&] { return db::HeatStore(conn).setLicenseCode(value, error); });
    if (!tx.committed() && error && error->isEmpty())
        *error = tx.error;
    return tx.committed() ? LockOutcome::Done : LockOutcome::Failed;
}

LockOutcome UnlockEvent(DbConnection &conn, const QString &typed, QString *error)
{
    bool wrong = false;
    const TxResult tx = RunInTransaction(conn, [&]() -> bool {
        db::HeatStore store(conn);
        std::optional<QString> stored;
        if (!store.licenseCode(&stored, error))
            return false;
        wrong = !LockValueMatches(stored, typed);
        if (wrong)
            return false;
        return store.setLicenseCode(std::nullopt, error);
    });
    if (wrong)
        return LockOutcome::WrongPassword;
    if (!tx.committed() && error && error->isEmpty())
        *error = tx.error;
    return tx.committed() ? LockOutcome::Done : LockOutcome::Failed;
}

bool EventIsLocked(DbConnection &conn, bool *locked, QString *error)
{
    std::optional<QString> stored;
    const bool ok = db::HeatStore(conn).licenseCode(&stored, error);
    *locked = ok && stored.has_value();
    return ok;
}

QString LockMessage(LockOutcome outcome)
{
    switch (outcome) {
    case LockOutcome::Mismatch:
        return QStringLiteral("Passwords do not match");
    case LockOutcome::TooShort:
        return QStringLiteral("Lock password too short");
    case LockOutcome::WrongPassword:
        return QStringLiteral("Unlock password incorrect");
    default:
        return QString();
    }
}

} // namespace vm::heats
