#pragma once
// The entries of a class and car number as the member number change reads
// them, and the member number of an entry's Driver row. Every value is
// bound; the store runs inside the caller's transaction and opens none of
// its own.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

namespace vm {
class DbConnection;
}

namespace vm::db {

// What the member number dialog shows of an entry.
struct MemberEntry {
    qint64 id = 0;
    QString classDes, number, memberId;
    QString name, lastName, carYear, carMake, carModel;
};

class MemberNumberStore {
public:
    explicit MemberNumberStore(DbConnection &conn) : conn_(conn) {}

    // The entries of a class and car number (the database's text
    // comparison), in order of DR_ID; false with *error on a failed read.
    bool entries(const QString &classDes, const QString &number, QVector<MemberEntry> *out, QString *error = nullptr);
    // DR_ZOVA_No of every entry (null as empty); false on a failed read.
    bool allMembers(QStringList *out, QString *error = nullptr);
    // The member number of an entry row; *changed (may be null) gets the
    // count the engine reports. The entry's runs, challenge rows and work
    // assignments take theirs through their own stores
    // (EntrantRunStore::setMember, ChallengeStore::setMemberOfCar,
    // WorkStore::renameMember).
    bool setDriverMember(qint64 id, const QString &member, int *changed = nullptr, QString *error = nullptr);

private:
    bool write(const QString &sql, const QVariantList &binds, int *changed, QString *error);
    DbConnection &conn_;
};

} // namespace vm::db
