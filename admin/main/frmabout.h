#pragma once
// frmAbout: the program's title and version, and a file tool for preparing
// an installation that enciphers or deciphers a whole file with the suite's
// text cipher. The tool works only on a file picked in its file dialog and
// writes its result as a new file beside it (the file's name + ".ENC" or
// ".DEC"); the picked file itself is never written.

#include <QColor>
#include <QDialog>
#include <functional>

namespace Ui {
class frmAbout;
}

namespace vm::admin {

// The file tool's work, without the window: reads `path` (a plain file for
// enciphering; a control file has its header dropped for deciphering) and
// writes path + ".ENC" / ".DEC" whole. True with the message to show; false
// with the failing step in *message.
bool EncipherFileCopy(const QString &path, QString *message);
bool DecipherFileCopy(const QString &path, QString *message);

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(const QColor &onlineColour, QWidget *parent = nullptr);
    ~FrmAbout() override;
    Ui::frmAbout &ui() { return *ui_; }

    // The file dialog of the tool; tests replace it. Empty: nothing picked.
    void setFilePicker(std::function<QString()> picker) { pick_ = std::move(picker); }
    // The tool's buttons, as their clicks run them.
    void pickFile();
    void encipherFile();
    void decipherFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFileTool(bool on);
    Ui::frmAbout *ui_;
    std::function<QString()> pick_;
};

} // namespace vm::admin
