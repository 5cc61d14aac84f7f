#pragma once
// The sponsor texts of the paperwork sheets, shipped beside the programs as
// "Paperwork.dll" (made from common/data/Paperwork.txt): the two-lane decal
// notes, the decal check sheets' sponsor heads, the contingency programmes
// with their sign-up letters, and the pace report's title and letter.

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace vm::spreadsheets {

struct PaperworkTexts {
    // A note line: an italic lead-in, then name parts ("ChaseCam - 2", the
    // name before " - " bold) joined by the separator.
    struct Note {
        QString lead;
        QString separator;
        QStringList parts;
        QString text() const; // the whole line as written
    };
    struct Programme {
        QChar letter;
        QString head;
        double width = 0;
    };
    Note requiredDecals, contingencyDecals;
    QStringList decalHeads;            // columns E, F, I, L, N, P, Q, R
    std::vector<Programme> programmes; // in column order
    QString paceTitle;
    QChar paceLetter;
};

// Parses the plain text. False with *error naming the first line it cannot
// take, or a key that is missing.
bool ParsePaperworkTexts(const QString &plain, PaperworkTexts *out, QString *error);
// Reads the shipped file. False with *error when it is missing or unreadable.
bool ReadPaperworkTexts(PaperworkTexts *out, QString *error);
inline constexpr char kPaperworkTextsFile[] = "Paperwork.dll";

} // namespace vm::spreadsheets
