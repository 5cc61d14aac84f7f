#pragma once
// The checks of the entrant form: the car-number key filter, the advisory
// colour of the car-number box, and the checks before every save.
//
// The form's caption carries its mode and the entry it was opened on: a new
// entrant's caption holds "ENTER NEW" (any case), an existing entrant's
// "Info for <class> #<number>, <name>". The checks read the event afresh;
// every typed text reaches the database as a bound value.

#include <QChar>
#include <QString>
#include <QVector>

namespace vm {
class DbConnection;
}

namespace vm::entrantform {

// Pages of the form, in the order of its tabs.
enum EntrantPage { PersonalPage = 0, CarPage, PaymentPage, MakerPage, MembershipPage };

// The caption's parts.
bool CaptionIsNew(const QString &caption);
bool CaptionIsExisting(const QString &caption);
// Between the first "#" and the first "," after it; between "Info for " and
// " #". Empty when the caption has no such part.
QString CaptionNumber(const QString &caption);
QString CaptionClass(const QString &caption);

// The key filter of the car-number box: the character to put in, or a null
// QChar when the key is dropped. Backspace and "." always pass; digits pass;
// with letters allowed (score method bit 4) a letter passes upper-cased.
QChar FilterCarNumberKey(QChar typed, int scoreMethod);

// Colour of the car-number box.
enum class NumberColour { Unchanged, White, Green, Red };

// The colour for the number as typed: White for an empty box; bit 1 clear:
// Green/Red by a row of the class holding the number (Unchanged when the
// number or class is empty); bit 1 set: Green/Red by a row in any class,
// White when the first such row is the existing entrant's number at opening.
NumberColour CarNumberColour(DbConnection &event, int scoreMethod, const QString &number, const QString &classText,
                             const QString &caption);

struct ValidationInput {
    bool classSelected = false;
    QString classText;          // cmbClasses
    bool indexClassSelected = false;
    QString number;             // txtNumber
    QString memberId;           // txtZOVANo
    QString idNumber;           // txtIDNo
    QString name;               // txtName
    QString caption;            // the window's caption
};

// One failed check: its message as shown, the control to focus (object
// name) and the page to show first (-1: the control is outside the pages).
struct ValidationFailure {
    QString message;
    QString focus;
    int page = -1;
};

struct ValidationResult {
    bool ok = true;
    QVector<ValidationFailure> failures; // in the order they were shown
};

// ValidateDriverEntry: every failure is shown through the message sink in
// the order of the checks. The class, index class, car number, member
// number and first name are checked while nothing has failed yet; the ID #
// and both uniqueness checks run in any case, and a duplicate ends the
// checks at once.
ValidationResult ValidateDriverEntry(DbConnection &event, const ValidationInput &input);

} // namespace vm::entrantform
