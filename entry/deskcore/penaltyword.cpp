#include "penaltyword.h"

#include <QStringList>

namespace vm
{

namespace
{

// Digits at the start of a piece ("3c " reads 3, "" reads 0).
int leadingCount(const QString &piece)
{
    int n = 0;
    for (QChar ch : piece) {
        if (!ch.isDigit())
            break;
        n = n * 10 + ch.digitValue();
        if (n > 1000000)
            break;
    }
    return n;
}

// The count after the first plus sign, blanks before it skipped.
int countAfterFirstPlus(const QString &cell)
{
    return leadingCount(cell.mid(cell.indexOf(QLatin1Char('+')) + 1).trimmed());
}

QString gateForm(int cones, int gates)
{
    return QStringLiteral("+%1c +%2g").arg(cones).arg(gates);
}

} // namespace

bool IsClosedPenaltyWord(const QString &cell)
{
    return cell == QLatin1String("DNF") || cell == QLatin1String("DNS") || cell == QLatin1String("DSQ")
        || cell == QLatin1String("RRN");
}

PenaltyChange ApplyPenaltyWord(const QString &cell, const QString &word, bool gatesCounted,
    const QString &number, const QString &classDes)
{
    PenaltyChange out;
    out.text = cell;
    const QString who = number + QLatin1Char(' ') + classDes;
    const QStringList pieces = cell.split(QLatin1Char('+'));
    const int plusSigns = int(pieces.size()) - 1;
    auto audit = [&](const char *tag, const QString &closing) {
        out.audit = QLatin1String(tag) + who + QLatin1Char(' ') + closing;
    };
    auto cones = [](int n) { return QStringLiteral("[+%1 Cones]").arg(n); };
    auto gates = [](int n) { return QStringLiteral("[+%1 Gates]").arg(n); };

    if (word == QLatin1String("+")) {
        if (IsClosedPenaltyWord(cell))
            return out;
        if (plusSigns == 0) {
            out.text = QStringLiteral("+1");
            audit("ADD CONE - ", QStringLiteral("[+1 Cone]"));
        } else if (!gatesCounted) {
            const int n = countAfterFirstPlus(cell) + 1;
            out.text = QStringLiteral("+%1").arg(n);
            audit("ADD CONE - ", cones(n));
        } else if (plusSigns == 1) {
            const int n = leadingCount(pieces[1]) + 1;
            out.text = QStringLiteral("+%1").arg(n);
            audit("ADD CONE - ", cones(n));
        } else if (plusSigns == 2) {
            const int c = leadingCount(pieces[1]) + 1;
            out.text = gateForm(c, leadingCount(pieces[2]));
            audit("ADD CONE - ", cones(c));
        } else {
            audit("ADD CONE - ", cones(0));
        }
    } else if (word == QLatin1String("-")) {
        if (plusSigns == 0)
            return out;
        if (!gatesCounted || plusSigns == 1) {
            const int n = (gatesCounted ? leadingCount(pieces[1]) : countAfterFirstPlus(cell)) - 1;
            if (n > 0) {
                out.text = QStringLiteral("+%1").arg(n);
                audit("RMV CONE - ", cones(n));
            } else {
                out.text.clear();
                audit("RMV CONE - ", QStringLiteral("[0 Cones]"));
            }
        } else if (plusSigns == 2) {
            const int c = leadingCount(pieces[1]) - 1;
            const int g = leadingCount(pieces[2]);
            if (c > 0) {
                out.text = gateForm(c, g);
                audit("RMV CONE - ", cones(c));
            } else {
                out.text = gateForm(0, g);
                audit("RMV CONE - ", QStringLiteral("[0 Cones]"));
            }
        } else {
            return out;
        }
    } else if (word == QLatin1String("ADDGATE")) {
        if (IsClosedPenaltyWord(cell))
            return out;
        if (plusSigns == 0) {
            out.text = gateForm(0, 1);
            audit("ADD GATE - ", QStringLiteral("[+1 Gate]"));
        } else if (plusSigns == 1) {
            out.text = gateForm(leadingCount(pieces[1]), 1);
            audit("ADD GATE - ", gates(1));
        } else if (plusSigns == 2) {
            const int g = leadingCount(pieces[2]) + 1;
            out.text = gateForm(leadingCount(pieces[1]), g);
            audit("ADD GATE - ", gates(g));
        } else {
            audit("ADD GATE - ", gates(0));
        }
    } else if (word == QLatin1String("SUBGATE")) {
        if (IsClosedPenaltyWord(cell) || plusSigns == 0)
            return out;
        if (plusSigns == 2) {
            const int c = leadingCount(pieces[1]);
            const int g = leadingCount(pieces[2]) - 1;
            if (g > 0) {
                out.text = gateForm(c, g);
                audit("RMV GATE - ", gates(g));
            } else {
                out.text = QStringLiteral("+%1").arg(c);
                audit("RMV GATE - ", QStringLiteral("[0 Gates]"));
            }
        } else {
            audit("RMV GATE - ", gates(0));
        }
    } else if (word == QLatin1String("NST") || word == QLatin1String("RRN")) {
        out.text = word;
    } else {
        out.text = word;
        out.audit = QStringLiteral("PENALTY  - ") + who + QStringLiteral(" [") + word + QLatin1Char(']');
    }
    out.changed = out.text != cell;
    return out;
}

} // namespace vm
