#pragma once
// The challenge ladder's rows: the Challenge table and the challenge marks of
// the classes (Classes.Class_Not_Runnning_Challenge). Runs inside the
// caller's transaction; values bound.

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A Classes row as the ladder reads it. Numbers: nullopt when null or no
// number.
struct ChallengeClassRow {
    QString designation;
    int mark = 0;    // Class_Not_Runnning_Challenge (null read as 0)
    int scoring = 0; // Class_Scoring
    std::optional<double> index; // Class_Index
    double combinedBest = 0;     // Class_Best_Combined
};

// A Challenge row to write.
struct ChallengeRow {
    int position = 0;
    QString carNumber;
    QString classDes;
    QString name;
    double dialIn = 0;
};

// A Challenge row as a bracket page shows it. Texts as stored; the dial-in
// as its stored text ("" when null).
struct BracketRow {
    int position = 0;
    QString carNumber;
    QString classDes;
    QString name;
    QString dialIn;
    QString time1;
    QString time2;
};

class ChallengeStore {
public:
    explicit ChallengeStore(DbConnection &conn) : conn_(conn) {}

    bool classes(std::vector<ChallengeClassRow> *out, QString *error = nullptr);
    // Every mark other than -1 and 1 (the marks set by hand) goes back to 0.
    bool resetClassMarks(QString *error = nullptr);
    bool setClassMark(const QString &designation, int mark, QString *error = nullptr);

    // Challenge rows of a type (an empty type matches rows without one);
    // -1 on a failed read.
    int count(const QString &type, QString *error = nullptr);
    // The rows whose ChalType is exactly `type` (letter case compared too),
    // by ChalPosition.
    bool bracketRows(const QString &type, std::vector<BracketRow> *out, QString *error = nullptr);
    // Replaces the rows of a type with `rows`.
    bool replace(const QString &type, const std::vector<ChallengeRow> &rows, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
