#pragma once
// Class statuses: the status list of the event with its colours, the classes
// that run in a heat with their status, and setting the status of many
// classes at once (by ticked heats, else by ticked classes). Every class
// whose status Apply sets gets a class "Update" notice in the same unit of
// work, so the announcer and live results follow; Reset All sets every class
// of the event to the default status without notices.

#include "db/stores/heats/heatstore.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::heats {

// red + 256 x green + 65536 x blue of a status's colour; 0 (black) when no
// status row matched or all three parts are empty. *bold when not black.
int StatusColour(const std::optional<int> &red, const std::optional<int> &green, const std::optional<int> &blue,
                 bool *bold = nullptr);

struct ClassStatusLine {
    bool ticked = false;
    QString designation;
    QString statusShown; // the stored status, or the default's text when empty
    int runHeat = 0;
    int colour = 0;
    bool bold = false;
};

struct HeatLine {
    bool ticked = false;
    int heat = 0;
};

class ClassStatusModel {
public:
    explicit ClassStatusModel(DbConnection &conn) : conn_(conn) {}

    // FillClassStatusGrids: by position (byHeat false) or heat.
    bool load(bool byHeat, QString *error = nullptr);
    bool byHeat() const { return byHeat_; }
    std::vector<ClassStatusLine> &classes() { return classes_; }
    std::vector<HeatLine> &heats() { return heats_; }
    const QStringList &statuses() const { return statuses_; }
    const QString &defaultStatus() const { return default_; }

    // Apply: ticked heats decide, else ticked classes. *announced gets the
    // classes changed (and announced), in order. Reloads afterwards.
    bool apply(const QString &status, QStringList *announced = nullptr, QString *error = nullptr);
    // The question before Reset All; empty when there is no default status.
    QString resetQuestion() const;
    // Reset All: every class of the event, listed or not, to the default
    // status; it posts no notice (only Apply and the tree's menu do).
    bool resetAll(QString *error = nullptr);

private:
    DbConnection &conn_;
    bool byHeat_ = false;
    std::vector<ClassStatusLine> classes_;
    std::vector<HeatLine> heats_;
    QStringList statuses_;
    QString default_;
};

} // namespace vm::heats
