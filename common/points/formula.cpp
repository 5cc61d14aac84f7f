#include "points/formula.h"

#include "core/numformat.h"

#include <cmath>
#include <limits>
#include <vector>

namespace vm::points {

namespace {

// A failure while reading: unwinds to EvaluateFormula.
struct Failure {
    FormulaError error;
    QString description;
};

class Parser {
public:
    explicit Parser(QStringView text) : text_(text) {}

    double whole()
    {
        const double v = expression();
        skipBlanks();
        if (pos_ < text_.size())
            syntax();
        return v;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    int depth_ = 0;

    // Nesting of parentheses, signs and calls is bounded, so a hostile
    // formula cannot exhaust the stack.
    struct Nest {
        explicit Nest(Parser &p) : parser(p)
        {
            if (++parser.depth_ > 200)
                parser.syntax();
        }
        ~Nest() { --parser.depth_; }
        Parser &parser;
    };

    [[noreturn]] void syntax() const
    {
        throw Failure{FormulaError::Syntax,
                      QStringLiteral("Syntax error in formula at character %1").arg(pos_ + 1)};
    }
    [[noreturn]] static void divide() { throw Failure{FormulaError::Divide, QStringLiteral("Divide by zero")}; }
    [[noreturn]] static void overflow() { throw Failure{FormulaError::Overflow, QStringLiteral("Overflow")}; }

    static double checked(double v)
    {
        if (!std::isfinite(v))
            overflow();
        return v;
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == QLatin1Char(' ') || text_[pos_] == QLatin1Char('\t')))
            ++pos_;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The word at the read position (letters and digits), not taken.
    QStringView peekWord()
    {
        skipBlanks();
        qsizetype end = pos_;
        while (end < text_.size() && (text_[end].isLetterOrNumber() || text_[end] == QLatin1Char('_'))
               && text_[end].unicode() < 128)
            ++end;
        if (end == pos_ || !text_[pos_].isLetter())
            return {};
        return text_.mid(pos_, end - pos_);
    }

    // additive: modulo (("+" | "-") modulo)*
    double expression()
    {
        double v = modulo();
        for (;;) {
            if (take(QLatin1Char('+')))
                v = checked(v + modulo());
            else if (take(QLatin1Char('-')))
                v = checked(v - modulo());
            else
                return v;
        }
    }

    // modulo: intdiv ("Mod" intdiv)*; both sides rounded to whole numbers.
    double modulo()
    {
        double v = intDivision();
        for (;;) {
            const QStringView w = peekWord();
            if (w.compare(QLatin1String("mod"), Qt::CaseInsensitive) != 0)
                return v;
            pos_ += w.size();
            const double r = double(wholeOf(intDivision()));
            if (r == 0)
                divide();
            v = std::fmod(double(wholeOf(v)), r);
        }
    }

    // intdiv: product ("\" product)*; both sides rounded to whole numbers.
    double intDivision()
    {
        double v = product();
        while (take(QLatin1Char('\\'))) {
            const double r = double(wholeOf(product()));
            if (r == 0)
                divide();
            v = std::trunc(double(wholeOf(v)) / r);
        }
        return v;
    }

    double product()
    {
        double v = unary();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                v = checked(v * unary());
            } else if (take(QLatin1Char('/'))) {
                const double r = unary();
                if (r == 0)
                    divide();
                v = checked(v / r);
            } else {
                return v;
            }
        }
    }

    double unary()
    {
        Nest nest(*this);
        if (take(QLatin1Char('-')))
            return -unary();
        if (take(QLatin1Char('+')))
            return unary();
        return power();
    }

    double power()
    {
        double v = primary();
        while (take(QLatin1Char('^'))) {
            // The exponent may carry its own sign: 2^-1.
            double e;
            if (take(QLatin1Char('-')))
                e = -primary();
            else {
                take(QLatin1Char('+'));
                e = primary();
            }
            if (v == 0 && e < 0)
                divide();
            if (v < 0 && e != std::trunc(e))
                throw Failure{FormulaError::Domain, QStringLiteral("Invalid procedure call or argument")};
            v = checked(std::pow(v, e));
        }
        return v;
    }

    qint64 wholeOf(double v) const
    {
        if (std::fabs(v) > 9.2e18)
            overflow();
        return RoundToInteger(v);
    }

    double number()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_].isDigit() && text_[pos_].unicode() < 128)
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('.')) {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_].isDigit() && text_[pos_].unicode() < 128)
                ++pos_;
        }
        if (pos_ - start == 1 && text_[start] == QLatin1Char('.'))
            syntax();
        if (pos_ < text_.size() && (text_[pos_] == QLatin1Char('e') || text_[pos_] == QLatin1Char('E'))) {
            qsizetype p = pos_ + 1;
            if (p < text_.size() && (text_[p] == QLatin1Char('+') || text_[p] == QLatin1Char('-')))
                ++p;
            if (p >= text_.size() || !text_[p].isDigit())
                syntax();
            while (p < text_.size() && text_[p].isDigit() && text_[p].unicode() < 128)
                ++p;
            pos_ = p;
        }
        bool ok = false;
        const double v = text_.mid(start, pos_ - start).toString().toDouble(&ok);
        if (!ok)
            syntax();
        return checked(v);
    }

    std::vector<double> arguments()
    {
        std::vector<double> args;
        if (!take(QLatin1Char('(')))
            syntax();
        if (take(QLatin1Char(')')))
            return args;
        do
            args.push_back(expression());
        while (take(QLatin1Char(',')));
        if (!take(QLatin1Char(')')))
            syntax();
        return args;
    }

    double function(QStringView name)
    {
        auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        const qsizetype at = pos_;
        const std::vector<double> a = arguments();
        auto wants = [&](size_t lo, size_t hi) {
            if (a.size() < lo || a.size() > hi) {
                pos_ = at;
                syntax();
            }
        };
        auto domain = [] {
            throw Failure{FormulaError::Domain, QStringLiteral("Invalid procedure call or argument")};
        };
        if (is("abs")) {
            wants(1, 1);
            return std::fabs(a[0]);
        }
        if (is("int")) {
            wants(1, 1);
            return std::floor(a[0]);
        }
        if (is("fix")) {
            wants(1, 1);
            return std::trunc(a[0]);
        }
        if (is("round")) {
            wants(1, 2);
            const int digits = a.size() > 1 ? int(wholeOf(a[1])) : 0;
            if (digits < 0 || digits > 15)
                domain();
            return RoundHalfEven(a[0], digits);
        }
        if (is("sqr")) {
            wants(1, 1);
            if (a[0] < 0)
                domain();
            return std::sqrt(a[0]);
        }
        if (is("exp")) {
            wants(1, 1);
            return checked(std::exp(a[0]));
        }
        if (is("log")) {
            wants(1, 1);
            if (a[0] <= 0)
                domain();
            return std::log(a[0]);
        }
        if (is("sgn")) {
            wants(1, 1);
            return a[0] > 0 ? 1 : (a[0] < 0 ? -1 : 0);
        }
        if (is("cdbl")) {
            wants(1, 1);
            return a[0];
        }
        if (is("cint") || is("clng")) {
            wants(1, 1);
            const double limit = is("cint") ? 32767.5 : 2147483647.5;
            if (a[0] >= limit || a[0] < -limit - 1)
                overflow();
            return double(RoundToInteger(a[0]));
        }
        if (is("min") || is("max")) {
            wants(2, 64);
            double v = a[0];
            for (double x : a)
                v = is("min") ? std::min(v, x) : std::max(v, x);
            return v;
        }
        pos_ = at - name.size();
        syntax();
    }

    double primary()
    {
        skipBlanks();
        if (pos_ >= text_.size())
            syntax();
        const QChar c = text_[pos_];
        if (c == QLatin1Char('(')) {
            ++pos_;
            const double v = expression();
            if (!take(QLatin1Char(')')))
                syntax();
            return v;
        }
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.'))
            return number();
        const QStringView w = peekWord();
        if (!w.isEmpty()) {
            pos_ += w.size();
            return function(w);
        }
        syntax();
    }
};

} // namespace

FormulaResult EvaluateFormula(QStringView formula)
{
    FormulaResult result;
    if (formula.trimmed().isEmpty()) {
        result.empty = true;
        return result;
    }
    try {
        Parser parser(formula);
        result.value = parser.whole();
        if (result.value == 0)
            result.value = 0; // no negative zero
    } catch (const Failure &f) {
        result.error = f.error;
        result.description = f.description;
        result.value = 0;
    }
    return result;
}

} // namespace vm::points
