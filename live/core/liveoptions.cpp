#include "liveoptions.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"

#include <QRegularExpression>
#include <algorithm>

namespace vm::live {

namespace {

QString cell(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool OptionsNumber(const QString &text, int *value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    const qint64 n = ValWhole(text);
    if (n < -32768 || n > 32767)
        return false;
    *value = int(n);
    return true;
}

bool JsonExtShown(const QString &runsPerRowText)
{
    int n = 0;
    return OptionsNumber(runsPerRowText, &n) && n == -99;
}

OptionsForm LoadOptionsForm(LivePublishSettings *s, bool twoLaneFamily)
{
    OptionsForm f;
    f.showKastrel = twoLaneFamily;
    f.ckFTPOn = s->ftpOn;
    f.tbSite = s->ftpSite;
    f.tbUser = s->ftpUser;
    f.tbPasswd = s->ftpPassword;
    f.tbFtpDir = s->ftpDir;
    f.tbAutoRefreshInterval = QString::number(s->ftpAutoRefreshInterval);
    f.tbRunsPerRow = QString::number(s->runPerRow);
    f.tbNonClassDir = s->nonClassDir;
    f.ckW3Css = s->w3css;
    f.ckCSSLocal = s->cssLocal;
    f.ckBoldOnlyReg = s->boldOnlyReg;
    f.ckFTPEmptyClass = s->uploadEmptyClasses;
    f.ckLiveZdx = s->liveZdx;
    f.ckLiveRaw = s->liveRaw;
    f.ckShowSponsor = s->showSponsor;
    if (s->tarnwickEdition()) {
        s->noHeader = false;
        f.ckNoHeader = false;
        f.showNoHeader = false;
    } else {
        f.ckNoHeader = s->noHeader;
    }
    f.ckLiveCurHeat = s->liveCurrentHeat;
    f.ckLiveChal = s->liveChal;
    f.ckRunTickerBorder = s->runTickerBorder;
    f.ckFormatSmallBrowser = s->ftpSmallBrowser;
    f.ckRT60 = s->rt60;
    f.ckRemoteCmds = s->remoteCmds;
    f.ckSuppressErrors = s->suppressErrors;
    f.ckPDFChalResults = s->pdfChalResults;
    f.ckShowChalTimes = s->showChalTimes;
    f.ckUnzdxIndexDiff = s->unzdxIndexDiff;
    f.opUploadMethod = s->uploadMethod == 1 ? 1 : 0;
    f.ckUploadUsingSSL = s->uploadUsingSSL;
    f.ckUploadUsingSFTP = s->uploadUsingSFTP;
    f.ckUseProcessedCol = s->useProcessedCol;
    f.ckShowUploadTask = s->showUploadTask;
    f.tbCourseColors = CourseColorsText(s->courseColor);
    f.tbCSSString = s->cssString;
    f.ckLiveTeam = false; // hidden and cleared: saved as false
    f.showJsonExt = JsonExtShown(f.tbRunsPerRow);
    f.tbJsonExt = f.showJsonExt ? s->jsonExt : QStringLiteral("json");
    return f;
}

QString ValidateOptionsForm(const OptionsForm &form)
{
    int n = 0;
    const bool number = OptionsNumber(form.tbRunsPerRow, &n);
    // 0 is the shipped value (the setting not set: the page writers then
    // use their own arrangement), so a window opened and closed unchanged
    // is never refused.
    if (number && (n == -99 || n == 0 || (n >= 3 && n <= 8)))
        return QString();
    return QStringLiteral("# of Runs per Row must be between 3 and 8");
}

void ApplyOptionsForm(const OptionsForm &f, LivePublishSettings *s)
{
    s->ftpOn = f.ckFTPOn;
    s->ftpSite = f.tbSite;
    s->ftpUser = f.tbUser;
    s->ftpPassword = f.tbPasswd;
    s->ftpDir = f.tbFtpDir;
    s->nonClassDir = f.tbNonClassDir;
    s->w3css = f.ckW3Css;
    s->cssLocal = f.ckCSSLocal;
    s->boldOnlyReg = f.ckBoldOnlyReg;
    if (!f.tbAutoRefreshInterval.isEmpty()) {
        const qint64 n = ValWhole(f.tbAutoRefreshInterval);
        s->ftpAutoRefreshInterval = n < 0 ? 0 : int(std::min<qint64>(n, 32767));
    }
    s->uploadEmptyClasses = f.ckFTPEmptyClass;
    s->liveZdx = f.ckLiveZdx;
    s->liveRaw = f.ckLiveRaw;
    s->showSponsor = f.ckShowSponsor;
    s->noHeader = f.ckNoHeader;
    s->liveTeam = f.ckLiveTeam;
    s->liveCurrentHeat = f.ckLiveCurHeat;
    s->liveChal = f.ckLiveChal;
    s->runTickerBorder = f.ckRunTickerBorder;
    s->ftpSmallBrowser = f.ckFormatSmallBrowser;
    s->rt60 = f.ckRT60;
    s->remoteCmds = f.ckRemoteCmds;
    s->suppressErrors = f.ckSuppressErrors;
    s->pdfChalResults = f.ckPDFChalResults;
    s->showChalTimes = f.ckShowChalTimes;
    if (f.opUploadMethod == 0 || f.opUploadMethod == 1)
        s->uploadMethod = f.opUploadMethod;
    s->uploadUsingSSL = f.ckUploadUsingSSL;
    s->uploadUsingSFTP = f.ckUploadUsingSFTP;
    s->unzdxIndexDiff = f.ckUnzdxIndexDiff;
    s->useProcessedCol = f.ckUseProcessedCol;
    s->showUploadTask = f.ckShowUploadTask;
    const QString ext = f.tbJsonExt.trimmed();
    s->jsonExt = ext.isEmpty() ? QStringLiteral("json") : ext;
    const qint64 perRow = ValWhole(f.tbRunsPerRow);
    s->runPerRow = int(std::clamp<qint64>(perRow, -32768, 32767));
    s->cssString = f.tbCSSString;
    s->courseColor = CourseColorsFromText(f.tbCourseColors, s->courseColor);
}

qint64 PendingUpdates::IdOfLine(const QString &line)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    const QString first = line.section(QLatin1Char(','), 0, 0).trimmed();
    if (!digits.match(first).hasMatch())
        return -1;
    bool ok = false;
    const qint64 id = first.toLongLong(&ok);
    return ok ? id : -1;
}

bool PendingUpdates::lines(QStringList *out, QString *error) const
{
    std::vector<db::ListedNotice> rows;
    if (!db::AnnounceStore(conn_).listAll(&rows, error))
        return false;
    out->clear();
    for (const db::ListedNotice &r : rows) {
        QStringList fields = {QString::number(r.id), r.classDes, r.number, cell(r.course), cell(r.run), r.correctedTime};
        if (marking_)
            fields << cell(r.processed);
        *out << fields.join(QLatin1Char(','));
    }
    return true;
}

bool PendingUpdates::clearPicked(const QString &line, bool *emptyTable, QString *error)
{
    *emptyTable = false;
    const qint64 id = IdOfLine(line);
    if (id < 0) {
        if (error)
            error->clear();
        return false;
    }
    db::AnnounceStore store(conn_);
    const std::optional<qint64> count = store.rowCount(error);
    if (!count)
        return false;
    *emptyTable = *count == 0;
    QString why;
    const TxResult r = RunInTransaction(conn_, [&] { return store.mark(marking_, id, nullptr, &why); });
    if (!r.committed() && error)
        *error = why.isEmpty() ? r.error : why;
    return r.committed();
}

bool PendingUpdates::clearAll(QString *error)
{
    db::AnnounceStore store(conn_);
    QString why;
    const TxResult r = RunInTransaction(conn_, [&] { return store.ClearAnnounceTable(marking_, &why); });
    if (!r.committed() && error)
        *error = why.isEmpty() ? r.error : why;
    return r.committed();
}

} // namespace vm::live
