#pragma once
// Text and value helpers: small pure functions used across
// VmAdmin and the other programs. None keeps state or touches a file.
//
// Number formatting and Val live in core/numformat.h.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QtGlobal>

namespace vm
{

// The line break of the text files and pages the suite writes for other
// programs to read.
inline const QString kCrLf = QStringLiteral("\r\n");

// Trophies for a class of n entries: 0 -> 0; 1-3 -> 1; 4-6 -> 2; 7-9 -> 3;
// from 10 on (n - 10) / 4 (remainder dropped) + 4 (10-13 -> 4, 14-17 -> 5 ...).
// A negative count gives 0.
qint16 TrophiesForEntries(qint16 entries);
// The caption of a trophy place: "1st Place", "2nd Place", "3rd Place",
// then the number and "th Place" (4th Place ... 21th Place, 22th Place ...).
QString TrophyPlaceText(int place);

// 0 "Check", 1 "MC/Visa", 2 "Cash", any other code "Other".
QString PaymentMethodName(int code);

// The text preceded by blanks to `width` characters; a longer text keeps only
// its last `width` characters. A width of 0 or less gives the empty text.
QString RightAlignText(const QString &text, int width);
// A car number right-aligned in n characters; a longer number is kept whole
// (the line grows by the extra characters), so car 1000 never reads 000.
QString CarNumberField(const QString &number, int width);
// The text followed by blanks to `width` characters; a longer text keeps only
// its first `width` characters. A width of 0 or less gives the empty text.
QString LeftAlignText(const QString &text, int width);

// True when the first character is 0 to 9 (codes 48-57); false for "".
bool IsDigitChar(const QString &text);
// True when the first character, in upper case, is A to Z (codes 65-90);
// letters with accents are not letters here; false for "".
bool IsLetterChar(const QString &text);

// The text up to, not including, its first NUL; the whole text without one.
QString CutAtNull(const QString &text);

// The key a class designation is compared by, as the database engines
// compare it in a join: letter case and trailing blanks aside.
QString DesignationKey(const QString &designation);

// Without the delimiter in the text: a list of one item, the text itself
// (also when it is empty). Otherwise the pieces between delimiters that are
// not empty, in order (a piece of blanks is kept); an empty list when none.
// An empty delimiter counts as not contained.
QStringList SplitNonEmpty(const QString &text, const QString &delimiter);

// The fields of one delimited line with quoted fields (quote character q):
// 1. the line is cut at every delimiter into pieces;
// 2. an empty piece is an empty field; a piece that begins with q, does not
//    end with q and holds no other q opens a quoted field, closed by the
//    first later non-empty piece that ends with q: the field is the pieces
//    from the opening to the closing one joined again with the delimiter,
//    with every q removed; an opening piece that no later piece closes is a
//    field as it stands; every other piece is a field as it stands, its
//    quote characters included.
// An empty line gives an empty list (as VB's Split of an empty text).
QStringList SplitQuotedLine(const QString &line, const QString &delimiter, QChar quote);

// Rejoins records whose quoted field was broken over several lines: the text
// is cut into lines (at CR LF; a lone LF also ends a line), empty lines are
// skipped, a line that does not end with a double quote is carried on to the
// next line with no separator, a line that ends with one completes a record;
// text still carried at the end is a last record. The records are joined
// with CR LF.
QString JoinQuotedLines(const QString &text);

// The most characters a caption, a label or a grid or tree cell shows of a
// text from the database: as long as the longest declared text column (the
// event's name), and far below what would cost a window its memory (a text
// laid out in a widget takes many times its own size).
inline constexpr int kShownTextLength = 255;

// The text as a caption or cell shows it: its first kShownTextLength
// characters (a character pair is never cut in two); shorter texts whole.
// Only for showing: an edit field and anything written back keep the whole
// value.
QString ShownText(const QString &text);

// The text as one line, for a name or value put into a page line, a table
// row or a log line: each run of line breaks and other control characters
// (CR, LF, TAB, the C0 and C1 controls, DEL, the Unicode line and paragraph
// separators) becomes one blank. Nothing else changes.
QString OneLineText(const QString &text);

// True when the time of day of t is later than that of a and earlier than
// that of b (dates ignored); a window that wraps past midnight (a later than
// b) is never true.
bool TimeOfDayBetween(const QTime &t, const QTime &a, const QTime &b);
bool TimeOfDayBetween(const QDateTime &t, const QDateTime &a, const QDateTime &b);

} // namespace vm
