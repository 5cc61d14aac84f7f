#pragma once
// Print > HTML Results and Print > Web Results over the open event: the
// event read once per page, the installation's template and texts from the
// program folder, the club name from the settings.

#include "export/htmlresults.h"
#include "export/webresults.h"

namespace vm::admin {

class AdminSession;

// The page of a report type of the Output Results dialog.
resultspages::PageOutcome BuildHtmlResultsOfEvent(AdminSession &session, int reportType,
                                                  const resultspages::ClassFilter &filter,
                                                  const std::function<void(const QString &)> &status);

// What the Web Results window reads and shows: the event's read, its course
// count, type, name, date and file, and the installation's texts.
struct WebResultsEventSetup {
    bool ok = false;
    QString error;
    int courses = 1;
    int eventType = 0;
    QString eventName, eventDate, eventFile;
    resultspages::WebTexts texts;
    std::function<bool(resultspages::PageData *, QString *)> read;
};
WebResultsEventSetup WebResultsOfEvent(AdminSession &session);

} // namespace vm::admin
