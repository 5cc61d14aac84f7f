#pragma once
// The points window's controller: the event list and the profile, the two
// counters, the season table run one event per turn of the event loop (the
// window answers meanwhile; a second start is refused), the grid's model and
// the exports. The dialog class only connects the form to it.

#include "points/pointsexport.h"
#include "points/pointswindowstate.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Ui {
class DlgKasPoints;
}

namespace vm {
class SettingsProfile;
}

namespace vm::seasonpoints {

class PointsWindowController : public QObject {
    Q_OBJECT
public:
    PointsWindowController(Ui::DlgKasPoints &ui, SettingsProfile &profile, const QString &programFolder,
                           QWidget *window);

    // The file choices (tests answer them): event files to add, and the file
    // an export writes (empty: cancelled).
    std::function<QStringList()> pickEventFiles;
    std::function<QString(PointsExportKind)> pickExportFile;

    void load();
    void addEventFiles();
    void deleteSelected();
    void stepCounter(bool eventsToCount, bool up);
    // "Class Points" or "ZDX Points": starts the season table.
    bool ComputeSeasonPoints(SeasonMode mode);
    bool running() const { return runner_.running(); }
    void ExportPoints(PointsExportKind kind);
    // The hidden "Class Points" button: the Kastrel class points workbook,
    // written whole in the data folder as "<year> Kastrel Points.xlsx".
    void kastrelBook();
    // Saves the list and class list (once per window).
    void save();

    bool pointsAreWhole() const { return whole_; }

signals:
    void finished();

private:
    void nextStep();
    void endRun();
    QStringList listedFiles() const;

    Ui::DlgKasPoints &ui_;
    SettingsProfile &profile_;
    QString programFolder_;
    QWidget *window_;
    SeasonRunner runner_;
    SeasonTableModel model_;
    SeasonMode mode_ = SeasonMode::Class;
    bool whole_ = true;
    bool saved_ = false;
    std::vector<std::pair<QString, QString>> classTable_;
};

} // namespace vm::seasonpoints
