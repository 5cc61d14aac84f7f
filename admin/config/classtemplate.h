#pragma once
// The class template editor's logic: which base event file each template is,
// its categories and classes as the editor's list and grid hold them, every
// edit of the list and grid, and the load and the save of the base file. A
// save rewrites both tables in one transaction: it stores all of the edits
// or none, and a refused row is reported by name. Closing with "Yes" keeps
// the window (and the edits) when the save fails.

#include "db/eventsettings.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace vm {
struct OpenResult;
}

namespace vm::config {

// Columns of the class grid fgClass.
enum TemplateColumn { kPos = 0, kClass, kName, kIndex, kScoring, kCatName, kCatNum, kIndexAdj, kRunsCount, kTemplateColumns };
using TemplateRow = std::array<QString, kTemplateColumns>;

struct TemplateCategoryEntry {
    QString name;
    int number = 0;
};

QString ScoringTypeName(int code);
int ScoringTypeCode(const QString &name);

// What the template class dialog returns on OK.
struct TemplateClassValues {
    QString designation;
    QString name;
    QString category;    // chosen cbCategory text
    QString scoringType; // "Normal", "Indexed", "IndexOnly"
    QString index;
    QString indexAdj;
    QString runsCount;
};

// The template class dialog: its key filters (the text after the key, or
// the unchanged text when the key is refused) and its OK checks (empty when
// accepted, else the message; values.name may be filled from the
// designation).
bool DesignationKeyAccepted(const QString &current, QChar key, QChar *typed);
bool NameKeyAccepted(QChar key);
bool IndexKeyAccepted(QChar key);
// Runs to count: digits pass; "a"/"A" makes the whole text "All".
bool RunsKeyAccepted(QChar key, QString *wholeText);
QString CheckTemplateClass(TemplateClassValues &values, const QStringList &otherDesignations, bool *focusDesignation = nullptr);

class ClassTemplateEditor {
public:
    // The base files are read from the data folder's copy when it is a plain
    // file of this user, else beside the programs; EventTypes.dll only from
    // beside the programs. A save writes the data folder's copy (made first),
    // from which new events are made.
    ClassTemplateEditor();

    // ---- Templates ------------------------------------------------------------------
    // "Standard" alone, or the event types' names.
    QStringList templateNames() const;
    QString baseFileFor(int position) const;
    // Opening: the list, then the first template chosen.
    void open();
    // Choosing the template at `position` (asks to save a modified one).
    // False when the save of the modified template failed: the edits stay
    // and the current template stays chosen.
    bool chooseTemplate(int position);
    // Whether the last choice read its template (else the list and grid
    // kept what they held).
    bool lastLoadRead() const { return lastLoadRead_; }
    bool TemplateHasMaxRunsToCount(int position);
    bool LoadClassTemplate(const QString &templateName, const QString &baseFile);
    // Shows the "Updating" notice at its start and hides it at its end.
    bool SaveClassTemplate(const QString &templateName, int position);
    // The window's "Updating" notice (true shows it, false hides it).
    void setUpdatingNotice(std::function<void(bool)> notice) { updatingNotice_ = std::move(notice); }
    // A request to close; false keeps the window open.
    bool close();

    // ---- State ----------------------------------------------------------------------
    bool modified() const { return modified_; }
    bool runsColumn() const { return runsColumn_; }
    const QString &currentName() const { return currentName_; }
    int currentPosition() const { return currentPosition_; }
    const QVector<TemplateCategoryEntry> &categories() const { return categories_; }
    const QVector<TemplateRow> &rows() const { return rows_; }
    QVector<TemplateRow> &rows() { return rows_; }
    QStringList headers() const;

    // ---- Categories -------------------------------------------------------------------
    int FindOtherCategory() const;
    int FindCategoryNumber(const QString &name) const;
    void NumberCategoryEntries();
    void RenumberTemplateCategories();
    // Returns the new entry's place, -1 when nothing was added.
    int addCategory(const QString &answer, int selected);
    // moveTo: the name of the category the classes move to (when any use it).
    bool removeCategory(int selected, const QString &moveTo, int moveToNumber, bool classesUseIt);
    bool categoryUsed(int entry) const;
    bool renameCategory(int selected, const QString &answer);
    // Returns the new place of the selected entry.
    int MoveTemplateCategory(int selected, bool up);

    // ---- Classes ----------------------------------------------------------------------
    // Modes as EditTemplateClass: 1 adds below `row`, 0 modifies `row`.
    // Returns the row written.
    int applyClass(int mode, int row, const TemplateClassValues &values);
    QStringList otherDesignations(int mode, int row) const;
    bool removeClass(int row);
    int MoveTemplateClassRow(int row, bool up);

private:
    QString pathOf(const QString &baseFile) const;
    // The template's base file opened (read from the data folder's copy or
    // the shipped one); false after "Cannot find class template <name>" or
    // "Cannot open class template <name>".
    bool OpenClassTemplate(const QString &templateName, const QString &baseFile, OpenResult *out) const;
    bool eventTypesPresent() const;
    void ShowUpdatingNotice(bool on);

    QVector<TemplateCategoryEntry> categories_;
    QVector<TemplateRow> rows_;
    bool modified_ = false;
    bool runsColumn_ = false;
    QString currentName_;
    int currentPosition_ = 0;
    std::function<void(bool)> updatingNotice_;
    bool lastLoadRead_ = false;
};

} // namespace vm::config
