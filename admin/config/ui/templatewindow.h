#pragma once
// The class template editor dlgModifyClassTemplate, its class dialog
// dlgModifyClassTemplateClass and the dialog dlgRemoveCategory. The classes
// draw the editor's list and grid and forward every event to it.

#include "classtemplate.h"
#include "eventconfigwindow.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace Ui {
class dlgModifyClassTemplate;
class dlgModifyClassTemplateClass;
class dlgRemoveCategory;
}

namespace vm::config {

class DlgModifyClassTemplateClass : public QDialog {
    Q_OBJECT
public:
    explicit DlgModifyClassTemplateClass(bool runsColumn, QWidget *parent = nullptr);
    ~DlgModifyClassTemplateClass() override;
    Ui::dlgModifyClassTemplateClass &ui() { return *ui_; }
    QString tag() const { return tag_; }
    // Shows the boxes of the chosen scoring type.
    void scoringTypeChosen();
    TemplateClassValues values() const;
    // Selects the box's whole text (its focus-in).
    static void HighliteText(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClicked();
    Ui::dlgModifyClassTemplateClass *ui_;
    bool runsColumn_;
    QString tag_;
};

class DlgRemoveCategory : public QDialog {
    Q_OBJECT
public:
    explicit DlgRemoveCategory(QWidget *parent = nullptr);
    ~DlgRemoveCategory() override;
    Ui::dlgRemoveCategory &ui() { return *ui_; }
    QString tag() const { return tag_; }

private:
    Ui::dlgRemoveCategory *ui_;
    QString tag_;
};

class DlgModifyClassTemplate : public QDialog {
    Q_OBJECT
public:
    DlgModifyClassTemplate(ClassTemplateEditor &editor, QWidget *parent = nullptr);
    ~DlgModifyClassTemplate() override;
    Ui::dlgModifyClassTemplate &ui() { return *ui_; }

    // The input box of the category commands (title, prompt, default);
    // tests replace it.
    using InputBox = std::function<QString(const QString &title, const QString &prompt, const QString &value)>;
    void setInputBox(InputBox box) { input_ = std::move(box); }

    void draw();
    void EditTemplateClass(int mode);
    // Escape closes the window as Close does: a modified template is asked
    // about first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The grid's columns follow the width of the grid itself: its viewport
    // is laid out after the window, so its own resize sets them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setColumnWidths();
    void ShowUpdatingNotice(bool on);
    void selectRow(int row);

    Ui::dlgModifyClassTemplate *ui_;
    ClassTemplateEditor &editor_;
    InputBox input_;
};

} // namespace vm::config
