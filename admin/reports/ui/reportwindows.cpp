#include "reportwindows.h"

#include "widgets/windowhelpers.h"

#include "ui_frmreportpreview.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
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
    // The screen's top left, its width and its height (or half of it), the
    // frame included: Print and Close stay on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        if (halfScreen)
            area.setHeight(qRound(area.height() / 2.0));
        FitFrameInto(this, area);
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
    return PrintDocumentOn(printerName, document, copies, error);
}

bool PrintDocumentOn(const QString &printerName, QTextDocument &document, int copies, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // A printer that the system does not know would take the document as a
    // file without a name and drop it: it is refused here with its reason.
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return fail(printerName.isEmpty() ? QStringLiteral("No printer is set up on this computer.")
                                          : QStringLiteral("The printer ") + printerName
                                                + QStringLiteral(" does not exist on this computer."));
    const QString name = info.printerName();
    QPrinter device(info, QPrinter::HighResolution);
    if (!device.isValid() || device.outputFormat() != QPrinter::NativeFormat)
        return fail(QStringLiteral("The printer ") + name + QStringLiteral(" is not available."));
    device.setCopyCount(std::max(1, copies));
    document.print(&device);
    if (device.printerState() == QPrinter::Error || device.printerState() == QPrinter::Aborted)
        return fail(QStringLiteral("The printer ") + name + QStringLiteral(" did not take the report."));
    return true;
}

QString GetReportOutputFile(QWidget *parent,
                            const std::function<QString(QWidget *, const QString &, const QString &, const QString &)> &ask)
{
    const QString filter = QStringLiteral("Text Files (*.TXT);;HTML files (*.HTML);;All Files (*.*)");
    const QString folder = DataFolder::path();
    QString path = ask ? ask(parent, QString(), folder, filter)
                       : QFileDialog::getSaveFileName(parent, QString(), folder, filter);
    // A name given without an extension takes the default one, TXT.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".TXT");
    return path;
}

bool ConfirmCancelPrinting()
{
    return askYesNo(QStringLiteral("Cancel Printing?")) == Answer::Yes;
}

} // namespace vm::reports

#include "moc_reportwindows.cpp"
