#pragma once
// "Web Results": the series results page of the open event, written beside
// the event file as a page, a plain text, a page in table form, a clipboard
// page or a workbook of the class headings (export/webresults.h). The
// window only asks, shows progress and writes what the writers made.

#include "export/webresults.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class WebResults;
}

namespace vm::resultspages {

struct WebResultsSetup {
    std::function<bool(PageData *, QString *error)> read; // one read of the event
    int courses = 1;       // Event_NumCourses
    int eventType = 0;     // Event_Type
    QString eventName, eventDate, eventFile;
    WebTexts texts;
    QDate today;
    std::function<bool(const QString &)> askYesNo;       // true for Yes
    std::function<QString(const QString &)> inputBox;    // empty when cancelled
    std::function<bool(const QString &)> openDocument;   // the workbook with the desktop's application
};

class WebResultsWindow : public QDialog {
    Q_OBJECT
public:
    WebResultsWindow(WebResultsSetup setup, QWidget *parent = nullptr);
    ~WebResultsWindow() override;
    Ui::WebResults &ui() { return *ui_; }

    // WebGenerateResults: one run in `form`; returns once the run ended.
    void generate(int form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStatus(const QString &text);
    bool saveWorkbook(const WebRun &run, QString *path);
    std::unique_ptr<Ui::WebResults> ui_;
    WebResultsSetup setup_;
    bool running_ = false;
};

} // namespace vm::resultspages
