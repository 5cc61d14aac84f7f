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

// HtmlEscape of a standings text whose run marks are markup: every character
// is escaped, then exactly the four marks the standings text uses for a best
// run and a struck run (<b>, </b>, <s>, </s>) are given back as tags. Nothing
// else a name may hold becomes markup.
QString HtmlEscapeKeepingRunMarks(const QString &text);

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
// temporary file in the same folder and a rename. False with *error on
// failure; the file at `path` is then unchanged. The page is not flushed to
// disk (ReplaceFileAtomically): pages are rebuilt from the event database,
// and after a power cut a page may show its older content until then.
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
