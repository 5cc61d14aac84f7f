// Helpers of the configuration tests.
#include "configtestsupport.h"

#include "db/sqlexecutor.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace vm::config::test {

bool SeedClasses(DbConnection &conn, const std::vector<FixtureClass> &classes)
{
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        if (!ExecuteSql(conn, QStringLiteral("DELETE FROM Driver")).ok() || !ExecuteSql(conn, QStringLiteral("DELETE FROM Classes")).ok())
            return false;
        int position = 0;
        for (const FixtureClass &c : classes) {
            if (!ExecuteSql(conn,
                            QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category, "
                                           "Class_CategoryName, Class_Scoring, Class_Index, Class_Run_Heat, Class_Work_Heat) "
                                           "VALUES (?, ?, ?, 0, 'Street', ?, 0.9, 0, 0)"),
                            {position++, c.designation, c.designation + QStringLiteral(" class"), c.scoring})
                     .ok())
                return false;
            for (int car = 1; car <= c.entrants; ++car)
                if (!ExecuteSql(conn,
                                QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ClassInxDes, DR_Name) VALUES (?, ?, ' ', ?)"),
                                {c.designation, QString::number(car), QStringLiteral("Driver %1").arg(car)})
                         .ok())
                    return false;
        }
        return true;
    });
    EXPECT_TRUE(tx.committed()) << tx.error.toStdString();
    return tx.committed();
}

std::vector<FixtureClass> TwelveClasses()
{
    std::vector<FixtureClass> out;
    for (int i = 1; i <= 11; ++i)
        out.push_back({QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), i});
    out.push_back({QStringLiteral("SS-L"), 12});
    return out;
}

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

LocalFtpServer::LocalFtpServer(const QString &user, const QString &password)
{
    port_ = freePort();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                   : QStringLiteral("python3");
    static const char *script = "import sys\n"
                                "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                "from pyftpdlib.handlers import FTPHandler\n"
                                "from pyftpdlib.servers import FTPServer\n"
                                "class Handler(FTPHandler):\n"
                                "    auth_failed_timeout = 0\n"
                                "a = DummyAuthorizer()\n"
                                "a.add_user(sys.argv[3], sys.argv[4], sys.argv[2], perm='elradfmwMT')\n"
                                "Handler.authorizer = a\n"
                                "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
    process_->start(python, {QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_), root_.path(), user, password});
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(200)) {
            ready_ = true;
            break;
        }
        QThread::msleep(50);
    }
}

LocalFtpServer::~LocalFtpServer()
{
    process_->terminate();
    if (!process_->waitForFinished(3000))
        process_->kill();
}

QString LocalFtpServer::log() const
{
    return QString::fromUtf8(process_->readAll());
}

QString RenderedBodyText(const QString &path, bool *elements, QString *error)
{
    *elements = false;
    QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        *error = QStringLiteral("chromium is not installed (Debian package chromium, see scripts/install-deps.sh)");
        return {};
    }
    QTemporaryDir profile;
    QProcess p;
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                       QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        p.kill();
        *error = QStringLiteral("chromium failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression body(QStringLiteral("<body>(.*)</body>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = body.match(dom);
    if (!m.hasMatch()) {
        *error = QStringLiteral("no body in: ") + dom;
        return {};
    }
    QString text = m.captured(1);
    // The DOM serialiser writes a text node's <, > and & as references and
    // any element as a tag; a tag here means the page was read as markup.
    *elements = text.contains(QLatin1Char('<'));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace vm::config::test
