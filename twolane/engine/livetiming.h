#pragma once
// The live-timing pages of VmKas: after a finish, one XHTML page per car of
// the two panes concerned, in the folder "timeslip" of the data folder,
// listing every stored run of the car in its left and right lanes (time
// stamp, run number, time, reaction time and 60 ft) under the event's name
// and date. The page reloads itself every 30 seconds; VmKas uploads nothing.
//
// Guarantees:
// - Every value taken from a pane or the database is escaped as HTML text,
//   so a name such as "<script>" shows as text.
// - The file name is the car number and class as the pane shows them, with
//   every character a file name cannot hold or that could lead out of the
//   folder ("/", "\", ":", control characters, * ? " < > |) made "_": the
//   page always lands inside "timeslip".
// - A page is written to a temporary name and renamed into place, so a
//   browser or an upload never reads half a page; a failure is reported
//   to the caller and never stops the timer loop.
// - The page is single-byte text (iso-8859-1 as its head declares); a
//   character that has no byte there is written as a character reference.

#include "panemodel.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

// The page's file name for a pane's car number and class ("12SS.html");
// empty when both are empty or blanks only (no page).
QString LiveTimingFileName(const QString &carNo, const QString &carClass);

// BuildLiveTimingRows: the table rows of the pane's car from its stored
// runs. False (and *error) when the runs could not be read.
bool BuildLiveTimingRows(DbConnection &conn, const PaneRecord &pane, QString *rows, QString *error = nullptr);

// The whole page of a pane's car with its rows.
QString LiveTimingPage(const PaneRecord &pane, const QString &eventName, const QString &eventDate,
                       const QString &rows);

// The page as the bytes written.
QByteArray LiveTimingPageBytes(const QString &page);

// PrintTimeSlipToFile: the pages of the first and then the second pane's
// car, in `folder` (created when missing). A pane without a car writes
// nothing; the same pane twice writes its page twice. False with the
// reasons of every page that could not be written (the other pane's page
// is still written).
bool PrintTimeSlipToFile(DbConnection &conn, const PaneModel &panes, int first, int second, const QString &folder,
                         const QString &eventName, const QString &eventDate, QString *error = nullptr);

} // namespace vm::twolane
