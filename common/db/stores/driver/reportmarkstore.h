#pragma once
// What the report preparations write into the Driver rows before a report
// prints them: the best index time in DR_Kas_Exp, the trophy mark in
// DR_Work_Print, and the positions and places gained of the GoRuv report.
// Runs inside the caller's transaction; values bound.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class ReportMarkStore {
public:
    explicit ReportMarkStore(DbConnection &conn) : conn_(conn) {}

    // DR_Kas_Exp of every row.
    bool setKasExpOfAll(const QString &text, QString *error = nullptr);
    // DR_Work_Print = 1 on every row of the member number.
    bool markTrophyOfMember(const QString &memberId, QString *error = nullptr);
    // Dr_Fin_Pos of every row of the member number.
    bool setFinishOfMember(const QString &memberId, int position, QString *error = nullptr);
    // DR_Total of every row of the member number.
    bool setTotalOfMember(const QString &memberId, double total, QString *error = nullptr);
    // DR_Chal_Pos of every row of the member number.
    bool setPlacesGainedOfMember(const QString &memberId, int places, QString *error = nullptr);

    // DR_Conf_Print (the Ladies challenge position the override prints) of
    // one row, and of every row of the classes L1 to L4.
    bool setChallengePrint(qint64 id, int position, QString *error = nullptr);
    bool setChallengePrintOfLadies(int position, QString *error = nullptr);

    // Dr_Skip_Challenge = 0 on every row: everyone is in the challenge again.
    bool clearSkipChallengeOfAll(QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
