#include "dlgoutputresults.h"

#include "ui_dlgoutputresults.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace vm::resultspages {

DlgOutputResults::DlgOutputResults(OutputResultsHooks hooks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::DlgOutputResults>()), hooks_(std::move(hooks))
{
    ui_->setupUi(this);
    // The report types carry their numbers; neither option is chosen at first,
    // and choosing one clears the other.
    ui_->cbReportType->addItem(QStringLiteral("Full Results"), int(FullResults));
    ui_->cbReportType->addItem(QStringLiteral("Index"), int(IndexResults));
    ui_->cbReportType->addItem(QStringLiteral("Raw"), int(RawResults));
    ui_->cbReportType->setCurrentIndex(0);
    connect(ui_->opIncludeExclude_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui_->opIncludeExclude_1->setChecked(false);
    });
    connect(ui_->opIncludeExclude_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui_->opIncludeExclude_0->setChecked(false);
    });
    if (!hooks_.askSavePath)
        hooks_.askSavePath = [this] {
            return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("HTML File (*.html)"));
        };
    connect(ui_->OKButton, &QPushButton::clicked, this, &DlgOutputResults::ok);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

DlgOutputResults::~DlgOutputResults() = default;

void DlgOutputResults::setStatus(const QString &text)
{
    ui_->lbStatus->setText(text);
    ui_->lbStatus->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DlgOutputResults::ok()
{
    ClassFilter filter;
    if (!ui_->tbClasses->text().isEmpty()) {
        ui_->tbClasses->setText(ui_->tbClasses->text().toUpper());
        if (!ui_->opIncludeExclude_0->isChecked() && !ui_->opIncludeExclude_1->isChecked()) {
            showMessage(QStringLiteral("Select either Include or Exclude"));
            return;
        }
        filter.items = ClassListOfBox(ui_->tbClasses->text());
        filter.exclude = !ui_->opIncludeExclude_0->isChecked();
    }
    setStatus(QStringLiteral("Generating Results....Starting"));
    const PageOutcome outcome = hooks_.build(ui_->cbReportType->currentData().toInt(), filter,
                                             [this](const QString &text) { setStatus(text); });
    setStatus(QStringLiteral("Generating Results....DONE"));
    for (const QString &message : outcome.messages)
        showMessage(message);
    if (!outcome.page.isEmpty()) {
        QString path = hooks_.askSavePath();
        if (!path.isEmpty()) {
            if (!path.contains(QLatin1Char('.')) || !path.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
                path += QStringLiteral(".html");
            const QString message = SaveResultsPage(path, outcome.page);
            if (!message.isEmpty())
                showMessage(message);
        }
    }
    accept();
}

} // namespace vm::resultspages

#include "moc_dlgoutputresults.cpp"
