#include "webresultswindow.h"

#include "ui_webresultswindow.h"

#include "core/buildversion.h"
#include "core/messages.h"
#include "core/safefile.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMouseEvent>

namespace vm::resultspages {

WebResultsWindow::WebResultsWindow(WebResultsSetup setup, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      ui_(std::make_unique<Ui::WebResults>()), setup_(std::move(setup))
{
    ui_->setupUi(this);
    // The generator's own caption: the major version, a point and the minor
    // version as two digits (1.2 reads "v1.02").
    setWindowTitle(QStringLiteral("ZOVA Vm2005 WebGenerator v") + QString::number(kBuildVersionMajor) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(kBuildVersionMinor, 2, 10, QLatin1Char('0')));
    ui_->cmdWebGenerate->setEnabled(false);
    for (QWidget *hidden : {static_cast<QWidget *>(ui_->ckTurnOffGraphics), static_cast<QWidget *>(ui_->ckOverrideClassorder),
                            static_cast<QWidget *>(ui_->tbEventFile), static_cast<QWidget *>(ui_->lblEventFile)})
        hidden->hide();
    ui_->tbEventFile->setText(setup_.eventFile);
    ui_->tbEventDate->setText(setup_.eventDate);
    ui_->tbEventTitle->setText(setup_.eventName);
    const bool tour = setup_.eventType == 0;
    ui_->eventType_0->setChecked(tour);
    ui_->eventType_1->setChecked(!tour);
    ui_->ckRT60->setVisible(!tour);
    ui_->tbRunsPerDay->setText(tour ? QStringLiteral("3") : QStringLiteral("6"));
    ui_->cmdWebGenerate->setEnabled(true);

    // The run starts on the button press: a right press with Shift writes
    // the text form; the keyboard's press works as a left one.
    ui_->cmdWebGenerate->installEventFilter(this);
    connect(ui_->cmdWebGenerate, &QPushButton::clicked, this,
            [this] { generate(ui_->ckTableMode->isChecked() ? TableForm : PageForm); });
    connect(ui_->cmdHTMLClip, &QPushButton::clicked, this, [this] { generate(ClipboardForm); });
    connect(ui_->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

WebResultsWindow::~WebResultsWindow() = default;

bool WebResultsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->cmdWebGenerate && event->type() == QEvent::MouseButtonPress && ui_->cmdWebGenerate->isEnabled()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool textForm = mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::ShiftModifier;
        generate(textForm ? TextForm : ui_->ckTableMode->isChecked() ? TableForm : PageForm);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WebResultsWindow::setStatus(const QString &text)
{
    ui_->status->setText(text);
    ui_->status->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool WebResultsWindow::saveWorkbook(const WebRun &run, QString *path)
{
    *path = WebWorkbookPath(setup_.eventFile);
    if (QFileInfo::exists(*path)) {
        const QString name = QFileInfo(*path).fileName();
        if (!setup_.askYesNo(name + QStringLiteral(" already exists, Overwrite?"))) {
            const QString typed = setup_.inputBox(QStringLiteral("Enter new filename")).trimmed();
            // No name: nothing is written.
            if (typed.isEmpty() || typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')))
                return false;
            *path = QFileInfo(*path).absolutePath() + QLatin1Char('/') + typed
                    + (typed.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? QString() : QStringLiteral(".xlsx"));
        }
    }
    QString error;
    if (!run.book.save(*path, &error)) {
        showMessage(QStringLiteral("Cannot write ") + *path + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

void WebResultsWindow::generate(int form)
{
    if (running_)
        return;
    WebOptions o;
    o.twoLaneSeries = ui_->eventType_1->isChecked();
    o.rt60 = ui_->ckRT60->isChecked();
    o.runsPerDay = ui_->tbRunsPerDay->text();
    o.roundTour = ui_->tbRoundTour->text();
    o.eventTitle = ui_->tbEventTitle->text();
    o.eventDate = ui_->tbEventDate->text();
    o.eventCity = ui_->tbEventCity->text();
    o.eventLocation = ui_->tbEventLocation->text();
    o.eventComments = ui_->tbEventComments->text();
    o.turnOffGraphics = ui_->ckTurnOffGraphics->isChecked();
    o.outputExcel = ui_->tbOutput_1->isChecked();
    o.eventFile = ui_->tbEventFile->text();
    o.today = setup_.today.isValid() ? setup_.today : QDate::currentDate();
    const QString check = CheckWebBoxes(o, o.outputExcel ? TableForm : form);
    if (!check.isEmpty()) {
        showMessage(check);
        return;
    }
    running_ = true;
    ui_->cmdExit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PageData data;
    QString error;
    bool done = false;
    if (!setup_.read(&data, &error)) {
        QApplication::restoreOverrideCursor();
        showMessage(QStringLiteral("Cannot read the event: ") + error);
    } else {
        const WebRun run = WebGenerateResults(data, setup_.courses, form, o, setup_.texts,
                                              [this](const QString &text) { setStatus(text); });
        QString written;
        if (!ReplaceFileSafely(run.outputPath, WebOutputBytes(run), 0644, &error)) {
            QApplication::restoreOverrideCursor();
            showMessage(QStringLiteral("Cannot write ") + run.outputPath + QStringLiteral(": ") + error);
        } else if (o.outputExcel) {
            QString path;
            const bool saved = saveWorkbook(run, &path);
            QApplication::restoreOverrideCursor();
            if (saved) {
                if (setup_.openDocument)
                    setup_.openDocument(path);
                showMessage(WebFinishMessage(run, o, path));
                done = true;
            }
        } else {
            if (run.form == ClipboardForm)
                QGuiApplication::clipboard()->setText(run.text);
            QApplication::restoreOverrideCursor();
            showMessage(WebFinishMessage(run, o, QString()));
            done = true;
        }
    }
    ui_->status->setText(done ? QStringLiteral("DONE!") : QString());
    ui_->cmdExit->setEnabled(true);
    running_ = false;
    if (done)
        accept();
}

} // namespace vm::resultspages

#include "moc_webresultswindow.cpp"
