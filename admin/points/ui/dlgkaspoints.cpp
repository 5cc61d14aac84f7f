#include "dlgkaspoints.h"

#include "ui_dlgkaspoints.h"

#include "widgets/windowhelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vm::seasonpoints {

DlgKasPoints::DlgKasPoints(SettingsProfile &profile, const QString &programFolder, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DlgKasPoints>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    controller_ = std::make_unique<PointsWindowController>(*ui_, profile, programFolder, this);
    PointsWindowController &c = *controller_;
    connect(ui_->cmdLoadTMR, &QPushButton::clicked, &c, &PointsWindowController::addEventFiles);
    connect(ui_->cmdClassPointsGRD, &QPushButton::clicked, &c, [&c] { c.ComputeSeasonPoints(SeasonMode::Class); });
    connect(ui_->cmdZDXPoints, &QPushButton::clicked, &c, [&c] { c.ComputeSeasonPoints(SeasonMode::Zdx); });
    connect(ui_->cmdClassPoints, &QPushButton::clicked, &c, &PointsWindowController::kastrelBook);
    connect(ui_->udNumEventsToCount_up, &QToolButton::clicked, &c, [&c] { c.stepCounter(true, true); });
    connect(ui_->udNumEventsToCount_down, &QToolButton::clicked, &c, [&c] { c.stepCounter(true, false); });
    connect(ui_->udMinEvents_up, &QToolButton::clicked, &c, [&c] { c.stepCounter(false, true); });
    connect(ui_->udMinEvents_down, &QToolButton::clicked, &c, [&c] { c.stepCounter(false, false); });
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuExport"));
    QAction *csv = menu->addAction(QStringLiteral("CSV"));
    csv->setObjectName(QStringLiteral("mnuCSV"));
    QAction *html = menu->addAction(QStringLiteral("HTML"));
    html->setObjectName(QStringLiteral("mnuHTML"));
    connect(csv, &QAction::triggered, &c, [&c] { c.ExportPoints(PointsExportKind::Csv); });
    connect(html, &QAction::triggered, &c, [&c] { c.ExportPoints(PointsExportKind::Html); });
    connect(ui_->cmdExport, &QPushButton::clicked, this, [menu] { menu->popup(QCursor::pos()); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &DlgKasPoints::reject);
    ui_->lstTMR->installEventFilter(this);
    c.load();
    CenterForm(this);
}

DlgKasPoints::~DlgKasPoints() = default;

bool DlgKasPoints::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->lstTMR && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
        controller_->deleteSelected();
    return QDialog::eventFilter(watched, event);
}

void DlgKasPoints::closeEvent(QCloseEvent *event)
{
    controller_->save();
    QDialog::closeEvent(event);
}

void DlgKasPoints::reject()
{
    controller_->save();
    QDialog::reject();
}

} // namespace vm::seasonpoints

#include "moc_dlgkaspoints.cpp"
