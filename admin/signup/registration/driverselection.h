#pragma once
// The driver selection window's state: the field list, the comparison, the
// value and the extra condition box, the condition as it stands after every
// change, and what OK, Reset and Cancel leave for the reports.
//
// Guarantees:
// - Nothing typed is ever run as SQL: the condition is the report
//   selection's typed filter (reportselection::BuildDriverFilterFormula and
//   AcceptDriverSelection), every value bound, the box parsed as a small
//   grammar of Driver columns and literal values and refused otherwise.
// - A value that looks like SQL ("x' OR '1'='1") is a plain value: it
//   selects the entrants holding exactly that text.

#include "reportselection/selectionfilter.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm::registration {

// ListDriverFields: the fields of the window in their order, each with its
// kind (10 text, 3 number); match-series events (family 5) add
// CT_RunNumber and CT_CourseNum without a kind.
QVector<reportselection::DriverFieldEntry> ListDriverFields(int family);

class DriverSelectionModel {
public:
    // accept: hands the OK's choice to the report selection (false with the
    // reason when refused); reset: clears it.
    using AcceptHook = std::function<bool(const reportselection::DriverFilterInput &, const QString &, QString *)>;
    DriverSelectionModel(int family, AcceptHook accept, std::function<void()> reset);

    const QVector<reportselection::DriverFieldEntry> &fields() const { return fields_; }
    // A click on a field (-1: none), a comparison (-1: none), a change of
    // the value or of the box: the condition is built again.
    void chooseField(int row);
    void chooseOperator(int op);
    void setValue(const QString &value);
    void setSqlBox(const QString &text) { box_ = text; }

    int field() const { return field_; }
    int op() const { return op_; }
    const QString &value() const { return value_; }
    const QString &sqlBox() const { return box_; }
    // lblQuery and cmdOK.
    const QString &queryText() const { return built_.sqlText; }
    bool okEnabled() const { return built_.complete; }
    const reportselection::DriverFilterBuilt &built() const { return built_; }

    // OK: the condition is built once more and handed over with the box.
    // False with *error when refused (the window then stays open).
    bool ok(QString *error = nullptr);
    // Reset: the report selection is cleared; the choices stay for the next
    // opening.
    void reset();
    // After a change of the field, the comparison or the value the reports
    // follow the condition as it now stands (without the box): a complete
    // one is handed over, an incomplete one leaves them unfiltered. Cancel
    // therefore leaves what the last change built.
    void publish();

private:
    reportselection::DriverFilterInput input() const;
    void rebuild();

    QVector<reportselection::DriverFieldEntry> fields_;
    AcceptHook accept_;
    std::function<void()> reset_;
    int field_ = -1;
    int op_ = reportselection::OpNone;
    QString value_;
    QString box_;
    reportselection::DriverFilterBuilt built_;
};

} // namespace vm::registration
