#pragma once
// What the results tables of the results print window read, each table once:
// the Event switches, the classes, every entrant and every run, and the
// course names. Read only; the tables are built from these in memory.

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct ResultsTableClass {
    QString designation;
    int scoring = 0;                  // Class_Scoring (null 0)
    std::optional<double> index;      // Class_Index
    int runHeat = 0, workHeat = 0;    // Class_Run_Heat, Class_Work_Heat (null 0)
};

struct ResultsTableEntrant {
    qint64 id = 0;
    QString memberId;                 // DR_ZOVA_No
    QString classDes;                 // DR_ClassDes
    QString number;                   // DR_Number
    QString indexClassDes;            // Dr_ClassInxDes
    std::optional<double> best1, best2, total, finPos;
};

struct ResultsTableRun {
    QString memberId, classDes, number; // CT_MemberID, CT_ClassDes, CT_DR_Number
    int course = 0;                     // CT_CourseNum (null 0)
    int runNumber = 0;                  // CT_RunNumber (null 0)
    int order = 0;                      // CT_ORDER (null 0)
    std::optional<double> time;         // CT_Time
    std::optional<int> stat;            // CT_Stat
    std::optional<int> cone;            // CT_Cone
    QString penalty;                    // CT_Penalty
    QString corrected;                  // CT_CorrectedTime
    std::optional<double> rt, sixty;    // CT_RT, CT_60FT
};

struct ResultsTableSource {
    QString chair;                      // Event_Chair of the first Event row
    QString course1;                    // Event_Course1
    bool showDnfTimes = false;          // Event_ShowDNFTimes > 0
    std::vector<ResultsTableClass> classes;     // display order
    std::vector<ResultsTableEntrant> entrants;  // by DR_ID
    std::vector<ResultsTableRun> runs;          // by CT_ID
    std::vector<std::pair<int, QString>> courseNames; // by Course_Number
};

class ResultsTableStore {
public:
    explicit ResultsTableStore(DbConnection &conn) : conn_(conn) {}
    bool read(ResultsTableSource *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
