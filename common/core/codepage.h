#pragma once
// Windows-1252, the single-byte code page of every stored text of the suite
// (enciphered files, profiles, control files, timer lines).
//
// The mapping is one byte per character in both directions, so a text keeps
// its length when it becomes bytes and back:
// - bytes 0x00-0x7F and 0xA0-0xFF are the characters U+0000-U+007F and
//   U+00A0-U+00FF;
// - bytes 0x80-0x9F are the Windows-1252 characters (0x80 is the euro sign,
//   0x93 a left double quote ...); the five bytes Windows-1252 leaves
//   undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
//   the same number (U+0081 ...), as Windows itself does.
// Every byte therefore survives fromCp1252 -> toCp1252 unchanged, which the
// cipher relies on: an enciphered text may hold any byte value.
// A character outside the code page becomes "?" (one byte per UTF-16 unit,
// so a character outside the basic plane becomes two).

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vm {

// The character that stands for one byte.
QChar cp1252ToChar(uchar byte);
// The byte of one character; false in *ok (and "?") when the code page lacks it.
uchar charToCp1252(QChar ch, bool *ok = nullptr);

// Bytes to text, one character per byte.
QString fromCp1252(QByteArrayView bytes);
// Text to bytes, one byte per UTF-16 unit. *lossless (when given) tells
// whether every character was in the code page.
QByteArray toCp1252(QStringView text, bool *lossless = nullptr);

// The lines of a text file in the code page, in file order: cut at each LF,
// a CR before it dropped, and no empty last line for the file's own end.
QStringList Cp1252Lines(QByteArrayView bytes);

} // namespace vm
