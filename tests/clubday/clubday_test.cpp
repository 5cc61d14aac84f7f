// A club's day with every program at once, on both engines: VmAdmin adds a
// class to the class template, makes a new event of that type and four
// entrants, and checks two in; the timing desk times ten runs from a timer
// on a pseudo-terminal; cones and a status word
// are called after the finish; an official corrects a time in VmAdmin's time
// editor. After each step the stored rows, VmAnnounce's standings and
// VmLive's class pages (polling the Announce rows and uploading to a local
// FTP server, and following the watched folder) are checked, the pages as
// headless Chromium shows them: every driver's place and best time, in time
// order. Then every program is closed and started again on the same event,
// and the day goes on.
//
//
// Two more days are read back from every output the suite makes of them
// and compared with one table worked out from the times sent: a one-car day
// (the desk's car-then-timer flow, a time typed onto an empty row, a cone,
// a missed gate and a DNF) and a two-lane day (pairs through VmKas's timer
// loop, a car that runs one lane only, lanes that rank the cars in
// different orders).
//
// The programs run as their windows drive them, each with its own
// connection to the event: VmAdmin's controller, the class template
// editor, the check-in desk, the entrant form and the time editor's
// session; the desk's controller with
// its real timer link and car pop-up; the announcer's and VmLive's start-up
// and controllers with their real intakes. The expected results are worked
// out here from what the test did, not read back from the programs.
#include "admincontroller.h"
#include "checkindesk.h"
#include "classtemplate.h"
#include "deskcore/carentrypopup.h"
#include "deskcore/celledit.h"
#include "resultspagecommands.h"
#include "deskcore/deskcontroller.h"
#include "deskcore/deskstartup.h"
#include "deskcore/tests/recordingview.h"
#include "entrantformcontroller.h"
#include "eventconfig.h"
#include "heatlists.h"
#include "publishing.h"
#include "recording/finishlist.h"
#include "timeeditsession.h"
#include "timerlink/deskports.h"
#include "ptypair.h"

#include "engine/kasdesk.h"
#include "engine/kasoptions.h"
#include "engine/paneactions.h"
#include "engine/timerloop.h"
#include "recording/deskevent.h"

#include "announcestartup.h"
#include "livestartup.h"
#include "pagespublisher.h"

#include "export/csvexport.h"
#include "export/htmlresults.h"
#include "export/webresults.h"
#include "points/eventscoring.h"
#include "reports/reportengine.h"
#include "reports/resultspdf.h"
#include "standings/standingsengine.h"
#include "db/stores/readmodels/seasonpointsstore.h"
#include "pagetestsupport.h"
#include "core/announcerecord.h"
#include "core/datafolder.h"
#include "core/profile.h"
#include "core/registry.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "db/eventidentity.h"
#include "core/announcerecord.h"
#include "core/safefile.h"
#include "db/stores/readmodels/standingsstore.h"
#include "fixtures.h"
#include "localftpsite.h"
#include "localservers.h"
#include "results/scoringrules.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <optional>

namespace vm::test {
namespace {

const QString kClass = QStringLiteral("CLUB");

struct Entrant {
    QString number, first, last, member;
};
const Entrant kEntrants[] = {{"11", "Ann", "Archer", "M11"},
                             {"22", "Bob", "Baker", "M22"},
                             {"33", "Cy", "Cole", "M33"},
                             {"44", "Di", "Dunn", "M44"}};

// One run as the test made it: the list row, car, raw time, cones, status.
struct DayRun {
    int row = 0;
    QString car;
    double raw = 0;
    int cones = 0;
    int gates = 0;
    bool dnf = false;
    double corrected() const { return raw + 2.0 * cones + 10.0 * gates; }
};

// A driver's line of the results: place, car, best.
struct Standing {
    int place = 0;
    QString car;
    double best = 0;
};

// The report window a text file report needs none of.
class ReportWindow : public reports::ReportOutput {
public:
    void preview(QTextDocument &, const QString &, bool) override {}
    bool print(QTextDocument &, int, QString *) override { return true; }
};

// The results the runs give: clean runs' best corrected time, in time order.
std::vector<Standing> Expected(const std::vector<DayRun> &runs)
{
    std::map<QString, double> best;
    for (const DayRun &r : runs) {
        if (r.dnf)
            continue;
        const auto it = best.find(r.car);
        best[r.car] = it == best.end() ? r.corrected() : std::min(it->second, r.corrected());
    }
    std::vector<Standing> out;
    for (const auto &[car, b] : best)
        out.push_back({0, car, b});
    std::stable_sort(out.begin(), out.end(), [](const Standing &a, const Standing &b) { return a.best < b.best; });
    for (size_t i = 0; i < out.size(); ++i)
        out[i].place = int(i) + 1;
    return out;
}

QString Seconds(double v)
{
    return QString::number(v, 'f', 3);
}

std::string Text(const std::vector<Standing> &s)
{
    QStringList out;
    for (const Standing &d : s)
        out << QStringLiteral("%1. #%2 %3").arg(d.place).arg(d.car, Seconds(d.best));
    return out.join(QStringLiteral(", ")).toStdString();
}

// The fixed-width class page as Chromium shows it: one block per driver
// between rules; the first line holds place and car number, the course-1
// line ends with the best time.
std::vector<Standing> PageStandings(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral("-{20,}"));
    static const QRegularExpression head(QStringLiteral("^\\s*T?\\s*(\\d+)\\s+(\\S+)\\s"));
    static const QRegularExpression best(QStringLiteral("(\\d+\\.\\d{3}|No Time)\\s*$"));
    std::vector<Standing> out;
    const QStringList blocks = text.split(rule);
    for (int b = 1; b < blocks.size(); ++b) {
        QStringList lines = blocks[b].split(u'\n', Qt::SkipEmptyParts);
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.trimmed().isEmpty(); }),
                    lines.end());
        if (lines.size() < 2)
            continue;
        const QRegularExpressionMatch h = head.match(lines[0]);
        const QRegularExpressionMatch t = best.match(lines[1]);
        if (!h.hasMatch())
            continue;
        out.push_back({h.captured(1).toInt(), h.captured(2),
                       t.hasMatch() && t.captured(1) != QLatin1String("No Time") ? t.captured(1).toDouble() : -1});
    }
    return out;
}

bool Same(const std::vector<Standing> &a, const std::vector<Standing> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].place != b[i].place || a[i].car != b[i].car || std::abs(a[i].best - b[i].best) > 0.0005)
            return false;
    }
    return true;
}

// Where an output lists the cars in `expected` order, each with its value
// written to the thousandth: for every car in turn the next occurrence of
// its value, with the car number as a whole word since the value before.
// Empty when the text agrees, else what it lacks.
QString OrderedIn(const QString &text, const std::vector<Standing> &expected)
{
    qsizetype from = 0;
    for (const Standing &s : expected) {
        const QRegularExpression value(QStringLiteral("(?<![\\d.])") + QRegularExpression::escape(Seconds(s.best))
                                       + QStringLiteral("(?!\\d)"));
        const QRegularExpressionMatch m = value.match(text, from);
        if (!m.hasMatch())
            return QStringLiteral("#%1 %2 not found after position %3").arg(s.car, Seconds(s.best)).arg(from);
        const QString between = text.mid(from, m.capturedStart() - from);
        const QRegularExpression car(QStringLiteral("(?<![\\w.])") + QRegularExpression::escape(s.car)
                                     + QStringLiteral("(?![\\w.])"));
        if (!car.match(between).hasMatch())
            return QStringLiteral("#%1 not named before its %2").arg(s.car, Seconds(s.best));
        from = m.capturedEnd();
    }
    return QString();
}

// Lets every program's timers and intakes run until `done` (bounded).
bool WaitFor(const std::function<bool()> &done, int ms, const std::function<void()> &tick = {})
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        if (tick)
            tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class ClubDay : public TempDataFolder, public ::testing::WithParamInterface<DbEngine> {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        registryBefore_ = registryFilePath();
        setRegistryFilePath(registry_.filePath(QStringLiteral("registry.ini")));
        if (!freshInstallation()) {
            copyBaseFiles(folder());
            const QString types
                = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("EventTypes.dll"));
            ASSERT_TRUE(QFile::copy(types, dataPath(QStringLiteral("EventTypes.dll")))) << types.toStdString();
        }
        if (GetParam() == DbEngine::MariaDb) {
            bool ok = false;
            QString why;
            const ServerSettings server = testServer(&ok, &why);
            ASSERT_TRUE(ok) << why.toStdString();
            setEventServer(server);
            database_ = QStringLiteral("clubday%1").arg(QCoreApplication::applicationPid());
            secondDatabase_ = QStringLiteral("kasday%1").arg(QCoreApplication::applicationPid());
            eventName_ = folder() + u'/' + database_ + QStringLiteral("!.TMR");
            dropDatabase();
        } else {
            eventName_ = dataPath(QStringLiteral("ClubDay.TMR"));
        }
        ASSERT_TRUE(pty_.ok());
        ASSERT_TRUE(ftp_.ready()) << ftp_.output().toStdString();
        if (freshInstallation()) {
            // The shipped files where the build puts them: beside the programs.
            DataFolder::setShippedOverride(QString());
            return;
        }
        QString error;
        ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=JAC\r\nJACComPort=") + pty_.deskEnd()
                                        + QStringLiteral("\r\nTimerInterval=10\r\n"),
                                    dataPath(QStringLiteral("VmEntry.ECF")), &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        stopAll();
        EventDatabase::current().setFileToRecordOnClose(QString());
        EventDatabase::current().CloseEventDatabase();
        MasterDatabase::program().CloseMasterDatabase();
        if (GetParam() == DbEngine::MariaDb)
            dropDatabase();
        setRegistryFilePath(registryBefore_);
        TempDataFolder::TearDown();
    }
    // A fresh installation: the data folder starts empty (no copies of the
    // base files, the event-type list or a desk profile in it).
    virtual bool freshInstallation() const { return false; }
    void dropDatabase()
    {
        DbConnection admin = DbConnection::openMariaDb(testServer(), QString());
        if (!admin.isOpen())
            return;
        for (const QString &name : {database_, secondDatabase_})
            ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    }
    // A second event in the same data folder (the events' server databases
    // are dropped with the test's).
    QString secondEventName() const
    {
        return GetParam() == DbEngine::MariaDb ? folder() + u'/' + secondDatabase_ + QStringLiteral("!.TMR")
                                               : dataPath(QStringLiteral("KasDay.TMR"));
    }

    // ---- the programs ---------------------------------------------------------------------
    void startAdmin()
    {
        admin_ = std::make_unique<admin::AdminController>();
        ASSERT_EQ(admin_->startUp(dataPath(QStringLiteral("VmAdmin.ECF"))), admin::StartupEnd::Ready)
            << messages_.messages.join(u'\n').toStdString();
    }
    DbConnection &adminDb() { return EventDatabase::current().connection(); }

    void startDesk()
    {
        auto st = std::make_unique<DeskStartup>();
        ASSERT_EQ(st->readProfile(dataPath(QStringLiteral("VmEntry.ECF"))), StartupOutcome::Ready);
        ASSERT_EQ(st->openEvent(eventName_), StartupOutcome::Ready);
        ASSERT_EQ(st->readEvent(), StartupOutcome::Ready);
        desk_ = std::make_unique<DeskController>(std::move(st), QStringLiteral("A"), view_);
        // As the window's start-up ends: the finish list, then the ports
        // and the tick.
        desk_->desk().loadFinishList();
        desk_->timing().startUp(QString());
        ASSERT_TRUE(desk_->timing().ports().isOpen(DeskPort::Timer)) << messages_.messages.join(u'\n').toStdString();
        CarPopupHooks hooks;
        hooks.selectedRow = [this] { return view_.selected; };
        hooks.selectRow = [this](int row) { view_.selected = row; };
        hooks.hiliteRow = [] {};
        hooks.editSelectedRowCar = [](const QString &) {};
        hooks.beep = [] {};
        popup_ = std::make_unique<CarEntryPopup>(desk_->desk(), hooks);
    }

    // The event as the readers' PC names it (by default as the desk does).
    QString readerEventName() const { return readerEventName_.isEmpty() ? eventName_ : readerEventName_; }
    // Runs `start` with the readers' PC's spelling of the server.
    void asReaderPC(const std::function<void()> &start)
    {
        const ServerSettings before = eventServer();
        if (readerServer_)
            setEventServer(*readerServer_);
        start();
        setEventServer(before);
    }

    void startAnnouncer()
    {
        announcer_ = std::make_unique<announcer::AnnouncerSession>();
        QStringList switches{QStringLiteral("/VmStartAnnounce")};
        if (!readerBase_.isEmpty())
            switches << QStringLiteral("DIR=") + readerBase_;
        announcer::StartResult started = announcer::StartResult::NoEvent;
        asReaderPC([&] {
            started = announcer::StartAnnouncer(switches, [this] { return readerEventName(); }, announcer_.get());
        });
        ASSERT_EQ(started, announcer::StartResult::Started) << messages_.messages.join(u'\n').toStdString();
        // A second announce computer: VmLive follows the same folder here, so
        // this one leaves the files in place (unless the test makes it the
        // main one).
        announcer_->controller->setMainAnnounce(mainAnnounce_);
        announcer_->controller->StartFolderWatch();
        announcer_->controller->showFirstClass();
    }

    // `pages`: more of VmLive's settings (the event-wide pages it writes).
    // `fromProfile`: the settings VmLive.ECF in the data folder holds first,
    // as the program reads them, the others on top as its Options sets them.
    void startLive(const QString &pages = QString(), bool fromProfile = false)
    {
        // Polling the Announce rows, uploading to the site.
        live_ = std::make_unique<live::LiveSession>();
        live::LiveStartHooks hooks;
        hooks.chooseEvent = [this] { return readerEventName(); };
        hooks.loadSettings = [pages, fromProfile] {
            const QString options = QStringLiteral("AnnounceMethod=DB\r\nUseProcessedCol=True\r\n") + pages;
            if (!fromProfile)
                return live::ParseLiveIntakeSettings(options);
            live::LiveIntakeSettings s = live::LoadLiveIntakeSettings();
            live::LoadLiveSettings(options, &s);
            return s;
        };
        hooks.uploadSite = [this] {
            UploadSite site = LocalFtpSite(ftp_);
            return site;
        };
        live::LiveStartResult started = live::LiveStartResult::Started;
        asReaderPC([&] { started = live::StartLive({}, hooks, live_.get()); });
        ASSERT_EQ(started, live::LiveStartResult::Started) << messages_.messages.join(u'\n').toStdString();
        live_->queue->setProbeInterval(100);
        live_->controller->startRunIntake();
        // Following the watched folder, on a second computer: its own
        // connection and web folder, no site.
        asReaderPC([&] { folderConn_ = OpenEventConnection(EventLocation::fromName(readerEventName()), true).conn; });
        ASSERT_TRUE(folderConn_.isOpen());
        live::LiveIntakeSettings folderSettings
            = live::ParseLiveIntakeSettings(QStringLiteral("AnnounceMethod=FOLDER\r\n") + pages);
        live::LiveEventValues values = live_->event;
        values.baseFolder = readerBase_.isEmpty() ? DataFolder::path() : readerBase_;
        ASSERT_TRUE(QDir().mkpath(folderSite() + QStringLiteral("/web")));
        folderPublisher_ = std::make_unique<live::PagesPublisher>(
            folderConn_, live::PageSettingsOf(values, folderSettings), folderSite(), nullptr);
        folderLive_ = std::make_unique<live::LiveController>(folderConn_, values, folderSettings, *folderPublisher_,
                                                             QString());
        folderLive_->startRunIntake();
    }
    // The second computer's own folder (its web pages).
    QString folderSite() const { return folder() + u'/' + folderSiteName_; }

    void stopAll()
    {
        popup_.reset();
        desk_.reset();
        if (announcer_)
            announcer_->close();
        announcer_.reset();
        folderLive_.reset();
        folderPublisher_.reset();
        folderConn_.close();
        if (live_)
            live_->close();
        live_.reset();
        if (admin_) {
            admin_->CloseEvent();
            admin_.reset();
        }
    }

    // An installation setting as the README gives it: the program's own
    // command line on the data folder, the program closed. True when it
    // ended well and said where it wrote.
    bool setInstallation(const char *program, const QStringList &words, const QString &profile)
    {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_HOME"), folder());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(path, QStringList{QStringLiteral("--setting")} + words);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << program << " --setting did not end";
            return false;
        }
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << program << ": " << out.toStdString();
        EXPECT_TRUE(out.contains(dataPath(profile))) << program << ": " << out.toStdString();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains(dataPath(profile));
    }

    // ---- the desk ------------------------------------------------------------------------
    // The operator types the car; the timer sends its time (JAC: 0x80, the
    // six digits of the time in thousandths, lowest first).
    void timeRun(const QString &car, double seconds)
    {
        const int rows = desk_->finishList().dataRowCount();
        const CarCommit c = popup_->commit(car + kClass);
        ASSERT_EQ(c.outcome, CarCommit::Outcome::Added) << messages_.messages.join(u'\n').toStdString();
        QByteArray digits = QByteArray::number(qint64(std::llround(seconds * 1000))).rightJustified(6, '0');
        std::reverse(digits.begin(), digits.end());
        ASSERT_TRUE(pty_.write(QByteArray("\x80") + digits + "\r\n"));
        ASSERT_TRUE(WaitFor([&] { return !desk_->finishList().cell(rows + 1, FinishColumn::Time).trimmed().isEmpty(); },
                            5000, [&] { tickLive(); }));
        runs_.push_back({rows + 1, car, seconds});
    }
    // The operator types the car, then types its time onto the row the
    // timer never filled.
    void typedTime(const QString &car, double seconds)
    {
        const int rows = desk_->finishList().dataRowCount();
        const CarCommit c = popup_->commit(car + kClass);
        ASSERT_EQ(c.outcome, CarCommit::Outcome::Added) << messages_.messages.join(u'\n').toStdString();
        ASSERT_TRUE(desk_->finishList().cell(rows + 1, FinishColumn::Time).trimmed().isEmpty());
        ASSERT_TRUE(desk_->cellEdit().commit(rows + 1, EditKind::Time, Seconds(seconds)))
            << messages_.messages.join(u'\n').toStdString();
        runs_.push_back({rows + 1, car, seconds});
    }
    // A word of the desk's penalty buttons on a finished row ("+" a cone,
    // "ADDGATE" a missed gate).
    void deskPenalty(int row, const QString &word)
    {
        view_.selected = row;
        desk_->updateFinishCar(word);
        for (DayRun &r : runs_) {
            if (r.row == row) {
                if (word == QLatin1String("+"))
                    ++r.cones;
                else if (word == QLatin1String("ADDGATE"))
                    ++r.gates;
                else if (word == QLatin1String("DNF"))
                    r.dnf = true;
            }
        }
    }

    // ---- what each program shows ---------------------------------------------------------
    void tickLive()
    {
        if (live_)
            live_->controller->tick();
    }
    std::vector<Standing> announcerStandings()
    {
        announcer::AnnounceController &a = *announcer_->controller;
        std::vector<Standing> out;
        if (a.currentClass().trimmed() != kClass)
            return out;
        const int totalColumn = a.event().totalColumn;
        for (int r = 0; r < a.grid().rowCount(); ++r) {
            const QString car = a.grid().cellText(r, 2).section(u'\n', 0, 0).trimmed();
            if (car.isEmpty())
                continue;
            static const QRegularExpression time(QStringLiteral("\\d+\\.\\d{3}"));
            const QRegularExpressionMatch m = time.match(a.grid().cellText(r, totalColumn));
            out.push_back({int(out.size()) + 1, car, m.hasMatch() ? m.captured(0).toDouble() : -1});
        }
        return out;
    }
    QString pageText(const QString &path)
    {
        QString error;
        const pages::test::Rendered r = pages::test::RenderInChromium(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return r.text;
    }
    QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The page of the class as the program last wrote it locally.
    std::vector<Standing> localPage(const QString &webFolder)
    {
        const QByteArray bytes = fileBytes(webFolder + QStringLiteral("/web/") + kClass + QStringLiteral(".html"));
        return PageStandings(QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    }

    // Every program shows `expected` within a short time: the announcer's
    // standings, VmLive's page (both intakes) and, in Chromium, the page on
    // the site and the second computer's page.
    void expectEverywhere(const std::vector<Standing> &expected, const char *step)
    {
        SCOPED_TRACE(step);
        // Within a second on an idle machine; the bound leaves room for a
        // loaded test machine.
        constexpr int kBound = 8000;
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(WaitFor([&] { return Same(announcerStandings(), expected); }, kBound, [&] { tickLive(); }))
            << "announcer shows " << Text(announcerStandings()) << "; expected " << Text(expected);
        EXPECT_TRUE(WaitFor([&] { return Same(localPage(DataFolder::path()), expected); }, kBound, [&] { tickLive(); }))
            << "VmLive (Announce rows) wrote " << Text(localPage(DataFolder::path())) << "; expected "
            << Text(expected);
        EXPECT_TRUE(WaitFor([&] { return Same(localPage(folderSite()), expected); }, kBound, [&] { tickLive(); }))
            << "VmLive (watched folder) wrote " << Text(localPage(folderSite())) << "; expected " << Text(expected);
        // The uploaded page is the page written.
        const QString local = DataFolder::path() + QStringLiteral("/web/") + kClass + QStringLiteral(".html");
        const QString site = ftp_.root() + u'/' + kClass + QStringLiteral(".html");
        EXPECT_TRUE(WaitFor([&] { return fileBytes(site) == fileBytes(local); }, 10000, [&] { tickLive(); }))
            << "the site's page is not the page written";
        const std::vector<Standing> shown = PageStandings(pageText(site));
        EXPECT_TRUE(Same(shown, expected)) << "Chromium shows " << Text(shown) << "; expected " << Text(expected);
        const std::vector<Standing> second
            = PageStandings(pageText(folderSite() + QStringLiteral("/web/") + kClass + QStringLiteral(".html")));
        EXPECT_TRUE(Same(second, expected)) << "Chromium shows " << Text(second) << "; expected " << Text(expected);
    }

    // The stored runs of the day: time, cones, status; with `oneCourse` each
    // car's best of them on its Driver row.
    void expectStoredRuns(bool oneCourse = true)
    {
        const SqlResult r = ExecuteSql(adminDb(), QStringLiteral("SELECT CT_DR_Number, CT_Time, CT_Cone, CT_Stat,"
                                                                 " CT_CourseNum FROM CombTimes WHERE CT_ClassDes = ?"
                                                                 " ORDER BY CT_ID"),
                                       {kClass});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_EQ(r.size(), runs_.size());
        for (size_t i = 0; i < runs_.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(r.value(i, 0).toString(), runs_[i].car);
            // A DNF keeps no time (the event does not show DNF times).
            EXPECT_NEAR(r.value(i, 1).toDouble(), runs_[i].dnf ? 0.0 : runs_[i].raw, 0.0005);
            EXPECT_EQ(r.value(i, 2).toInt(), runs_[i].dnf ? r.value(i, 2).toInt() : runs_[i].cones + 100 * runs_[i].gates);
            EXPECT_EQ(r.value(i, 3).toInt(), runs_[i].dnf ? 2 : 1);
        }
        if (!oneCourse)
            return;
        for (const Standing &s : Expected(runs_)) {
            const SqlResult d = ExecuteSql(adminDb(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE"
                                                                     " DR_ClassDes = ? AND DR_Number = ?"),
                                           {kClass, s.car});
            EXPECT_NEAR(d.scalar().toDouble(), s.best, 0.0005) << s.car.toStdString();
        }
    }

    // A car's course bests (two-lane: left and right) and total as stored
    // on its Driver row.
    void expectDriverBests(const QString &car, double best1, double best2, double total)
    {
        SCOPED_TRACE(car.toStdString());
        const SqlResult d = ExecuteSql(adminDb(), QStringLiteral("SELECT DR_BestCourse1, DR_BestCourse2, DR_Total"
                                                                 " FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                       {kClass, car});
        ASSERT_EQ(d.size(), 1u);
        EXPECT_NEAR(d.value(0, 0).toDouble(), best1, 0.0005);
        EXPECT_NEAR(d.value(0, 1).toDouble(), best2, 0.0005);
        EXPECT_NEAR(d.value(0, 2).toDouble(), total, 0.0005);
    }

    // What VmAdmin's results outputs read of the day: every run stored on
    // course 1 (the event has one course), and the HTML Results rows
    // (full, raw and index: this one-class event has no index factor) and
    // the knockout index candidates give each car its place and best.
    void expectResultsOutputs(const char *step)
    {
        SCOPED_TRACE(step);
        const SqlResult courses = ExecuteSql(adminDb(), QStringLiteral("SELECT CT_CourseNum FROM CombTimes"
                                                                       " WHERE CT_ClassDes = ? ORDER BY CT_ID"),
                                             {kClass});
        ASSERT_EQ(courses.size(), runs_.size());
        for (size_t i = 0; i < courses.size(); ++i)
            EXPECT_EQ(courses.value(i, 0).toInt(), 1) << "run " << i + 1 << " stored without its course";

        const std::vector<Standing> expected = Expected(runs_);
        resultspages::PageData data;
        QString error;
        ASSERT_TRUE(resultspages::ReadResultsPageData(adminDb(), &data, &error)) << error.toStdString();
        resultspages::PageSettings settings;
        ASSERT_TRUE(ReadScoringRules(adminDb(), &settings.rules, &error)) << error.toStdString();
        for (int type : {resultspages::FullResults, resultspages::RawResults, resultspages::IndexResults}) {
            SCOPED_TRACE(type);
            std::vector<Standing> shown;
            for (const resultspages::ResultRow &r :
                 resultspages::BuildResultRows(data, settings, type, resultspages::ClassFilter{})) {
                if (r.driver && r.bestCombTime < 9999)
                    shown.push_back({int(shown.size()) + 1, r.driver->number.trimmed(), r.bestCombTime});
            }
            EXPECT_TRUE(Same(shown, expected)) << "HTML Results rows " << Text(shown) << "; expected "
                                                << Text(expected);
        }
        std::vector<db::IndexCandidateRow> candidates;
        ASSERT_TRUE(db::ReadIndexCandidates(adminDb(), db::IndexQuery{}, &candidates, &error)) << error.toStdString();
        QStringList cars;
        for (const db::IndexCandidateRow &c : candidates)
            cars << c.number.trimmed();
        cars.sort();
        QStringList expectedCars;
        for (const Standing &s : expected)
            expectedCars << s.car;
        expectedCars.sort();
        EXPECT_EQ(cars, expectedCars) << "index candidates";
    }

    // VmAdmin: Master > Modify Class Templates, the Autocross template
    // gets the class (the last class selected, Add, the dialog's OK, Close
    // and Save); then File > New Event, Autocross, starts with it; the
    // event's name (and what `adjust` sets in the event window); four
    // entrants through the entrant form; two checked in.
    void newClubEvent(const std::function<void(EventRowInput &)> &adjust = {},
                      const QString &eventType = QStringLiteral("Autocross"))
    {
        ASSERT_NO_FATAL_FAILURE(startAdmin());
        {
            config::ClassTemplateEditor editor;
            editor.open();
            const int position = editor.templateNames().indexOf(eventType);
            ASSERT_GE(position, 0);
            ASSERT_TRUE(editor.chooseTemplate(position)) << messages_.messages.join(u'\n').toStdString();
            ASSERT_FALSE(editor.rows().isEmpty()) << messages_.messages.join(u'\n').toStdString();
            const int selected = int(editor.rows().size()) - 1;
            // The dialog in add mode: the first category, "Normal", the selected
            // row's runs to count; the user types designation, name and index.
            config::TemplateClassValues values{kClass,
                                               QStringLiteral("Club"),
                                               editor.categories().value(0).name,
                                               QStringLiteral("Normal"),
                                               QStringLiteral("1"),
                                               QStringLiteral("1"),
                                               editor.rows()[selected][config::kRunsCount]};
            ASSERT_EQ(config::CheckTemplateClass(values, editor.otherDesignations(1, selected)), QString());
            ASSERT_EQ(editor.applyClass(1, selected, values), selected + 1);
            messages_.answers << Answer::Yes; // "Template has been modified.  Save?"
            ASSERT_TRUE(editor.close()) << messages_.messages.join(u'\n').toStdString();
            ASSERT_FALSE(editor.modified());
        }
        admin_->events().beginNewEvent();
        // The picker's answer for the shipped list's "Autocross": code, base file, name.
        QString answer;
        for (const EventTypeEntry &t : EventTypeTable::program().entries())
            if (t.name == eventType)
                answer = QString::number(t.code) + u',' + t.baseFile + u',' + t.name;
        const std::optional<admin::NewEventType> type = admin_->events().parseNewEventData(answer);
        ASSERT_TRUE(type);
        ASSERT_TRUE(admin_->events().createNewEvent(eventName_, *type)) << messages_.messages.join(u'\n').toStdString();
        {
            config::EventConfigController config(EventDatabase::current(), &admin_->profile(),
                                                 DataFolder::filePath(QStringLiteral("web")));
            config.activate();
            EventRowInput row = config.eventRow();
            row.eventName = QStringLiteral("Club Day");
            if (adjust)
                adjust(row);
            ASSERT_TRUE(config.ok(row, config.ftpSettings())) << messages_.messages.join(u'\n').toStdString();
        }
        admin_->events().finishNewEvent(QStringLiteral("!"));
        ASSERT_TRUE(EventDatabase::current().isOpen());
        // The new event carries the template's class.
        const SqlResult classes = ExecuteSql(adminDb(), QStringLiteral("SELECT Class_Name FROM Classes"
                                                                       " WHERE Class_Designation = ?"),
                                             {kClass});
        ASSERT_TRUE(classes.ok()) << classes.error.toStdString();
        ASSERT_EQ(classes.size(), 1u) << "the template's class is not in the new event";
        EXPECT_EQ(classes.value(0, 0).toString().trimmed(), QStringLiteral("Club"));
        for (const Entrant &e : kEntrants)
            ASSERT_NO_FATAL_FAILURE(registerEntrant(e));
        checkin::CheckInDesk *checkIn = admin_->registration().checkInDesk();
        ASSERT_NE(checkIn, nullptr) << messages_.messages.join(u'\n').toStdString();
        for (const char *last : {"Archer", "Baker"}) {
            checkIn->setFindText(QString::fromLatin1(last));
            ASSERT_TRUE(checkIn->dlgRegistrationFindClick());
            checkIn->setFindFocus(false);
            checkIn->space();
        }
        const SqlResult checked = ExecuteSql(adminDb(), QStringLiteral("SELECT DR_Number, Dr_CheckIn FROM Driver"
                                                                       " ORDER BY DR_Number"));
        ASSERT_EQ(checked.size(), 4u);
        QStringList in;
        for (size_t i = 0; i < checked.size(); ++i)
            if (!checked.value(i, 1).toString().trimmed().isEmpty())
                in << checked.value(i, 0).toString();
        EXPECT_EQ(in, QStringList({"11", "22"}));
    }

    // VmAdmin's entrant form: a new entrant of the class, saved.
    void registerEntrant(const Entrant &e)
    {
        entrantform::EntrantFormSetup setup;
        setup.event = &adminDb();
        setup.settings = ReadEntrantSettings(adminDb(), false, eventName_);
        entrantform::EntrantFormController form(setup);
        ASSERT_TRUE(form.open(entrantform::EntrantFormMode::NewEntrant, kClass, QString()));
        form.activate();
        form.form().number = e.number;
        form.form().name = e.first;
        form.form().lastName = e.last;
        form.form().memberId = e.member;
        form.form().carMake = QStringLiteral("Mazda");
        form.form().carModel = QStringLiteral("MX-5");
        ASSERT_EQ(form.saveReturn(), entrantform::EntrantFormController::Leave::Close)
            << messages_.messages.join(u'\n').toStdString();
    }

    // What the installation ships beside the programs: the results
    // template and texts, the report layouts, the CSV layout.
    void shipInstallationFiles()
    {
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const QString &name : shipped.entryList({QStringLiteral("*.dll")}, QDir::Files))
            if (!QFile::exists(dataPath(name))) {
                ASSERT_TRUE(QFile::copy(shipped.filePath(name), dataPath(name))) << name.toStdString();
            }
    }

    // ---- every output VmAdmin makes of the day -----------------------------------------------
    // The page text Chromium shows of a page the program made.
    QString savedPageText(const QString &name, const QString &page)
    {
        const QString path = dataPath(name);
        EXPECT_EQ(resultspages::SaveResultsPage(path, page), QString()) << name.toStdString();
        return pageText(path);
    }
    // Print > HTML Results (full, raw, index: this class has no index
    // factor), Web Results (text form), Print > Results > Full Results to a
    // text file, Results.pdf, the CSV export of the shipped layout and the
    // season points of the event: each gives each car its place and best,
    // in place order. `runCells`: every car in place order with a time its
    // line shows among its runs (the outputs that list runs, not totals:
    // Web Results and Results.pdf); empty: `expected`.
    void expectAdminOutputs(const std::vector<Standing> &expected, const char *step,
                            std::vector<Standing> runCells = {})
    {
        if (runCells.empty())
            runCells = expected;
        SCOPED_TRACE(step);
        using namespace resultspages;
        for (int type : {FullResults, RawResults, IndexResults}) {
            SCOPED_TRACE(type);
            const PageOutcome page = admin::BuildHtmlResultsOfEvent(*admin_, type, ClassFilter{}, {});
            ASSERT_FALSE(page.page.isEmpty()) << page.messages.join(u'\n').toStdString();
            const QString shown = savedPageText(QStringLiteral("results%1.html").arg(type), page.page);
            EXPECT_EQ(OrderedIn(shown, expected).toStdString(), "") << "HTML Results as Chromium shows them:\n"
                                                             << shown.toStdString();
        }

        const admin::WebResultsEventSetup web = admin::WebResultsOfEvent(*admin_);
        ASSERT_TRUE(web.ok) << web.error.toStdString();
        PageData data;
        QString error;
        ASSERT_TRUE(web.read(&data, &error)) << error.toStdString();
        WebOptions options;
        options.runsPerDay = QStringLiteral("3");
        options.eventFile = web.eventFile;
        options.today = QDate::currentDate();
        const WebRun run = WebGenerateResults(data, web.courses, TextForm, options, web.texts);
        EXPECT_EQ(run.checkMessage, QString());
        EXPECT_EQ(OrderedIn(run.text, runCells).toStdString(), "") << "Web Results:\n" << run.text.toStdString();

        // Full Results to a text file; it places the cars first, as the
        // results print window does.
        reports::ReportEnvironment env = admin_->print().reportEnvironment();
        ReportWindow window;
        env.output = &window;
        reports::PrintRequest request;
        request.number = 101;
        request.kind = reports::ReportKind::Results;
        request.destination = reports::Destination::Disk;
        request.diskType = reports::DiskType::Text;
        request.outputFile = dataPath(QStringLiteral("FullResults.txt"));
        request.fromResultsWindow = true;
        ASSERT_EQ(reports::PrintReport(request, env), reports::PrintOutcome::Printed)
            << messages_.messages.join(u'\n').toStdString();
        const QString fullText = QString::fromUtf8(fileBytes(request.outputFile));
        EXPECT_EQ(OrderedIn(fullText, expected).toStdString(), "") << "Full Results text:\n" << fullText.toStdString();

        const QString pdf = dataPath(QStringLiteral("Results.pdf"));
        ASSERT_TRUE(reports::WriteResultsPdf(adminDb(), pdf, {}, &error)) << error.toStdString();
        const QString pdfText = pages::test::PdfText(pdf, &error);
        ASSERT_EQ(error, QString());
        EXPECT_EQ(OrderedIn(pdfText, runCells).toStdString(), "") << "Results.pdf:\n" << pdfText.toStdString();

        csvexport::CsvExportRequest csv;
        csv.controlFile = DataFolder::shippedFilePath(QStringLiteral("CSVOutput.dll"));
        csv.outputFile = dataPath(QStringLiteral("results.csv"));
        csv.eventFilePath = eventName_;
        csv.programFolder = DataFolder::shippedFolder();
        ASSERT_TRUE(ReadScoringRules(adminDb(), &csv.rules, &error)) << error.toStdString();
        csvexport::CsvExportHooks hooks;
        hooks.askYesNo = [](const QString &) { return true; };
        const csvexport::CsvExportOutcome exported = csvexport::ExportCsvResults(adminDb(), csv, hooks);
        ASSERT_EQ(exported.end, csvexport::CsvExportOutcome::Written) << exported.error.toStdString();
        // Car, Class, Index class, First, Last, Car make, Total, Win margin,
        // Class position, runs.
        const QStringList csvLines = QString::fromUtf8(fileBytes(csv.outputFile)).split(QStringLiteral("\r\n"),
                                                                                      Qt::SkipEmptyParts);
        std::vector<Standing> inCsv;
        QHash<QString, int> csvPlace;
        for (const QString &line : csvLines.mid(1)) {
            QStringList cells = line.split(u',');
            for (QString &c : cells)
                if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"'))
                    c = c.mid(1, c.size() - 2);
            if (cells.size() <= 8 || cells[1] != kClass)
                continue;
            csvPlace.insert(cells[0], cells[8].toInt());
            bool number = false;
            const double total = cells[6].toDouble(&number);
            if (number && total < 9999)
                inCsv.push_back({cells[8].toInt(), cells[0], total});
        }
        for (size_t i = 0; i < runCells.size(); ++i)
            EXPECT_EQ(csvPlace.value(runCells[i].car), int(i) + 1) << "CSV place of #" << runCells[i].car.toStdString();
        std::stable_sort(inCsv.begin(), inCsv.end(), [](const Standing &a, const Standing &b) { return a.place < b.place; });
        EXPECT_TRUE(Same(inCsv, expected)) << "CSV export " << Text(inCsv) << "; expected " << Text(expected) << "\n"
                                           << csvLines.join(u'\n').toStdString();

        seasonpoints::PointsTables tables;
        ASSERT_TRUE(seasonpoints::ReadPointsTables(csv.programFolder, &tables, &error)) << error.toStdString();
        db::SeasonEventData season;
        ASSERT_TRUE(db::ReadSeasonEvent(adminDb(), &season, &error)) << error.toStdString();
        const seasonpoints::EventPointsResult points = seasonpoints::ComputeDriverPoints(season, tables.classPoints);
        ASSERT_TRUE(points.ok) << points.error.toStdString();
        std::vector<Standing> byPoints;
        QHash<QString, int> pointsPlace;
        for (size_t i = 0; i < season.entrants.size(); ++i) {
            const db::SeasonEntrant &e = season.entrants[i];
            if (e.classDes.trimmed() == kClass)
                pointsPlace.insert(e.number.trimmed(), points.place[i]);
            if (points.place[i] > 0 && e.total && *e.total < 9999)
                byPoints.push_back({points.place[i], e.number.trimmed(), *e.total});
        }
        for (size_t i = 0; i < runCells.size(); ++i)
            EXPECT_EQ(pointsPlace.value(runCells[i].car), int(i) + 1)
                << "season points place of #" << runCells[i].car.toStdString();
        std::stable_sort(byPoints.begin(), byPoints.end(),
                         [](const Standing &a, const Standing &b) { return a.place < b.place; });
        EXPECT_TRUE(Same(byPoints, expected)) << "season points " << Text(byPoints) << "; expected " << Text(expected);
    }
    // VmAnnounce's overall view: every timed car by its best, in order.
    void expectOverallView(const std::vector<Standing> &expected, const char *step)
    {
        SCOPED_TRACE(step);
        standings::OverallView view;
        bool shown = false;
        QString error;
        ASSERT_TRUE(standings::ShowOverallStandings(adminDb(), announcer_->controller->event(), &view, &shown, &error))
            << error.toStdString();
        ASSERT_TRUE(shown);
        std::vector<Standing> listed;
        for (const standings::OverallLine &l : view.lines)
            if (l.best < 9999)
                listed.push_back({int(listed.size()) + 1, l.cells[2], l.best});
        EXPECT_TRUE(Same(listed, expected)) << "overall view " << Text(listed) << "; expected " << Text(expected);
    }
    // VmLive's event-wide pages of the web folder as Chromium shows them:
    // the index pages give each car its place and best; the run ticker
    // shows the day's last run.
    void expectLiveEventPages(const std::vector<Standing> &expected, const DayRun &last, const char *step)
    {
        SCOPED_TRACE(step);
        const QDir web(DataFolder::path() + QStringLiteral("/web"));
        for (const char *name : {"ZdxIndexDay1.html", "RawDay1.html"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(web.exists(QLatin1String(name)));
            const QString text = pageText(web.filePath(QLatin1String(name)));
            EXPECT_EQ(OrderedIn(text, expected).toStdString(), "") << text.toStdString();
        }
        // The ticker is written as VmLive takes the run's notice.
        QString ticker;
        EXPECT_TRUE(WaitFor(
            [&] {
                ticker = QString::fromUtf8(fileBytes(web.filePath(QStringLiteral("RunTickerTable.php"))));
                ticker.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                return ticker.contains(Seconds(last.corrected()));
            },
            8000, [&] { tickLive(); }));
        EXPECT_TRUE(ticker.contains(last.car + QLatin1Char(' ') + kClass)) << ticker.toStdString();
        EXPECT_TRUE(ticker.contains(Seconds(last.corrected()))) << ticker.toStdString();
    }

    // ---- the grid sheets ---------------------------------------------------------------------
    // VmAdmin's Event Configuration, Heats tab: the class moved from the
    // unassigned list into run heat 1 (the heat's label made the target, the
    // entry double-clicked), then OK, which gives the heat its run order.
    void classIntoRunHeatOne()
    {
        config::EventConfigController config(EventDatabase::current(), &admin_->profile(),
                                             DataFolder::filePath(QStringLiteral("web")));
        config.activate();
        config::HeatLists &heats = config.heats();
        const QStringList unassigned = heats.list(config::Side::Run, 0);
        int row = -1;
        for (int i = 0; i < unassigned.size(); ++i)
            if (config::ClassOfEntry(unassigned[i]).trimmed() == kClass)
                row = i;
        ASSERT_GE(row, 0) << unassigned.join(u' ').toStdString();
        heats.setTarget(config::Side::Run, 1);
        ASSERT_TRUE(heats.moveToTarget(config::Side::Run, row));
        ASSERT_TRUE(config.ok(config.eventRow(), config.ftpSettings())) << messages_.messages.join(u'\n').toStdString();
    }
    // The grid window's Upload for "Run Heat: 1" (the site is not set up:
    // the page is written only); the page's grid lines, each the text of
    // its cells (a two-lane row holds two lines of five cells).
    std::vector<QStringList> publishedGridLines(bool twoLane)
    {
        grids::PublishContext ctx;
        ctx.webFolder = DataFolder::filePath(QStringLiteral("web"));
        ctx.profileText = admin_->profile().text();
        const QString caption = QStringLiteral("Run Heat: 1");
        HeatGridOptions options;
        options.reportNumber = 1; // "Grid Sheets - Car Order"
        const grids::GridPublishOutcome outcome = twoLane ? grids::PublishKasGridSheets(adminDb(), caption, options, ctx)
                                                          : grids::PublishGridSheets(adminDb(), caption, ctx);
        EXPECT_EQ(outcome, grids::GridPublishOutcome::WrittenOnly) << messages_.messages.join(u'\n').toStdString();
        const QString page = QString::fromLatin1(fileBytes(ctx.webFolder + QStringLiteral("/GridSheets1.html")));
        static const QRegularExpression rowStart(QStringLiteral("<TR[\\s>]"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression cell(QStringLiteral("<TD[^>]*>(.*?)</TD>"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        const int width = twoLane ? 5 : 4;
        std::vector<QStringList> lines;
        // The grid table follows the page's header table.
        const qsizetype grid = page.indexOf(QStringLiteral("id='tbl01'"));
        EXPECT_GE(grid, 0) << page.toStdString();
        for (const QString &row : page.mid(std::max<qsizetype>(grid, 0)).split(rowStart)) {
            QStringList cells;
            for (auto it = cell.globalMatch(row); it.hasNext();)
                cells << it.next().captured(1).remove(tag).trimmed();
            if (cells.size() % width != 0)
                continue;
            for (qsizetype i = 0; i + width <= cells.size(); i += width) {
                bool number = false;
                cells[i].toInt(&number);
                if (number)
                    lines.push_back(cells.mid(i, width));
            }
        }
        return lines;
    }

    QString eventName_;
    // The readers' PC (the announcer and VmLive): its name of the event, the
    // folder whose tmp/ it watches, its spelling of the server; and whether
    // the announcer is the main announce computer (it removes the notices).
    QString readerEventName_;
    QString readerBase_;
    std::optional<ServerSettings> readerServer_;
    bool mainAnnounce_ = false;
    QString database_;
    QString secondDatabase_;
    QString registryBefore_;
    QTemporaryDir registry_; // the user's settings, outside the data folder
    PtyPair pty_;
    LocalFtpServer ftp_;
    RecordingView view_;
    std::unique_ptr<admin::AdminController> admin_;
    std::unique_ptr<DeskController> desk_;
    std::unique_ptr<CarEntryPopup> popup_;
    std::unique_ptr<announcer::AnnouncerSession> announcer_;
    std::unique_ptr<live::LiveSession> live_;
    DbConnection folderConn_;
    std::unique_ptr<live::PagesPublisher> folderPublisher_;
    std::unique_ptr<live::LiveController> folderLive_;
    std::vector<DayRun> runs_;
    QString folderSiteName_ = QStringLiteral("second");
};

TEST_P(ClubDay, NewEventToResultsAndAgainAfterEveryProgramRestarts)
{
    ASSERT_NO_FATAL_FAILURE(newClubEvent());

    // ---- Every other program on the event.
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive());

    // ---- Ten runs from the timer.
    const std::pair<const char *, double> times[] = {{"11", 50.1}, {"22", 49.8}, {"33", 51.3}, {"44", 52.0},
                                                     {"11", 48.9}, {"22", 49.5}, {"33", 48.7}, {"44", 50.5},
                                                     {"11", 48.6}, {"22", 48.8}};
    for (const auto &[car, time] : times) {
        ASSERT_NO_FATAL_FAILURE(timeRun(QString::fromLatin1(car), time));
        if (runs_.size() == 4)
            expectEverywhere(Expected(runs_), "four runs");
    }
    expectStoredRuns();
    // A one-course event made with New Event: every run on course 1 on
    // every page and in every results output.
    expectEverywhere(Expected(runs_), "ten runs");
    expectResultsOutputs("ten runs");

    // ---- After the finish: a cone on 11's best run, two on 33's, and run 6
    // of 22 a DNF.
    deskPenalty(9, QStringLiteral("+"));
    expectEverywhere(Expected(runs_), "a cone after the finish");
    deskPenalty(7, QStringLiteral("+"));
    deskPenalty(7, QStringLiteral("+"));
    deskPenalty(6, QStringLiteral("DNF"));
    expectStoredRuns();
    expectEverywhere(Expected(runs_), "cones and a DNF after the finish");

    // ---- VmAdmin's time editor: 44's 50.500 was 48.750.
    {
        TimeEditContext ctx;
        ctx.conn = &adminDb();
        QString error;
        ASSERT_TRUE(ReadScoringRules(adminDb(), &ctx.rules, &error)) << error.toStdString();
        ctx.eventName = eventName_;
        TimeEditSession session(ctx);
        ASSERT_TRUE(session.load(kClass, QStringLiteral("44")));
        session.activated();
        RunsGridModel &grid = session.grid(1);
        int row = -1;
        for (int r = 0; r < grid.runCount(); ++r)
            if (std::abs(grid.cell(r, RunsGridModel::ColTime).toDouble() - 50.5) < 0.0005)
                row = r;
        ASSERT_GE(row, 0);
        QString box;
        session.selectRow(1, row, &box);
        ASSERT_TRUE(session.commitBox(1, QStringLiteral("48.75"), true)) << messages_.messages.join(u'\n').toStdString();
        runs_[7].raw = 48.75;
    }
    expectStoredRuns();
    expectEverywhere(Expected(runs_), "a time corrected in VmAdmin");
    // A cone at the desk on the row of that run: the correction is never
    // undone (the desk follows the stored run, or refuses the change made on
    // its stale row and says so).
    const qsizetype told = messages_.messages.size();
    deskPenalty(8, QStringLiteral("+"));
    const SqlResult corrected = ExecuteSql(adminDb(), QStringLiteral("SELECT CT_Time, CT_Cone FROM CombTimes"
                                                                     " WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                                     " ORDER BY CT_ID"),
                                           {kClass, QStringLiteral("44")});
    ASSERT_EQ(corrected.size(), 2u);
    EXPECT_NEAR(corrected.value(1, 0).toDouble(), 48.75, 0.0005) << "the desk wrote back the time it showed";
    if (corrected.value(1, 1).toInt() == 0) {
        EXPECT_GT(messages_.messages.size(), told) << "the desk refused the cone without a word";
        runs_[7].cones = 0;
    }
    expectStoredRuns();
    expectEverywhere(Expected(runs_), "a cone on the corrected run");

    // ---- Every program closed and started again on the same event.
    stopAll();
    ASSERT_NO_FATAL_FAILURE(startAdmin());
    ASSERT_TRUE(admin_->OpenEvent(eventName_));
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive());
    ASSERT_EQ(desk_->finishList().dataRowCount(), 10);
    expectStoredRuns();
    // The announcer shows the class picked; VmLive's pages stand as written.
    ASSERT_EQ(announcer_->controller->classPickerEnter(kClass), announcer::PickerAction::Close);
    expectEverywhere(Expected(runs_), "after the restart");
    // The day goes on: a cone on 22's best run at the restarted desk.
    deskPenalty(10, QStringLiteral("+"));
    expectStoredRuns();
    expectEverywhere(Expected(runs_), "a cone after the restart");
    expectResultsOutputs("a cone after the restart");
    EXPECT_TRUE(view_.problems.isEmpty()) << view_.problems.join(u'\n').toStdString();
}

// Race day on two PCs that reach the event each by a way of its own: the
// desk opens it by the data folder's path (on the server: by 127.0.0.1),
// the announcer and VmLive by the second PC's mount of that folder (a link
// to it, which is also the folder whose tmp/ they watch; on the server: by
// its socket as "localhost"). Every run and every change after the finish
// reaches the announcer and both of VmLive's intakes; the announcer, once
// it is the main announce computer, removes every notice; a notice of
// another event in the same folder is left alone; and a notice that other
// accounts could have written is refused, the pages as they were.
TEST_P(ClubDay, DeskAndReadersMeetWhateverPathEachPCUses)
{
    ASSERT_NO_FATAL_FAILURE(newClubEvent());
    ASSERT_NO_FATAL_FAILURE(startDesk());
    QTemporaryDir secondPC;
    ASSERT_TRUE(secondPC.isValid());
    const QString mount = secondPC.filePath(QStringLiteral("club"));
    ASSERT_TRUE(QFile::link(DataFolder::path(), mount));
    readerBase_ = mount;
    if (GetParam() == DbEngine::MariaDb) {
        ServerSettings other = eventServer();
        other.host = QStringLiteral("localhost");
        other.socket = qEnvironmentVariable("VELMAR_TEST_MARIADB_DIR") + QStringLiteral("/run/sock");
        readerServer_ = other;
    } else {
        readerEventName_ = mount + u'/' + QFileInfo(eventName_).fileName();
    }
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive());

    for (const auto &[car, time] : {std::pair{"11", 50.1}, {"22", 49.8}, {"33", 51.3}, {"44", 52.0}})
        ASSERT_NO_FATAL_FAILURE(timeRun(QString::fromLatin1(car), time));
    expectEverywhere(Expected(runs_), "four runs, read through the second PC's path");
    deskPenalty(2, QStringLiteral("+")); // 22's 49.8 -> 51.8
    expectEverywhere(Expected(runs_), "a cone after the finish");

    // The announcer as the main announce computer: what lies waiting and
    // every later notice is taken and removed.
    announcer_->close();
    announcer_.reset();
    mainAnnounce_ = true;
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("11"), 48.9));
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("33"), 49.1));
    const QString tmp = DataFolder::path() + QStringLiteral("/tmp");
    const auto notices = [&] { return QDir(tmp).entryList(QDir::Files, QDir::Name); };
    EXPECT_TRUE(WaitFor([&] { return Same(announcerStandings(), Expected(runs_)) && notices().isEmpty(); }, 8000,
                        [&] { tickLive(); }))
        << "announcer shows " << Text(announcerStandings()) << "; left in tmp/: "
        << notices().join(u' ').toStdString();
    EXPECT_TRUE(WaitFor([&] { return Same(localPage(DataFolder::path()), Expected(runs_)); }, 8000,
                        [&] { tickLive(); }));

    // Notices nobody may take: another event's (it shares the folder), and
    // notices naming this event, or no event, that other accounts could
    // have written.
    const QString identity = ReadEventIdentity(adminDb());
    ASSERT_TRUE(IsEventIdentityText(identity)) << identity.toStdString();
    const auto forged = [&](const QString &car, double seconds, const QString &event) {
        RunNotice n;
        n.classDes = kClass;
        n.number = car;
        n.course = 1;
        n.run = 9;
        n.raw = NoticeTimeOf(seconds);
        n.status = 1;
        n.corrected = n.raw;
        n.c1Best = NoticeBestOf(n.raw);
        n.c2Best = ScoredTime();
        n.total = n.raw;
        n.timeStamp = QStringLiteral("12/27/2026 10:00:00");
        n.memberId = QStringLiteral("M") + car;
        n.event = event;
        return AnnounceFileBytes(n);
    };
    enum class Names { Another, This, None };
    const struct {
        const char *name, *car;
        double seconds;
        Names event;
        mode_t mode;
    } planted[] = {{"CLUB11.9", "11", 30.001, Names::Another, 0644}, {"CLUB22.9", "22", 31.002, Names::This, 0666},
                   {"CLUB33.9", "33", 32.003, Names::This, 0664},    {"CLUB44.9", "44", 33.004, Names::None, 0646},
                   {"CLUB11.8", "11", 34.005, Names::None, 0666}};
    QHash<QString, QByteArray> pagesBefore;
    const QStringList webFolders{DataFolder::path() + QStringLiteral("/web"), folderSite() + QStringLiteral("/web")};
    const auto pages = [&] {
        QHash<QString, QByteArray> out;
        for (const QString &web : webFolders)
            for (const QString &name : QDir(web).entryList(QDir::Files))
                out.insert(web + u'/' + name, fileBytes(web + u'/' + name));
        return out;
    };
    pagesBefore = pages();
    const std::vector<Standing> shownBefore = announcerStandings();
    const QString tickerBefore = announcer_->controller->ticker();
    for (const auto &p : planted) {
        const QString path = tmp + u'/' + QLatin1String(p.name);
        const QString event = p.event == Names::This      ? identity
                              : p.event == Names::Another ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                          : QString();
        ASSERT_TRUE(ReplaceFileAtomically(path, forged(QLatin1String(p.car), p.seconds, event), p.mode));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), p.mode), 0);
    }
    // Run by root, the suite can also plant one of another account (nobody).
    const bool asRoot = ::geteuid() == 0;
    const QString othersNotice = tmp + QStringLiteral("/CLUB22.8");
    if (asRoot) {
        ASSERT_TRUE(ReplaceFileAtomically(othersNotice, forged(QStringLiteral("22"), 35.006, identity), 0644));
        ASSERT_EQ(::chown(QFile::encodeName(othersNotice).constData(), 65534, 65534), 0);
    }
    const QString statusBefore = announcer_->controller->statusText();
    WaitFor([] { return false; }, 2500, [&] { tickLive(); }); // ten scans and more
    EXPECT_EQ(notices().size(), qsizetype(std::size(planted)) + (asRoot ? 1 : 0)) << notices().join(u' ').toStdString();
    EXPECT_TRUE(Same(announcerStandings(), shownBefore)) << Text(announcerStandings());
    EXPECT_EQ(announcer_->controller->ticker(), tickerBefore);
    const QHash<QString, QByteArray> pagesAfter = pages();
    for (auto it = pagesBefore.cbegin(); it != pagesBefore.cend(); ++it)
        EXPECT_EQ(pagesAfter.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    EXPECT_EQ(pagesAfter.size(), pagesBefore.size());
    const QString told = announcer_->controller->statusText().mid(statusBefore.size());
    for (const auto &p : planted) {
        for (const QString &text : {announcer_->controller->ticker(), told})
            EXPECT_FALSE(text.contains(QString::number(p.seconds, 'f', 3))) << text.toStdString();
        if (p.event != Names::Another) {
            EXPECT_TRUE(told.contains(QStringLiteral("Skipped ") + QLatin1String(p.name)
                                      + QStringLiteral(": refused: other accounts may write the file")))
                << told.toStdString();
        }
    }
    if (asRoot) {
        for (const QString &text : {announcer_->controller->ticker(), told})
            EXPECT_FALSE(text.contains(QStringLiteral("35.006"))) << text.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Skipped CLUB22.8: refused: the file belongs to another account")))
            << told.toStdString();
    }
    EXPECT_TRUE(view_.problems.isEmpty()) << view_.problems.join(u'\n').toStdString();
}

// One club day read back from every output: an event made with New Event
// that counts missed gates, runs timed at the desk the normal way (the car,
// then the timer), a time typed onto a row the timer never filled, a cone,
// a missed gate and a DNF called after the finish; then VmAnnounce's class
// and overall views, VmLive's class and event-wide pages, HTML Results,
// Web Results, Full Results as text, Results.pdf, the CSV export and the
// season points each give every car the place and best worked out here
// from the times sent.
TEST_P(ClubDay, OneDayReadBackFromEveryOutput)
{
    ASSERT_NO_FATAL_FAILURE(shipInstallationFiles());
    ASSERT_NO_FATAL_FAILURE(newClubEvent([](EventRowInput &row) {
        row.showMissedGates = true;
        row.secsPerCone = QStringLiteral("2");
        row.secsPerGate = QStringLiteral("10");
    }));
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive(QStringLiteral("LiveZdx=True\r\nLiveRaw=True\r\n")));
    const std::pair<const char *, double> times[] = {{"11", 50.1}, {"22", 49.8}, {"33", 51.3}, {"44", 52.0},
                                                     {"11", 48.9}, {"22", 49.5}, {"33", 48.7}};
    for (const auto &[car, time] : times)
        ASSERT_NO_FATAL_FAILURE(timeRun(QString::fromLatin1(car), time));
    ASSERT_NO_FATAL_FAILURE(typedTime(QStringLiteral("44"), 49.25));
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("11"), 48.6));
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("22"), 48.8));
    deskPenalty(9, QStringLiteral("+"));       // 11's 48.6 -> 50.6
    deskPenalty(7, QStringLiteral("ADDGATE")); // 33's 48.7 -> 58.7
    deskPenalty(6, QStringLiteral("DNF"));     // 22's 49.5
    expectStoredRuns();

    // Worked out by hand from the times sent: 22 48.8, 11 48.9, 44 49.25,
    // 33 51.3.
    const std::vector<Standing> expected = Expected(runs_);
    ASSERT_TRUE(Same(expected, {{1, "22", 48.8}, {2, "11", 48.9}, {3, "44", 49.25}, {4, "33", 51.3}}))
        << Text(expected);
    expectResultsOutputs("the day");
    expectEverywhere(expected, "the day");
    expectOverallView(expected, "the day");
    expectLiveEventPages(expected, runs_.back(), "the day");
    expectAdminOutputs(expected, "the day");

    // The grid sheet of the heat the class runs in, set on the Heats tab:
    // every entrant of the class by car number, numbered from 1.
    ASSERT_NO_FATAL_FAILURE(classIntoRunHeatOne());
    std::vector<QStringList> sheet;
    for (const Entrant &e : kEntrants)
        sheet.push_back({QString::number(sheet.size() + 1), e.number, e.first + u' ' + e.last, QStringLiteral("Mazda MX-5")});
    const std::vector<QStringList> shownSheet = publishedGridLines(false);
    EXPECT_EQ(shownSheet, sheet);
}

// A two-lane day read back from every output: a Kastrel event made with New
// Event, pairs timed through VmKas's timer loop (a RaceAmerica tree: start,
// then the finish of both lanes) in which the cars change lanes, the lanes
// rank the cars in different orders, and one car runs the left lane only.
// Each car's left best, right best and total (their sum, 10000 standing in
// for a lane not run) are worked out here from the times sent; the stored
// bests, VmAnnounce's class and overall views, VmLive's class and index
// pages and ticker, HTML Results, Web Results, Full Results as text, Results.pdf, the
// CSV export and the season points all give them.
TEST_P(ClubDay, TwoLaneDayReadBackFromEveryOutput)
{
    ASSERT_NO_FATAL_FAILURE(shipInstallationFiles());
    // A one-car event with its desk open shares the data folder: its
    // notices lie in the same tmp/ folder as VmKas's.
    ASSERT_NO_FATAL_FAILURE(newClubEvent());
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("11"), 47.123));
    const QString oneCarEvent = eventName_;
    eventName_ = secondEventName();
    ASSERT_NO_FATAL_FAILURE(newClubEvent(
        [](EventRowInput &row) {
            row.showMissedGates = true;
            row.secsPerCone = QStringLiteral("2");
            row.secsPerGate = QStringLiteral("10");
        },
        QStringLiteral("Kastrel")));
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive(QStringLiteral("LiveZdx=True\r\nLiveRaw=True\r\n")));

    // VmKas on its own connection to the event: its run storage under the
    // timer loop, the tree's lines fed as the serial input delivers them.
    DbConnection kasConn = OpenEventConnection(EventLocation::fromName(eventName_)).conn;
    ASSERT_TRUE(kasConn.isOpen());
    DeskEvent kasEvent;
    QString error;
    ASSERT_TRUE(ReadDeskEvent(kasConn, &kasEvent, &error)) << error.toStdString();
    twolane::LaneStorageSettings storageSettings;
    storageSettings.announceFolder = DataFolder::path() + QStringLiteral("/tmp");
    twolane::LaneRunStorage storage(kasConn, kasEvent, storageSettings);
    twolane::KasSettings kas;
    kas.timerType = twolane::KasTimerType::RaceAmerica;
    kas.minRunTime.clear();
    kas.lineEnd = twolane::TimerLineEnd(kas.timerType);
    qint64 paneClock = 1000;
    twolane::PaneModel panes([&] { return paneClock; });
    twolane::TimerLoop loop(panes, kas);
    loop.setStorage(&storage);
    QDateTime moment(QDate::currentDate(), QTime(10, 0, 0));
    loop.setClock([&] { return moment; });

    // The desk's hand work on the panes: the cone and off-course buttons.
    twolane::PaneActions actions(panes, kas, loop);
    actions.setStorage(&storage);
    actions.setConePenalty(kasEvent.rules.conePenalty);

    // `cones`, `offCourse`: what the official gives the left car once the
    // pair has finished (2 s a cone, 10 s an off-course).
    struct Pair {
        const char *left, *right;
        int leftMs, rightMs;
        int cones = 0, offCourse = 0;
    };
    const Pair pairs[] = {{"11", "22", 16145, 15900}, {"22", "11", 15940, 15780}, {"44", "33", 30100, 16320},
                          {"33", "11", 16050, 16700, 2, 1}, {"44", "33", 30500, 16600}};
    auto fiveDigits = [](int ms) { return QByteArray::number(ms).rightJustified(5, '0'); };
    std::map<QString, std::array<int, 2>> laneBest; // car: left, right best in ms (0: none)
    // A pair a minute and a half after the last: the cars in the LEFT and
    // RIGHT boxes, the tree's start line, then the finish of both lanes.
    auto finishPair = [&](const Pair &p) {
        moment = moment.addSecs(90);
        paneClock += 90000;
        loop.input(0).text = QString::fromLatin1(p.left) + QLatin1Char(' ') + kClass;
        loop.input(1).text = QString::fromLatin1(p.right) + QLatin1Char(' ') + kClass;
        loop.receive(0, QByteArray("7" "0511" "0520" "00") + "\r");
        loop.tick();
        loop.receive(0, "3" + fiveDigits(p.leftMs) + fiveDigits(p.rightMs) + "0000000000" "0511" "0520" "02111"
                            "02222" "000000000000" + "\r");
        loop.tick();
    };
    for (const Pair &p : pairs) {
        finishPair(p);
        if (p.cones || p.offCourse) {
            // The left pane of the top row holds the pair's left run.
            ASSERT_EQ(panes.pane(0).carNo.trimmed(), QLatin1String(p.left));
            for (int c = 0; c < p.cones; ++c)
                actions.ChangePaneCones(0, 1);
            for (int c = 0; c < p.offCourse; ++c)
                actions.ChangePaneOC(0, 1);
        }
        for (int lane : {0, 1}) {
            const int ms = lane == 0 ? p.leftMs + 2000 * p.cones + 10000 * p.offCourse : p.rightMs;
            int &b = laneBest[QString::fromLatin1(lane == 0 ? p.left : p.right)][size_t(lane)];
            if (b == 0 || ms < b)
                b = ms;
        }
        // VmLive takes the pair's notices before the next pair finishes.
        EXPECT_TRUE(WaitFor(
            [&] {
                return ExecuteSql(adminDb(), QStringLiteral("SELECT COUNT(*) FROM Announce WHERE AN_Processed IS NULL"
                                                            " OR AN_Processed = 0"))
                           .scalar()
                           .toInt()
                       == 0;
            },
            8000, [&] { tickLive(); }));
    }
    const SqlResult stored = ExecuteSql(adminDb(), QStringLiteral("SELECT COUNT(*) FROM CombTimes"));
    ASSERT_EQ(stored.scalar().toInt(), int(2 * std::size(pairs)))
        << messages_.messages.join(u'\n').toStdString() << "\n"
        << panes.pane(0).info.toStdString() << "|" << panes.pane(1).info.toStdString();

    // The run with two cones and an off-course: its time, the cone field
    // (off-courses in hundreds) and the corrected time with both counts.
    {
        const SqlResult r = ExecuteSql(adminDb(), QStringLiteral("SELECT CT_Time, CT_Cone, CT_CorrectedTime FROM CombTimes"
                                                                 " WHERE CT_DR_Number = ? AND CT_CourseNum = 1"),
                                       {QStringLiteral("33")});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(r.value(0, 0).toDouble(), 16.05, 0.0005);
        EXPECT_EQ(r.value(0, 1).toInt(), 102);
        EXPECT_EQ(r.value(0, 2).toString().trimmed(), QStringLiteral("30.05(2,1)"));
    }

    // The table: by hand 22 15.940 + 15.900 = 31.840, 11 16.145 + 15.780 =
    // 31.925, 33 (16.050 + 2 x 2 + 10) + 16.320 = 46.370, 44 30.100 +
    // 10000 = 10030.100.
    struct Lanes {
        QString car;
        double left, right;
        double total() const { return left + right; }
    };
    std::vector<Lanes> table;
    for (const auto &[car, ms] : laneBest)
        table.push_back({car, ms[0] ? ms[0] / 1000.0 : 10000.0, ms[1] ? ms[1] / 1000.0 : 10000.0});
    std::stable_sort(table.begin(), table.end(), [](const Lanes &a, const Lanes &b) { return a.total() < b.total(); });
    std::vector<Standing> timed;
    for (const Lanes &l : table)
        if (l.total() < 9999)
            timed.push_back({int(timed.size()) + 1, l.car, l.total()});
    ASSERT_TRUE(Same(timed, {{1, "22", 31.84}, {2, "11", 31.925}, {3, "33", 46.37}})) << Text(timed);
    ASSERT_EQ(table.back().car, QStringLiteral("44"));

    // The stored bests: left, right and total on each car's Driver row.
    for (const Lanes &l : table)
        expectDriverBests(l.car, l.left, l.right, l.total());

    // VmAnnounce's class view: the timed cars by total, the one-lane car last.
    EXPECT_TRUE(WaitFor(
        [&] {
            std::vector<Standing> shown = announcerStandings();
            return shown.size() == table.size() && shown.back().car == QLatin1String("44")
                   && Same(std::vector<Standing>(shown.begin(), shown.end() - 1), timed);
        },
        8000, [&] { tickLive(); }))
        << "announcer shows " << Text(announcerStandings()) << "; expected " << Text(timed) << " then #44";
    expectOverallView(timed, "two lanes");

    // VmLive's class page and index page as Chromium shows them, and its
    // run ticker: the last pair's runs.
    const QDir web(DataFolder::path() + QStringLiteral("/web"));
    EXPECT_TRUE(WaitFor([&] { return web.exists(kClass + QStringLiteral(".html")); }, 8000, [&] { tickLive(); }));
    WaitFor([] { return false; }, 1500, [&] { tickLive(); });
    {
        const QString text = pageText(web.filePath(kClass + QStringLiteral(".html")));
        EXPECT_EQ(OrderedIn(text, timed).toStdString(), "") << "VmLive's class page:\n" << text.toStdString();
        const QStringList index = web.entryList({QStringLiteral("ZdxIndex*.html")}, QDir::Files);
        EXPECT_FALSE(index.isEmpty()) << web.entryList(QDir::Files).join(u' ').toStdString();
        for (const QString &name : index) {
            const QString shown = pageText(web.filePath(name));
            EXPECT_EQ(OrderedIn(shown, timed).toStdString(), "") << name.toStdString() << ":\n" << shown.toStdString();
        }
        QString ticker = QString::fromUtf8(fileBytes(web.filePath(QStringLiteral("RunTickerTable.php"))));
        ticker.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        for (const char *shown : {"44 CLUB", "30.500", "33 CLUB", "16.600"})
            EXPECT_TRUE(ticker.contains(QLatin1String(shown))) << shown << " not in\n" << ticker.toStdString();
    }

    // The one-car desk times another run meanwhile: VmLive on the two-lane
    // event, following the shared folder, takes none of the other event's
    // notices (its ticker shows only two-lane runs), while it took its own.
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("22"), 46.987));
    WaitFor([] { return false; }, 2000, [&] { tickLive(); });
    {
        QString ticker = QString::fromUtf8(fileBytes(folderSite() + QStringLiteral("/web/RunTickerTable.php")));
        ticker.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        EXPECT_TRUE(ticker.contains(QStringLiteral("16.600"))) << ticker.toStdString();
        for (const char *other : {"47.123", "46.987"})
            EXPECT_FALSE(ticker.contains(QLatin1String(other))) << other << " taken from the other event:\n"
                                                                << ticker.toStdString();
    }

    // Web Results and Results.pdf list each car's runs: its right best (a
    // clean run) stands on its line, the one-lane car's left best on its.
    std::vector<Standing> laneBests;
    for (const Lanes &l : table)
        laneBests.push_back({int(laneBests.size()) + 1, l.car, l.right < 9999 ? l.right : l.left});
    expectAdminOutputs(timed, "two lanes", laneBests);

    // The grid sheet of the heat the class runs in, set on the Heats tab:
    // the cars by car number, odd positions on the left lane, each with its
    // left and right best (10000: no run on the lane).
    ASSERT_NO_FATAL_FAILURE(classIntoRunHeatOne());
    const std::vector<QStringList> sheet = publishedGridLines(true);
    ASSERT_EQ(sheet.size(), std::size(kEntrants)) << QStringList(sheet.empty() ? QStringList() : sheet.front()).join(u'|').toStdString();
    for (size_t i = 0; i < sheet.size(); ++i) {
        const Entrant &e = kEntrants[i];
        SCOPED_TRACE(e.number.toStdString());
        const auto lanes = std::find_if(table.begin(), table.end(), [&](const Lanes &l) { return l.car == e.number; });
        ASSERT_NE(lanes, table.end());
        EXPECT_EQ(sheet[i].mid(0, 3), QStringList({QString::number(i + 1), e.number, e.first + u' ' + e.last}));
        // A lane without a run reads "No Time", as on every results page.
        for (int lane : {0, 1}) {
            const double want = lane == 0 ? lanes->left : lanes->right;
            const QString shown = sheet[i][3 + lane];
            if (want > 9999)
                EXPECT_EQ(shown, QStringLiteral("No Time")) << "lane " << lane;
            else
                EXPECT_EQ(shown, QString::number(want, 'g', 15)) << "lane " << lane;
        }
    }

    // The other way round: VmAnnounce and VmLive (following the shared
    // folder) on the one-car event take none of VmKas's notices, neither
    // those already in the folder nor a pair finished meanwhile, while they
    // take the one-car desk's next run.
    stopAll();
    eventName_ = oneCarEvent;
    // The second computer follows the one-car event with a web folder of
    // its own (the run ticker carries over the rows of the page it replaces).
    folderSiteName_ = QStringLiteral("third");
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(startAnnouncer());
    ASSERT_NO_FATAL_FAILURE(startLive());
    ASSERT_EQ(announcer_->controller->classPickerEnter(kClass), announcer::PickerAction::Close);
    finishPair({"11", "22", 15123, 15456});
    ASSERT_NO_FATAL_FAILURE(timeRun(QStringLiteral("33"), 46.543));
    // The one-car event's class: three timed cars, then 44 without a time.
    const std::vector<Standing> oneCar = {{1, "33", 46.543}, {2, "22", 46.987}, {3, "11", 47.123}, {4, "44", -1}};
    EXPECT_TRUE(WaitFor([&] { return Same(announcerStandings(), oneCar); }, 8000, [&] { tickLive(); }))
        << "announcer on the one-car event shows " << Text(announcerStandings()) << "; expected " << Text(oneCar);
    QString folderTicker;
    EXPECT_TRUE(WaitFor(
        [&] {
            folderTicker = QString::fromUtf8(fileBytes(folderSite() + QStringLiteral("/web/RunTickerTable.php")));
            folderTicker.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            return folderTicker.contains(QStringLiteral("46.543"));
        },
        8000, [&] { tickLive(); }))
        << folderTicker.toStdString();
    const RunNotice &taken = announcer_->controller->currentRecord();
    EXPECT_EQ(taken.number.trimmed(), QStringLiteral("33"));
    for (const char *other : {"15.123", "15.456", "16.600", "30.500"}) {
        EXPECT_FALSE(folderTicker.contains(QLatin1String(other))) << other << " taken from the two-lane event:\n"
                                                                  << folderTicker.toStdString();
        EXPECT_FALSE(announcer_->controller->ticker().contains(QLatin1String(other)))
            << other << " in the one-car announcer's ticker:\n" << announcer_->controller->ticker().toStdString();
    }
}

// A two-day event read back from every output: an event of two courses
// that follow the run days (two runs a day), timed at the desk the normal
// way; each car's third run is made on day 2 and stored on course 2. The
// day-1 and day-2 bests and the overall total (their sum) are worked out
// here from the times sent; VmLive's raw and index pages of each day and
// overall, HTML Results, Web Results, Full Results as text, Results.pdf,
// the CSV export and the season points all give them.
TEST_P(ClubDay, TwoDayEventReadBackFromEveryOutput)
{
    ASSERT_NO_FATAL_FAILURE(shipInstallationFiles());
    ASSERT_NO_FATAL_FAILURE(newClubEvent([](EventRowInput &row) {
        row.numCourses = QStringLiteral("2");
        row.numRunsPerCourse = QStringLiteral("2");
        row.numRunDays = QStringLiteral("2");
        row.secsPerCone = QStringLiteral("2");
    }));
    // Courses follow the days: the event file carries the switch (no window
    // of the suite sets it).
    ASSERT_TRUE(ExecuteSql(adminDb(), QStringLiteral("UPDATE Event SET Event_AllRunsSameCoursePerDay = 1")).ok());
    ASSERT_NO_FATAL_FAILURE(startDesk());
    ASSERT_NO_FATAL_FAILURE(startLive(QStringLiteral("LiveZdx=True\r\nLiveRaw=True\r\n")));
    const std::pair<const char *, double> times[] = {{"11", 50.112}, {"22", 49.534}, {"33", 51.046},
                                                     {"11", 49.018}, {"22", 49.921}, {"33", 50.537},
                                                     {"11", 48.626}, {"22", 47.713}, {"33", 46.958}};
    for (const auto &[car, time] : times) {
        // Each car's third run is made the next day; VmLive's operators
        // tick "Day/Course 2" before it.
        if (runs_.size() == 6) {
            desk_->recorder().setClock([] { return QDateTime::currentDateTime().addDays(1); });
            live_->controller->setDayTwo(true);
            folderLive_->setDayTwo(true);
        }
        ASSERT_NO_FATAL_FAILURE(timeRun(QString::fromLatin1(car), time));
    }
    deskPenalty(9, QStringLiteral("+")); // 33's 46.958 -> 48.958 on day 2
    expectStoredRuns(false);

    // Each car's runs 1 and 2 are day 1 (course 1), run 3 day 2 (course 2).
    std::map<QString, int> made;
    std::vector<int> course;
    std::vector<DayRun> day[2];
    for (const DayRun &r : runs_) {
        course.push_back(++made[r.car] > 2 ? 2 : 1);
        day[course.back() - 1].push_back(r);
    }
    const SqlResult stored = ExecuteSql(adminDb(), QStringLiteral("SELECT CT_CourseNum FROM CombTimes"
                                                                  " WHERE CT_ClassDes = ? ORDER BY CT_ID"),
                                        {kClass});
    ASSERT_EQ(stored.size(), runs_.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored.value(i, 0).toInt(), course[i]) << "run " << i + 1;

    // By hand: day 1 11 49.018, 22 49.534, 33 50.537; day 2 22 47.713,
    // 11 48.626, 33 48.958; overall 22 97.247, 11 97.644, 33 99.495.
    const std::vector<Standing> day1 = Expected(day[0]);
    const std::vector<Standing> day2 = Expected(day[1]);
    ASSERT_TRUE(Same(day1, {{1, "11", 49.018}, {2, "22", 49.534}, {3, "33", 50.537}})) << Text(day1);
    ASSERT_TRUE(Same(day2, {{1, "22", 47.713}, {2, "11", 48.626}, {3, "33", 48.958}})) << Text(day2);
    std::vector<Standing> overall;
    for (const Standing &a : day1)
        for (const Standing &b : day2)
            if (a.car == b.car)
                overall.push_back({0, a.car, a.best + b.best});
    std::stable_sort(overall.begin(), overall.end(), [](const Standing &a, const Standing &b) { return a.best < b.best; });
    for (size_t i = 0; i < overall.size(); ++i)
        overall[i].place = int(i) + 1;
    ASSERT_TRUE(Same(overall, {{1, "22", 97.247}, {2, "11", 97.644}, {3, "33", 99.495}})) << Text(overall);

    // The stored bests: day 1, day 2 and their sum on each car's Driver row.
    auto bestOf = [](const std::vector<Standing> &bests, const QString &car) {
        const auto b = std::find_if(bests.begin(), bests.end(), [&](const Standing &s) { return s.car == car; });
        return b == bests.end() ? 10000.0 : b->best;
    };
    for (const Standing &o : overall)
        expectDriverBests(o.car, bestOf(day1, o.car), bestOf(day2, o.car), o.best);

    // VmLive's raw and index pages of each day and overall as written;
    // those of day 2 and overall (the pages day 2 adds) as Chromium shows
    // them too.
    const QDir web(DataFolder::path() + QStringLiteral("/web"));
    struct LivePage {
        const char *name;
        const std::vector<Standing> *standings;
        bool render;
    };
    const LivePage pages[] = {{"RawDay1.html", &day1, false},        {"RawDay2.html", &day2, true},
                              {"RawOverall.html", &overall, false},  {"ZdxIndexDay1.html", &day1, false},
                              {"ZdxIndexDay2.html", &day2, false},   {"ZdxIndexOverall.html", &overall, true}};
    for (const LivePage &page : pages) {
        SCOPED_TRACE(page.name);
        const QString path = web.filePath(QLatin1String(page.name));
        QString written;
        EXPECT_TRUE(WaitFor(
            [&] {
                written = QString::fromLatin1(fileBytes(path));
                written.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                return OrderedIn(written, *page.standings).isEmpty();
            },
            8000, [&] { tickLive(); }))
            << OrderedIn(written, *page.standings).toStdString() << "\n" << written.toStdString();
        if (page.render) {
            const QString shown = pageText(path);
            EXPECT_EQ(OrderedIn(shown, *page.standings).toStdString(), "") << shown.toStdString();
        }
    }

    // VmAdmin's outputs rank by the overall total; the outputs that list
    // runs show each car's day-1 best among them.
    std::vector<Standing> runCells;
    for (const Standing &o : overall)
        for (const Standing &d : day1)
            if (d.car == o.car)
                runCells.push_back({o.place, o.car, d.best});
    expectAdminOutputs(overall, "two days", runCells);
    EXPECT_TRUE(view_.problems.isEmpty()) << view_.problems.join(u'\n').toStdString();
}

VM_INSTANTIATE_ENGINES(ClubDay);

// A fresh installation runs a two-lane challenge day to its published
// bracket page, with nothing but the programs and what the build ships
// beside them, and an empty data folder. VmAdmin makes a Kastrel event and
// registers six cars of one class; VmKas, set up in its options (a
// RaceAmerica tree whose port is typed as a device path, here a
// pseudo-terminal) and opened by Find Tree, times each car once in each
// lane; VmAdmin's challenge print builds the SUPER ladder from the shipped
// pairing lists; VmKas loads it and runs every pairing, both rounds through
// the tree, to the winner and the third place; VmLive, with its challenge
// pages on, publishes the bracket from the shipped bracket template at the
// class picker's "PSC" to the local FTP site. Chromium shows the page on the
// site with every seed, bye and round's winner in its slot, all worked out
// here by hand from the times sent.
class ChallengeDay : public ClubDay {
protected:
    bool freshInstallation() const override { return true; }

    std::string toldSoFar() const { return messages_.messages.join(u'\n').toStdString(); }

    // VmKas started on the event with a RaceAmerica timer on the tree's
    // pseudo-terminal, set under Options and opened by Find Tree.
    void openKasTimer(twolane::KasDesk &kas)
    {
        ASSERT_EQ(kas.startUp(eventName_), twolane::KasStartOutcome::Started) << toldSoFar();
        twolane::OptionsForm options = twolane::OptionsFromSettings(kas.settings());
        options.timerType = 0; // RaceAmerica
        options.timerPort[0] = pty_.deskEnd();
        ASSERT_EQ(twolane::ApplyOptions(options, kas.settings()), std::nullopt);
        kas.findTree(false);
        ASSERT_TRUE(kas.ports().isOpen(twolane::KasPort::Timer0)) << toldSoFar();
    }

    // One race on the tree: the start (both reaction times 0.511 and
    // 0.520), then the finish with both lanes' times (ms).
    void raceOnTree(twolane::KasDesk &kas, int leftMs, int rightMs)
    {
        auto fiveDigits = [](int ms) { return QByteArray::number(ms).rightJustified(5, '0'); };
        ASSERT_TRUE(pty_.write(QByteArray("7" "0511" "0520" "00\r")));
        ASSERT_TRUE(WaitFor([&] { return kas.loop().carsOn(0) == 1 && kas.loop().carsOn(1) == 1; }, 5000))
            << "the start did not put both cars on course";
        ASSERT_TRUE(pty_.write("3" + fiveDigits(leftMs) + fiveDigits(rightMs) + "0000000000" "0511" "0520"
                               "02111" "02222" "000000000000\r"));
        ASSERT_TRUE(WaitFor([&] { return kas.loop().carsOn(0) == 0 && kas.loop().carsOn(1) == 0; }, 5000))
            << "the finish did not take both cars off course";
    }

    int storedRunCount()
    {
        return ExecuteSql(adminDb(), QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar().toInt();
    }
};

TEST_P(ChallengeDay, FreshInstallationRunsALadderToItsPublishedBracketPage)
{
    ASSERT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const auto told = [this] { return messages_.messages.join(u'\n').toStdString(); };

    // ---- VmAdmin: the event and six cars.
    ASSERT_NO_FATAL_FAILURE(newClubEvent({}, QStringLiteral("Kastrel")));
    const Entrant more[] = {{"55", "Ed", "Eames", "M55"}, {"66", "Flo", "Ford", "M66"}};
    for (const Entrant &e : more)
        ASSERT_NO_FATAL_FAILURE(registerEntrant(e));
    std::map<QString, QString> names; // car: the driver's name
    for (const Entrant &e : kEntrants)
        names[e.number] = e.first + u' ' + e.last;
    for (const Entrant &e : more)
        names[e.number] = e.first + u' ' + e.last;
    ASSERT_NO_FATAL_FAILURE(startLive(QStringLiteral("LiveChal=True\r\n")));

    // ---- VmKas: Options, then Find Tree opens the timer port.
    twolane::KasDesk kas(dataPath(QStringLiteral("VmKas.ECF")));
    kas.readSettings();
    ASSERT_NO_FATAL_FAILURE(openKasTimer(kas));
    auto race = [&](int leftMs, int rightMs) { raceOnTree(kas, leftMs, rightMs); };
    auto storedRuns = [&] { return storedRunCount(); };

    // ---- Qualifying: each car once in each lane (ms).
    struct Heat {
        const char *left, *right;
        int leftMs, rightMs;
    };
    const Heat heats[] = {{"11", "22", 20100, 20250}, {"22", "11", 20500, 20300}, {"33", "44", 19900, 20800},
                          {"44", "33", 21000, 20000}, {"55", "66", 20050, 21500}, {"66", "55", 22000, 20150}};
    for (const Heat &h : heats) {
        SCOPED_TRACE(std::string(h.left) + " v " + h.right);
        const int before = storedRuns();
        for (int box : {0, 1}) {
            kas.setCarInputText(box, QString::fromLatin1(box == 0 ? h.left : h.right) + u' ' + kClass);
            kas.acceptCarEntry(box);
        }
        ASSERT_NO_FATAL_FAILURE(race(h.leftMs, h.rightMs));
        ASSERT_TRUE(WaitFor([&] { return storedRuns() == before + 2; }, 5000)) << told();
    }
    // By hand, left best + right best: 33 19.900 + 20.000 = 39.900, 55
    // 20.050 + 20.150 = 40.200, 11 20.100 + 20.300 = 40.400, 22 20.500 +
    // 20.250 = 40.750, 44 21.000 + 20.800 = 41.800, 66 22.000 + 21.500 =
    // 43.500: seeds 1 to 6 are 33, 55, 11, 22, 44, 66. Every car of the
    // class gets half the class's best total as its dial-in: 19.950.
    const QStringList seeds{"33", "55", "11", "22", "44", "66"};
    const int dialInMs = 19950;

    // ---- VmAdmin: Print > Challenge, SUPER, a count of 32: finishing
    // positions, then the ladder. Six cars go into the 8-car ladder; the
    // shipped list for eight places seeds 1, 8, 4, 5, 2, 7, 3, 6 in slots
    // 49 to 56, so seeds 1 and 2 (slots 49 and 53) meet the byes of the
    // missing seeds 8 and 7 and are in slots 57 and 59 from the start.
    {
        reports::ReportEnvironment env = admin_->print().reportEnvironment();
        ASSERT_TRUE(env.computeFinishPositions && env.buildChallengeLadder);
        env.computeFinishPositions();
        reports::PrintRequest request;
        request.challengeGroup = reports::ChallengeGroup::Open;
        request.bracketSize = 32;
        ASSERT_TRUE(env.buildChallengeLadder(request)) << told();
    }
    std::map<int, QString> placed{{49, seeds[0]}, {50, "BYE"},    {51, seeds[3]}, {52, seeds[4]},
                                 {53, seeds[1]}, {54, "BYE"},    {55, seeds[2]}, {56, seeds[5]},
                                 {57, seeds[0]}, {59, seeds[1]}};
    auto storedSlots = [&] {
        std::map<int, QString> out;
        const SqlResult rows = ExecuteSql(adminDb(), QStringLiteral("SELECT ChalPosition, ChalCarNo, ChalDialIn"
                                                                    " FROM Challenge WHERE ChalType = 'SUPER'"));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString car = rows.value(i, 1).toString().trimmed();
            out[rows.value(i, 0).toInt()] = car;
            if (car != QLatin1String("BYE")) {
                EXPECT_NEAR(rows.value(i, 2).toDouble(), dialInMs / 1000.0, 0.0005) << car.toStdString();
            }
        }
        return out;
    };
    auto slotText = [](const std::map<int, QString> &m) {
        QStringList out;
        for (const auto &[slot, car] : m)
            out << QStringLiteral("%1:%2").arg(slot).arg(car);
        return out.join(u' ').toStdString();
    };
    {
        const std::map<int, QString> built = storedSlots();
        ASSERT_EQ(built, placed) << slotText(built);
    }

    // ---- VmKas: the ladder, each pairing's rounds through the tree: round
    // 1 with the pairing's first car LEFT, Swap Sides, round 2 with it
    // RIGHT. A car's margin in a run is its time less its dial-in; the car
    // with the smaller sum over both rounds wins (no time below the
    // dial-in, so no dial-in changes).
    twolane::ChallengeLadder &ladder = kas.ladder();
    ASSERT_TRUE(ladder.cmdLoadChallenge(3)) << told();
    ASSERT_EQ(ladder.size(), 8);
    struct Pairing {
        int slot;                 // the pairing's first slot
        int r1Left, r1Right;      // round 1: first car LEFT, second car RIGHT
        int r2Left, r2Right;      // round 2: second car LEFT, first car RIGHT
        int winnerSlot, loserSlot; // where the winner and loser go (0: nowhere new)
        const char *winner, *loser;
    };
    // By hand, margins in thousandths over both rounds:
    //  51: 22 (seed 4) 350 + 300 = 650, 44 (seed 5) 150 + 250 = 400: 44 to 58.
    //  55: 11 (seed 3) 50 + 150 = 200, 66 (seed 6) 550 + 350 = 900: 11 to 60.
    //  57: 33 450 + 100 = 550, 44 400 + 650 = 1050: 33 to the final (61),
    //      44 to the runoff (65, the first semi-final decided).
    //  59: 55 750 + 350 = 1100, 11 250 + 200 = 450: 11 to 62, 55 to 66.
    //  61: 33 300 + 100 = 400, 11 200 + 150 = 350: 11 wins the ladder (63).
    //  65: 44 550 + 300 = 850, 55 500 + 400 = 900: 44 is third (67).
    const Pairing pairings[] = {
        {51, 20300, 20100, 20200, 20250, 58, 0, "44", "22"},
        {55, 20000, 20500, 20300, 20100, 60, 0, "11", "66"},
        {57, 20400, 20350, 20600, 20050, 61, 65, "33", "44"},
        {59, 20700, 20200, 20150, 20300, 62, 66, "11", "55"},
        {61, 20250, 20150, 20100, 20050, 63, 0, "11", "33"},
        {65, 20500, 20450, 20350, 20250, 67, 0, "44", "55"},
    };
    for (const Pairing &p : pairings) {
        SCOPED_TRACE(p.slot);
        // The margins of the table above, from the times.
        const int firstSum = (p.r1Left - dialInMs) + (p.r2Right - dialInMs);
        const int secondSum = (p.r1Right - dialInMs) + (p.r2Left - dialInMs);
        ASSERT_EQ(secondSum < firstSum ? placed[p.slot + 1] : placed[p.slot], QLatin1String(p.winner));
        ladder.ChalEntryDblClick(p.slot);
        ASSERT_EQ(kas.panes().pane(0).carNo.trimmed(), placed[p.slot]);
        ASSERT_EQ(kas.panes().pane(1).carNo.trimmed(), placed[p.slot + 1]);
        ASSERT_NO_FATAL_FAILURE(race(p.r1Left, p.r1Right));
        ASSERT_TRUE(WaitFor([&] { return kas.panes().pane(0).info.startsWith(QLatin1String("Leading by"))
                                         || kas.panes().pane(1).info.startsWith(QLatin1String("Leading by")); },
                            5000));
        ladder.cmdChalSwapSides();
        ASSERT_NO_FATAL_FAILURE(race(p.r2Left, p.r2Right));
        ASSERT_TRUE(WaitFor([&] { return storedSlots()[p.winnerSlot] == QLatin1String(p.winner); }, 5000))
            << slotText(storedSlots()) << "\n" << told();
        placed[p.winnerSlot] = QString::fromLatin1(p.winner);
        if (p.loserSlot)
            placed[p.loserSlot] = QString::fromLatin1(p.loser);
    }
    {
        const std::map<int, QString> ran = storedSlots();
        EXPECT_EQ(ran, placed) << slotText(ran);
    }
    kas.shutdown();

    // ---- VmLive: the class picker's "PSC" publishes the SUPER bracket.
    const QString page = QStringLiteral("SuperChallenge.html");
    ASSERT_TRUE(live_->controller->classPickerEnter(QStringLiteral("PSC")));
    const QString local = DataFolder::path() + QStringLiteral("/web/") + page;
    const QString onSite = ftp_.root() + u'/' + page;
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(local) && fileBytes(onSite) == fileBytes(local); }, 10000))
        << ftp_.files(QString()).join(u' ').toStdString() << "\n" << told();

    // The shipped template holds each slot's placeholder in a box of its
    // own (class "slot"); the page as Chromium shows it has those boxes in
    // the same order, each with its entry: "BYE", or car, class and name.
    QString templateText = QString::fromLatin1(fileBytes(DataFolder::shippedFilePath(QStringLiteral("bracket32.hdd"))));
    static const QRegularExpression placeholder(QStringLiteral("<div class=\"slot\">%(\\d+)%</div>"));
    QList<int> order;
    for (auto m = placeholder.globalMatch(templateText); m.hasNext();)
        order << m.next().captured(1).toInt();
    ASSERT_TRUE(order.contains(1) && order.contains(63) && order.contains(67)) << "the shipped template has no slot boxes";
    QString error;
    const pages::test::Rendered shown = pages::test::RenderInChromium(onSite, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(shown.title, QStringLiteral("Super Challenge"));
    static const QRegularExpression box(QStringLiteral("<div class=\"slot\">(.*?)</div>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList boxes;
    for (auto m = box.globalMatch(shown.dom); m.hasNext();)
        boxes << m.next().captured(1).trimmed();
    ASSERT_EQ(boxes.size(), order.size()) << shown.dom.toStdString();
    for (int i = 0; i < order.size(); ++i) {
        const int slot = order[i];
        const auto it = placed.find(slot);
        const QString expected = it == placed.end()               ? QString()
                                 : it->second == QLatin1String("BYE") ? QStringLiteral("BYE")
                                                                     : it->second + u' ' + kClass + u' ' + names[it->second];
        EXPECT_EQ(boxes[i].toStdString(), expected.toStdString()) << "slot " << slot;
    }
}

// The MIRB day from a fresh installation, every installation setting set
// the way the README gives it (each program's own "--setting" on the empty
// data folder): VmAdmin's edition, VmKas's ladder notices, VmLive's
// challenge pages. Ten cars of one class qualify on VmKas; VmAdmin's
// Print > Challenge, Open, 16, builds the 16-car ladder from the shipped
// pairing lists, the six seeds without an opponent facing a bye, and prints
// the qualifiers, pairings and cards; VmKas runs one pairing of the ladder
// and its ladder notice makes VmLive publish the bracket page, which
// Chromium shows with every slot worked out here by hand.
TEST_P(ChallengeDay, MirbInstallationLaddersTenCarsWithByesToTheBracketPage)
{
    ASSERT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const auto told = [this] { return messages_.messages.join(u'\n').toStdString(); };
    ASSERT_TRUE(setInstallation("VmAdmin", {QStringLiteral("APP_SETTINGS"), QStringLiteral("Edition=MIRB")},
                                QStringLiteral("VmAdmin.ECF")));
    ASSERT_TRUE(setInstallation("VmKas", {QStringLiteral("ChalAnnounce=True")}, QStringLiteral("VmKas.ECF")));
    ASSERT_TRUE(setInstallation("VmLive", {QStringLiteral("LiveChal=True")}, QStringLiteral("VmLive.ECF")));

    // ---- VmAdmin: the event and ten cars.
    ASSERT_NO_FATAL_FAILURE(newClubEvent({}, QStringLiteral("Kastrel")));
    const Entrant more[] = {{"55", "Ed", "Eames", "M55"},   {"66", "Flo", "Ford", "M66"},   {"77", "Gus", "Gray", "M77"},
                            {"88", "Hal", "Hart", "M88"},   {"99", "Ida", "Ives", "M99"},   {"12", "Jo", "Judd", "M12"}};
    for (const Entrant &e : more)
        ASSERT_NO_FATAL_FAILURE(registerEntrant(e));
    std::map<QString, QString> names; // car: the driver's name
    for (const Entrant &e : kEntrants)
        names[e.number] = e.first + u' ' + e.last;
    for (const Entrant &e : more)
        names[e.number] = e.first + u' ' + e.last;
    ASSERT_NO_FATAL_FAILURE(startLive(QString(), true));
    ASSERT_TRUE(live_->controller->settings().liveChal) << "VmLive did not take LiveChal from its profile";

    // ---- VmKas: its profile as set, Options, then Find Tree opens the port.
    twolane::KasDesk kas(dataPath(QStringLiteral("VmKas.ECF")));
    kas.readSettings();
    ASSERT_TRUE(kas.settings().chalAnnounce) << "VmKas did not take ChalAnnounce from its profile";
    ASSERT_NO_FATAL_FAILURE(openKasTimer(kas));
    auto race = [&](int leftMs, int rightMs) { raceOnTree(kas, leftMs, rightMs); };
    auto storedRuns = [&] { return storedRunCount(); };

    // ---- Qualifying: each car once in each lane (ms).
    struct Heat {
        const char *left, *right;
        int leftMs, rightMs;
    };
    const Heat heats[] = {{"11", "22", 20100, 20250}, {"22", "11", 20500, 20300}, {"33", "44", 19900, 20800},
                          {"44", "33", 21000, 20000}, {"55", "66", 20050, 21500}, {"66", "55", 22000, 20150},
                          {"77", "88", 20600, 21050}, {"88", "77", 21100, 20400}, {"99", "12", 21300, 22300},
                          {"12", "99", 22200, 21250}};
    for (const Heat &h : heats) {
        SCOPED_TRACE(std::string(h.left) + " v " + h.right);
        const int before = storedRuns();
        for (int box : {0, 1}) {
            kas.setCarInputText(box, QString::fromLatin1(box == 0 ? h.left : h.right) + u' ' + kClass);
            kas.acceptCarEntry(box);
        }
        ASSERT_NO_FATAL_FAILURE(race(h.leftMs, h.rightMs));
        ASSERT_TRUE(WaitFor([&] { return storedRuns() == before + 2; }, 5000)) << told();
    }
    // By hand, left best + right best: 33 19.900 + 20.000 = 39.900, 55
    // 20.050 + 20.150 = 40.200, 11 20.100 + 20.300 = 40.400, 22 20.500 +
    // 20.250 = 40.750, 77 20.600 + 20.400 = 41.000, 44 21.000 + 20.800 =
    // 41.800, 88 21.100 + 21.050 = 42.150, 99 21.300 + 21.250 = 42.550, 66
    // 22.000 + 21.500 = 43.500, 12 22.200 + 22.300 = 44.500. One class, so
    // the seeds go by total: 1 33, 2 55, 3 11, 4 22, 5 77, 6 44, 7 88, 8 99,
    // 9 66, 10 12.
    const std::map<QString, int> totalsMs{{"33", 39900}, {"55", 40200}, {"11", 40400}, {"22", 40750}, {"77", 41000},
                                          {"44", 41800}, {"88", 42150}, {"99", 42550}, {"66", 43500}, {"12", 44500}};
    const QStringList seeds{"33", "55", "11", "22", "77", "44", "88", "99", "66", "12"};
    // The dial-in of every car of the class: the class's best total, halved
    // unless the event is of style 0 and type 1.
    const SqlResult kind = ExecuteSql(adminDb(), QStringLiteral("SELECT Event_Style, Event_Type FROM Event"));
    ASSERT_EQ(kind.size(), 1u);
    const bool whole = kind.value(0, 0).toInt() == 0 && kind.value(0, 1).toInt() == 1;
    const int dialInMs = whole ? 39900 : 39900 / 2;
    ASSERT_LT(dialInMs, 20000) << "the pairing run below assumes no time under the dial-in";
    const QString dialInText = QString::number(dialInMs / 1000.0, 'f', 3);

    // ---- VmAdmin: Print > Challenge is offered in this edition and opens
    // the challenge print window; Open, 16.
    admin_->print().printMenuOpened();
    EXPECT_TRUE(admin_->actions().visible(QStringLiteral("mnuPrintChallenge")));
    EXPECT_TRUE(admin_->actions().enabled(QStringLiteral("mnuPrintChallenge")));
    ASSERT_EQ(admin_->print().printChallenge(), admin::PrintCommands::ChallengeWindow::ChallengePrint);
    // The shipped 16-car list (Pairings.dll, "cat16") holds, slot by slot,
    // the seeds 1, 16, 8, 9, 4, 13, 5, 12, 2, 15, 7, 10, 3, 14, 6, 11. The
    // round of 16 is slots 33 to 48 (slot j of the list is 32 + j); seeds
    // 11 to 16 are missing, so slots 34 (16), 38 (13), 40 (12), 42 (15), 46
    // (14) and 48 (11) are byes, and the cars they face, seeds 1, 4, 5, 2, 3
    // and 6, are also in their next-round slots 49, 51, 52, 53, 55 and 56
    // (pair 2k - 1, 2k of slots 33 to 48 goes to 32 + k). Seeds 8 v 9 (35,
    // 36) and 7 v 10 (43, 44) race.
    std::map<int, QString> placed{{33, seeds[0]}, {34, "BYE"},    {35, seeds[7]}, {36, seeds[8]}, {37, seeds[3]},
                                 {38, "BYE"},    {39, seeds[4]}, {40, "BYE"},    {41, seeds[1]}, {42, "BYE"},
                                 {43, seeds[6]}, {44, seeds[9]}, {45, seeds[2]}, {46, "BYE"},    {47, seeds[5]},
                                 {48, "BYE"},    {49, seeds[0]}, {51, seeds[3]}, {52, seeds[4]}, {53, seeds[1]},
                                 {55, seeds[2]}, {56, seeds[5]}};
    auto storedSlots = [&] {
        std::map<int, QString> out;
        const SqlResult rows = ExecuteSql(adminDb(), QStringLiteral("SELECT ChalPosition, ChalCarNo, ChalDialIn, ChalClass,"
                                                                    " ChalName FROM Challenge WHERE ChalType = 'SUPER'"));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString car = rows.value(i, 1).toString().trimmed();
            const int slot = rows.value(i, 0).toInt();
            EXPECT_EQ(out.count(slot), 0u) << "slot " << slot << " stored twice";
            out[slot] = car;
            if (car == QLatin1String("BYE")) {
                EXPECT_EQ(rows.value(i, 3).toString().trimmed(), QStringLiteral("BYE")) << slot;
                EXPECT_EQ(rows.value(i, 4).toString().trimmed(), QStringLiteral("BYE")) << slot;
            } else {
                EXPECT_NEAR(rows.value(i, 2).toDouble(), dialInMs / 1000.0, 0.0005) << car.toStdString();
                EXPECT_EQ(rows.value(i, 4).toString().trimmed(), names[car]) << slot;
            }
        }
        return out;
    };
    auto slotText = [](const std::map<int, QString> &m) {
        QStringList out;
        for (const auto &[slot, car] : m)
            out << QStringLiteral("%1:%2").arg(slot).arg(car);
        return out.join(u' ').toStdString();
    };

    // Qualifiers (50), Pairings (51) and Cards (52) to text files, each
    // print building the ladder first; the second and third keep the ladder
    // the first built (asked whether it was announced: Yes).
    reports::ReportEnvironment env = admin_->print().reportEnvironment();
    ReportWindow window;
    env.output = &window;
    std::map<int, QString> printed;
    for (int number : {50, 51, 52}) {
        SCOPED_TRACE(number);
        if (number != 50)
            messages_.answers << Answer::Yes;
        reports::PrintRequest request;
        request.number = number;
        request.kind = reports::ReportKind::Challenge;
        request.challengeGroup = reports::ChallengeGroup::Open;
        request.bracketSize = 16;
        request.destination = reports::Destination::Disk;
        request.diskType = reports::DiskType::Text;
        request.outputFile = dataPath(QStringLiteral("Challenge%1.txt").arg(number));
        ASSERT_EQ(reports::PrintReport(request, env), reports::PrintOutcome::Printed) << told();
        printed[number] = QString::fromUtf8(fileBytes(request.outputFile));
        if (number == 50) {
            const std::map<int, QString> built = storedSlots();
            ASSERT_EQ(built, placed) << slotText(built);
        }
    }
    EXPECT_EQ(storedSlots(), placed) << "a later challenge print changed the ladder";
    // The qualifiers list each car with its seed and total; the pairings and
    // the cards each slot of the ladder with its car and dial-in.
    auto lineWith = [](const QString &text, const QStringList &words) {
        for (const QString &line : text.split(u'\n')) {
            const QStringList cells = line.simplified().split(u' ');
            if (std::all_of(words.begin(), words.end(), [&](const QString &w) { return cells.contains(w); }))
                return true;
        }
        return false;
    };
    for (int seed = 1; seed <= int(seeds.size()); ++seed) {
        const QString car = seeds[seed - 1];
        EXPECT_TRUE(lineWith(printed[50], {QString::number(seed), car, QString::number(totalsMs.at(car) / 1000.0, 'f', 3)}))
            << "seed " << seed << " car " << car.toStdString() << " in the qualifiers:\n" << printed[50].toStdString();
    }
    for (int number : {51, 52})
        for (const auto &[slot, car] : placed) {
            const QStringList words = car == QLatin1String("BYE")
                                          ? QStringList{QString::number(slot), QStringLiteral("BYE")}
                                          : QStringList{QString::number(slot), car, kClass, dialInText};
            EXPECT_TRUE(lineWith(printed[number], words))
                << "slot " << slot << " in report " << number << ":\n" << printed[number].toStdString();
        }

    // ---- VmKas: the ladder, the pairing of slots 35 and 36 (seeds 8 and 9)
    // through the tree: round 1 with 99 LEFT, Swap Sides, round 2 with it
    // RIGHT. By hand, margins over the dial-in in thousandths: 99 (20300 +
    // 20200) - 2 x dial-in, 66 (20500 + 20400) - 2 x dial-in: 99 wins and
    // goes to slot 50, and the ladder notice follows.
    twolane::ChallengeLadder &ladder = kas.ladder();
    ASSERT_TRUE(ladder.cmdLoadChallenge(3)) << told();
    ASSERT_EQ(ladder.size(), 16);
    const QString page = QStringLiteral("SuperChallenge.html");
    const QString onSite = ftp_.root() + u'/' + page;
    ASSERT_FALSE(QFile::exists(onSite)) << "the bracket page was published before the ladder changed";
    ladder.ChalEntryDblClick(35);
    ASSERT_EQ(kas.panes().pane(0).carNo.trimmed(), QStringLiteral("99"));
    ASSERT_EQ(kas.panes().pane(1).carNo.trimmed(), QStringLiteral("66"));
    ASSERT_NO_FATAL_FAILURE(race(20300, 20500));
    ASSERT_TRUE(WaitFor([&] { return kas.panes().pane(0).info.startsWith(QLatin1String("Leading by"))
                                     || kas.panes().pane(1).info.startsWith(QLatin1String("Leading by")); },
                        5000));
    ladder.cmdChalSwapSides();
    ASSERT_NO_FATAL_FAILURE(race(20400, 20200));
    ASSERT_TRUE(WaitFor([&] { return storedSlots()[50] == QLatin1String("99"); }, 5000))
        << slotText(storedSlots()) << "\n" << told();
    placed[50] = QStringLiteral("99");
    EXPECT_EQ(storedSlots(), placed) << slotText(storedSlots());

    // ---- VmLive: the notice publishes the SUPER bracket from the shipped
    // template, without a word from the operator.
    ASSERT_TRUE(WaitFor([&] { return fileBytes(onSite).contains("99 " + kClass.toLatin1() + " Ida Ives"); }, 10000,
                        [&] { tickLive(); }))
        << ftp_.files(QString()).join(u' ').toStdString() << "\n" << told();
    kas.shutdown();

    QString templateText = QString::fromLatin1(fileBytes(DataFolder::shippedFilePath(QStringLiteral("bracket32.hdd"))));
    static const QRegularExpression placeholder(QStringLiteral("<div class=\"slot\">%(\\d+)%</div>"));
    QList<int> order;
    for (auto m = placeholder.globalMatch(templateText); m.hasNext();)
        order << m.next().captured(1).toInt();
    ASSERT_TRUE(order.contains(33) && order.contains(63)) << "the shipped template has no slot boxes";
    QString error;
    const pages::test::Rendered shown = pages::test::RenderInChromium(onSite, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(shown.title, QStringLiteral("Super Challenge"));
    static const QRegularExpression box(QStringLiteral("<div class=\"slot\">(.*?)</div>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList boxes;
    for (auto m = box.globalMatch(shown.dom); m.hasNext();)
        boxes << m.next().captured(1).trimmed();
    ASSERT_EQ(boxes.size(), order.size()) << shown.dom.toStdString();
    for (int i = 0; i < order.size(); ++i) {
        const int slot = order[i];
        const auto it = placed.find(slot);
        const QString expected = it == placed.end()                    ? QString()
                                 : it->second == QLatin1String("BYE") ? QStringLiteral("BYE")
                                                                      : it->second + u' ' + kClass + u' ' + names[it->second];
        EXPECT_EQ(boxes[i].toStdString(), expected.toStdString()) << "slot " << slot;
    }
}

VM_INSTANTIATE_ENGINES(ChallengeDay);


} // namespace
} // namespace vm::test
