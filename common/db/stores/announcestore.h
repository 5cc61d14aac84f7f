#pragma once
// The change notices the display programs read (Announce rows). Runs inside
// the caller's transaction, when there is one; values bound.

#include <QString>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// The Announce row of a run's notice (AN_Action "Update"). The corrected
// time and the course-1 best are the texts the notice shows.
struct AnnounceRow {
    QString classDes;
    QString number;
    int course = 0;
    int run = 0;
    double time = 0;
    int status = 0;
    int cones = 0;
    QString correctedText;
    QString c1Best;
    double c2Best = 0;
    double total = 0;
    QString timeStamp;
    QString memberId;
};

// What a stored notice row holds of a run (AN_Time, AN_Stat, AN_Cone).
struct StoredNotice {
    double time = 0;
    QString status;
    QString cones;
};

class AnnounceStore {
public:
    explicit AnnounceStore(DbConnection &conn) : conn_(conn) {}

    // An Announce row "Update" for the class (as given) and member number.
    bool addUpdate(const QString &classDes, const QString &memberId, QString *error = nullptr);

    // The Announce row of a run's notice.
    bool addNotice(const AnnounceRow &row, QString *error = nullptr);
    // The rows of a class, car number, course, run and time stamp.
    bool notices(const QString &classDes, const QString &number, int course, int run, const QString &timeStamp,
                 std::vector<StoredNotice> *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
