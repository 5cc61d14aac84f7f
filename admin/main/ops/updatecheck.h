#pragma once
// The update check: the update site's file list ("_filelist.txt", six
// comma-separated fields a line: program file name, version text, and four
// fields for the updater) against the versions of the programs installed
// beside VmAdmin. The first installed program whose version text differs in
// any way from the list's is offered to the user (also when the installed
// one is the later: the list names the release to run); Yes starts the
// updater "VmUpdate" with "/GO".
//
// Guarantees:
// - Version texts are compared as texts, exactly; a line that is not exactly
//   six fields is skipped.
// - The list is fetched over HTTP(S) only, into the "Update" folder, and
//   written whole or not at all; nothing of it is run or used as a path.
// - The fetch is asynchronous: the caller's thread (the window's) never
//   waits on the network. It follows no redirect off the update site's host
//   and ends an answer longer than the list reader accepts
//   (kMaxDataFileSize), so a hostile site can neither take the request
//   elsewhere nor fill the memory.
// - Every failure (offline, no list, a malformed list) ends the check
//   without a message.

#include "core/datafile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>
#include <optional>

namespace vm::adminops {

// The programs that take part (lbVmUpdate), in order.
QStringList UpdateProgramList();

// "1.2.0.5" -> {1, 2, 0, 5}; one to four parts, each a whole number of 16
// bits written in decimal (a negative part stands for its unsigned value).
std::optional<QVector<int>> ParseVersionText(const QString &text);
// -1, 0 or 1 as a is older than, equal to or newer than b (missing parts
// count as 0); nullopt when either is not a version text.
std::optional<int> CompareVersions(const QString &a, const QString &b);

struct UpdateOffer {
    QString program;   // field 1 as the list writes it
    QString installed; // the installed version text
    QString offered;   // field 2
};

// The first line of the list whose version text differs from that of an
// installed program. installed: program file name in lower case -> version text (a
// program missing from the map is not installed). nullopt when none, or the
// list is empty or holds no CR LF.
std::optional<UpdateOffer> FindUpdateOffer(const QByteArray &listText, const QMap<QString, QString> &installed);

// The version compiled into the suite's programs ("0.1.0.0").
QString SuiteVersionText();
// Every program of the list whose file lies in programFolder, with the
// suite's version.
QMap<QString, QString> InstalledProgramVersions(const QString &programFolder);

// base + "/Update/" + edition (trimmed) + "/_filelist.txt".
QUrl UpdateListUrl(const QString &baseUrl, const QString &edition);

// DownloadFile: an asynchronous HTTP GET through the suite's guard
// (net/httpguard.h: redirects only on the URL's host, at most maxBytes of
// answer); on status 200 with a body the body is written to localFile
// (whole, replacing it) and done(true). Anything else gives done(false); a
// failure on the way (no request possible, a redirect off the host, an answer
// too long, the file not writable) shows "error downloading <url>" when
// showError is set. done runs once, on the caller's thread, after
// DownloadFile returned.
void DownloadFile(const QUrl &url, const QString &localFile, bool showError, std::function<void(bool)> done,
                  int timeoutMs = 15000, qint64 maxBytes = kMaxDataFileSize);

struct UpdateCheckSettings {
    bool online = false;
    QString baseUrl;
    QString edition;
    QString programFolder;            // where the programs and VmUpdate lie
    QString updateFolder;             // "Update" in the data folder
    QMap<QString, QString> installed; // see FindUpdateOffer
};

struct UpdateCheckHooks {
    // "Newer version of <program> exists.  Do you wish to update?"; true on Yes.
    std::function<bool(const QString &)> ask;
    // Starts the updater; default: VmUpdate in the program folder with "/GO",
    // detached, in the program folder.
    std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)> startUpdater;
};

enum class UpdateCheckOutcome { Offline, NoList, UpToDate, Declined, UpdaterStarted, UpdaterNotStarted };

// CheckForUpdate: starts the check and returns; `done` gets the outcome (and
// the offer, when there was one) on the caller's thread: at once when
// offline, else once the list came or failed.
void CheckForUpdate(const UpdateCheckSettings &settings, const UpdateCheckHooks &hooks,
                    std::function<void(UpdateCheckOutcome, const UpdateOffer &)> done);

} // namespace vm::adminops
