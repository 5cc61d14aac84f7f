#include "lanerunfile.h"

#include "core/numformat.h"
#include "core/safefile.h"
#include "core/textcipher.h"
#include "results/chalms.h"

#include <QRegularExpression>

namespace vm::twolane {

namespace {

QString threeDecimals(const QString &text) { return FormatNumber(Val(text.trimmed()), QStringLiteral("0.000")); }

// A reaction or 60-foot time's field: "0.000" when the pane shows none.
QString figureField(const PaneFigure &f)
{
    if (!f.written.isEmpty())
        return f.written.trimmed().isEmpty() ? QStringLiteral("0.000") : threeDecimals(f.written);
    return FormatMs(f.ms.value_or(0));
}

// The time field: penalties joined to the time ("32.345+2+1"), "+DNF" for a
// ticked DNF box.
QString timeField(const PaneRecord &pane)
{
    QString t = PaneClockCaption(pane.time).trimmed();
    if (t.isEmpty())
        return QStringLiteral("00.000    ");
    if (t.contains(u'+')) {
        t.remove(u'\r');
        t.remove(u'\n');
        t.remove(u' ');
        t.remove(QStringLiteral("oc"));
    }
    if (pane.dnf)
        t = t.section(u'+', 0, 0) + QStringLiteral("+DNF");
    return t.leftJustified(10);
}

QString lastWord(const QString &text)
{
    const QStringList words = text.split(u' ');
    return words.isEmpty() ? QString() : words.last();
}

// A field's number as thousandths in `width` digits (at most 99.999 s).
QString thousandths(const QString &field, const QString &mask, bool capped)
{
    double v = Val(field.trimmed());
    if (capped && v > 99.999)
        v = 99.999;
    return FormatNumber(double(RoundToInteger(v * 1000)), mask);
}

QString rtOrSlow(const QString &rt)
{
    const QString t = rt.trimmed();
    return (t.isEmpty() || t == QStringLiteral("0.000")) ? QStringLiteral("9.999") : t;
}

} // namespace

QString LaneRunLine(const PaneRecord &pane, int paneIndex, const QString &timeStamp, const RunLineContext &ctx)
{
    const bool ra = ctx.timer == KasTimerType::RaceAmerica;
    const bool raceBox = ctx.timer == KasTimerType::RaceBox;
    const bool ladder = ra && ctx.ladderLoaded;
    QStringList f;
    f << timeStamp;
    f << (paneIndex % 2 == 0 ? QStringLiteral("Left  Lane") : QStringLiteral("Right Lane"));
    if (pane.carNo.trimmed().isEmpty())
        f << QStringLiteral("BYE      ");
    else
        f << pane.carNo.trimmed().rightJustified(3) + u' ' + pane.carClass.trimmed().leftJustified(5);
    f << timeField(pane);
    f << (raceBox ? QStringLiteral("1.500") : figureField(pane.rt));
    const QString rl = PaneLightCaption(pane.rl).trimmed();
    f << ((raceBox || rl.isEmpty()) ? QStringLiteral("NO ") : rl.leftJustified(3));
    f << (ladder && !pane.chalDialIn.trimmed().isEmpty() ? pane.chalDialIn : QStringLiteral("0.000"));
    if (ladder) {
        const int colon = pane.breakout.lastIndexOf(u':');
        f << ((colon >= 0 && Val(pane.breakout.mid(colon + 1)) > 0) ? QStringLiteral("YES") : QStringLiteral("NO "));
    } else {
        f << QStringLiteral(" ");
    }
    f << (raceBox ? QStringLiteral("0.000") : figureField(pane.sixtyFt));
    if (ladder) {
        const QString info = pane.info.toUpper();
        f << ((info.contains(QStringLiteral("WON")) || info.contains(QStringLiteral("LEADING"))) ? QStringLiteral("WIN ")
                                                                                              : QStringLiteral("LOSE"));
        QString by = pane.info;
        if (by.isEmpty())
            by = paneIndex == 0 ? ctx.pane1Info : ctx.pane0Info;
        f << QStringLiteral("by ") + lastWord(by);
    } else {
        f << QStringLiteral(" ");
        f << (ra ? pane.inDb : QStringLiteral(" "));
    }
    f << QString();
    return f.join(u',');
}

QByteArray RunFileRecord(const QString &line, bool plain, QString *error)
{
    const QByteArray bytes = line.toLatin1();
    if (plain)
        return bytes + "\r\n";
    CipherError cipherError;
    const QByteArray enciphered = EncipherBytes(bytes, &cipherError);
    if (enciphered.isEmpty() && !bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The run line could not be enciphered");
        return {};
    }
    return enciphered + "\r\n";
}

bool AppendRunLine(const QString &path, const QString &line, bool plain, QString *error)
{
    const QByteArray record = RunFileRecord(line, plain, error);
    if (record.isEmpty())
        return false;
    // Only a plain file of this user with one name: a link, folder or
    // another user's file at the name is left alone.
    QString why;
    if (!AppendFileSafely(path, record, &why)) {
        if (error)
            *error = QStringLiteral("The run file cannot be written: ") + why;
        return false;
    }
    return true;
}

QString DatListRow(const QString &left, const QString &right)
{
    const QStringList l = left.split(u','), r = right.split(u',');
    QString row = QStringLiteral("3");
    row += thousandths(l[3], QStringLiteral("00000"), true) + thousandths(r[3], QStringLiteral("00000"), true);
    row += thousandths(l[6], QStringLiteral("00000"), false) + thousandths(r[6], QStringLiteral("00000"), false);
    row += thousandths(rtOrSlow(l[4]), QStringLiteral("0000"), false)
           + thousandths(rtOrSlow(r[4]), QStringLiteral("0000"), false);
    row += thousandths(l[8], QStringLiteral("00000"), false) + thousandths(r[8], QStringLiteral("00000"), false);
    row += QStringLiteral("0000000000") + QStringLiteral("..");
    row += l[2].trimmed().leftJustified(10, u' ', true) + r[2].trimmed().leftJustified(10, u' ', true);
    row += l[0];
    return row;
}

QStringList DatListRows(const QStringList &lines)
{
    QStringList rows;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].split(u',').size() < 10 || lines[i + 1].split(u',').size() < 10)
            continue;
        rows << DatListRow(lines[i], lines[i + 1]);
    }
    return rows;
}

QString ReplayStartLine(const QString &row) { return u'7' + row.mid(21, 4) + row.mid(25, 4) + QStringLiteral("00"); }

QString ReplayFinishLine(const QString &row, bool ladderLoaded)
{
    const QString zeros = QStringLiteral("0000000000");
    if (ladderLoaded)
        return row.left(39) + zeros + QStringLiteral("00");
    return row.left(11) + zeros + row.mid(21, 18) + zeros + QStringLiteral("00");
}

ReplayStep ReplayDoubleClick(const QString &row, bool sendRtOnly, bool sendStartAndFinish, bool ladderLoaded)
{
    ReplayStep step;
    if (sendRtOnly && !row.contains(QStringLiteral("**"))) {
        step.cars = true;
        step.lines << ReplayStartLine(row);
        QString started = row;
        started.replace(49, 2, QStringLiteral("**"));
        step.row = started;
        return step;
    }
    if (!sendRtOnly && sendStartAndFinish) {
        step.cars = true;
        step.lines << ReplayStartLine(row);
    }
    step.lines << ReplayFinishLine(row, ladderLoaded);
    return step;
}

QString ReplayLeftCar(const QString &row) { return row.mid(51, 10).trimmed(); }
QString ReplayRightCar(const QString &row) { return row.mid(61, 10).trimmed(); }

} // namespace vm::twolane
