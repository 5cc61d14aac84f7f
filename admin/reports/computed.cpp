#include "computed.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/reportmarkstore.h"
#include "db/stores/readmodels/reportsourcestore.h"

#include <QLocale>
#include <cmath>
#include <QRegularExpression>
#include <map>

namespace vm::reports {

bool WriteBestIndexTime(DbConnection &event, bool ladiesOnly, int family, QString *best, QString *error)
{
    QString workError;
    QString written;
    const TxResult tx = RunInTransaction(event, [&] {
        db::ReportSourceStore source(event);
        db::ReportMarkStore marks(event);
        if (ladiesOnly && !marks.setKasExpOfAll(QStringLiteral("0"), &workError))
            return false;
        std::vector<db::IndexTimeEntrant> entrants;
        std::vector<std::pair<QString, std::optional<double>>> indexes;
        if (!source.indexEntrants(&entrants, &workError) || !source.classIndexes(&indexes, &workError))
            return false;
        std::map<QString, std::optional<double>> indexOf(indexes.begin(), indexes.end());
        double lowest = 9999.0;
        for (const db::IndexTimeEntrant &e : entrants) {
            if (!e.hasClass)
                continue; // joined with its class only
            if (ladiesOnly) {
                const bool lady = family == 1 ? e.classDes.startsWith(QLatin1Char('L'))
                                              : e.classDes.endsWith(QLatin1Char('L'));
                if (!lady)
                    continue;
            }
            double factor = e.classIndex.value_or(0);
            if (e.classScoring == 1) {
                const auto it = indexOf.find(e.indexClassDes);
                factor = it == indexOf.end() ? 1.0 : it->second.value_or(0);
            }
            const double value = e.total.value_or(0) * factor;
            if (value < lowest)
                lowest = value;
        }
        written = QString::number(lowest, 'g', 15);
        return marks.setKasExpOfAll(written, &workError);
    });
    if (!tx.committed()) {
        if (error)
            *error = tx.describe(workError);
        return false;
    }
    if (best)
        *best = written;
    return true;
}

bool ApplyLadiesPositionOverride(DbConnection &event, QStringList *swaps, QString *error)
{
    QString workError;
    QStringList messages;
    const TxResult tx = RunInTransaction(event, [&] {
        messages.clear();
        db::ReportMarkStore marks(event);
        std::vector<db::LadiesEntrant> rows;
        if (!marks.setChallengePrintOfLadies(99, &workError)
            || !db::ReportSourceStore(event).ladiesByMargin(&rows, &workError))
            return false;
        int j = 1;
        QString previousClass;
        double previousFinish = 999;
        for (size_t i = 0; i < rows.size(); ++i) {
            const db::LadiesEntrant &e = rows[i];
            const double finish = e.finPos.value_or(0);
            if (i > 0 && e.classDes == previousClass && finish < previousFinish) {
                const db::LadiesEntrant &before = rows[i - 1];
                if (!marks.setChallengePrint(e.id, j - 1, &workError) || !marks.setChallengePrint(before.id, j, &workError))
                    return false;
                messages << QStringLiteral("Ladies Challenge, swapping Challenge Positions because of Class Finish"
                                           " override. ")
                                + e.name + QLatin1Char(' ') + e.lastName + QStringLiteral(" with ") + before.name
                                + QLatin1Char(' ') + before.lastName;
            } else if (!marks.setChallengePrint(e.id, j, &workError)) {
                return false;
            }
            previousClass = e.classDes;
            previousFinish = std::trunc(finish);
            ++j;
        }
        return true;
    });
    if (!tx.committed()) {
        if (error)
            *error = tx.describe(workError);
        return false;
    }
    *swaps = messages;
    return true;
}

QString DisplayAuditDate(const QString &typed, const QDate &today)
{
    if (!typed.trimmed().isEmpty())
        return typed;
    return today.toString(QStringLiteral("MM-dd-yyyy"));
}

QString DisplayAuditLogPath(const QString &date)
{
    return DataFolder::filePath(QStringLiteral("VmKasLog-") + date + QStringLiteral(".DIS"));
}

QString DisplayAuditExtract(const QString &log, const QString &carsTyped)
{
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    int cars = 30;
    if (!carsTyped.trimmed().isEmpty()) {
        bool ok = false;
        const int n = carsTyped.trimmed().toInt(&ok);
        cars = ok ? n : 0;
    }
    const qsizetype keep = qsizetype(cars) * 5;
    const qsizetype last = lines.size() - 1;
    if (last > keep) {
        QString out;
        for (qsizetype i = last - keep; i <= last; ++i)
            out += lines.at(i) + QStringLiteral("\r\n");
        return out;
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<QString> AuditStart(const QString &answer, const QStringList &timeStamps, const QDate &today)
{
    QString typed = answer;
    if (typed.isEmpty()) {
        std::optional<QDateTime> earliest;
        for (const QString &s : timeStamps) {
            QDateTime t = QDateTime::fromString(s.trimmed(), QStringLiteral("MM/dd/yyyy hh:mm:ss"));
            if (!t.isValid())
                t = QDateTime::fromString(s.trimmed(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
            if (!t.isValid())
                continue;
            if (!earliest || t < *earliest)
                earliest = t;
        }
        if (!earliest)
            return std::nullopt;
        typed = earliest->addSecs(-3600).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    }
    if (typed.contains(QLatin1Char('/')))
        return typed.trimmed();
    QTime time = QTime::fromString(typed.trimmed(), QStringLiteral("h:mm"));
    if (!time.isValid())
        time = QTime::fromString(typed.trimmed(), QStringLiteral("h:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(typed.trimmed(), QStringLiteral("h:mm AP"));
    if (!time.isValid())
        time = QTime::fromString(typed.trimmed(), QStringLiteral("h:mm:ss AP"));
    if (!time.isValid())
        return std::nullopt;
    const QLocale c = QLocale::c();
    return (today.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ')
            + c.toString(time, QStringLiteral("hh:mm:ss AP")))
        .trimmed();
}

QString ShootoutIndexLayout(int compType, const QString &method)
{
    QString base;
    switch (compType) {
    case 1:
        base = QStringLiteral("OzmResInxSS");
        break;
    case 2:
        base = QStringLiteral("OzmResInxLCQ");
        break;
    case 3:
        base = QStringLiteral("OzmResInxLadies");
        break;
    default:
        return QString();
    }
    if (method == QLatin1String("ZDX") || method == QLatin1String("NUMBER") || method == QLatin1String("DIFF"))
        return base + QLatin1Char('_') + method + QStringLiteral(".rpt");
    return QString();
}

} // namespace vm::reports
