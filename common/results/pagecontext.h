#pragma once
// What every announcer page reads besides its rows: the open event (name,
// date, family, runs per course, penalties), the page settings of the
// profile, the maker's link and the moment the page is made. Values taken
// from the database or the profile go into a page only through HtmlEscape.

#include "results/announceevent.h"

#include <QDateTime>
#include <QString>

namespace vm::pages {

struct PageContext {
    standings::AnnounceEvent event;
    int refreshInterval = 0; // FTPAutoRefreshInterval (seconds; 0 none)
    bool smallBrowser = false; // FTPSmallBrowser
    QDateTime now = QDateTime::currentDateTime();
};

// The maker's site and the text of its link.
extern const char *const kMakerSite;
extern const char *const kMakerHost;

// "<meta http-equiv="refresh" content="N">" (empty when N is 0).
QString RefreshLine(int seconds);

// Time of day "hh:mm:ss AM" (12-hour clock).
QString TimeOfDayText(const QDateTime &now);

// Every line of `text` (split at CR LF or LF) ended by CR LF.
QString CrLfLines(const QStringList &lines);

} // namespace vm::pages
