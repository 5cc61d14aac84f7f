#include "reportwindows.h"

#include "ui_frmreportpreview.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

namespace vm::reports {

FrmReportPreview::FrmReportPreview(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::FrmReportPreview>())
{
    ui_->setupUi(this);
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &FrmReportPreview::printRequested);
}

FrmReportPreview::~FrmReportPreview() = default;

void FrmReportPreview::setReport(const QTextDocument &document, const QString &title, bool halfScreen)
{
    QTextDocument *copy = document.clone(ui_->txtReport);
    ui_->txtReport->setDocument(copy);
    setWindowTitle(title);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        const int height = halfScreen ? qRound(size.height() / 2.0) : size.height();
        setGeometry(0, 0, size.width(), height);
    }
}

const QTextDocument *FrmReportPreview::document() const
{
    return ui_->txtReport->document();
}

void WindowReportOutput::preview(QTextDocument &document, const QString &title, bool halfScreen)
{
    FrmReportPreview window(parent_);
    window.setReport(document, title, halfScreen);
    QObject::connect(&window, &FrmReportPreview::printRequested, &window, [this, &window] {
        QString error;
        QTextDocument *doc = const_cast<QTextDocument *>(window.document());
        if (!print(*doc, 1, &error))
            showMessage(error);
    });
    if (runModal)
        runModal(window);
    else
        window.exec();
}

bool WindowReportOutput::print(QTextDocument &document, int copies, QString *error)
{
    if (printer)
        return printer(document, copies, error);
    QPrinter device(QPrinter::HighResolution);
    if (!device.isValid()) {
        if (error)
            *error = QStringLiteral("No printer is available.");
        return false;
    }
    device.setCopyCount(std::max(1, copies));
    document.print(&device);
    return true;
}

QString GetReportOutputFile(QWidget *parent,
                            const std::function<QString(QWidget *, const QString &, const QString &, const QString &)> &ask)
{
    const QString filter = QStringLiteral("Text Files (*.TXT);;HTML files (*.HTML);;All Files (*.*)");
    const QString folder = DataFolder::path();
    const QString path = ask ? ask(parent, QString(), folder, filter)
                             : QFileDialog::getSaveFileName(parent, QString(), folder, filter);
    return path;
}

bool ConfirmCancelPrinting()
{
    return askYesNo(QStringLiteral("Cancel Printing?")) == Answer::Yes;
}

} // namespace vm::reports
