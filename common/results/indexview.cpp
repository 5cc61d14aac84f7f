#include "indexview.h"

#include "core/numformat.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/event/varname.h"
#include "results/indexstandings.h"

namespace vm::standings {

namespace {
const QString kSs = QStringLiteral("SS");
const QString kLcq = QStringLiteral("LCQ");
const QString kLadies = QStringLiteral("LADIES");

// The digit after the first `letter` when the text holds letter + one of
// `digits`; 0 otherwise (also when the first such letter has no digit).
int digitAfter(const QString &text, QChar letter, const QString &digits)
{
    bool holds = false;
    for (const QChar d : digits)
        holds = holds || text.contains(QString(letter) + d);
    if (!holds)
        return 0;
    const qsizetype at = text.indexOf(letter);
    if (at < 0 || at + 1 >= text.size() || !text.at(at + 1).isDigit())
        return 0;
    return text.at(at + 1).digitValue();
}

QString roundTitle(const QString &heat, const QString &round, const QString &transfer)
{
    return QStringLiteral("Heat ") + heat + QStringLiteral(" KnockOut Round ") + round + QStringLiteral(" Results (")
        + transfer + QStringLiteral(" Transfer)");
}

QString laterRoundTitle(int round, const QString &transfer)
{
    return QStringLiteral("KnockOut Round ") + QString::number(round) + QStringLiteral(" Results (") + transfer
        + QStringLiteral(" Transfer)");
}
} // namespace

QString IndexColourName(int color)
{
    switch (color) {
    case kIndexGreen:
        return QStringLiteral("green");
    case kIndexRed:
        return QStringLiteral("red");
    case kIndexBlue:
        return QStringLiteral("blue");
    default:
        return QString();
    }
}

KnockoutCode ParseKnockoutCode(const QString &code)
{
    KnockoutCode k;
    k.round = digitAfter(code, u'K', QStringLiteral("123"));
    k.heat = digitAfter(code, u'H', QStringLiteral("123456"));
    return k;
}

IndexViewKeys::IndexViewKeys(DbConnection &conn, int runsPerCourse, ListText listText, Options options)
    : conn_(conn), runsPerCourse_(runsPerCourse), listText_(std::move(listText)), options_(options)
{
}

QString IndexViewKeys::transfer(int round)
{
    return QString::number(GetTransferCount(conn_, 2, round));
}

QString IndexViewKeys::currentLcqTitle()
{
    return roundTitle(GetCurrentHeat(conn_), GetCurrentKnockOutRound(conn_, runsPerCourse_), transfer(0));
}

void IndexViewKeys::show(const QString &header, int color, const QString &title, const QString &text, bool shortList)
{
    view_.visible = true;
    view_.header = header;
    view_.color = color;
    view_.shortList = shortList;
    view_.lines.clear();
    if (!title.isEmpty())
        view_.lines << title;
    // Every line after the text's own heading, the empty piece after the
    // last line end included.
    if (!text.isEmpty()) {
        const QStringList pieces = text.split(QStringLiteral("\r\n"));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            view_.lines << pieces.at(i);
    }
}

void IndexViewKeys::functionKey(int n)
{
    const QString h1 = QLatin1String(kIndexHeaderH1);
    switch (n) {
    case 1: {
        if (view_.visible) {
            view_.visible = false;
            return;
        }
        kind_.clear();
        const bool lcq = GetVarName(conn_, QStringLiteral("VmAnnounceType")) == kLcq;
        const int heat = int(ValWhole(GetCurrentHeat(conn_)));
        show(h1, lcq ? kIndexRed : kIndexGreen, lcq ? currentLcqTitle() : QStringLiteral("SuperShootout Index Results"),
             listText_(lcq ? kLcq : kSs, heat, 0), lcq);
        return;
    }
    case 2:
        kind_ = QStringLiteral("SS|0");
        show(h1, kIndexGreen, QStringLiteral("SuperShootout Index Results"), listText_(kSs, 0, 0));
        return;
    case 3: {
        kind_ = QStringLiteral("LCQ|0");
        const int stored = int(ValWhole(GetVarName(conn_, QStringLiteral("CurrentKnockOutRound"))));
        show(h1, kIndexRed,
             stored > runsPerCourse_ ? laterRoundTitle(stored - runsPerCourse_, transfer(0)) : currentLcqTitle(),
             listText_(kLcq, 0, 0));
        return;
    }
    case 4:
        kind_ = QStringLiteral("LADIES|0");
        show(h1, kIndexBlue, QStringLiteral("Ladies Index Results"), listText_(kLadies, 0, 0));
        return;
    case 5:
    case 6:
    case 7:
    case 8: {
        kind_ = QStringLiteral("LCQ|0");
        const QString t = transfer(n);
        show(h1, kIndexRed,
             n > runsPerCourse_ ? laterRoundTitle(n - runsPerCourse_, t)
                                : QStringLiteral("KnockOut Round Results (") + t + QStringLiteral(" Transfer)"),
             listText_(kLcq, 0, n));
        return;
    }
    default:
        return;
    }
}

void IndexViewKeys::digitKey(int digit)
{
    QString kind;
    if (!kind_.isEmpty()) {
        kind = kind_.section(u'|', 0, 0);
    } else {
        bool lcq = false;
        db::AnnouncerStore(conn_).hasRunsOnCourse(5, QStringLiteral("ANY"), 2, &lcq);
        kind = lcq ? kLcq : kSs;
        kind_ = kind + u'|' + QString::number(digit);
    }
    const bool ss = kind == kSs;
    const int color = ss ? kIndexGreen : kind == kLadies && options_.ladiesDigitViewBlue ? kIndexBlue : kIndexRed;
    show(QLatin1String(kIndexHeaderH2), color,
         (ss ? QStringLiteral("SuperShootout Index Results, Heat: ") : QStringLiteral("KnockOut Index Results, Heat: "))
             + QString::number(digit),
         listText_(kind, digit, 0));
}

void IndexViewKeys::showLcqIndex(int heat, int round)
{
    QString title;
    int listHeat = 0;
    int listRound = 0;
    if (heat > 0 && round > 0) {
        title = roundTitle(QString::number(heat), QString::number(round), transfer(round));
        listHeat = heat;
        listRound = round;
    } else if (heat > 0 && round == 0) {
        title = roundTitle(QString::number(heat), GetCurrentKnockOutRound(conn_, runsPerCourse_), transfer(0));
        listHeat = heat;
    } else if (heat == 0 && round > 0) {
        title = roundTitle(GetCurrentHeat(conn_), QString::number(round), transfer(round));
        listRound = round;
    }
    show(QLatin1String(kIndexHeaderH1), kIndexRed, title, listText_(kLcq, listHeat, listRound));
}

bool IndexViewKeys::pickerCode(const QString &code)
{
    const KnockoutCode k = ParseKnockoutCode(code);
    if (k.heat >= 1 && k.round >= 1)
        showLcqIndex(k.heat, k.round);
    else if (k.round >= 1)
        showLcqIndex(int(ValWhole(GetCurrentHeat(conn_))), k.round);
    else if (k.heat >= 1)
        showLcqIndex(k.heat, int(ValWhole(GetCurrentKnockOutRound(conn_, runsPerCourse_))));
    else
        return false;
    return true;
}

} // namespace vm::standings
