#pragma once
// The season points table: one row per person (per person and class in
// class mode), the person's columns, and one points cell per listed event.
// Headless; the points window shows it through SeasonTableModel, and the
// exports and the grid read the same rows.
//
// Columns (as the window's grid and the exports number them): 0 the sort key
// (1000 minus the class position), 1 "Total Points", 2 "Class", 3 "Class
// Idx", 4 "Name", 5 "Member #", 6 "Year", 7 "Make", 8 "Model", then one
// column per event, headed by the event's date.

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vm::db {
struct SeasonEntrant;
}

namespace vm::seasonpoints {

enum class SeasonMode { Class, Zdx };

inline constexpr int kFirstEventColumn = 9;

// One entrant of one event as the season reads it.
struct SeasonEntry {
    QString classDes, indexClass, name, memberId, carYear, carMake, carModel;
    QString pointsText; // the stored points; "0" without a valid run
    int classPosition = 0;
};

// ReadDriverRecord: the entry of one entrant row (with its first run's
// total): the name as first and last name trimmed, the points "0" when the
// car has no run or its run total is above 9999; the class trimmed when
// `trimmed`.
SeasonEntry ReadDriverRecord(const db::SeasonEntrant &entrant, bool trimmed);

struct SeasonRow {
    QString arrPos, total, classCell, classIdx, name, memberId, carYear, carMake, carModel;
    QStringList events;
    QString cell(int column) const;
};

// True for the classes whose entries are filed under their index class
// ("B1", "B2") or matched by it as well ("L1", "L2", "P1", "M1").
bool IsIndexFiledClass(const QString &designation);
bool IsIndexMatchedClass(const QString &designation);

class SeasonTable {
public:
    void reset(int eventCount);
    int eventCount() const { return eventCount_; }

    // A new row for the entry, its points in the event's cell as "##00.000".
    void AddSeasonRow(const SeasonEntry &entry, int event);
    // A later event's entry into the first row of the same person (and class
    // in class mode: MergeClassPoints; anywhere in ZDX mode: MergeZdxPoints);
    // a new row when there is none. With matchByMember the person is the
    // member number (an entry without one matches nobody), otherwise the
    // name, without regard to case.
    void MergeClassPoints(const SeasonEntry &entry, int event, bool matchByMember);
    void MergeZdxPoints(const SeasonEntry &entry, int event, bool matchByMember);

    // Removes the rows with fewer than `minimum` non-blank event cells.
    void applyMinimumEvents(int minimum);
    // Totals of every person row: every event (bestN 0) or the best N by
    // value. False when a counted cell has a fraction.
    bool computeTotals(int bestN);
    // Class mode: by class position, then total, highest first; ZDX mode: by
    // total. Ties keep their order.
    void sort(SeasonMode mode);

    int personRowCount() const;
    const std::vector<SeasonRow> &rows() const { return rows_; }
    QStringList &eventHeadings() { return headings_; }
    const QStringList &eventHeadings() const { return headings_; }
    static QStringList fixedHeadings();

private:
    bool samePerson(const SeasonRow &row, const SeasonEntry &entry, bool matchByMember) const;
    void index(int row);

    int eventCount_ = 0;
    std::vector<SeasonRow> rows_;
    QStringList headings_;
    QHash<QString, std::vector<int>> rowsOfClass_; // trimmed Class cell -> rows, in order
};

// The table as the window's grid shows it: the heading row as the header.
class SeasonTableModel : public QAbstractTableModel {
public:
    explicit SeasonTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    // A new table clears the cells SetPointsCell wrote.
    void setTable(const SeasonTable *table);
    // SetPointsCell: a text in the cell at a column letter ("A" the first
    // column) and a grid row (1 the first row below the headings), over
    // whatever the table holds there; the grid grows to show it and never
    // shrinks here.
    void SetPointsCell(QChar columnLetter, int row, const QString &value);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SeasonTable *table_ = nullptr;
    QMap<std::pair<int, int>, QString> cells_; // (row, column) of the model -> text
    int minRows_ = 0, minColumns_ = 0;
};

// Whole points count as "##00.000" in the table's cells and totals.
QString PointsCellText(double value);

} // namespace vm::seasonpoints
