#pragma once
// The windows of the report engine: the preview window a Window report
// opens (with its own Print button), the printer a Printer report goes to,
// the save dialog of a Disk report and the "Cancel Printing?" question.

#include "reports/reportengine.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace Ui {
class FrmReportPreview;
}

namespace vm::reports {

// The preview window: the report's page document, read only.
class FrmReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit FrmReportPreview(QWidget *parent = nullptr);
    ~FrmReportPreview() override;
    // Shows a copy of the document; placed at the screen's top left, the
    // screen's width, its height or half of it.
    void setReport(const QTextDocument &document, const QString &title, bool halfScreen);
    const QTextDocument *document() const;

signals:
    void printRequested();

private:
    std::unique_ptr<Ui::FrmReportPreview> ui_;
};

// ReportOutput over the program's windows and printer. The preview opens
// modal through `runModal` (tests replace it).
class WindowReportOutput : public ReportOutput {
public:
    explicit WindowReportOutput(QWidget *parent = nullptr) : parent_(parent) {}
    void preview(QTextDocument &document, const QString &title, bool halfScreen) override;
    bool print(QTextDocument &document, int copies, QString *error) override;

    std::function<void(FrmReportPreview &)> runModal;
    // The printer Printer reports and the preview's Print go to; the
    // system's default printer when empty.
    QString printerName;
    // Stands for the printer in tests.
    std::function<bool(QTextDocument &, int copies, QString *error)> printer;

private:
    QWidget *parent_;
};

// Prints the document on the named printer (the system's default when the
// name is empty). False with the reason in *error when there is no such
// printer or it refused the document.
bool PrintDocumentOn(const QString &printerName, QTextDocument &document, int copies, QString *error);

// GetReportOutputFile: the save dialog of a Disk report, in the data folder
// (the program folder holds only what is shipped). The chosen path, or
// empty when cancelled. `ask` stands for the dialog in tests.
QString GetReportOutputFile(QWidget *parent,
                            const std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
                                &ask = {});

// ConfirmCancelPrinting: "Cancel Printing?" with Yes and No.
bool ConfirmCancelPrinting();

} // namespace vm::reports
