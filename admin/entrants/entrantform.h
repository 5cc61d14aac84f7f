#pragma once
// What the entrant window holds, as a plain structure: the save reads it,
// the load and the registration from the master database fill it. A window
// copies its controls into it (and back); nothing here knows a control.

#include "db/stores/driver/driverstore.h"

#include <QString>
#include <QStringList>
#include <array>

namespace vm {

// One maker list of the window: the chosen entry's position in the list
// (-1 none), its item data (the maker's code; -1 for "Add...") and its text.
struct MakerSelection {
    int position = -1;
    int code = -1;
    QString text;
};

// Maker kinds, in the order of the window's lists and of DR_Manuf_1..7.
inline constexpr int kMakerKinds = 7;

struct EntrantForm {
    // Number and class.
    QString number;           // txtNumber
    QString classDes;         // cmbClasses: the chosen designation
    int classScoring = 0;     // item data of the chosen class (1: indexed)
    QString indexClass;       // cmbInxClasses
    // Driver.
    QString name, lastName, address, city, state, zip, homePhone, workPhone, email;
    QString comments, sponsor;
    // Tires and makers.
    QString tireSize, tireDiameter;
    std::array<MakerSelection, kMakerKinds> makers{};
    // Membership.
    int kasMember = 0;
    QString region, division;
    QString memberId; // txtZOVANo
    QString idNumber; // txtIDNo (Dr_Prize_Amount)
    // Work assignment: txtWorkStr without a WorkDriver table, else the
    // position (cbPosition, with the entries of its list), heats and days.
    QString workStr;
    QString position;
    QStringList positionList;
    QString heats;
    QString workDaysText;
    // Flags.
    int dsq = 0, bonusChallenge = 0, skipChallenge = 0, clinic = 0, rookie = 0, medical = 0;
    QString points;
    QString kasExpDate;
    // Payment.
    int payMethod = -1; // position in "Check", "MC/Visa", "Cash"
    QString payAmount, payInfo, payExp, payAuth;
    // Car.
    QString carYear, carMake, carModel, carColor, carOwner;
    QString otherDriverNumber;
};

// The state the window is opened in: a new entrant or the entrant it was
// loaded from.
struct EntrantContext {
    bool editMode = false;            // EntrantEditMode
    bool masterRegistration = false;  // MasterRegistrationMode
    QString selectedClass;            // SelectedClass
    QString selectedCarNumber;        // SelectedCarNumber
    db::DriverRecord loaded;              // the row the window shows (edit mode)
    qint64 masterDriverKey = 0;       // RegisteredMasterDriverKey
    qint64 masterCarKey = 0;          // RegisteredMasterCarKey
};

// The entrant last stored with the entrant form's Save, Return (texts as the
// window held them; make and model joined by one blank): the check-in desk
// shows them in the row it opened the form from.
struct LastSavedEntrant {
    QString classDes, indexClass, number, name, lastName, tireMake, carYear, makeModel;
};

// "Tue East/Wed West" and the other four texts of the work-day codes; empty
// for any other code (exact comparison).
QString GetWorkDaysText(const QString &code);
QString GetWorkDaysCode(const QString &text);
// The five texts in list order.
QStringList WorkDaysTexts();

// "Info for <class> #<number>, <name>" or "Enter new <class> Driver".
QString SetEntryCaption(const EntrantContext &ctx);

} // namespace vm
