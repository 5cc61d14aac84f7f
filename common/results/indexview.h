#pragma once
// The knockout index view of a match-series event, as the announcer's and
// the live program's main windows show it: what the function keys F1 to F8,
// the digit keys 1 to 5 and the class picker's heat and round codes open
// (head, colour, title line and list lines), and the kind of view the digit
// keys reuse. The list lines come from the program's own list builder.

#include <QString>
#include <QStringList>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::standings {

// The head of the view (the column head of the list): H1 for the function
// keys and the picker codes, H2 for the digit keys.
inline constexpr const char *kIndexHeaderH1 =
    "Pos  Nbr Class Name              Best   Index    Zdx    Margin Heat Pos/Heat";
inline constexpr const char *kIndexHeaderH2 =
    "Pos    Nbr Class Name                     Best   Index    Zdx    ToRun";

// The head's colours (0xRRGGBB): Super Shootout, knockout, ladies.
inline constexpr int kIndexGreen = 0x00C800;
inline constexpr int kIndexRed = 0xFA0000;
inline constexpr int kIndexBlue = 0x0000FA;

struct IndexView {
    bool visible = false;
    QString header;         // the head label
    int color = 0;          // the head's colour, 0xRRGGBB
    QStringList lines;      // the title line (when the view has one), then the list
    bool shortList = false; // F1 on the LCQ: the list leaves room below
};

// "green", "red" or "blue" for the head's colours; "" for any other.
QString IndexColourName(int color);

// The heat and knockout round a class picker code names: the digit after
// the first "H" when the code holds one of "H1" to "H6", the digit after the
// first "K" when it holds "K1", "K2" or "K3"; 0 for either that is not named.
struct KnockoutCode {
    int heat = 0;
    int round = 0;
};
KnockoutCode ParseKnockoutCode(const QString &code);

class IndexViewKeys {
public:
    // The standings text of a kind ("SS", "LCQ" or "LADIES") for a heat and
    // a round (0: the current ones): its own heading line, then one line per
    // qualifier, each ended by CR LF; "" without qualifiers.
    using ListText = std::function<QString(const QString &kind, int heat, int round)>;
    // What differs between the programs: the colour of a ladies view opened
    // by a digit key (the announcer's blue, the live program's red).
    struct Options {
        bool ladiesDigitViewBlue = false;
    };

    IndexViewKeys(DbConnection &conn, int runsPerCourse, ListText listText, Options options);

    // F1 to F8 (n = 1 to 8): F1 hides a visible view or opens the view of the
    // current competition; F2 Super Shootout, F3 the current knockout round,
    // F4 ladies, F5 to F8 knockout rounds 5 to 8.
    void functionKey(int n);
    // Digits 1 to 5: the view of that heat.
    void digitKey(int digit);
    // The knockout view of a heat and a round (0: the current one).
    void showLcqIndex(int heat, int round);
    // A class picker code naming a heat or a round opens its knockout view
    // (the other taken as the current one): true; false for any other code.
    bool pickerCode(const QString &code);

    const IndexView &view() const { return view_; }
    // The kind the digit keys reuse: kind + "|" + number ("SS|0", "LCQ|0",
    // "LADIES|0", or a digit key's), empty after F1.
    const QString &kind() const { return kind_; }
    void clearKind() { kind_.clear(); }

private:
    DbConnection &conn_;
    int runsPerCourse_;
    ListText listText_;
    Options options_;
    IndexView view_;
    QString kind_;

    void show(const QString &header, int color, const QString &title, const QString &text, bool shortList = false);
    QString currentLcqTitle();
    QString transfer(int round);
};

} // namespace vm::standings
