// Typed run texts and run list rows.
#include "runtext.h"

#include "core/numformat.h"

#include <QRegularExpression>

namespace vm {

namespace {

bool isStatusWord(const QString &text) { return RunStatusFromText(text) != StatClean; }

// How many characters the leading number of a text takes: an optional sign,
// then digits with at most one ".", blanks skipped; it ends at the first
// character that cannot continue the number.
qsizetype leadingNumberLength(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool point = false;
    for (skipBlanks(); i < n; skipBlanks()) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            ++i;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++i;
        } else
            break;
    }
    return i;
}

} // namespace

int RunStatusFromText(const QString &text)
{
    if (text == QLatin1String("DNF"))
        return StatDnf;
    if (text == QLatin1String("DSQ"))
        return StatDsq;
    if (text == QLatin1String("RL") || text == QLatin1String("RRN"))
        return StatRerun;
    if (text == QLatin1String("DNS"))
        return StatDns;
    return StatClean;
}

double ParseTypedTime(const QString &typed)
{
    if (isStatusWord(typed))
        return 0;
    const int plus = typed.indexOf(QLatin1Char('+'));
    return Val(plus < 0 ? typed : typed.left(plus));
}

int ParseTypedCones(const ScoringRules &rules, const QString &typed)
{
    if (rules.gatesCounted()) {
        const QStringList parts = typed.split(QLatin1Char('+'));
        if (parts.size() == 2)
            return int(ValWhole(parts.at(1)));
        if (parts.size() == 3)
            return int(ValWhole(parts.at(2))) * 100 + int(ValWhole(parts.at(1)));
        return 0;
    }
    const int plus = typed.indexOf(QLatin1Char('+'));
    return plus < 0 ? 0 : int(ValWhole(typed.mid(plus + 1)));
}

QString TypedPenaltyCode(const QString &typed)
{
    QString code = typed;
    code.remove(FormatNumber(Val(typed), QStringLiteral("#0.000")));
    // A time typed with other than three decimals ("45.1+WD", a bare "45")
    // keeps no time in the code: the code is what follows the time. Left in
    // the PENALTY cell, the time would load back into the box behind itself
    // ("4545") and keep the run out of the clean runs the codes are scored
    // against.
    if (code == typed)
        code = typed.mid(leadingNumberLength(typed));
    const qsizetype plus = code.indexOf(QLatin1Char('+'));
    if (plus > 0)
        code = code.mid(plus);
    return code;
}

QString RunBoxText(const RunsGridModel &grid, int row)
{
    if (row < 0 || row >= grid.runCount())
        return QString();
    const QString penalty = grid.cell(row, RunsGridModel::ColPenalty).trimmed();
    if (GetRunStatus(grid, row) == StatClean)
        return grid.cell(row, RunsGridModel::ColTime) + penalty;
    return penalty;
}

bool CommitTypedRun(const ScoringRules &rules, RunsGridModel &grid, int row, const QString &typed,
                    const PenaltyTimeFn &penaltyTime, const QString &memberId)
{
    if (row < 0 || row >= grid.runCount())
        return false;
    const QString text = typed.trimmed();
    const int status = RunStatusFromText(text);
    if (status == StatClean && Val(text) == 0)
        return false;
    if (status == StatClean) {
        grid.setCell(row, RunsGridModel::ColTime, NumberText(ParseTypedTime(text)));
        const int count = ParseTypedCones(rules, text);
        QString cell;
        if (rules.family == 9)
            cell = count <= 0 ? TypedPenaltyCode(text) : QLatin1Char('+') + QString::number(count);
        else if (count == 0)
            cell = QString();
        else if (rules.gatesCounted() && count > 99)
            cell = QStringLiteral("+%1+%2").arg(count % 100).arg(count / 100);
        else
            cell = QLatin1Char('+') + QString::number(count);
        grid.setCell(row, RunsGridModel::ColPenalty, cell);
    } else {
        grid.setCell(row, RunsGridModel::ColPenalty, text);
    }
    if (rules.family == 9 && penaltyTime) {
        const int testColumn = grid.testColumn();
        const int test = testColumn >= 0 ? int(ValWhole(grid.cell(row, testColumn))) : 1;
        const double corrected = penaltyTime(memberId, Val(grid.cell(row, RunsGridModel::ColTime)),
                                             grid.cell(row, RunsGridModel::ColPenalty), test);
        grid.setCell(row, RunsGridModel::ColCorrected, NumberText(corrected));
    } else if (rules.family == 9) {
        grid.setCell(row, RunsGridModel::ColCorrected, grid.cell(row, RunsGridModel::ColTime));
    } else {
        grid.setCell(row, RunsGridModel::ColCorrected, FormatRunTime(rules, grid, row));
    }
    return true;
}

int InsertRunRow(RunsGridModel &grid, const QString &boxText, bool append)
{
    int row;
    if (append || grid.currentRow() < 0) {
        row = grid.appendRow();
    } else {
        row = grid.currentRow();
        grid.insertRunRow(row);
    }
    grid.setCell(row, RunsGridModel::ColTime, boxText.isEmpty() ? QStringLiteral("0.000") : boxText);
    grid.setCurrentRow(row);
    return row;
}

QString DeleteRunQuestion(const RunsGridModel &grid, int row)
{
    return QStringLiteral("Delete Run #%1 (%2%3) ?")
        .arg(row + 1)
        .arg(grid.cell(row, RunsGridModel::ColTime), grid.cell(row, RunsGridModel::ColPenalty));
}

bool IsStorableTypedRun(const ScoringRules &rules, const QString &typed)
{
    const QString text = typed.trimmed();
    if (isStatusWord(text))
        return true;
    static const QRegularExpression timePart(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    static const QRegularExpression countPart(QStringLiteral("^\\d+$"));
    static const QRegularExpression codePart(QStringLiteral("^[A-Za-z]+$"));
    const QStringList parts = text.split(QLatin1Char('+'));
    if (!timePart.match(parts.at(0)).hasMatch() || Val(parts.at(0)) <= 0)
        return false;
    const int maxParts = rules.gatesCounted() ? 3 : 2;
    if (parts.size() > maxParts)
        return false;
    for (int i = 1; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        const bool count = countPart.match(p).hasMatch();
        const bool code = rules.family == 9 && parts.size() == 2 && codePart.match(p).hasMatch();
        if (!count && !code)
            return false;
    }
    return true;
}

QString GridInstructions() { return QStringLiteral("[D-Clk] Edit run [Ins] Ins run [Del] Del run "); }

QString TypingInstructions(int family, bool statusKeysApply)
{
    const QString keys = QStringLiteral("[*] Update [Esc] Abort edit ");
    if (!statusKeysApply)
        return keys;
    return (family == 1 ? QStringLiteral("[D] DNF  [S] DNS  [R] RL  [Q] DSQ")
                        : QStringLiteral("[D] DNF  [S] DNS  [R] RRN  [Q] DSQ"))
           + keys;
}

TypedKey FilterTypedKey(const ScoringRules &rules, QChar key, const QString &boxText, bool wholeTextSelected)
{
    TypedKey k;
    const QChar up = key.toUpper();
    if (up == QLatin1Char('D') || up == QLatin1Char('S') || up == QLatin1Char('R') || up == QLatin1Char('Q')) {
        if (boxText.isEmpty() || wholeTextSelected) {
            k.replaced = true;
            if (up == QLatin1Char('D'))
                k.text = QStringLiteral("DNF");
            else if (up == QLatin1Char('S'))
                k.text = QStringLiteral("DNS");
            else if (up == QLatin1Char('R'))
                k.text = rules.family == 1 ? QStringLiteral("RL") : QStringLiteral("RRN");
            else
                k.text = QStringLiteral("DSQ");
        }
        return k;
    }
    if (key == QLatin1Char('+')) {
        k.accepted = boxText.contains(QLatin1Char('.'))
                     && (rules.gatesCounted() || !boxText.contains(QLatin1Char('+')));
        return k;
    }
    if (key == QLatin1Char('.')) {
        k.accepted = !boxText.isEmpty() && !boxText.contains(QLatin1Char('.'));
        return k;
    }
    if (key == QLatin1Char('*') || key == QLatin1Char('\r') || key == QLatin1Char('\n')) {
        k.commit = true;
        return k;
    }
    k.accepted = key.isDigit() || key == QLatin1Char('\b');
    return k;
}

QString ReplacePenaltyCode(const QString &boxText, const QString &tag)
{
    if (boxText.contains(QLatin1Char('+'))) {
        const QString time = NumberText(Val(boxText));
        return tag.isEmpty() ? time : time + QLatin1Char('+') + tag;
    }
    return tag.isEmpty() ? boxText : boxText + QLatin1Char('+') + tag;
}

} // namespace vm
