#include "standingsmodel.h"

#include <algorithm>

namespace vm::standings {

StandingsGridModel::StandingsGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void StandingsGridModel::setGrid(const std::vector<QString> &heads, const std::vector<GridRow> &rows, const QString &caption)
{
    beginResetModel();
    hiddenColumns_.clear();
    heads_ = heads;
    rows_ = rows;
    caption_ = caption;
    endResetModel();
}

void StandingsGridModel::showClass(const ClassDisplay &display)
{
    setGrid(display.heads, display.rows, display.caption);
}

void StandingsGridModel::FillOverallGrid(const OverallView &view)
{
    std::vector<GridRow> rows;
    rows.reserve(view.lines.size());
    for (const OverallLine &l : view.lines) {
        GridRow g;
        g.cells = l.cells;
        g.lines = 1;
        rows.push_back(g);
    }
    setGrid(view.heads, rows, view.caption);
    hiddenColumns_ = {0, 9};
}

bool StandingsGridModel::isColumnHidden(int column) const
{
    return std::find(hiddenColumns_.begin(), hiddenColumns_.end(), column) != hiddenColumns_.end();
}

void StandingsGridModel::showTwoCourses(const TwoCourseView &view, const std::vector<QString> &heads)
{
    setGrid(heads, view.rows, view.caption);
}

QString StandingsGridModel::cellText(int row, int column) const
{
    if (row < 0 || size_t(row) >= rows_.size() || column < 0)
        return QString();
    const std::vector<QString> &cells = rows_[size_t(row)].cells;
    return size_t(column) < cells.size() ? cells[size_t(column)] : QString();
}

int StandingsGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int StandingsGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    size_t n = heads_.size();
    for (const GridRow &r : rows_)
        n = std::max(n, r.cells.size());
    return int(n);
}

QVariant StandingsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        // The cell's lines as the view breaks them: CR LF ends a line, and
        // the break after the last line opens no line of its own.
        QString text = cellText(index.row(), index.column());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }
    if (role == LinesRole)
        return rows_[size_t(index.row())].lines;
    return QVariant();
}

QVariant StandingsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && size_t(section) < heads_.size() ? heads_[size_t(section)] : QString();
    return section + 1;
}

} // namespace vm::standings

#include "moc_standingsmodel.cpp"
