#pragma once
// The runs (CombTimes rows) of one entrant as the entrant records move and
// remove them and give them a new member number, and of a renamed class. An entrant's runs are the rows of its class and car number:
// a member entered twice keeps each entry's runs apart. Runs inside the
// caller's transaction; values bound.

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace vm {
class DbConnection;
}

namespace vm::db {


class EntrantRunStore {
public:
    explicit EntrantRunStore(DbConnection &conn) : conn_(conn) {}

    // CT_ID of every run of the entrant; false on a failed read.
    bool runIds(const QString &classDes, const QString &number, QVector<qint64> *out, QString *error = nullptr);
    // Gives the runs of (fromClass, fromNumber) the new class and number.
    // *moved: the rows changed; false on a failure.
    bool move(const QString &fromClass, const QString &fromNumber, const QString &toClass, const QString &toNumber,
              int *moved = nullptr, QString *error = nullptr);
    // Gives the listed runs the new class and number.
    bool moveIds(const QVector<qint64> &ids, const QString &toClass, const QString &toNumber,
                 QString *error = nullptr);
    // Removes every run of the entrant.
    bool remove(const QString &classDes, const QString &number, int *removed = nullptr, QString *error = nullptr);

    // The member number of every run of the entrant; *changed gets the count.
    bool setMember(const QString &classDes, const QString &number, const QString &member, int *changed = nullptr,
                   QString *error = nullptr);
    // A class's new designation on its runs (CT_ClassDes).
    bool renameClass(const QString &oldDes, const QString &newDes, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
