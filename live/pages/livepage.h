#pragma once
// What the live results pages are made from: the program's settings and
// event values read once (LiveSettings), one class's rows as the class
// results query gives them (LiveClassRow, each with its runs), and the few
// event-wide values a class page needs (LiveClassData). Every writer is a
// pure function of these: nothing is read from the database while a page is
// built, and every value from the event or the settings reaches markup only
// through HtmlEscape (JSON: JsonEscape).

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

namespace vm::live {

struct LiveSettings {
    int layout = 4;        // ResultsLayout: 0, 1, 2, 4, 5, 9
    int runsPerCourse = 3; // RunsPerCourse
    double conePenalty = 2;
    double gatePenalty = 10;
    bool showDnfTimes = false;
    bool showMissedGates = false;
    QString eventName, eventDate;
    QString eventChair;  // client words: "Farholt", "Norvale", "QXB"
    QString editionName; // "Dunmere", "Tarnwick", "MIRB" or ""
    int refreshInterval = 0; // FTPAutoRefreshInterval (seconds)
    bool smallBrowser = false;
    bool rt60 = false;
    int runPerRow = 0;
    bool boldOnlyReg = false;
    bool unzdxIndexDiff = false;
    QString courseColor1, courseColor2; // "" or "-1": not set
    QString cssString;
    bool cssLocal = false;
    QString logoPosition = QStringLiteral("TOP"); // VelmarLogoPosition
    QString bannerText;                           // ResultsBannerText
    QString classResultsFormat = QStringLiteral("TEXT");
    bool w3css = false;
    QString jsonExt;
    bool dayOneOnly = true; // "Day/Course 2" not ticked
    bool runTickerBorder = false;
    QString nonClassDir;     // remote folder of the event-wide pages
    bool liveCurrentHeat = false;
    QString denyList; // the deny list file's text; null: no file
    QString clubName; // ClubName
    QString resultsTemplate; // the deciphered results template; null: missing
    bool liveZdx = false;     // LiveZdx: publish the ZDX index pages
    bool liveRaw = false;     // LiveRaw: publish the raw-time pages
    bool showSponsor = false; // ShowSponsor
    bool noHeader = false;    // NoHeader
    bool liveChal = false;       // LiveChal: publish the challenge brackets
    bool showChalTimes = false;  // ShowChalTimes
    bool pdfChalResults = false; // PDFChalResults
    QDateTime now = QDateTime::currentDateTime();

    bool gatesCounted() const { return layout == 2 || showMissedGates; }
};

// One CombTimes row, as stored texts (a null reads as "").
struct LiveRun {
    int course = 1;
    qint64 order = 0;
    int runNumber = 0;
    QString time, stat, cone;
    QString memberId;
    QString penalty;       // CT_Penalty (layout 9)
    QString correctedTime; // CT_CorrectedTime
};

// One row of the class results query.
struct LiveClassRow {
    QString memberNo, classDes, number, name, lastName;
    QString carYear, carMake, carModel;
    QString manuf1; // tyre-maker code as stored
    QString checkIn, classInxDes, dsq;
    QString city, state, sponsor;
    // The figures the class pages print and rank by, as the read gives them
    // (db::LiveResultRow): the bests' sum and that sum x the factor. They
    // stay numbers: a missing best counts 9999 in them, so a row without any
    // best holds 9999, the pages tell "No Time" and the gaps from them, and
    // the class feed writes the class time as it is.
    double bestCombTime = 9999;
    double realZdxIdx = 1;
    double actualClassTime = 9999;
    std::vector<LiveRun> runs; // every run of the member, by course then order
};

struct LiveClassData {
    QString classDes;
    QString title;           // Norvale: the class name
    int driverCount = 0;     // Driver rows of the class (the head's count)
    std::vector<LiveClassRow> rows;
    QHash<QString, double> classIndex; // Class_Index by designation (upper case)
    bool hasStatusColumn = false;      // Classes has Class_Status
    QString classStatus;
    int classSize = 0;                 // Class_Size (Tarnwick)
    QHash<int, QString> tireMakers;
    int maxRunsOfAnyMember = 0;        // all courses together
    int highestCourse = 1;             // largest CT_CourseNum of the event
    QHash<int, QString> courseNames;
    // The whole-event page: per class (upper-case designation) its Driver
    // count, Class_Name and Class_Scoring, and the event's counts.
    QHash<QString, int> classCounts;
    QHash<QString, QString> classNames;
    QHash<QString, int> classScoring;
    int totalRegistered = 0;
    int withTimes = 0; // Driver rows whose DR_Total is below 8888
};

// ------------------------------------------------ statistics and lookups

// Largest run number of the member's runs (0 without runs).
int GetMaxRunNumberOfMember(const LiveClassRow &row);
// Class_Index of a designation; 1.0 when the class is unknown or has none.
double GetClassIndexFactor(const LiveClassData &data, const QString &designation);
// The part of a path after its last "\" or "/"; "" when it ends with one.
QString GetFileNameOfPath(const QString &path);
// The member's smallest clean corrected time on a course; 10000 when none.
double GetMemberCourseBest(const LiveSettings &s, const std::vector<LiveRun> &runs, int course);
// The runs of one course, in their order.
std::vector<LiveRun> RunsOfCourse(const LiveClassRow &row, int course);

// ------------------------------------------------ cells, heads and rows

// One run's cell text (HTML, without <TD>).
QString FormatRunCellHtml(const LiveSettings &s, const LiveRun &run, const std::vector<LiveRun> &memberRuns,
                          bool noTimeText);
QString FormatFixedWidthRunCell(const LiveSettings &s, const LiveRun &run, const std::vector<LiveRun> &memberRuns);
// The same cell with the member's best on the run's course already known
// (GetMemberCourseBest of that course), for a row that writes every run.
QString FormatFixedWidthRunCell(const LiveSettings &s, const LiveRun &run, double courseBest);

QString BuildFixedWidthPageHead(const LiveSettings &s, const QString &classDes, int driverCount);
QString BuildFixedWidthClassBody(const LiveSettings &s, const LiveClassData &data);

QString BuildW3ClassHead(const LiveSettings &s, const LiveClassData &data);
QString BuildW3OneDayRows(const LiveSettings &s, const LiveClassData &data);
QString BuildW3LeftRightRows(const LiveSettings &s, const LiveClassData &data);
QString BuildMultiCourseRows(const LiveSettings &s, const LiveClassData &data);
QString W3LogoFooter();
// The three standard style-sheet links (local copies or their addresses).
QString W3StyleLinks(bool local);
// The maker's logo row and link row, on one line.
QString BannerRows();

// The class feed: one JSON object per driver (position, trophy, car,
// driver, runs of both courses, class time and gap), every value escaped.
QString BuildClassResultsFeed(const LiveSettings &s, const LiveClassData &data);
// ".json", or "." + JsonExt.
QString FeedExtension(const LiveSettings &s);

// ------------------------------------------------ publishing

// The file name part of a class page: trimmed, "/" as "[" and ":" as "]",
// "FullResults" for "FULL"; empty when that is not a plain file name.
QString ClassPageBaseName(const QString &classDes);

struct ClassPage {
    QString fileName; // "" when nothing is to be written
    QString text;
    QString dateFileName; // JSON feeds: the "-date" file
    QString dateText;
    QString error; // an invalid format: the message to show
};
// The class file's form by the format settings; mode "ZURORU" turns the
// PHP table and W3.CSS forms into the template results page.
enum class ClassPageForm { FixedWidth, Table, TableTemplate, Feed, W3, W3Template, Invalid };
ClassPageForm ClassPageFormOf(const LiveSettings &s, const QString &mode = QString());

// The class file the settings ask for (format choice of the class results).
// mode "ZURORU": the template results page takes the place of the head and
// rows of the PHP table and W3.CSS forms.
ClassPage BuildClassPage(const LiveSettings &s, const LiveClassData &data, const QString &mode = QString());

} // namespace vm::live
