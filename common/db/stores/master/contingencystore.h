#pragma once
// Sponsor contingency sign-ups of the master database: the "Master Driver"
// rows as the sign-up grid lists them and the sign-up letters of a member
// number (DR_SignContingency). Every value bound; runs inside the caller's
// transaction on the master connection.

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct ContingencyDriver {
    qint64 key = 0;
    QString name, lastName, memberId, address, city, state, zip;
    QString signUp; // DR_SignContingency, null as empty
};

class ContingencyStore {
public:
    explicit ContingencyStore(DbConnection &master) : conn_(master) {}

    // Every master driver by last name, then first name.
    bool drivers(QVector<ContingencyDriver> *out, QString *error = nullptr);
    // The sign-up text of the first master row holding the member number;
    // nullopt when none holds it (or on a failed read: *error).
    std::optional<QString> signUpOf(const QString &memberId, QString *error = nullptr);
    // Writes the text into every master row of the member number.
    bool setSignUp(const QString &memberId, const QString &signUp, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
