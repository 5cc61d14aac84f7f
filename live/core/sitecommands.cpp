#include "sitecommands.h"
#include "core/textutil.h"

#include "transport.h"

#include "core/messages.h"
#include "core/pagewriter.h"
#include "db/stores/classes/classstore.h"
#include "core/safefile.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <memory>

namespace vm::live {

namespace {

const QString kTestLine = QStringLiteral("VELMAR TEST FILE");
// The most of the test file read back.
constexpr qint64 kTestReadBackSize = 4096;

QString eventNameLine(const QString &value)
{
    return QStringLiteral("<div align='center'><span class='style1'><BIG></B>") + HtmlEscape(value) +
           QStringLiteral("</b></BIG></span><br />") + kCrLf;
}

QString runTickerTable()
{
    return QStringLiteral(
               "<Table style='width:65%' id='tblRunTicker' class='w3-table w3-striped w3-border w3-bordered "
               "w3-centered'><TR class='w3-white' ALIGN='center' VALIGN='middle'><TD colspan=6><FONT FACE='Arial' "
               "SIZE=+1><B>Run Ticker</B></tr><TR class='w3-gray' ALIGN='center' VALIGN='middle'><TD><FONT "
               "FACE='Arial' SIZE=+1><B>TIMESTAMP</B></FONT></TD><TD><FONT FACE='Arial' "
               "SIZE=+1><B>CAR/CLASS</B></FONT></TD><TD><FONT FACE='Arial' SIZE=+1><B>NAME</B></FONT></TD><TD><FONT "
               "FACE='Arial' SIZE=+1><B>RUN #</B></FONT></TD><TD><FONT FACE='Arial' "
               "SIZE=+1><B>TIME</B></FONT></TD></TR>") +
           kCrLf + kCrLf + QStringLiteral("</Table>") + kCrLf;
}

// Null categories first, then by number; then by position (the order of
// "ORDER BY Class_Category, Cl_Array_Position" on both engines).
bool categoryOrder(const db::ClassRow &a, const db::ClassRow &b)
{
    const bool an = a.category.isNull(), bn = b.category.isNull();
    if (an != bn)
        return an;
    if (!an) {
        const double ac = a.category.toDouble(), bc = b.category.toDouble();
        if (ac != bc)
            return ac < bc;
    }
    return a.position < b.position;
}

} // namespace

SiteCommands::SiteCommands(LiveTransport *transport, DbConnection *conn, QString webFolder, SiteCommandHooks hooks,
                           QObject *parent)
    : QObject(parent), transport_(transport), conn_(conn), webFolder_(std::move(webFolder)), hooks_(std::move(hooks))
{
    updateTimer_.setSingleShot(true);
    connect(&updateTimer_, &QTimer::timeout, this, &SiteCommands::updateNext);
    if (transport_)
        connect(transport_, &LiveTransport::allSent, this, [this] {
            if (updateDoneDue_)
                updateSent();
        });
}

void SiteCommands::setEvent(const QString &name, const QString &date)
{
    eventName_ = name;
    eventDate_ = date;
}

void SiteCommands::setTimings(int testWaitMs, int classPauseMs)
{
    testWaitMs_ = std::max(0, testWaitMs);
    classPauseMs_ = std::max(0, classPauseMs);
}

bool SiteCommands::busy() const
{
    return testThread_ || updating_;
}

void SiteCommands::say(const QString &text)
{
    if (hooks_.status)
        hooks_.status(text);
}

void SiteCommands::line(const QString &text)
{
    if (hooks_.statusLine)
        hooks_.statusLine(text);
}

QString SiteCommands::pageName(const QString &classDes) const
{
    return hooks_.classPageName ? hooks_.classPageName(classDes) : PageFileName(classDes, QStringLiteral(".php"));
}

QString SiteCommands::testFilePath() const
{
    return QDir(webFolder_).filePath(QStringLiteral("pftptest.txt"));
}

bool SiteCommands::uploaderCheck(bool curlChosen)
{
    if (!(curlChosen || transport_->settings().uploadMethod == 1))
        return true;
    if (transport_->IsUploaderPresent())
        return true;
    showMessage(QStringLiteral("Uploader module missing.  Website cannot be reset."));
    return false;
}

bool SiteCommands::writeAndUpload(const QString &name, const QString &text, const QString &remoteFolder, QString *error,
                                  const QString &quiet, bool *queued)
{
    if (!MakeFolder(webFolder_, 0755)) {
        *error = QStringLiteral("Cannot create the folder ") + webFolder_;
        return false;
    }
    const QString path = QDir(webFolder_).filePath(name);
    const QByteArray bytes = text.toUtf8();
    QString why;
    if (!WritePageFile(path, bytes, &why)) {
        *error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why;
        return false;
    }
    const bool sent = transport_->UploadWrittenFile(path, bytes, remoteFolder, quiet);
    if (queued)
        *queued = sent;
    return true;
}

// ------------------------------------------------------------ Test Connection

namespace {

struct SiteTestOutcome {
    bool passed = false;
    QString message;
};

// The cause of the client's last failure, in the operator's words.
QString failureCause(const FtpClient &ftp, const UploadSite &site)
{
    const QString host = site.site.trimmed();
    const QString reply = ftp.lastResponseText().trimmed();
    const QString folder = site.folder.isEmpty() ? QStringLiteral("(the log-in folder)") : site.folder;
    switch (ftp.lastFailure()) {
    case FtpClient::Failure::NoSuchHost:
        return QStringLiteral("no such host: ") + host;
    case FtpClient::Failure::ConnectionRefused:
        return QStringLiteral("connection refused by ") + host + QStringLiteral(" (is it an FTP site, is the port right?)");
    case FtpClient::Failure::NoAnswer:
        return site.sftp ? reply : QStringLiteral("no answer from ") + host;
    case FtpClient::Failure::LoginRefused:
        return QStringLiteral("the site refused the log-in of user \"") + site.user
               + (site.sftp ? QStringLiteral("\" (user name, password or key)")
                            : QStringLiteral("\" (user name or password)"));
    case FtpClient::Failure::HostKeyChanged:
        return reply + QStringLiteral(" (if the site's key was changed on purpose, remove its line there)");
    case FtpClient::Failure::TlsRefused:
        return host + QStringLiteral(" offers no encrypted FTP (\"Use SSL\" is ticked)");
    case FtpClient::Failure::NoSuchFolder:
        return QStringLiteral("no such folder \"") + folder + QStringLiteral("\" on the site, and it could not be made (")
               + reply + u')';
    default:
        return reply.isEmpty() ? QStringLiteral("the transfer failed") : reply;
    }
}

// One test of the site on a connection of its own: log in, send the test
// file (its folder made when missing), read it back into localPath, compare,
// and remove it from the site again. Runs on the test's thread: no window,
// no message; `downloading` is told when the file is on the site.
SiteTestOutcome RunSiteTest(const UploadSite &site, int timeoutSeconds, const std::atomic_bool *stop,
                            const QString &localPath, const QByteArray &line, const std::function<void()> &downloading)
{
    const QString failed = QStringLiteral("Test Connection Failed! ");
    FtpClient ftp;
    ftp.setTimeouts(timeoutSeconds, timeoutSeconds);
    ftp.setRequireTls(site.requireTls, site.caFile);
    ftp.setSftp(site.sftp, site.knownHostsFile, site.keyFile);
    ftp.setAbortFlag(stop);
    ftp.openInternetHandle();
    ftp.FtpConnect(site.site, site.user, site.password, false);
    if (!ftp.FtpConnected())
        return {false, failed + failureCause(ftp, site)};
    const QString name = QStringLiteral("pftptest.txt");
    QString why;
    if (!ftp.PutFileByRename(site.site, site.user, site.password, line + "\r\n", site.folder, name, &why))
        return {false, failed + failureCause(ftp, site)};
    downloading();
    const QString remote = UploadQueue::remotePath(site, QString(), name);
    // The read-back takes no more than the check reads of it.
    const bool fetched = ftp.FtpDownloadFile(site.site, site.user, site.password, localPath, remote, false, kTestReadBackSize);
    const QString fetchCause = fetched ? QString() : failureCause(ftp, site);
    // The test file does not stay on the site.
    const bool removed = ftp.FtpDeleteRemoteFile(site.site, site.user, site.password, site.folder, name, false);
    if (!fetched)
        return {false, failed + QStringLiteral("the test file was sent but could not be read back: ") + fetchCause};
    // Read back as any shared file: no link, a file of ours, small.
    QByteArray first = ReadFileSafely(localPath, kTestReadBackSize, nullptr, nullptr, SafeOwner::ThisUser);
    RemoveNameSafely(localPath);
    if (first.indexOf('\n') >= 0)
        first.truncate(first.indexOf('\n') + 1);
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    if (first != line)
        return {false, QStringLiteral("Test Connection Failed...")};
    if (!removed)
        return {true, QStringLiteral("Test Connection Passed (the test file ") + name
                          + QStringLiteral(" could not be removed from the site)")};
    return {true, QStringLiteral("Test Connection Passed")};
}

} // namespace

SiteCommands::~SiteCommands()
{
    if (testThread_) {
        stopTest_ = true;
        testThread_->wait();
    }
}

void SiteCommands::TestConnection(bool curlChosen, const LivePublishSettings &shown)
{
    if (busy())
        return;
    // The check is on the scheme the window shows: without SFTP in the
    // transfer library no tool reaches an SFTP site.
    Q_UNUSED(curlChosen)
    if (!LiveTransport::SchemeAvailable(shown)) {
        showMessage(QStringLiteral("Uploader module missing.  Website cannot be reset."));
        Q_EMIT testFinished(false);
        return;
    }
    UploadSite site = LiveTransport::SiteFor(shown);
    if (site.site.isEmpty()) {
        showMessage(QStringLiteral("Test Connection Failed! No site is set."));
        Q_EMIT testFinished(false);
        return;
    }
    if (!MakeFolder(webFolder_, 0755)) {
        showMessage(QStringLiteral("Test Connection Failed.... Cannot create the folder ") + webFolder_);
        Q_EMIT testFinished(false);
        return;
    }
    const QString path = testFilePath();
    RemoveNameSafely(path);
    say(QStringLiteral("Uploading Test File..."));
    stopTest_ = false;
    auto outcome = std::make_shared<SiteTestOutcome>();
    const int seconds = std::max(1, (testWaitMs_ + 999) / 1000);
    // The commands outlive the thread (the destructor waits for it); a
    // status line still queued when they end is dropped with them.
    testThread_ = QThread::create([=, this] {
        *outcome = RunSiteTest(site, seconds, &stopTest_, path, kTestLine.toLatin1(), [this] {
            QMetaObject::invokeMethod(
                this, [this] { say(QStringLiteral("Downloading Test File...")); }, Qt::QueuedConnection);
        });
    });
    connect(testThread_, &QThread::finished, this, [this, outcome] {
        testThread_->deleteLater();
        testThread_ = nullptr;
        testDone(outcome->passed, outcome->message);
    });
    testThread_->start();
}

void SiteCommands::testDone(bool passed, const QString &message)
{
    RemoveNameSafely(testFilePath());
    showMessage(message);
    say(QString());
    Q_EMIT testFinished(passed);
}

// ------------------------------------------------------------ Update ALL

void SiteCommands::updateSent()
{
    updateDoneDue_ = false;
    line(QStringLiteral("Done"));
    say(QStringLiteral("Finished Updating ALL Classes to the Web"));
}

void SiteCommands::UpdateAllClasses(bool curlChosen)
{
    if (busy())
        return;
    bool ok = false;
    QString error;
    db::ClassStore store(*conn_);
    std::vector<db::ClassRow> classes = store.classes(&ok, &error);
    if (!ok) {
        showMessage(QStringLiteral("Error reading the classes: ") + error);
        Q_EMIT updateAllFinished();
        return;
    }
    std::stable_sort(classes.begin(), classes.end(), categoryOrder);
    int withEntrants = 0;
    QStringList order;
    for (const db::ClassRow &c : classes) {
        if (store.entrantCount(c.designation) > 0)
            ++withEntrants;
        order << c.designation;
    }
    if (askYesNo(QStringLiteral("This will upload ") + QString::number(withEntrants) +
                 QStringLiteral(" classes.  Continue?")) != Answer::Yes) {
        Q_EMIT updateAllFinished();
        return;
    }
    if (!uploaderCheck(curlChosen)) {
        Q_EMIT updateAllFinished();
        return;
    }
    updateQueue_ = order;
    updating_ = true;
    updateNext();
}

void SiteCommands::updateNext()
{
    if (updateQueue_.isEmpty()) {
        updating_ = false;
        // "Done" once the pages are on the site, never while it cannot be
        // reached (each failed transfer is a status line of its own).
        if (transport_ && transport_->pendingTransfers() > 0)
            updateDoneDue_ = true;
        else
            updateSent();
        Q_EMIT updateAllFinished();
        return;
    }
    const QString designation = updateQueue_.takeFirst();
    say(QStringLiteral("Updating ") + designation + QStringLiteral(" to the Web"));
    const QString name = pageName(designation);
    // The deletion is queued before the page: if the page is queued, it
    // takes the deletion's place and the fresh page stays on the site.
    if (!name.isEmpty())
        transport_->DeleteRemoteFile(name, transport_->settings().ftpDir);
    if (hooks_.publishClass)
        hooks_.publishClass(designation);
    line(QStringLiteral("Pause..."));
    updateTimer_.start(classPauseMs_);
}

// ------------------------------------------------------------ Reset WebSite

bool SiteCommands::ResetWebSite(bool curlChosen, bool liveCurrentHeat)
{
    if (askYesNo(QStringLiteral("Clear and Reset WebSite")) != Answer::Yes)
        return false;
    if (!uploaderCheck(curlChosen))
        return false;
    const LivePublishSettings &s = transport_->settings();
    QString error;
    auto fail = [&](const QString &why) {
        showMessage(QStringLiteral("Reset WebSite stopped: ") + why);
        return false;
    };

    if (!writeAndUpload(QStringLiteral("eventName.html"), eventNameLine(eventName_) + eventNameLine(eventDate_), QString(), &error))
        return fail(error);

    if (liveCurrentHeat) {
        if (!writeAndUpload(QStringLiteral("currentHeat.php"), QString(), s.nonClassDir, &error))
            return fail(error);
    }

    if (!writeAndUpload(QStringLiteral("RunTickerTable.php"), runTickerTable(), s.nonClassDir, &error))
        return fail(error);

    for (const char *name : {"ZdxIndexDay1.html", "ZdxIndexDay2.html", "ZdxIndexOverall.html", "RawDay1.html",
                             "RawDay2.html", "RawOverall.html"})
        transport_->DeleteRemoteFile(QString::fromLatin1(name), s.nonClassDir);

    bool ok = false;
    const std::vector<db::ClassRow> classes = db::ClassStore(*conn_).classes(&ok, &error);
    if (!ok)
        return fail(QStringLiteral("the classes cannot be read: ") + error);
    const std::vector<HeatClasses> runHeats = HeatLists(classes, false);
    const std::vector<HeatClasses> workHeats = HeatLists(classes, true);
    int maxRun = 0, maxWork = 0;
    for (const db::ClassRow &c : classes) {
        maxRun = std::max(maxRun, c.runHeat);
        maxWork = std::max(maxWork, c.workHeat);
    }

    if (!writeAndUpload(QStringLiteral("runOrder.php"), BuildHeatOrderPage(maxRun, maxWork), QString(), &error))
        return fail(error);

    // Old heat pages go first; the new ones queued after them take their
    // place, so none of the fresh pages is deleted.
    for (int n = 1; n <= 10; ++n) {
        transport_->DeleteRemoteFile(QStringLiteral("Heat%1RunOrder.html").arg(n));
        transport_->DeleteRemoteFile(QStringLiteral("Heat%1WorkOrder.html").arg(n));
    }
    if (!UploadRunWorkHeats(runHeats, QStringLiteral("Run"), &error) ||
        !UploadRunWorkHeats(workHeats, QStringLiteral("Work"), &error))
        return fail(error);

    QStringList designations;
    for (const db::ClassRow &c : classes)
        designations << c.designation;
    std::sort(designations.begin(), designations.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &d : designations) {
        const QString name = pageName(d);
        if (!name.isEmpty())
            transport_->DeleteRemoteFile(name);
    }
    line(QStringLiteral("Reset of Website Complete."));
    return true;
}

std::vector<HeatClasses> SiteCommands::HeatLists(const std::vector<db::ClassRow> &classes, bool work)
{
    int maxHeat = 0;
    for (const db::ClassRow &c : classes)
        maxHeat = std::max(maxHeat, work ? c.workHeat : c.runHeat);
    std::vector<HeatClasses> heats;
    for (int h = 1; h <= std::max(maxHeat, 1); ++h)
        heats.push_back({h, {}});
    for (const db::ClassRow &c : classes) {
        const int h = work ? c.workHeat : c.runHeat;
        if (h > 0)
            heats[size_t(h - 1)].designations << c.designation;
    }
    return heats;
}

bool SiteCommands::UploadRunWorkHeats(const std::vector<HeatClasses> &heats, const QString &word, QString *error)
{
    for (const HeatClasses &h : heats) {
        QStringList names;
        for (const QString &d : h.designations)
            names << HtmlEscape(d.trimmed());
        const QString file = QStringLiteral("Heat%1%2Order.html").arg(h.heat).arg(word);
        if (!writeAndUpload(file, names.join(QStringLiteral(", ")), QString(), error))
            return false;
    }
    return true;
}

QString SiteCommands::BuildHeatOrderPage(int maxRunHeat, int maxWorkHeat)
{
    const QChar q = QLatin1Char('"');
    QString t;
    t += QStringLiteral("<Table style='width:65%' id='tbl-runOrder' class='w3-table w3-striped w3-border w3-bordered "
                        "w3-centered'>") + kCrLf;
    t += QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>") + kCrLf;
    t += QStringLiteral("     <Th align='center'><FONT FACE='Arial'>Heat</FONT></Th>") + kCrLf;
    t += QStringLiteral("     <Th align='center' colspan=2><FONT FACE='Arial'>Classes Running: </FONT></Th>") + kCrLf;
    t += QStringLiteral("</TR>") + kCrLf + kCrLf;
    for (int h = 1; h <= maxRunHeat; ++h) {
        const QString n = QString::number(h);
        t += QStringLiteral("<TR ALIGN='left' VALIGN='middle'>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'>") + n + QStringLiteral("</FONT></TD>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'><?php include(") + q + QStringLiteral("Heat") + n +
             QStringLiteral("RunOrder.html") + q + QStringLiteral(") ?></FONT></TD>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'><?php if (is_readable(") + q + QStringLiteral("GridSheets") + n +
             QStringLiteral(".html") + q + QStringLiteral(")) {echo '<A HREF=") + q + QStringLiteral("GridSheets") + n +
             QStringLiteral(".html") + q + QStringLiteral(">GridSheets</A>';} else {echo ") + q +
             QStringLiteral("&nbsp;") + q + QStringLiteral(";} ?></FONT></TD>") + kCrLf;
        t += QStringLiteral("</TR>") + kCrLf;
    }
    t += QStringLiteral("<TR ALIGN='left' VALIGN='middle'>") + kCrLf;
    t += QStringLiteral("     <TD>&nbsp</TD>") + kCrLf;
    t += QStringLiteral("     <TD>&nbsp</TD>") + kCrLf;
    t += QStringLiteral("</TR>") + kCrLf;
    t += QStringLiteral("<TR class='w3-gray' ALIGN='center' VALIGN='middle'>") + kCrLf;
    t += QStringLiteral("    <Th align='center'><FONT FACE='Arial'>Heat</FONT></Th>") + kCrLf;
    t += QStringLiteral("    <Th align='center' colspan=2><FONT FACE='Arial'>Classes Working: </FONT></Th>") + kCrLf;
    t += QStringLiteral("</TR>") + kCrLf;
    for (int h = 1; h <= maxWorkHeat; ++h) {
        const QString n = QString::number(h);
        t += QStringLiteral("<TR ALIGN='left' VALIGN='middle'>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'>") + n + QStringLiteral("</FONT></TD>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'><?php include(") + q + QStringLiteral("Heat") + n +
             QStringLiteral("WorkOrder.html") + q + QStringLiteral(") ?></FONT></TD>") + kCrLf;
        t += QStringLiteral("     <TD><FONT FACE='Arial'>&nbsp;</FONT></TD>") + kCrLf;
        t += QStringLiteral("</TR>");
    }
    t += QStringLiteral("</Table>") + kCrLf;
    return t;
}

} // namespace vm::live

#include "moc_sitecommands.cpp"
