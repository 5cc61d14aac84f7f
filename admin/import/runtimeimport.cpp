// The run-time data import.
#include "import/runtimeimport.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "import/importtext.h"
#include "io/csvreader.h"
#include "results/bests.h"
#include "results/scoringrules.h"
#include "timeedit/runtext.h"

#include <QFileInfo>
#include <optional>

namespace vm::import {

namespace {

constexpr qint64 kMaxRunFileSize = 64 * 1024 * 1024;

std::optional<QDateTime> stampOf(const QString &text)
{
    for (const char *form : {"MM/dd/yyyy HH:mm:ss", "M/d/yyyy H:mm:ss", "MM/dd/yyyy H:mm:ss", "M/d/yyyy HH:mm:ss"}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), QLatin1String(form));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

QString stampText(const QDateTime &t)
{
    return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

// One line of the file, checked.
struct RunLine {
    int line = 0;
    QString stamp, carNumber, classDes, details;
    double time = 0;
    int status = 1;
    std::optional<double> cones;
    std::optional<int> runNumber, course;
};

// The file's lines checked into the plan, before anything is stored; false
// (and the message shown) at the first invalid line.
bool readRunLines(const QStringList &lines, QVector<RunLine> *plan)
{
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(u'"');
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u',');
        auto invalid = [&] {
            showMessage(QStringLiteral("Invalid import file. Error on line %1").arg(i + 1));
            return false;
        };
        if (f.size() != 9 && f.size() != 10)
            return invalid();
        if (f[0] == QLatin1String("TimeStamp"))
            continue;
        RunLine r;
        r.line = i + 1;
        r.stamp = f[0];
        r.carNumber = f[2];
        r.classDes = f[3];
        const std::optional<double> time = ImportNumber(f[4]);
        if (!time || (!f[0].isEmpty() && !stampOf(f[0])) || f[2].trimmed().isEmpty())
            return invalid();
        r.time = *time;
        r.status = RunStatusFromText(f[5].trimmed());
        if (!f[6].isEmpty() && !(r.cones = ImportNumber(f[6])))
            return invalid();
        if (!f[7].isEmpty() && !(r.runNumber = ImportWholeNumber(f[7], 4)))
            return invalid();
        if (!f[8].isEmpty() && !(r.course = ImportWholeNumber(f[8], 2)))
            return invalid();
        r.details = f[2] + u' ' + f[3] + QStringLiteral(", Course #") + f[8] + QStringLiteral(", Run #") + f[7]
                    + QStringLiteral(" with time of ") + f[4];
        plan->append(r);
    }
    return true;
}

// The entrant a line's run belongs to: its class (without one in the line,
// the first class the car number is entered in, else UD) and its member
// number (empty without an entrant).
bool entrantOf(db::DriverStore &drivers, const RunLine &r, QString *clsOut, QString *memberOut, QString *error)
{
    QString &cls = *clsOut;
    cls = r.classDes;
    if (cls.isEmpty()) {
        QStringList classes;
        if (!drivers.classesOfNumber(r.carNumber, &classes, error))
            return false;
        cls = classes.isEmpty() ? QStringLiteral("UD") : classes.front();
    }
    QString &member = *memberOut;
    if (!drivers.memberOf(cls, r.carNumber, &member, error))
        return false;
    if (member.isNull())
        member = QStringLiteral(""); // no entrant: an empty member number
    return true;
}

// Whether a line's time stamp agrees with the stored run's: the same text,
// none in the line, or the same minute.
bool stampsAgree(const QString &lineStamp, const QString &storedStamp)
{
    bool agree = lineStamp.isEmpty() || lineStamp == storedStamp;
    if (!agree) {
        const std::optional<QDateTime> a = stampOf(lineStamp), b = stampOf(storedStamp);
        agree = a && b && a->toString(QStringLiteral("MM/dd/yyyy HH:mm")) == b->toString(QStringLiteral("MM/dd/yyyy HH:mm"));
    }
    return agree;
}

// Every entrant's times and figures computed again from its runs.
bool recomputeEveryEntrant(DbConnection &event, db::DriverStore &drivers, const ScoringRules &rules, QString *error)
{
    QVector<db::DriverKey> keys;
    if (!drivers.listKeys(&keys, error))
        return false;
    for (const db::DriverKey &k : std::as_const(keys)) {
        EntrantFigures figures;
        if (!RecomputeEntrantTimes(event, rules, k.number, k.classDes, &figures, error)
            || !WriteEntrantFigures(event, rules, k.classDes, k.number, figures, error))
            return false;
    }
    return true;
}

} // namespace

bool ImportRunData(DbConnection &event, const QString &path, const ImportHost &host,
                   const std::function<QDateTime()> &now)
{
    if (!QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("Cannot find import file ") + path);
        return false;
    }
    auto clock = [&] { return now ? now() : QDateTime::currentDateTime(); };
    if (host.showLog)
        host.showLog();
    SafeFileError why = SafeFileError::None;
    const QByteArray bytes = ReadFileSafely(path, kMaxRunFileSize, &why);
    if (why != SafeFileError::None) {
        showMessage(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + SafeFileErrorText(why));
        return false;
    }

    // The plan: every line checked before anything is stored.
    QVector<RunLine> plan;
    if (!readRunLines(ImportTextLines(DecodeCsvBytes(bytes)), &plan))
        return false;

    ScoringRules rules;
    QString error;
    if (!ReadScoringRules(event, &rules, &error)) {
        showMessage(QStringLiteral("ERROR: ") + error, MessageIcon::Critical);
        return false;
    }

    QStringList items, log;
    int added = 0, updated = 0;
    const TxResult tx = RunInTransaction(event, [&]() -> bool {
        items.clear();
        log.clear();
        added = updated = 0;
        db::DriverStore drivers(event);
        db::RunStore runs(event);
        const QString at = stampText(clock());
        for (const RunLine &r : plan) {
            QString cls, member;
            if (!entrantOf(drivers, r, &cls, &member, &error))
                return false;
            if (r.runNumber && r.course) {
                db::RunRecord found;
                bool exists = false;
                if (!runs.findRun(member, cls, r.carNumber, *r.runNumber, *r.course, &found, &exists, &error))
                    return false;
                if (exists) {
                    const int cones = r.cones ? int(RoundHalfEven(*r.cones)) : 0;
                    const bool agree = stampsAgree(r.stamp, found.timeStamp);
                    if (!agree) {
                        log << at + QStringLiteral(": DID NOT Update (timestamp mismatch) ") + r.details;
                        continue;
                    }
                    items << at + QStringLiteral(": Updating ") + r.details;
                    if (!runs.setImportedTimes(found.id, r.time, r.status, cones,
                                               r.stamp.isEmpty() ? std::optional<QString>(at) : std::nullopt, &error))
                        return false;
                    ++updated;
                    continue;
                }
            }
            qint64 order = 0;
            if (!runs.highestOrder(&order, &error))
                return false;
            db::NewRun run;
            run.classDes = cls;
            run.carNumber = r.carNumber;
            run.memberId = member;
            run.timeStamp = r.stamp.isEmpty() ? at : r.stamp;
            run.runNumber = r.runNumber ? *r.runNumber : runs.highestRunNumberOfEntrant(cls, r.carNumber) + 1;
            run.course = r.course ? *r.course : 1;
            run.cone = r.cones ? int(RoundHalfEven(*r.cones)) : 0;
            run.time = r.time;
            run.status = r.status;
            items << at + QStringLiteral(": Adding ") + r.details;
            if (!runs.insertImported(run, order + 1, &error))
                return false;
            ++added;
        }
        // Every entrant of the event, not only those of the file.
        if (!recomputeEveryEntrant(event, drivers, rules, &error))
            return false;
        log << at + QStringLiteral(": %1 rows Added").arg(added) << at + QStringLiteral(": %1 rows Updated").arg(updated)
            << at + QStringLiteral(": Done");
        return true;
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("ERROR: ") + (error.isEmpty() ? tx.describe() : error), MessageIcon::Critical);
        return false;
    }
    for (const QString &item : items)
        host.AddImportedItem(item);
    for (const QString &line : log)
        host.AppendStatusLog(line + QStringLiteral("\r\n"));
    if (host.importEnded)
        host.importEnded();
    host.repaint();
    return true;
}

} // namespace vm::import
