#include "panetime.h"

#include "core/numformat.h"
#include "recording/runrow.h"
#include "results/chalms.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm::twolane {

namespace {

std::optional<double> NumberOf(const QString &text)
{
    double value = 0;
    if (!StrictNumber(text, &value))
        return std::nullopt;
    return value;
}

PaneTime ReadLenient(const QString &timeText)
{
    QString text = timeText;
    text.remove(QStringLiteral("\r\n"));
    PaneTime out;
    const qsizetype plus = text.indexOf(u'+');
    out.shown = plus < 0 ? text : text.left(plus);
    out.raw = NumberOf(out.shown);
    if (plus < 0)
        return out;
    out.cones = int(qBound(qint64(-32768), ValWhole(text.mid(plus + 1)), qint64(32767)));
    const qsizetype second = text.indexOf(u'+', plus + 1);
    if (second > 0 && text.mid(second).contains(QStringLiteral("oc"), Qt::CaseInsensitive))
        out.offCourse = int(qBound(qint64(0), ValWhole(text.mid(second + 1)), qint64(kMaxPaneCones)));
    return out;
}

std::optional<PaneTime> ReadStrict(const QString &timeText)
{
    static const QRegularExpression count(QStringLiteral("^\\d{1,2}$"));
    QString text = timeText;
    text.remove(u'\r');
    text.remove(u'\n');
    text = text.trimmed();
    PaneTime out;
    if (text.isEmpty())
        return out;
    const QStringList parts = text.split(u'+');
    out.shown = parts[0];
    out.raw = NumberOf(out.shown);
    if (!out.raw)
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString part = parts[i].trimmed();
        const bool oc = part.endsWith(QStringLiteral("oc"), Qt::CaseInsensitive);
        if (oc)
            part.chop(2);
        if (!count.match(part).hasMatch())
            return std::nullopt;
        (oc ? out.offCourse : out.cones) += part.toInt();
    }
    return out;
}

QString FirstLine(const QString &text)
{
    const qsizetype cr = text.indexOf(u'\r');
    const qsizetype lf = text.indexOf(u'\n');
    const qsizetype cut = cr < 0 ? lf : (lf < 0 ? cr : qMin(cr, lf));
    return cut < 0 ? text : text.left(cut);
}

// A count as the desk writes it (QString::number): the whole number in
// [low, high] without a plus sign, blank or leading zero.
bool WholeCount(const QString &text, int low, int high, int *count)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high || QString::number(n) != text)
        return false;
    *count = n;
    return true;
}

// The time part of a caption into the clock: nothing, a figure in one of
// the desk's two ways of writing it, or a word without a number in it.
bool ReadFigure(const QString &part, PaneClock &c)
{
    if (part.isEmpty())
        return true;
    if (const std::optional<qint64> ms = StrictMs(part)) {
        for (const PaneDigits digits : {PaneDigits::One, PaneDigits::Two}) {
            if (FormatMs(*ms, digits == PaneDigits::Two) == part) {
                c.ms = ms;
                c.digits = digits;
                return true;
            }
        }
        return false;
    }
    // A word holds no digit, no line end and no "oc" (the clock reads an
    // "oc" anywhere as an off-course count), and reads as no number.
    for (const QChar ch : part)
        if (ch.isDigit() || ch == u'\r' || ch == u'\n')
            return false;
    if (part.contains(QStringLiteral("oc")) || Val(part) != 0)
        return false;
    c.word = part;
    return true;
}

QString FigureText(const PaneClock &c)
{
    return c.ms ? FormatMs(*c.ms, c.digits == PaneDigits::Two) : c.word;
}

// The number a time's or a figure's caption starts with (Val), in seconds
// and in whole thousandths: the figure, 0 without one.
template <typename Figures>
double LeadingValue(const Figures &f)
{
    if (!f.written.isEmpty())
        return Val(f.written);
    return f.ms ? double(*f.ms) / 1000.0 : 0.0;
}

template <typename Figures>
qint64 LeadingMs(const Figures &f)
{
    return f.written.isEmpty() ? f.ms.value_or(0) : ValueMs(f.written);
}

bool HasPenalties(const PaneClock &c)
{
    return c.cones != 0 || c.offCourse > 0;
}

} // namespace

std::optional<PaneTime> ReadPaneTime(const QString &text, PaneTextRead how)
{
    return how == PaneTextRead::Lenient ? std::optional<PaneTime>(ReadLenient(text)) : ReadStrict(text);
}

QString PaneTimeCaption(const PaneTime &time)
{
    if (time.cones == 0 && time.offCourse == 0)
        return time.shown;
    QString text = time.shown + QStringLiteral("\r\n+") + QString::number(time.cones);
    if (time.offCourse > 0)
        text += QStringLiteral(" +") + QString::number(time.offCourse) + QStringLiteral("oc");
    return text;
}

PaneClock PaneClockOf(qint64 ms, PaneDigits digits)
{
    PaneClock c;
    c.ms = ms;
    // Two digits only where they show: 15.123 is written alike either way.
    if (digits == PaneDigits::Two && FormatMs(ms, true) != FormatMs(ms))
        c.digits = digits;
    return c;
}

bool PaneClock::isEmpty() const
{
    return written.isEmpty() && !ms && word.isEmpty() && !HasPenalties(*this);
}

QString PaneClockCaption(const PaneClock &c)
{
    if (!c.written.isEmpty())
        return c.written;
    QString text = FigureText(c);
    if (!HasPenalties(c))
        return text;
    text += c.line == PanePenaltyLine::Below ? QStringLiteral("\r\n+") : QStringLiteral("+");
    text += QString::number(c.cones);
    if (c.offCourse > 0)
        text += QStringLiteral(" +") + QString::number(c.offCourse) + QStringLiteral("oc");
    return text;
}

PaneClock ReadPaneClock(const QString &caption)
{
    PaneClock c;
    const qsizetype plus = caption.indexOf(u'+');
    QString head = plus < 0 ? caption : caption.left(plus);
    if (plus >= 0) {
        if (head.endsWith(QStringLiteral("\r\n")))
            head.chop(2);
        else
            c.line = PanePenaltyLine::Inline;
    }
    bool ok = ReadFigure(head, c);
    // A figure must stand before a "+" on the same line: without one, the
    // caption's leading number would be the count.
    if (ok && c.line == PanePenaltyLine::Inline && !c.ms)
        ok = false;
    if (ok && plus >= 0) {
        const QString rest = caption.mid(plus + 1);
        const qsizetype blank = rest.indexOf(u' ');
        ok = WholeCount(blank < 0 ? rest : rest.left(blank), -32768, 32767, &c.cones);
        if (ok && blank >= 0) {
            const QString oc = rest.mid(blank + 1);
            ok = oc.size() > 3 && oc.startsWith(u'+') && oc.endsWith(QStringLiteral("oc"))
                 && WholeCount(oc.mid(1, oc.size() - 3), 1, kMaxPaneCones, &c.offCourse);
        }
    }
    if (!ok || PaneClockCaption(c) != caption) {
        PaneClock kept;
        kept.written = caption;
        return kept;
    }
    return c;
}

PaneTime PaneClockLenient(const PaneClock &c)
{
    if (!c.written.isEmpty())
        return ReadLenient(c.written);
    PaneTime t;
    t.shown = FigureText(c);
    if (c.ms)
        t.raw = double(*c.ms) / 1000.0;
    if (HasPenalties(c)) {
        t.cones = qBound(-32768, c.cones, 32767);
        t.offCourse = qBound(0, c.offCourse, kMaxPaneCones);
    }
    return t;
}

std::optional<PaneTime> PaneClockStrict(const PaneClock &c)
{
    if (!c.written.isEmpty())
        return ReadStrict(c.written);
    if (!HasPenalties(c)) {
        const QString shown = FigureText(c).trimmed();
        if (shown.isEmpty())
            return PaneTime{};
        if (!c.ms)
            return std::nullopt; // a word is no time
        return PaneTime{shown, double(*c.ms) / 1000.0, 0, 0};
    }
    // Before the "+" a number; each count one or two digits.
    if (!c.ms || c.cones < 0 || c.cones > kMaxPaneCones || c.offCourse > kMaxPaneCones)
        return std::nullopt;
    return PaneTime{FigureText(c), double(*c.ms) / 1000.0, c.cones, qMax(c.offCourse, 0)};
}

double PaneClockValue(const PaneClock &c)
{
    return LeadingValue(c);
}

qint64 PaneClockMs(const PaneClock &c)
{
    return LeadingMs(c);
}

double PaneClockLeadValue(const PaneClock &c)
{
    // The figure is the first line's number in every form the desk writes.
    return c.written.isEmpty() ? PaneClockValue(c) : Val(FirstLine(c.written));
}

bool PaneClockShowsWord(const PaneClock &c, const QString &word)
{
    if (!c.written.isEmpty())
        return c.written.trimmed() == word;
    return !c.ms && !HasPenalties(c) && c.word.trimmed() == word;
}

PaneFigure PaneFigureOf(qint64 ms)
{
    return {.ms = ms};
}

QString PaneFigureCaption(const PaneFigure &f)
{
    if (!f.written.isEmpty())
        return f.written;
    if (f.blank)
        return QStringLiteral(" ");
    return f.ms ? FormatMs(*f.ms) : QString();
}

PaneFigure ReadPaneFigure(const QString &caption)
{
    PaneFigure f;
    if (caption.isEmpty())
        return f;
    if (caption == QStringLiteral(" ")) {
        f.blank = true;
        return f;
    }
    const std::optional<qint64> ms = StrictMs(caption);
    if (ms && FormatMs(*ms) == caption)
        f.ms = ms;
    else
        f.written = caption;
    return f;
}

double PaneFigureValue(const PaneFigure &f)
{
    return LeadingValue(f);
}

qint64 PaneFigureMs(const PaneFigure &f)
{
    return LeadingMs(f);
}

std::optional<double> PaneFigureSeconds(const PaneFigure &f)
{
    if (f.written.isEmpty())
        return f.ms ? std::optional<double>(double(*f.ms) / 1000.0) : std::nullopt;
    const QString t = f.written.trimmed();
    if (t.isEmpty() || t == QLatin1String("---"))
        return std::nullopt;
    return Val(t);
}

PaneLight PaneLightOf(bool redLit)
{
    return {.redLit = redLit};
}

QString PaneLightCaption(const PaneLight &l)
{
    if (!l.written.isEmpty())
        return l.written;
    if (!l.redLit)
        return QString();
    return *l.redLit ? QStringLiteral("YES") : QStringLiteral("NO");
}

PaneLight ReadPaneLight(const QString &caption)
{
    PaneLight l;
    if (caption == QLatin1String("YES"))
        l.redLit = true;
    else if (caption == QLatin1String("NO"))
        l.redLit = false;
    else if (!caption.isEmpty())
        l.written = caption;
    return l;
}

bool PaneRedLit(const PaneLight &l)
{
    return l.written.isEmpty() ? l.redLit.value_or(false) : l.written.trimmed() == QLatin1String("YES");
}

} // namespace vm::twolane
