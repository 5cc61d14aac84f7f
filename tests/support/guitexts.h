#pragma once
// For the window tests (they link QtWidgets): the texts a shown window cuts
// short. A label or button narrower or lower than its text needs, one that
// reaches past its frame or the window, or a table heading or cell narrower
// than its text, is listed with its text.
//
// With VELMAR_CAPTION_SURVEY=<file> in the environment, the test main of the
// window tests (guimain.cpp) puts a screen of 1280 x 1024 on the offscreen
// platform and checks every window a test shows with CutCaptions, appending
// one line per window and per cut caption to <file>.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTableView>

#include <string>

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

// The width of `w` that can be seen: its own, clipped by every parent up to
// `window`.
inline int VisibleWidth(const QWidget *w, const QWidget *window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    r &= window->rect();
    return r.isValid() ? r.width() : 0;
}

// Every caption of a shown window that does not read whole at the window's
// size: a label, button, check box, group box title or table heading with
// less room than its text needs (inside the window and each of its
// parents), and the window itself, with the frame allowances of the window
// helpers (8 at the sides and bottom, 32 at the top), larger than a screen
// of 1280 x 1024. Widgets placed below or right of the window on purpose
// (reached by focus only) and hidden ones are left out.
inline QStringList CutCaptions(const QWidget &window, int screenWidth = 1280, int screenHeight = 1024)
{
    QStringList out;
    auto cut = [&out](const QWidget *w, const QString &text, int has, int needs) {
        out << QStringLiteral("%1 \"%2\": %3 of %4").arg(w->objectName(), text).arg(has).arg(needs);
    };
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window))
            continue;
        const QPoint at = w->mapTo(&window, QPoint(0, 0));
        if (at.y() >= window.height() || at.x() >= window.width())
            continue; // out of sight on purpose
        const int visible = VisibleWidth(w, &window);
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            const QString text = l->text();
            if (text.trimmed().isEmpty())
                continue;
            if (l->wordWrap()) {
                const int needs = l->heightForWidth(l->width());
                if (needs > l->height())
                    out << QStringLiteral("%1 \"%2\": %3 high of %4").arg(l->objectName(), text).arg(l->height()).arg(needs);
                if (visible < l->width())
                    cut(l, text, visible, l->width());
            } else if (visible < l->sizeHint().width()) {
                cut(l, text, visible, l->sizeHint().width());
            }
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            if (b->text().trimmed().isEmpty())
                continue;
            // A push button needs its text and the style's margins (its
            // size hint also holds a least width of the style's own); a
            // check box or option button its indicator too.
            int needs = b->sizeHint().width();
            if (qobject_cast<const QPushButton *>(b) && b->icon().isNull()) {
                QString text = b->text();
                text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
                needs = b->fontMetrics().horizontalAdvance(text)
                        + b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                        + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            }
            if (visible < needs)
                cut(b, b->text(), visible, needs);
        } else if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
            if (g->title().trimmed().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(g);
            option.text = g->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
            const int needs = label.left() + g->fontMetrics().horizontalAdvance(g->title());
            if (visible < needs)
                cut(g, g->title(), visible, needs);
        } else if (const auto *h = qobject_cast<const QHeaderView *>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int logical = 0; logical < h->count(); ++logical) {
                if (h->isSectionHidden(logical) || h->sectionSize(logical) == 0)
                    continue;
                const QString text = h->model()->headerData(logical, Qt::Horizontal).toString();
                if (text.trimmed().isEmpty())
                    continue;
                // Only the headings in sight at the opening size.
                if (h->sectionViewportPosition(logical) >= h->viewport()->width())
                    continue;
                QStyleOptionHeader option;
                option.initFrom(h);
                option.text = text;
                option.section = logical;
                const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, h);
                const int needs = h->fontMetrics().horizontalAdvance(text) + 2 * margin;
                if (h->sectionSize(logical) < needs)
                    out << QStringLiteral("%1 heading \"%2\": %3 of %4")
                               .arg(h->objectName(), text).arg(h->sectionSize(logical)).arg(needs);
            }
        }
    }
    constexpr int frameSide = 8, frameTop = 32;
    if (window.width() + 2 * frameSide > screenWidth || window.height() + frameTop + frameSide > screenHeight)
        out << QStringLiteral("the window (%1 x %2) is larger than the screen").arg(window.width()).arg(window.height());
    return out;
}

// The cut captions of a window as it opens: shown and laid out, one line per
// caption ("" when none). The caller hides or closes it.
inline std::string CutCaptionsWhenShown(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
    return CutCaptions(window).join(QLatin1Char('\n')).toStdString();
}

} // namespace vm::test
