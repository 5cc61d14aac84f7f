#pragma once
// Lines of the single-lane start tree: bytes in, typed lines out.
//
// A tree line ends with the tree terminator (CR unless the options chose
// another text); an unterminated tail of the port's bytes waits for its end.
// "#" is noise. A value line is a code followed by thousandths of a second:
// reaction-time codes ("T1,A2") and 60-ft codes ("T2,A4"). A line holding
// "L" is a layout line; after "A23L7" or "A123L17" the next line is a bare
// reaction time. Shown values are value / 1000 as "0.000"; "111.111" means
// not staged, a reaction time below 0.5 s is a red light.
//
// A value line is checked against its frame before its value is taken: the
// frame starts at a code (bytes before it are dropped; a code right after a
// digit is part of a damaged value, not a start) and the code is followed by
// one to six digits and nothing else. A line whose code is followed by
// anything else is garbled and carries no value. An unterminated tail that
// grows past the longest line is cut back to its next code.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vm {

struct TreeCodes {
    QString terminator = QStringLiteral("\r");
    QString reactionCodes = QStringLiteral("T1,A2");
    QString sixtyFtCodes = QStringLiteral("T2,A4");
};

struct TreeLine {
    QString raw;           // as received, without its terminator (for the tree log)
    bool layout = false;   // a layout line: logged only
    QString reaction;      // "0.000" text; empty when the line is no reaction line
    QStringList sixtyFt;   // one "0.000" text per 60-ft code the line begins with
    bool garbled = false;  // a code not followed by a value: noise, carries nothing
    bool notStaged() const { return reaction == QLatin1String("111.111"); }
    bool redLight() const;
};

// The complete lines of `serial` (the tail after the last terminator stays),
// read with the previous-line rule applied across the lines of this call.
// Garbled lines and the bytes cut from an overlong tail are appended to
// `dropped`.
QList<TreeLine> ParseTreeBuffer(QByteArray &serial, const TreeCodes &codes, QList<QByteArray> *dropped = nullptr);

// One line, given the line before it in the same tick.
TreeLine ParseTreeLine(const QString &raw, const QString &previous, const TreeCodes &codes);

// Drops the unterminated tail of the buffer (a half line) and appends the
// test box's lines each followed by the terminator (the Tree test button).
void PutTreeTestLines(QByteArray &serial, const QString &boxText, const QString &terminator);

} // namespace vm
