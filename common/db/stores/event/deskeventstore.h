#pragma once
// What the timing desk's windows read and write of the Event row and of the
// stored runs directly: the client and show-DNF-times flag the options
// dialog shows and saves, and the number of stored runs (CombTimes rows) a
// MIRB desk shows as its heat. Runs on the connection or open transaction
// it is given; values bound.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

// The Event row's fields the desk's options dialog shows.
struct DeskEventFlags {
    QString client;            // Event_Client, trimmed
    bool showDnfTimes = false; // Event_ShowDNFTimes > 0
};

class DeskEventStore {
public:
    explicit DeskEventStore(DbConnection &conn) : conn_(conn) {}

    // False when the read failed or the event has no Event row.
    bool readFlags(DeskEventFlags *out, QString *error = nullptr);
    // Sets Event_ShowDNFTimes on the Event row; false on a failed update.
    bool setShowDnfTimes(bool on, QString *error = nullptr);
    // The number of CombTimes rows; 0 when the read failed.
    int storedRunCount(QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
