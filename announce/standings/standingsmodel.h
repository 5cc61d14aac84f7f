#pragma once
// The table model behind the announcer's standings grid. It only holds the
// texts the standings functions built (heads, one row of cells per entrant,
// each row's height in text lines) and hands them to a view; it computes
// nothing.

#include "classstandings.h"
#include "overallstandings.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace vm::standings {

class StandingsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Text lines of a row, as Qt::UserRole of any of its cells.
    static constexpr int LinesRole = Qt::UserRole + 1;

    explicit StandingsGridModel(QObject *parent = nullptr);

    void setGrid(const std::vector<QString> &heads, const std::vector<GridRow> &rows, const QString &caption);
    void showClass(const ClassDisplay &display);
    void FillOverallGrid(const OverallView &view);
    void showTwoCourses(const TwoCourseView &view, const std::vector<QString> &heads);

    const QString &caption() const { return caption_; }
    // Columns shown with no width (the overall view's columns 0 and 9).
    bool isColumnHidden(int column) const;
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<QString> heads_;
    std::vector<GridRow> rows_;
    QString caption_;
    std::vector<int> hiddenColumns_;
};

} // namespace vm::standings
