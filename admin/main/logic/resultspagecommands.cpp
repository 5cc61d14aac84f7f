#include "resultspagecommands.h"

#include "adminsession.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/textcipher.h"

namespace vm::admin {

namespace {

// The installation's texts of the pages ("WebResults.dll"), deciphered;
// empty when the installation ships none.
QString installationTexts()
{
    const QString text = DecipherText(ReadDataFile(DataFolder::shippedFilePath(QString::fromLatin1(resultspages::kWebTextsFile))));
    return text.isNull() ? QString() : text;
}

ScoringRules rulesOf(AdminSession &session, DbConnection &conn)
{
    ScoringRules rules;
    ReadScoringRules(conn, &rules, nullptr, session.eventFamily());
    return rules;
}

} // namespace

resultspages::PageOutcome BuildHtmlResultsOfEvent(AdminSession &session, int reportType,
                                                  const resultspages::ClassFilter &filter,
                                                  const std::function<void(const QString &)> &status)
{
    resultspages::PageOutcome out;
    DbConnection *conn = session.eventConnection();
    if (!conn)
        return out;
    if (status)
        status(QStringLiteral("Generating Results....Loading"));
    resultspages::PageData data;
    QString error;
    if (!resultspages::ReadResultsPageData(*conn, &data, &error)) {
        out.messages << QStringLiteral("Cannot read the event's results: ") + error
                     << QString::fromLatin1(resultspages::kErrorGeneratingMessage);
        return out;
    }
    resultspages::PageSettings settings;
    settings.rules = rulesOf(session, *conn);
    settings.clubName = session.appSetting(QStringLiteral("ClubName"));
    settings.topCategories = resultspages::TopTimesCategories(installationTexts());
    const QString templ = resultspages::LoadHtmlTemplate(DataFolder::shippedFilePath(QString::fromLatin1(resultspages::kHtmlTemplateFile)));
    return resultspages::BuildHtmlResults(templ, data, settings, reportType, filter, status);
}

WebResultsEventSetup WebResultsOfEvent(AdminSession &session)
{
    WebResultsEventSetup out;
    DbConnection *conn = session.eventConnection();
    if (!conn)
        return out;
    const ScoringRules rules = rulesOf(session, *conn);
    resultspages::PageData data;
    if (!resultspages::ReadResultsPageData(*conn, &data, &out.error))
        return out;
    out.ok = true;
    out.courses = rules.numCourses;
    out.eventType = rules.eventType;
    out.eventName = data.eventName;
    out.eventDate = data.eventDate;
    out.eventFile = session.state().eventFile;
    out.texts = resultspages::ReadWebTexts(installationTexts());
    out.read = [&session](resultspages::PageData *d, QString *error) {
        DbConnection *c = session.eventConnection();
        if (!c) {
            *error = QStringLiteral("no event is open");
            return false;
        }
        return resultspages::ReadResultsPageData(*c, d, error);
    };
    return out;
}

} // namespace vm::admin
