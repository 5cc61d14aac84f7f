#pragma once
// Helpers of the configuration tests: a fixture of classes with entrants, a
// local FTP server (Debian's pyftpdlib on 127.0.0.1) and the text a page
// shows in headless Chromium.

#include "db/connection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace vm::config::test {

struct FixtureClass {
    QString designation;
    int entrants = 0;
    int scoring = 0;
};

// Replaces the event's classes by `classes` (positions 0, 1, 2 ... in order,
// category 0) and gives each its entrants (car numbers 1 .. n). False with
// a test failure on error.
bool SeedClasses(DbConnection &conn, const std::vector<FixtureClass> &classes);

// Twelve classes of 1 .. 12 entrants; the largest is "SS-L" (a designation
// holding a dash).
std::vector<FixtureClass> TwelveClasses();

class LocalFtpServer {
public:
    LocalFtpServer(const QString &user, const QString &password);
    ~LocalFtpServer();
    bool ready() const { return ready_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString served(const QString &name) const { return root_.path() + QLatin1Char('/') + name; }
    QString log() const;

private:
    QTemporaryDir root_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    bool ready_ = false;
};

// The text of the body of the page at `path` as headless Chromium renders
// it (the DOM after parsing, with the body's text unescaped). *elements is
// set when the body holds any element, i.e. the page was not plain text.
// Empty with *error when Chromium could not be run.
QString RenderedBodyText(const QString &path, bool *elements, QString *error);

} // namespace vm::config::test
