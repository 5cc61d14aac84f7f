#pragma once
// An entry's member number across the tables that point at the driver by
// it: the entry's Driver row, its runs (CombTimes), its challenge rows and
// the person's work assignments (WorkDriver).
//
// Runs and challenge rows are matched by class and car number, so every row
// of that car in that class takes the new number. Every value is bound; the
// store runs inside the caller's transaction and opens none of its own.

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
    // Each writer sets the member number of the rows it names; *changed
    // (may be null) gets the count the engine reports.
    bool setRunMembers(const QString &classDes, const QString &number, const QString &member, int *changed = nullptr,
                       QString *error = nullptr);
    bool setDriverMember(qint64 id, const QString &member, int *changed = nullptr, QString *error = nullptr);
    bool setChallengeMembers(const QString &classDes, const QString &number, const QString &member,
                             int *changed = nullptr, QString *error = nullptr);
    // Work assignments of a member number (WorkDriver must exist).
    bool setWorkMembers(const QString &oldMember, const QString &newMember, int *changed = nullptr,
                        QString *error = nullptr);

private:
    bool write(const QString &sql, const QVariantList &binds, int *changed, QString *error);
    DbConnection &conn_;
};

} // namespace vm::db
