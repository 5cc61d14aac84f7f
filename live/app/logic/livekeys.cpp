// The keys of VmLive's main window, the knockout index view and the class
// picker's codes.
#include "livecontroller.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "db/stores/announcerstore.h"
#include "db/stores/livepickerstore.h"
#include "db/varname.h"
#include "standings/indexstandings.h"

namespace vm::live {

namespace {
constexpr int kGreen = 0x00C800;
constexpr int kRed = 0xFA0000;
constexpr int kBlue = 0x0000FA;

int compTypeOf(const QString &type)
{
    if (type == QLatin1String("LCQ"))
        return 2;
    if (type == QLatin1String("LADIES"))
        return 3;
    return 1;
}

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
} // namespace

int LiveController::transferCount(int round)
{
    return standings::GetTransferCount(conn_, 2, round);
}

QString LiveController::buildIndexStandingsText(const QString &type, int heat, int round)
{
    int r = round >= 1 ? round : 0;
    int h = heat >= 1 ? heat : 0;
    if (h < 1 && r >= 1)
        h = int(ValWhole(standings::GetCurrentHeat(conn_)));
    QString error;
    const std::vector<standings::IndexResult> list =
        standings::LiveHeatIndexList(conn_, compTypeOf(type), &r, &h, event_.runsPerCourse, &error);
    return standings::BuildIndexListText(list);
}

void LiveController::showIndex(const QString &header, int color, const QString &firstLine, const QString &text,
                               bool shortList)
{
    indexView_.visible = true;
    indexView_.header = header;
    indexView_.color = color;
    indexView_.shortList = shortList;
    indexView_.lines.clear();
    if (!firstLine.isNull())
        indexView_.lines << firstLine;
    // Every line after the text's own heading, the empty piece after the
    // last line end included.
    if (!text.isEmpty()) {
        const QStringList pieces = text.split(QStringLiteral("\r\n"));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            indexView_.lines << pieces.at(i);
    }
    Q_EMIT indexViewChanged();
}

void LiveController::showLcqIndex(int heat, int round)
{
    const QString h1 = QLatin1String(kIndexHeaderH1);
    const auto transfer = [this](int r) { return QString::number(transferCount(r)); };
    if (heat >= 1 && round >= 1) {
        showIndex(h1, kRed,
                  QStringLiteral("Heat ") + QString::number(heat) + QStringLiteral(" KnockOut Round ")
                      + QString::number(round) + QStringLiteral(" Results (") + transfer(round)
                      + QStringLiteral(" Transfer)"),
                  buildIndexStandingsText(QStringLiteral("LCQ"), heat, round));
    } else if (heat >= 1) {
        showIndex(h1, kRed,
                  QStringLiteral("Heat ") + QString::number(heat) + QStringLiteral(" KnockOut Round ")
                      + standings::GetCurrentKnockOutRound(conn_, event_.runsPerCourse) + QStringLiteral(" Results (")
                      + transfer(0) + QStringLiteral(" Transfer)"),
                  buildIndexStandingsText(QStringLiteral("LCQ"), heat, 0));
    } else if (round >= 1) {
        showIndex(h1, kRed,
                  QStringLiteral("Heat ") + standings::GetCurrentHeat(conn_) + QStringLiteral(" KnockOut Round ")
                      + QString::number(round) + QStringLiteral(" Results (") + transfer(round)
                      + QStringLiteral(" Transfer)"),
                  buildIndexStandingsText(QStringLiteral("LCQ"), 0, round));
    } else {
        showIndex(h1, kRed, QString(), buildIndexStandingsText(QStringLiteral("LCQ"), 0, 0));
    }
}

KeyEffect LiveController::processKey(int keyCode)
{
    // Letter keys come as 65..90 whatever the shift state; the codes from
    // 112 on are function keys, never letters.
    if (keyCode >= 65 && keyCode <= 90)
        return KeyEffect::OpenPicker;
    if (event_.family != 5 || !settings_.liveZdx)
        return KeyEffect::None;
    const QString h1 = QLatin1String(kIndexHeaderH1);
    const int n = event_.runsPerCourse;
    const QString heatText = standings::GetCurrentHeat(conn_);
    const auto lcqLine = [&](int round) {
        return QStringLiteral("Heat ") + heatText + QStringLiteral(" KnockOut Round ")
               + standings::GetCurrentKnockOutRound(conn_, n) + QStringLiteral(" Results (")
               + QString::number(transferCount(round)) + QStringLiteral(" Transfer)");
    };
    const int storedRound = int(ValWhole(GetVarName(conn_, QStringLiteral("CurrentKnockOutRound"))));
    switch (keyCode) {
    case 112: { // F1
        if (indexView_.visible) {
            indexView_.visible = false;
            Q_EMIT indexViewChanged();
            return KeyEffect::None;
        }
        currentIndexView_.clear();
        const bool lcq = GetVarName(conn_, QStringLiteral("VmAnnounceType")) == QLatin1String("LCQ");
        const QString type = lcq ? QStringLiteral("LCQ") : QStringLiteral("SS");
        showIndex(h1, lcq ? kRed : kGreen, lcq ? lcqLine(0) : QStringLiteral("SuperShootout Index Results"),
                  buildIndexStandingsText(type, int(ValWhole(heatText)), 0), lcq);
        return KeyEffect::None;
    }
    case 113: // F2
        currentIndexView_ = QStringLiteral("SS|0");
        showIndex(h1, kGreen, QStringLiteral("SuperShootout Index Results"),
                  buildIndexStandingsText(QStringLiteral("SS"), 0, 0));
        return KeyEffect::None;
    case 114: // F3
        currentIndexView_ = QStringLiteral("LCQ|0");
        showIndex(h1, kRed,
                  n < storedRound ? QStringLiteral("KnockOut Round ") + QString::number(storedRound - n)
                                        + QStringLiteral(" Results (") + QString::number(transferCount(0))
                                        + QStringLiteral(" Transfer)")
                                  : lcqLine(0),
                  buildIndexStandingsText(QStringLiteral("LCQ"), 0, 0));
        return KeyEffect::None;
    case 115: // F4
        currentIndexView_ = QStringLiteral("LADIES|0");
        showIndex(h1, kBlue, QStringLiteral("Ladies Index Results"),
                  buildIndexStandingsText(QStringLiteral("LADIES"), 0, 0));
        return KeyEffect::None;
    case 116:
    case 117:
    case 118:
    case 119: { // F5 to F8: knockout rounds 5 to 8
        const int r = keyCode - 111;
        currentIndexView_ = QStringLiteral("LCQ|0");
        const QString transfer = QString::number(transferCount(r));
        showIndex(h1, kRed,
                  n < r ? QStringLiteral("KnockOut Round ") + QString::number(r - n) + QStringLiteral(" Results (")
                              + transfer + QStringLiteral(" Transfer)")
                        : QStringLiteral("KnockOut Round Results (") + transfer + QStringLiteral(" Transfer)"),
                  buildIndexStandingsText(QStringLiteral("LCQ"), 0, r));
        return KeyEffect::None;
    }
    default:
        break;
    }
    if (keyCode >= 49 && keyCode <= 53) {
        const int digit = keyCode - 48;
        QString type;
        if (!currentIndexView_.isEmpty()) {
            type = currentIndexView_.section(u'|', 0, 0);
        } else {
            bool lcq = false;
            db::AnnouncerStore(conn_).hasRunsOnCourse(event_.family, QStringLiteral("ANY"), 2, &lcq);
            type = lcq ? QStringLiteral("LCQ") : QStringLiteral("SS");
            currentIndexView_ = type + u'|' + QString::number(digit);
        }
        const bool ss = type == QLatin1String("SS");
        showIndex(QLatin1String(kIndexHeaderH2), ss ? kGreen : kRed,
                  (ss ? QStringLiteral("SuperShootout Index Results, Heat: ")
                      : QStringLiteral("KnockOut Index Results, Heat: "))
                      + QString::number(digit),
                  buildIndexStandingsText(type, digit, 0));
    }
    return KeyEffect::None;
}

bool LiveController::classPickerEnter(const QString &code)
{
    QString t = code;
    const bool knockout = event_.family == 5 && settings_.liveZdx;
    if (knockout) {
        const int round = digitAfter(t, u'K', QStringLiteral("123"));
        const int heat = digitAfter(t, u'H', QStringLiteral("123456"));
        if (heat >= 1 && round >= 1) {
            showLcqIndex(heat, round);
            return true;
        }
        if (round >= 1) {
            showLcqIndex(int(ValWhole(standings::GetCurrentHeat(conn_))), round);
            return true;
        }
        if (heat >= 1) {
            showLcqIndex(heat, int(ValWhole(standings::GetCurrentKnockOutRound(conn_, event_.runsPerCourse))));
            return true;
        }
    } else {
        if (settings_.tarnwickEdition()) {
            if (t.contains(QStringLiteral("LAD")) || t.contains(QStringLiteral("SHOOT"))) {
                publisher_.publishBracket(QStringLiteral("SUPER1"), 3);
                return true;
            }
        } else if (event_.family == 1 && settings_.liveChal) {
            if (t.contains(QStringLiteral("PSC"))) {
                publisher_.publishBracket(QStringLiteral("SUPER"), 3);
                return true;
            }
            if (t.contains(QStringLiteral("PLC"))) {
                publisher_.publishBracket(QStringLiteral("LADIES"), 1);
                return true;
            }
            if (t.contains(QStringLiteral("PBC"))) {
                publisher_.publishBracket(QStringLiteral("BONUS"), 2);
                return true;
            }
        }
        if (t.contains(QStringLiteral("ALL"))) {
            QStringList classes;
            QString error;
            if (!db::LivePickerStore(conn_).classesWithEntrants(&classes, &error))
                addStatusLine(QStringLiteral("Cannot read the classes: ") + error);
            for (const QString &cls : classes) {
                RunNotice r;
                r.classDes = cls;
                publisher_.publishClass(r, QString());
            }
            return true;
        }
        if (t.contains(QStringLiteral("FULL"))) {
            RunNotice r;
            r.classDes = QStringLiteral("FULL");
            publisher_.publishClass(r, QStringLiteral("ZURORU"));
            return true;
        }
    }
    QString mode;
    if (t.endsWith(u'!')) {
        t.chop(1);
        mode = QStringLiteral("ZURORU");
    }
    db::AnnouncerStore store(conn_);
    bool known = store.classExists(t) == 1;
    if (!known && customer::IsFarholtChair(event_.chair))
        known = store.classExists(t + u'A') == 1;
    if (!known)
        return false;
    dispatcher_.setLastClassShown(t);
    RunNotice r;
    r.classDes = t;
    publisher_.publishClass(r, mode);
    return true;
}

} // namespace vm::live
