#pragma once
// Writes the announcer's pages into the folder "web" below the program
// folder and hands them to the upload queue: the live-results class page
// with its companions, the full standings display's closing page step, the
// match-series index pages and the challenge bracket pages. A page is
// written whole (temporary name and rename) before it is queued; the queue
// refuses everything while uploads are off or no site is set, and the caller
// never waits on the network.

#include "results/pagecontext.h"

#include "db/stores/readmodels/standingsstore.h"
#include "standings/classstandings.h"
#include "results/indexstandings.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
class UploadQueue;
} // namespace vm

namespace vm::pages {

// The settings the page steps read (the announcer's profile and options).
struct PublishSettings {
    bool ftpOn = false;
    QString ftpSite;
    bool csvUpload = false;
    bool liveZdx = false;
    bool uploadEmptyClasses = false; // the options dialog's "Upload Empty Classes"
    bool liveChal = false;
    bool pdfChalResults = false;
    bool showChalTimes = false;
    bool tarnwick = false; // the live program's Tarnwick edition
    bool uploadsSetUp() const { return ftpOn && !ftpSite.trimmed().isEmpty(); }
};

class PagePublisher
{
public:
    using StatusSink = std::function<void(const QString &)>;
    PagePublisher(const QString &programFolder, UploadQueue *queue, StatusSink status = {});

    QString programFolder() const { return programFolder_; }
    QString webFolder() const;

    // The values every page step reads about the run just announced.
    RunNotice record;
    std::vector<db::EntrantRow> entrants;
    QHash<int, QString> tireMakers;

    // Live-results mode: the class page, then the current-running note, the
    // ticker table and the qualifier page. False with *error at the step that
    // failed (pages written before stay); a class that cannot be a file name
    // publishes nothing.
    bool WriteClassResultsPage(DbConnection &conn, const PageContext &ctx, const QString &classDes, QString *error = nullptr);

    // The two-course display's work page "<class>.html" of the web folder:
    // the display's text and one CR LF ("Creating Tmp Class File"); a class
    // without entrants writes none ("Skipping uploading <class> (Class
    // Empty)"), nor does a class that cannot be a file name.
    bool WriteTwoCoursePage(const QString &classDes, int entrants, const QString &pageText, QString *error = nullptr);

    // The class CSV file "<class>.CSV" of the web folder, from the control
    // file of the program folder; its message ("Upload Control file Missing",
    // "Unknown CSV output format ...") goes to the status sink, never to a
    // message box, and the file is written all the same (without data
    // lines). The text is followed by
    // one CR LF.
    bool WriteClassCsvFile(DbConnection &conn, const PageContext &ctx, const QString &classDes, QString *error = nullptr);

    // The closing page step of the full standings display.
    struct StandingsStep {
        QString classDes;
        int reason = 0;
        QString standingsText; // the display's text, lines ended by CR LF
        int count = 0;          // drivers of the class (for the head)
        bool knockout = false;  // match series in knockout mode
        QString knockoutList;   // the knockout index list text
    };
    bool PublishStandingsPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                               const StandingsStep &step, QString *error = nullptr);

    // The match-series index page of the kind ("SS", "LCQ") for the heat and
    // round, and with uploads set up (kind "SS") the ladies page. Returns the
    // fixed-width list lines for the window. Without `upload` only the index
    // page is written; UploadIndexPages then sends it (and makes and sends
    // the ladies page) once the window's list is settled.
    QString WriteIndexPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings, const QString &kind,
                            int heat, int round, QString *error = nullptr, bool upload = true);
    void UploadIndexPages(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings, const QString &kind,
                          int heat, int round, QString *error = nullptr);

    // The announcer's bracket page of a type: the template page in match
    // series, else the bracket sheet. Returns the file written (in the
    // program folder), empty when none. Its progress goes to `progress`: a
    // line for the cars box and the caption ("Generating Spreadsheet for ",
    // then with uploads "Sending ... to website..." and "Done...").
    using BracketProgress = std::function<void(const QString &line, const QString &caption)>;
    QString GenerateChallengeBracket(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                     const QString &type, int mode, QString *error = nullptr,
                                     const BracketProgress &progress = {});
    // The live program's bracket page of a type.
    QString PublishChallengeBracket(DbConnection &conn, const PageContext &ctx, const PublishSettings &settings,
                                    const QString &type, int mode, const QString &remoteFolder, QString *error = nullptr);

    // Reads a text file whole ("" when missing).
    static QString LoadTextFile(const QString &path);

private:
    bool writePage(const QString &name, const QString &text, QString *error);
    void PutWebFile(const QString &path, const QString &remoteFolder = QString());
    void status(const QString &line) const;
    bool writeTickerPages(DbConnection &conn, const PageContext &ctx, QString *error);
    // The pages of the run just announced, each written (not queued): the
    // ticker table with the record's row in front, the class of the cars on
    // course, and the challenge qualifiers of the class's kind (ladies or
    // not), which is queued too.
    bool WriteRunTickerTablePage(DbConnection &conn, const PageContext &ctx, QString *error);
    bool WriteCurrentRunningPage(const PageContext &ctx, const QString &classDes, QString *error);
    bool WriteChallengeQualifierPage(DbConnection &conn, const PageContext &ctx, const QString &classDes,
                                     QString *error);

    QString programFolder_;
    UploadQueue *queue_ = nullptr;
    QHash<QString, QByteArray> written_; // path -> the bytes last written there
    StatusSink status_;
};

} // namespace vm::pages
