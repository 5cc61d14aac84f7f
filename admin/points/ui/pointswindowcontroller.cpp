#include "pointswindowcontroller.h"

#include "ui_dlgkaspoints.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "points/kastrelbook.h"
#include "core/profile.h"
#include "widgets/windowhelpers.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>

namespace vm::seasonpoints {

PointsWindowController::PointsWindowController(Ui::DlgKasPoints &ui, SettingsProfile &profile,
                                               const QString &programFolder, QWidget *window)
    : ui_(ui), profile_(profile), programFolder_(programFolder), window_(window), model_(this)
{
    pickEventFiles = [this] {
        return QFileDialog::getOpenFileNames(window_, QString(), QString(), QStringLiteral("Timer File (*.TMR)"));
    };
    pickExportFile = [this](PointsExportKind kind) {
        QFileDialog dialog(window_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(kind == PointsExportKind::Csv ? QStringLiteral("CSV File (*.csv)")
                                                           : QStringLiteral("HTML File (*.html)"));
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    ui_.grdPoints->setModel(&model_);
}

QStringList PointsWindowController::listedFiles() const
{
    QStringList out;
    for (int i = 0; i < ui_.lstTMR->count(); ++i)
        out << ui_.lstTMR->item(i)->text();
    return out;
}

void PointsWindowController::load()
{
    const PointsWindowSettings s = LoadPointsWindowSettings(profile_);
    ui_.lstTMR->addItems(s.eventFiles);
    if (!s.classList.isEmpty())
        ui_.tbIncludeExcludeClasses->setText(s.classList);
    ui_.cmdExport->setEnabled(false);
    ui_.lbStatus->setText(QStringLiteral("Load Event Files, then Select Class or ZDX Points"));
    model_.setTable(nullptr);
}

void PointsWindowController::addEventFiles()
{
    const QStringList files = pickEventFiles();
    ui_.lstTMR->addItems(files);
}

void PointsWindowController::deleteSelected()
{
    const int row = ui_.lstTMR->currentRow();
    if (row < 0 || !ui_.lstTMR->currentItem() || !ui_.lstTMR->currentItem()->isSelected())
        return;
    delete ui_.lstTMR->takeItem(row);
}

void PointsWindowController::stepCounter(bool eventsToCount, bool up)
{
    QLabel *label = eventsToCount ? ui_.lbEventsToCount : ui_.lbMinEvents;
    const int listed = ui_.lstTMR->count();
    label->setText(eventsToCount ? StepEventsToCount(label->text(), up, listed)
                                 : StepMinEvents(label->text(), up, listed));
}

bool PointsWindowController::ComputeSeasonPoints(SeasonMode mode)
{
    if (runner_.running())
        return false;
    SeasonSettings s;
    s.eventFiles = listedFiles();
    s.mode = mode;
    s.classList = ui_.tbIncludeExcludeClasses->text();
    s.choice = ui_.opIncludeExclude_0->isChecked()   ? ClassListChoice::IncludeOnly
               : ui_.opIncludeExclude_1->isChecked() ? ClassListChoice::Exclude
                                                     : ClassListChoice::None;
    s.membershipRequired = ui_.ckMembershipRequired->isChecked();
    s.matchByMember = ui_.ckMatchOnMemberID->isChecked();
    s.eventsToCount = ui_.lbEventsToCount->text();
    s.minEvents = ui_.lbMinEvents->text();
    s.programFolder = programFolder_;
    SeasonHooks hooks;
    hooks.message = [](const QString &text) { showMessage(text); };
    hooks.status = [this](const QString &text) { ui_.lbStatus->setText(text); };
    if (!runner_.start(s, hooks))
        return false;
    mode_ = mode;
    ui_.grdPoints->hide();
    ui_.cmdExport->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(ui_.cmdClassPointsGRD), static_cast<QWidget *>(ui_.cmdZDXPoints),
                       static_cast<QWidget *>(ui_.cmdClassPoints), static_cast<QWidget *>(ui_.cmdLoadTMR)})
        w->setEnabled(false);
    QTimer::singleShot(0, this, &PointsWindowController::nextStep);
    return true;
}

void PointsWindowController::nextStep()
{
    if (runner_.step()) {
        QTimer::singleShot(0, this, &PointsWindowController::nextStep);
        return;
    }
    endRun();
}

void PointsWindowController::endRun()
{
    for (QWidget *w : {static_cast<QWidget *>(ui_.cmdClassPointsGRD), static_cast<QWidget *>(ui_.cmdZDXPoints),
                       static_cast<QWidget *>(ui_.cmdClassPoints), static_cast<QWidget *>(ui_.cmdLoadTMR)})
        w->setEnabled(true);
    const bool classMode = mode_ == SeasonMode::Class;
    ui_.ckGroupClasses->setEnabled(classMode);
    ui_.ckGroupClasses->setChecked(classMode);
    if (runner_.lastEnd() == SeasonRun::Step::Complete && runner_.finished()) {
        const SeasonRun &run = *runner_.finished();
        if (!run.pointsAreWhole())
            whole_ = false;
        classTable_ = run.classTable();
        model_.setTable(&run.table());
        for (int c : {0, 3, 6, 7, 8})
            ui_.grdPoints->setColumnHidden(c, true);
        // 64 pixels (960 twips), or the heading's width where "Total Points"
        // takes more in the desktop's font.
        ui_.grdPoints->setColumnWidth(1, std::max(64, ui_.grdPoints->horizontalHeader()->sectionSizeHint(1)));
        ui_.grdPoints->scrollToTop();
        ui_.cmdExport->setEnabled(model_.columnCount() > 2);
        ui_.grdPoints->show();
    }
    emit finished();
}

void PointsWindowController::ExportPoints(PointsExportKind kind)
{
    if (!runner_.finished())
        return;
    const QString path = pickExportFile(kind);
    if (path.isEmpty())
        return;
    PointsExportView v;
    v.table = &runner_.finished()->table();
    v.pointsAreWhole = whole_;
    v.groupClasses = ui_.ckGroupClasses->isChecked();
    v.classPoints = ui_.ckGroupClasses->isEnabled();
    v.classTable = &classTable_;
    v.listedEvents = ui_.lstTMR->count();
    QString message;
    if (kind == PointsExportKind::Csv)
        WritePointsCsv(v, path, &message);
    else
        WritePointsHtml(v, path, &message);
    showMessage(message);
}

void PointsWindowController::kastrelBook()
{
    if (runner_.running())
        return;
    KastrelBookRequest r;
    r.eventFiles = listedFiles();
    r.programFolder = programFolder_;
    r.today = QDate::currentDate();
    r.outputPath = DataFolder::path() + QLatin1Char('/') + r.today.toString(QStringLiteral("yyyy"))
                   + QStringLiteral(" Kastrel Points.xlsx");
    SeasonHooks hooks;
    hooks.message = [](const QString &text) { showMessage(text); };
    hooks.status = [this](const QString &text) { ui_.lbStatus->setText(text); };
    const KastrelBookOutcome outcome = ComputeKastrelClassPoints(r, hooks);
    if (!outcome.title.isEmpty())
        model_.SetPointsCell(u'A', 1, outcome.title);
}

void PointsWindowController::save()
{
    if (saved_)
        return;
    saved_ = true;
    QString error;
    if (!SavePointsWindowSettings(profile_, listedFiles(), ui_.tbIncludeExcludeClasses->text(), &error))
        showMessage(ProfileNotSavedMessage(profile_.path(), error), MessageIcon::Warning);
}

} // namespace vm::seasonpoints

#include "moc_pointswindowcontroller.cpp"
