#pragma once
// The suite's one formatting module: the Visual-Basic-style number, date and
// text masks the suite uses ("#00.000", "###.000", "@@",
// "mm/dd/yyyy hh:mm:ss", "hh:mm:ss ampm" ...), its two roundings, and the
// reading of the leading number of a text (VB's Val).
//
// Every program formats numbers and reads numbers from text through this
// module, so one value always gives one text whatever program wrote it.
//
// Decimal text, not binary floating point
// ---------------------------------------
// A double such as 12.3445 is stored as 12.344499999999999..., and 2.675 as
// 2.67499999999999...; rounding the binary value would turn halves the user
// typed into "below half". Like VB (which turns a Double into its decimal
// text of 15 significant digits before it formats it), every rounding here
// first writes the value as its decimal text with 15 significant digits and
// then rounds that text digit by digit. So 12.3445, 0.0005 and 59.9995 are
// exact halves to every function below.
//
// Which rounding where
// --------------------
// - FormatNumber (VB's Format$ with a numeric mask): halves AWAY FROM ZERO on
//   the decimal text: FormatNumber(12.3445, "0.000") = "12.345",
//   FormatNumber(0.0005, "0.000") = "0.001", FormatNumber(-2.5, "0") = "-3".
//   This is the rounding of every time, margin or points text the suite
//   formats with a mask.
// - RoundHalfEven (VB's Round(x, n), CInt, CLng, and every place where the
//   rules say "halves to the even neighbour"): halves TO EVEN on the decimal
//   text: RoundHalfEven(12.3445, 3) = 12.344, RoundHalfEven(0.0005, 3) = 0,
//   RoundHalfEven(59.9995, 3) = 60, RoundHalfEven(2.5) = 2,
//   RoundHalfEven(3.5) = 4.
// - RoundHalfAwayFromZero: the numeric twin of FormatNumber's rounding, for a
//   value that must equal what a mask would show.
//
// Differences from VB, chosen on purpose
// --------------------------------------
// - A negative value whose formatted digits are all zero loses its sign:
//   FormatNumber(-0.0001, "0.000") = "0.000", not "-0.000".
// - Names of days and months and the AM/PM designators are always the US
//   English ones (VB takes them from the machine's locale); the date
//   separator is "/" and the time separator ":", the decimal point "." and
//   the thousands separator ",", whatever the machine's locale.
// - Val never raises an error: a number beyond the range of a double reads
//   as 0 (VB raises "Overflow").

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

namespace vm
{

// ---------------------------------------------------------------- numbers

// VB Format$(value, mask) for numeric masks.
//
// Mask characters (outside quotes):
//   0      digit, always shown (leading and trailing zeros are kept)
//   #      digit, shown when significant ("###" shows 0 as "", "###.000"
//          shows 0.5 as ".500"; digits beyond the mask's integer places are
//          always shown: "#0.00" shows 51909.37 as "51909.37")
//   .      decimal point (the first one; the value is rounded to as many
//          decimals as there are 0 and # after it; trailing # decimals that
//          are zero are dropped: "#.##" shows 8.0995 as "8.1")
//   ,      between integer digits: thousands separator every three digits
//          ("#,##0" shows 1234567 as "1,234,567"); right before the point or
//          the end of the integer digits: divides by 1000 per comma
//   %      multiplies by 100 and shows "%"
//   E+ E- e+ e-   scientific notation ("0.00E+00" shows 1234 as "1.23E+03")
//   \c     the character c;   "text"  the text
//   ;      separates sections: positive;negative;zero (a negative section
//          shows the value without its sign; an empty section falls back to
//          the first one)
//   @ & < > !  text masks: the value's NumberText goes through FormatText
//   any other character stands for itself ("-", "+", "$", "(", ")", blank)
// An empty mask gives NumberText(value).
QString FormatNumber(double value, const QString &mask);

namespace detail
{
// FormatNumber without its shortcut for the plain masks ("#" and "0" digits,
// a point and "0" decimals, such as "#00.000" or "000"): what the shortcut
// must always equal. For tests; callers use FormatNumber.
QString FormatNumberGeneral(double value, const QString &mask);
} // namespace detail

// VB Format$(text, mask) for text masks ("@@" right-aligns in two places):
//   @  a character, or a blank when the text has none left
//   &  a character, or nothing when the text has none left
//   !  fill the placeholders left to right (default: right to left)
//   <  lower case;  >  upper case
//   \c and "text" literals; other characters stand for themselves.
// A shorter text is aligned to the right (to the left with "!"); a longer
// text fills the placeholders in order and its remaining characters follow
// the whole mask, so FormatText("123", "@@") = "123".
// Sections: "text mask;mask for an empty text". An empty mask gives the text
// unchanged.
QString FormatText(const QString &text, const QString &mask);

// The number as VB writes it with Str$/CStr: at most 15 significant digits,
// no trailing zeros, "." as decimal point, "-" for negatives, no blanks;
// exponent form ("1E+15", "1.5E-05") when the decimal exponent is below -4 or
// above 14. leadingZero false writes values below 1 without the 0 before the
// point (".25", "-.25"), as the stored "number text"; true as "0.25" (the
// "plain number text" and "shortest decimal text").
QString NumberText(double value, bool leadingZero = true);

// VB Round(value, digits) and every "halves to the even neighbour" of the
// rules: rounded on the decimal text (see above). digits may be negative
// (RoundHalfEven(125, -1) = 120).
double RoundHalfEven(double value, int digits = 0);
// Rounded on the decimal text with halves away from zero (FormatNumber's rule).
double RoundHalfAwayFromZero(double value, int digits = 0);
// The nearest whole number, halves to even (VB CInt / CLng); values beyond
// the 64-bit range are clamped to it.
qint64 RoundToInteger(double value);

// A time right-aligned in a column of `width` characters: the value with the
// mask "###.000" (FormatTimeText: no digit before the point below 1 s, so 0.5
// gives ".500") or "#0.000" (FormatTimeTextZero: 0.5 gives "0.500"), blanks
// on the left; a text longer than the column is returned whole, never cut.
QString FormatTimeText(double value, int width);
QString FormatTimeTextZero(double value, int width);

// ---------------------------------------------------------- dates and times

// VB Format$(date, mask). Letters are read without regard to case:
//   d dd ddd dddd   day 1 / 01 / Mon / Monday;  ddddd  m/d/yyyy;
//   dddddd          dddd, mmmm d, yyyy
//   w ww            day of the week (1 = Sunday) / week of the year
//   m mm mmm mmmm   month 1 / 01 / Jan / January; but m and mm are MINUTES
//                   when the date-time letter before them (literals between
//                   do not count) is an hour: "mm/dd/yyyy hh:mm:ss" is
//                   month/day/year hour:minute:second, "HH:MM:SS" is a time,
//                   "hh :mm:mm" is hour, minute, month
//   q               quarter;  y  day of the year;  yy yyyy  year 21 / 2021
//   h hh            hour 9 / 09 (12-hour clock when the mask has an AM/PM part)
//   n nn            minute;  s ss  second
//   ttttt           h:mm:ss AM/PM;  c  ddddd ttttt
//   AM/PM am/pm A/P a/p   the designator in that case; AMPM (any case) "AM"/"PM"
//   / :             date and time separators; \c and "text" literals
// A null date-time gives an empty text.
QString FormatDateTime(const QDateTime &moment, const QString &mask);

// ----------------------------------------------------------- reading numbers

// VB Val(text): the number at the start of the text.
// - Blanks, tabs and line feeds are skipped wherever they stand
//   ("1 615 198th" reads 1615198, "  -3.5x" reads -3.5).
// - Then an optional sign, digits with at most one "." (always the point,
//   whatever the locale), and an optional exponent: E or D (any case), an
//   optional sign and digits ("1e3" reads 1000, "2.5D-1" 0.25).
// - Reading stops at the first character that cannot continue the number
//   ("12abc" reads 12, "45.120(2)" 45.12, "1.2.3" 1.2, "+3+1" 3).
// - "&H" followed by hex digits and "&O" (or "&") followed by octal digits
//   read as whole numbers; up to 4 hex digits (6 octal) a value above 32767
//   wraps to a negative 16-bit one ("&HFFFF" reads -1), up to 8 hex digits
//   (11 octal) a value above 2^31-1 wraps to a negative 32-bit one.
// - A text without a leading number (the empty text, "abc", "-", ".") reads 0.
double Val(const QString &text);
double Val(const QByteArray &latin1Text);
// Val rounded to the nearest whole number with halves to even: "a number
// taken from a text as a whole number" throughout the suite.
qint64 ValWhole(const QString &text);

} // namespace vm
