#include "printservices.h"

#include "resultstables.h"

#include "db/stores/driver/reportmarkstore.h"

#include <cmath>

namespace vm::printing {

bool GenerateResultsTableForCR(DbConnection &event, int family, const reports::PrintRequest &selection, int mode,
                               const QString &layoutFile, QString *error)
{
    ResultsTables tables;
    return tables.fillRows(event, ResultsTableContext{family, layoutFile}, mode, selection, error);
}

bool GenerateResultsTableForCRMultiline(DbConnection &event, int family, const reports::PrintRequest &selection,
                                        int mode, const QString &layoutFile, QString *error)
{
    ResultsTables tables;
    return tables.fillMultiline(event, ResultsTableContext{family, layoutFile}, mode, selection, error);
}

bool GenerateResultsTableForCRKasColumn(DbConnection &event, int family, const reports::PrintRequest &selection,
                                        const QString &layoutFile, QString *error)
{
    ResultsTables tables;
    return tables.fillColumns(event, ResultsTableContext{family, layoutFile}, selection, error);
}

void AttachResultsTables(reports::ReportEnvironment &env)
{
    DbConnection *event = env.event;
    const int family = env.family;
    env.fillResults = [event, family](reports::ResultsFill fill, int columns, const QString &layout,
                                      const reports::PrintRequest &request, QString *error) {
        if (!event)
            return false;
        switch (fill) {
        case reports::ResultsFill::Rows:
            return GenerateResultsTableForCR(*event, family, request, columns, layout, error);
        case reports::ResultsFill::Multiline:
            return GenerateResultsTableForCRMultiline(*event, family, request, columns, layout, error);
        case reports::ResultsFill::Column:
            return GenerateResultsTableForCRKasColumn(*event, family, request, layout, error);
        case reports::ResultsFill::None:
            break;
        }
        return true;
    };
}

int LadderSizeOf(int countIndex)
{
    switch (countIndex) {
    case 1: return 16;
    case 2: return 8;
    case 3: return 4;
    default: return 32;
    }
}

namespace {

void takeWhole(const QString &text, int &setting)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(n) && std::fabs(n) < 32768)
        setting = int(std::lround(n));
}

ChallengeGroup ladderGroupOf(int group)
{
    switch (group) {
    case 1: return ChallengeGroup::Ladies;
    case 2: return ChallengeGroup::Cam;
    case 3: return ChallengeGroup::Bonus;
    default: return ChallengeGroup::Open;
    }
}

} // namespace

void TakeChallengeLimits(const QString &maxPosition, const QString &minClassSize, PrintSettings &settings)
{
    takeWhole(maxPosition, settings.maxChallengePosition);
    takeWhole(minClassSize, settings.minChallengeClassSize);
}

void ApplyChallengeChoice(const ChallengeChoice &choice, const PrintSettings &settings, reports::PrintRequest &request)
{
    request.challengeGroup = static_cast<reports::ChallengeGroup>(choice.group >= 0 && choice.group <= 3 ? choice.group : 0);
    request.classPositionOverride = choice.classPositionOverride;
    request.maxChallengePosition = settings.maxChallengePosition;
}

LadderOptions LadderOptionsOf(const ChallengeChoice &choice, const PrintSettings &settings)
{
    LadderOptions options;
    options.group = ladderGroupOf(choice.group);
    options.bracketSize = LadderSizeOf(choice.count);
    options.tourChallenge = choice.tourChallenge;
    options.onlyInclude1st = choice.onlyInclude1st;
    options.maxChalPosition = settings.maxChallengePosition;
    options.minChalCarsPerClass = settings.minChallengeClassSize;
    return options;
}

bool ResetSkipChallengeFlags(DbConnection &event, QString *error)
{
    return db::ReportMarkStore(event).clearSkipChallengeOfAll(error);
}

} // namespace vm::printing
