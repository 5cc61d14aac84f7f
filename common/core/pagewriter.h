#pragma once
// Pages that other programs (a browser, an FTP upload) read: every value
// that goes into a page is escaped as HTML text, and a page is written to a
// temporary name beside its final name and renamed into place, so a reader
// sees the old page or the whole new one, never half a page.

#include <QByteArray>
#include <QString>

namespace vm {

// The text with &, <, >, " and ' written as character references, so the
// page shows it as text whatever it holds.
QString HtmlEscape(const QString &text);

// The marks of a best run and of a struck run in a standings text. A mark is
// a pair of control characters around the run's figures: nothing a name can
// bring into the text, since names are put in as OneLineText
// (core/textutil.h), which folds every control character to a blank. Only
// HtmlOfMarkedText makes tags of them.
inline constexpr char16_t kBoldRunOpen = 0x0002;
inline constexpr char16_t kBoldRunClose = 0x0003;
inline constexpr char16_t kStruckRunOpen = 0x000E;
inline constexpr char16_t kStruckRunClose = 0x000F;

// The figures marked as a best run (shown bold) or as a struck run.
QString BoldRunMark(const QString &figures);
QString StruckRunMark(const QString &figures);
// How many runs of the text are marked.
int RunMarkCount(const QString &text);

// A marked standings text as HTML: every character escaped (HtmlEscape), and
// only the marks of BoldRunMark and StruckRunMark turned into <b>, </b>, <s>
// and </s>. A "<b>" written in a name stays text.
QString HtmlOfMarkedText(const QString &text);

// The text as the inside of a JSON string: quotes, backslashes and control
// characters escaped.
QString JsonEscape(const QString &text);

// The one form of a file name made from a class designation or a car number:
// the trimmed text + suffix when the text can stand as a plain file name in a
// folder of pages (not empty, no "\\", "/", ":", "..", control characters, nor
// any of * ? " < > | that file names on the results site's server cannot
// hold); otherwise empty, and that page is neither written nor uploaded.
QString PageFileName(const QString &designation, const QString &suffix);

// Writes `bytes` as the whole file at `path` (created or replaced) through a
// temporary file in the same folder, exchanged with the page before (renamed
// to the name when there is none). False with *error on
// failure; the file at `path` is then unchanged. The page is not flushed to
// disk (ExchangeFileAtomically): pages are rebuilt from the event database,
// and after a power cut a page may show its older content (or be empty)
// until then.
bool WritePageFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The largest page read back (a ticker carried over from the page it
// replaces): far above what the programs write.
inline constexpr qint64 kMaxPageReadBack = 1024 * 1024;

// A page this program wrote earlier, read back to carry its content over
// (the run tickers): opened as every shared file is (core/safefile.h: no
// link, a regular file of this user, at most kMaxPageReadBack bytes, never
// waiting on a pipe). Anything else gives empty bytes: the page starts anew.
QByteArray ReadPageBack(const QString &path);

} // namespace vm
