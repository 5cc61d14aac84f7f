#pragma once
// What every paperwork report shares: the run's context (the open event,
// the folder the file goes to, the clock and the program's version), the
// title blocks and page styles on the suite's sheet model, the heat prompt's
// answer, the co-driver lookup, and the one way a report ends: its file
// written whole in the data folder (then opened by the window), or one
// error message naming the report and why.

#include "paper/sheetbook.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace vm {
class DbConnection;
}

namespace vm::spreadsheets {

struct ReportContext {
    DbConnection *conn = nullptr; // the open event
    DbConnection *master = nullptr; // the master database; null when not open
    QString eventFile;              // the open event's file: its logs stand beside it
    QString folder;               // where the file is written
    QDateTime now;                // the run's date and time (list footers)
    // The version the list footers name: the build's (CurrentContext).
    int versionMajor = 0;
    int versionMinor = 0;
    int versionRevision = 0;
};

// The context of a run now: the data folder, the current time and the
// compiled-in version.
ReportContext CurrentContext(DbConnection &conn);

struct ReportOutcome {
    enum class Kind {
        Written, // the file at path is complete; message may hold a closing word
        Nothing, // nothing to write; message says why (may be empty)
        Failed,  // message is the error
    };
    Kind kind = Kind::Nothing;
    QString path;
    QString message;
    bool written() const { return kind == Kind::Written; }
};

// The one error exit: "Error creating <report> spreadsheet" and the reason
// on the next line.
ReportOutcome ReportFailure(const QString &report, const QString &why);
// Writes the workbook whole as `fileName` in the context's folder; a
// failure goes to the error exit.
ReportOutcome FinishWorkbook(const paper::Workbook &book, const ReportContext &ctx, const QString &fileName,
                             const QString &report, const QString &closing = QString());

// "Vm2007 v" + the version as the programs' captions write it (13.0.3 ->
// 13.03, 0.1.0 -> 0.10).
QString ListVersionText(int major, int minor, int revision);

// The open event's name and date as stored.
struct EventTitle {
    QString name;
    QString date;
};
bool ReadEventTitle(DbConnection &conn, EventTitle *out, QString *error);

// Title blocks. lastCol: the last column of the centred rows (0 = A).
// Event block: A1 name, A2 date, 14 bold in the standard font, centred across.
void WriteEventBlock(paper::Worksheet &s, const EventTitle &event, int lastCol);
// Title-and-event block: A1 title, A2 "name date", 14 bold, centred across.
void WriteTitleAndEventBlock(paper::Worksheet &s, const QString &title, const EventTitle &event, int lastCol,
                             const QString &fontName);

// Page styles.
void ApplyPlainStyle(paper::Worksheet &s);
void ApplyListStyle(paper::Worksheet &s, const ReportContext &ctx);
void ApplyCompactStyle(paper::Worksheet &s);

// The heat prompt's answer: empty or exactly "ALL" means heats 1 to the
// highest run heat; otherwise a list of whole numbers separated by ",".
// A stray item refuses the whole answer (error set, no heats).
struct HeatChoice {
    QVector<int> heats;
    QString heading; // "Heat: " + the answer as typed, or "Heat: ALL"
    QString error;
    bool ok() const { return error.isEmpty(); }
};
HeatChoice ParseHeatAnswer(const QString &answer, int maxRunHeat);

// The car number of the entrant sharing a car with `carNumber` in the same
// class (car numbers differing by 100: 5 and 105); -1 when there is none or
// the read fails.
int FindCoDriverNumber(DbConnection &conn, const QString &carNumber, const QString &classDes);

// One key for a car of a class, as the engines compare class and number
// (letter case and surrounding blanks aside): runs and entrants meet on it.
QString CarKey(const QString &classDes, const QString &number);

// The leading whole number of a text (12A -> 12, no digits -> 0).
int LeadingNumber(const QString &text);

// Two texts joined as the lists join car parts: "year make model color",
// one blank between each two, kept when a part is empty.
QString CarText(const QString &year, const QString &make, const QString &model, const QString &color);

} // namespace vm::spreadsheets
