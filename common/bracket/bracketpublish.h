#pragma once
// Publishing one challenge bracket as a page: the rows of the bracket are
// read once through the ChallengeStore, placed into the slot table, and
// either drawn as the bracket sheet (events outside the two-lane family,
// outside the Tarnwick edition) or filled into the bracket template
// ("bracket32.hdd", or the Tarnwick edition's enciphered
// "VelmarShootout.dll"). Every entry reaches the page escaped; every page
// file is written whole under a temporary name and then renamed. The caller
// uploads the returned file; nothing here touches the network.

#include <QString>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::pages {

struct BracketPublishSettings {
    bool liveChal = false;       // LiveChal: nothing happens while it is off
    bool tarnwick = false;       // the Tarnwick edition's shootout page
    bool showChalTimes = false;  // ShowChalTimes
    bool pdfChalResults = false; // PDFChalResults
    int family = 0;              // the open event's family (1 two-lane, 5 match series)
    QString eventName, eventDate;
    QString programFolder; // the sheet pages are saved here
    QString webFolder;     // the template pages are written here
    QString templateFolder; // where the bracket templates are shipped
};

struct BracketPublishHooks {
    std::function<void(const QString &)> caption; // the class display's caption
    std::function<void(const QString &)> status;  // a status line
    std::function<void(const QString &)> message; // a message box (OK only)
};

// The bracket size of a type: 8 without rows; in match series 2 for mode 8,
// 32 for exactly "SUPER", else 16; elsewhere by the lowest position.
int ChallengeBracketSize(int family, const QString &type, int mode, int rowCount, int lowestPosition);

// Publishes the bracket of `type` (compared exactly). Returns the local file
// to upload; empty when LiveChal is off (no *error) or on a failure (with
// *error: a statement that failed, a slot outside the table, a file that
// cannot be written), in which case nothing further was written.
QString PublishChallengeBracket(DbConnection &conn, const BracketPublishSettings &settings,
                                const BracketPublishHooks &hooks, const QString &type, int mode,
                                QString *error = nullptr);

} // namespace vm::pages
