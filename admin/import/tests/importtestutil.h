#pragma once
// Helpers of the import tests: shipped control files written into a test
// folder, files of bytes, a host that records what an import reports, and
// tables of stored rows.
#include "core/codepage.h"
#include "core/datafile.h"
#include "db/sqlexecutor.h"
#include "import/importhost.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QStringList>

namespace vm::test {

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A control file as the installation ships it: header, then the enciphered
// plain text (lines joined with CR LF).
inline bool writeControlFile(const QString &path, const QStringList &lines)
{
    return writeBytes(path, MakeShippedDataFile(toCp1252(lines.join(QStringLiteral("\r\n")))));
}

// Records every report of an import.
struct RecordingHost {
    import::ImportHost host;
    QString log;
    QStringList imported;
    int progress = 0;
    bool busy = false;
    bool ended = false;
    RecordingHost()
    {
        host.appendLog = [this](const QString &t) { log += t; };
        host.setLogText = [this](const QString &t) { log = t; };
        host.addImported = [this](const QString &l) { imported << l; };
        host.setProgress = [this](int v) { progress = v; };
        host.setBusy = [this](bool b) { busy = b; };
        host.importEnded = [this] { ended = true; };
    }
    QStringList logLines() const { return log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

// Every row of a query as "a | b | c" (nulls as "-", numbers without a
// needless fraction).
inline QStringList tableRows(DbConnection &db, const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    const SqlResult r = ExecuteSql(db, sql, binds);
    if (!r.ok())
        return {QStringLiteral("ERROR ") + r.error};
    for (const QSqlRecord &rec : r.rows) {
        QStringList cells;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = rec.value(i);
            cells << (v.isNull() ? QStringLiteral("-") : StoredValueText(v));
        }
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// Lines as one text, for readable failures.
inline std::string joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace vm::test
