#pragma once
// VmAdmin's recent-events list, kept in
// the registry stand-in (core/registry.h):
//   key   HKEY_LOCAL_MACHINE\SOFTWARE\VmAdmin\Recent Events
//   values "Event1" .. "Event5", most recent first, without gaps;
//   each value "<display text>,<full path of the event file>".
//
// Deliberate choices (faults of the old list mended):
// - One entry per event file: AddRecentEvent drops every older entry with the
//   same path, not only one whose whole text is equal. Formerly, opening
//   an event records "Day1.TMR,<path>" and closing it records
//   "<relative path>,<path>", so the same file stood in the menu twice (the
//   list's intended behaviour "closing it again later leaves one entry for it"
//   needs this).
// - A value is split at the first comma that is followed (blanks aside) by an
//   absolute path, so a display text that holds a comma ("Day 1, Heat 2.TMR")
//   no longer splits wrongly; a value without such a comma is split at its
//   first comma, as before.
// - The display text of a closed event is its path relative to the program
//   folder only when the file lies inside that folder (the path begins with
//   the folder and a separator); the old rule took any path that merely contained
//   the folder's text ("/srv/Timing2/x.TMR" for the folder "/srv/Timing"
//   gave "2/x.TMR").
// - The rewrite (delete the key, write the values) is one atomic change of
//   the registry file, so a crash between the two cannot lose the list.
// - An entry without a path is not added (it could never be opened); an entry
//   without a display text takes the file name.

#include <QList>
#include <QString>
#include <QStringList>

namespace vm
{

inline constexpr int kRecentEventsMax = 5;
// The registry key (under HKEY_LOCAL_MACHINE) and the value name prefix.
QString RecentEventsKey(); // "SOFTWARE\VmAdmin\Recent Events"
QString RecentEventValueName(int n); // "Event" + n

// Reads the list: both lists start with one empty item; for n = 1 to 5 the
// value "Event<n>" is read, reading stops at the first value that is missing
// or empty; a value with a comma sets item n-1 of both lists (display text
// and path, each trimmed) and lengthens them to n items; a value without a
// comma is skipped (its items stay empty when a later value lengthens the
// lists). So with no list at all both lists hold one empty item.
void LoadRecentEvents(QStringList &displayTexts, QStringList &paths);

// Puts the entry "<displayText>,<path>" first: then the old values Event1,
// Event2 ... in order while reading succeeds and the list has fewer than five
// entries (empty values are passed over, values for the same path dropped),
// then the key is rewritten as Event1 onwards.
void AddRecentEvent(const QString &displayText, const QString &path);

// Splits one stored value into display text and path (both trimmed); false
// when it holds no comma.
bool SplitRecentEventValue(const QString &value, QString *displayText, QString *path);

// Display text when an event is opened or created: the file name (the text
// after the last "/" or "\").
QString RecentEventNameOnOpen(const QString &path);
// Display text when an event is closed: the path relative to the program
// folder when the file lies inside it, else the whole path.
QString RecentEventNameOnClose(const QString &path, const QString &programFolder);

// The File-menu items: in list order, every entry whose display text and
// path are both non-empty, captioned "&" + its running number (from 1, no
// gaps) + " " + the display text, at most five.
struct RecentEventMenuItem {
    QString caption;
    QString path;
};
QList<RecentEventMenuItem> RecentEventMenuItems(const QStringList &displayTexts, const QStringList &paths);
QList<RecentEventMenuItem> RecentEventMenuItems(); // from LoadRecentEvents

} // namespace vm
