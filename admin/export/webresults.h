#pragma once
// The series web results page of the Web Results window: the classes by
// category, each entrant in fixed-width lines (one per course) with the
// corrected time of each run, the course best in bold, the total and the gap
// to the entrant above; written as a page, a plain text, a page in table
// form or a clipboard page, and a workbook of the class headings.
//
// One read of the event (resultspagedata.h); the writers are pure functions
// of the rows, the window's boxes and the installation's texts (series
// titles, images, stylesheet, club name and category names come from the
// shipped "WebResults.dll", never from code). Every value from the
// database, the event or the window's boxes is HTML-escaped in the page
// forms.

#include "resultspagedata.h"

#include "paper/sheetbook.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vm::resultspages {

inline constexpr const char *kWebTextsFile = "WebResults.dll";

// The generation forms.
enum WebForm { PageForm = 0, TextForm = 1, TableForm = 2, ClipboardForm = 3 };

// The installation's texts of the page.
struct WebTexts {
    QString clubAuthor;                       // the author line's club name
    QString tourTitle, twoLaneTitle;          // series titles after the year
    QString tourBackground, twoLaneBackground;
    QString stylesheet;
    QString spacerImage, bannerImage, bannerText, homeTabImage, ruleImage;
    QStringList categoryNames;                // by category number
};

// The texts of the shipped file's text ("[WEBRESULTS]" keys).
WebTexts ReadWebTexts(const QString &installationText);

// The window's boxes and options.
struct WebOptions {
    bool twoLaneSeries = false;  // "Kastrel" chosen (else "Corvane")
    bool rt60 = false;           // "Kastrel include RT/60 Results"
    QString runsPerDay;          // "Runs Per Day/Side:"
    QString roundTour, eventTitle, eventDate, eventCity, eventLocation, eventComments;
    bool turnOffGraphics = true; // "Do NOT include graphics"
    bool outputExcel = false;    // "Output EXCEL"
    QString eventFile;
    QDate today;
};

struct WebRun {
    QString checkMessage;       // a missing box: nothing is written
    int form = PageForm;        // the form written (a workbook run writes the table form)
    QString text;               // the whole file's text
    QString outputPath;
    paper::Workbook book{1};    // a workbook run's class headings
};

// The output file of a form: the event file's path with ".TMR" (any case)
// replaced by the form's extension, or the extension appended.
QString WebOutputPath(const QString &eventFile, int form, bool rt60);
QString WebWorkbookPath(const QString &eventFile);

// The checks of the boxes (every form but the text form); empty when fine.
QString CheckWebBoxes(const WebOptions &options, int form);

// One run in `form` (a workbook run writes the table form).
WebRun WebGenerateResults(const PageData &data, int courses, int form, const WebOptions &options, const WebTexts &texts,
                          const std::function<void(const QString &)> &status = {});

// Column helpers of the entrant lines.
QString rJustify(const QString &text, int width);
QString lJustify(const QString &text, int width);
QString FormatNum(double value, int width);

// The closing message of a run.
QString WebFinishMessage(const WebRun &run, const WebOptions &options, const QString &workbookPath);

// The bytes of the run's file in the suite's single-byte code page (the page
// declares no other): in the page forms a character the code page lacks is
// a character reference, in the text form "?".
QByteArray WebOutputBytes(const WebRun &run);

} // namespace vm::resultspages
