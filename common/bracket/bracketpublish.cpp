#include "bracketpublish.h"

#include "bracket.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/safefile.h"
#include "core/textcipher.h"
#include "db/stores/challenge/challengestore.h"
#include "results/bracketengine.h"

#include <QDir>
#include <algorithm>

namespace vm::pages {

namespace {

QString shippedTemplate(const BracketPublishSettings &s, const QString &name)
{
    return s.templateFolder.isEmpty() ? DataFolder::shippedFilePath(name) : QDir(s.templateFolder).filePath(name);
}

} // namespace

int ChallengeBracketSize(int family, const QString &type, int mode, int rowCount, int lowestPosition)
{
    if (rowCount <= 0)
        return 8;
    if (family == 5)
        return mode == 8 ? 2 : (type == QLatin1String("SUPER") ? 32 : 16);
    for (int size : {32, 16, 8, 4, 2})
        if (BracketFirstSlot(size) == lowestPosition)
            return size;
    return 0;
}

QString PublishChallengeBracket(DbConnection &conn, const BracketPublishSettings &settings,
                                const BracketPublishHooks &hooks, const QString &type, int mode, QString *error)
{
    if (!settings.liveChal)
        return QString();
    auto caption = [&](const QString &text) {
        if (hooks.caption)
            hooks.caption(text);
    };
    auto status = [&](const QString &text) {
        if (hooks.status)
            hooks.status(text);
    };
    if (settings.tarnwick)
        status(QStringLiteral("Generating Shootout..."));
    else
        caption(QStringLiteral("Generating ") + type + QStringLiteral(" Challenge"));

    // The rows are read once; the slot table and the template both use them.
    std::vector<db::BracketRow> rows;
    if (!db::ChallengeStore(conn).bracketRows(type, &rows, error))
        return QString();
    int lowest = 0;
    if (!rows.empty())
        lowest = std::min_element(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
                     return a.position < b.position;
                 })->position;
    const int size = ChallengeBracketSize(settings.family, type, mode, int(rows.size()), lowest);

    BracketSlotTable slotTable; // a new, empty table for every bracket
    for (const auto &r : rows)
        if (!slotTable.PlaceBracketEntry(r.position, r.carNumber.trimmed(), r.classDes.trimmed(), r.name.trimmed(),
                                         Val(r.dialIn))) {
            if (error)
                *error = QStringLiteral("bracket slot %1 out of range").arg(r.position);
            return QString();
        }
    caption(settings.tarnwick ? QStringLiteral("Generating Shootout")
                              : QStringLiteral("Generating Spreadsheet for ") + type);

    if (!settings.tarnwick && settings.family != 1) {
        BracketInput in;
        in.family = settings.family;
        in.type = type;
        in.mode = mode;
        in.size = size;
        in.eventName = settings.eventName;
        in.eventDate = settings.eventDate;
        in.showChalTimes = settings.showChalTimes;
        in.slotTable = &slotTable;
        in.rows = rows;
        const QString file = BuildExcelBracket(in, settings.programFolder, settings.pdfChalResults, error);
        return file.isEmpty() ? QString() : QDir(settings.programFolder).filePath(file);
    }

    QString templ;
    auto tell = [&](const QString &text) {
        if (hooks.message)
            hooks.message(text);
        else
            showMessage(text);
    };
    if (settings.tarnwick) {
        templ = DecipherText(ReadDataFile(shippedTemplate(settings, QStringLiteral("VelmarShootout.dll"))));
        if (templ.trimmed().isEmpty()) {
            tell(QStringLiteral("Velmar Shootout Plugin missing"));
            templ.clear();
        }
    } else {
        const QString file = shippedTemplate(settings, QStringLiteral("bracket32.hdd"));
        SafeFileError readError = SafeFileError::None;
        templ = QString::fromUtf8(ReadFileSafely(file, kMaxDataFileSize, &readError));
        if (templ.trimmed().isEmpty()) {
            // Never an empty page over the one the site shows.
            const QString why = readError == SafeFileError::None ? QStringLiteral("it is empty")
                                                                 : SafeFileErrorText(readError);
            const QString text = QStringLiteral("Bracket template ") + file + QStringLiteral(" cannot be used (") + why
                                 + QStringLiteral("): the ") + type + QStringLiteral(" bracket page was not written");
            tell(text);
            if (error)
                *error = text;
            return QString();
        }
    }
    const PageTitle page = LiveTemplatePage(type, settings.tarnwick);
    std::vector<std::pair<int, QString>> entries;
    for (const auto &r : rows) {
        const QString entry = r.name.trimmed() == QLatin1String("BYE")
            ? QStringLiteral("BYE")
            : r.carNumber.trimmed() + QLatin1Char(' ') + r.classDes.trimmed() + QLatin1Char(' ') + r.name.trimmed();
        entries.emplace_back(r.position, HtmlEscape(entry));
    }
    MakeFolder(settings.webFolder, 0755);
    const QString path = QDir(settings.webFolder).filePath(page.file);
    if (!WritePageFile(path, FillBracketTemplate(templ, page.title, entries).toUtf8(), error))
        return QString();
    return path;
}

} // namespace vm::pages
