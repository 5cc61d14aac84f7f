#pragma once
// For the window tests (they link QtWidgets): the texts a shown window cuts
// short. A label or button narrower or lower than its text needs, one that
// reaches past its frame or the window, or a table heading or cell narrower
// than its text, is listed with its text.

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTableView>

namespace vm::test {

inline QStringList CutShortTexts(const QWidget *window)
{
    QStringList out;
    auto check = [&](const QWidget *w, const QString &text) {
        if (!w->isVisible() || text.trimmed().isEmpty())
            return;
        const QSize need = w->minimumSizeHint();
        if (w->width() < need.width() || w->height() < need.height())
            out << QStringLiteral("%1 \"%2\" %3x%4 < %5x%6")
                       .arg(w->objectName(), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(need.width())
                       .arg(need.height());
    };
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (!l->wordWrap() && l->pixmap().isNull())
            check(l, l->text());
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        check(b, b->text());
    return out;
}

// The labels and buttons with a text that reach past the frame they sit in
// or past the window (their text is cut off where the parent ends).
inline QStringList ClippedTexts(const QWidget *window)
{
    QStringList out;
    auto check = [&](const QWidget *w, const QString &text) {
        if (!w->isVisible() || text.trimmed().isEmpty())
            return;
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect inside(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inside))
                out << QStringLiteral("%1 \"%2\" reaches past %3").arg(w->objectName(), text, p->objectName());
            if (p == window)
                break;
        }
    };
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (l->pixmap().isNull())
            check(l, l->text());
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        check(b, b->text());
    return out;
}

// The headings and the cells (each line of a cell) of `view` narrower than
// their text.
inline QStringList CutShortColumns(const QTableView *view)
{
    QStringList out;
    const QHeaderView *header = view->horizontalHeader();
    const int headMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QAbstractItemModel *m = view->model();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int width = header->sectionSize(c);
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        const int need = header->fontMetrics().horizontalAdvance(title) + headMargins;
        if (!title.isEmpty() && width < need)
            out << QStringLiteral("heading %1 \"%2\" %3 < %4").arg(c).arg(title).arg(width).arg(need);
        for (int r = 0; r < m->rowCount(); ++r) {
            for (const QString &line : m->index(r, c).data().toString().split(QLatin1Char('\n'))) {
                const int cellNeed = view->fontMetrics().horizontalAdvance(line) + cellMargins;
                if (!line.trimmed().isEmpty() && width < cellNeed)
                    out << QStringLiteral("cell %1,%2 \"%3\" %4 < %5").arg(r).arg(c).arg(line).arg(width).arg(cellNeed);
            }
        }
    }
    return out;
}

} // namespace vm::test
