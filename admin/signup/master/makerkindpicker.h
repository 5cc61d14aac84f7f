#pragma once
// The manufacturer kind a maker report covers: seven choices, "Tire" first.
// The answer is the chosen kind plus one (1 tires .. 7 wheels), which is also
// the n of the entrant column Dr_Manuf_<n>; 0 means nothing was chosen and
// the report prints nothing.

#include <QString>
#include <QStringList>

namespace vm::entrymaster {

inline constexpr int kMakerKindChoices = 7;

// "Tire", "Vehicle", "Shock Absorber", "Oil", "Muffler", "Spark Plug",
// "Wheel": the captions of the choices in order.
QStringList ManufacturerKindCaptions();

class ManufacturerKindPicker {
public:
    // A new opening: the answer is 0 and "Tire" is chosen.
    void open();
    void choose(int index);
    int chosen() const { return chosen_; }
    // OK: the answer becomes 0, then the chosen choice plus one.
    void accept();
    // ChosenManufacturerKind.
    int answer() const { return answer_; }

private:
    int chosen_ = 0;
    int answer_ = 0;
};

// "Dr_Manuf_<answer>" for an answer 1..7; empty otherwise.
QString ManufacturerKindColumn(int answer);
// The maker table of an answer 1..7 ("Mfg_Tire" .. "Mfg_Wheel"); empty otherwise.
QString ManufacturerKindTable(int answer);

} // namespace vm::entrymaster
