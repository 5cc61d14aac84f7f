#include "widgets/windowhelpers.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace vm
{

QString FileFilterList(const QString &kind)
{
    QString list;
    if (kind == QLatin1String("TMR"))
        list = QStringLiteral("Timer Database (*.TMR)|*.TMR");
    else if (kind == QLatin1String("MDB"))
        list = QStringLiteral("Access Database (*.MDB)|*.MDB");
    else if (kind == QLatin1String("IMG"))
        list = QStringLiteral("All Picture Files | *.gif; *.jpg; *.bmp")
            + QStringLiteral("|Bitmap Files (*.BMP; *.DIB) | *.bmp; *.dib")
            + QStringLiteral("|GIF Files (*.GIF) | *.gif") + QStringLiteral("|JPEG Files (*.JPG) | *.jpg");
    else
        return QString();
    return list + QStringLiteral("|All Files (*.*)|*.*");
}

QStringList FileDialogFilters(const QString &filterList)
{
    QStringList out;
    const QStringList parts = filterList.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const int paren = description.indexOf(QLatin1Char('('));
        if (paren > 0)
            description = description.left(paren).trimmed();
        QStringList patterns;
        const QStringList given = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &raw : given) {
            const QString p = raw.trimmed();
            if (p == QLatin1String("*.*")) {
                patterns = QStringList { QStringLiteral("*") };
                break;
            }
            for (const QString &v : { p, p.toLower(), p.toUpper() })
                if (!patterns.contains(v))
                    patterns << v;
        }
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool GetEventFileName(QWidget *window, int mode, QString &path, const QString &kind)
{
    if (mode != 1 && mode != 2) {
        showMessage(QStringLiteral("Can't execute GetEventFileName, opt = ") + QString::number(mode));
        return false;
    }
    QFileDialog dialog(window);
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    dialog.setDirectory(DataFolder::path());
    dialog.setDefaultSuffix(kind);
    dialog.setNameFilters(FileDialogFilters(FileFilterList(kind)));
    if (mode == 1) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}

QPoint CenteredPosition(const QRect &mainFrame, const QSize &size)
{
    return QPoint(mainFrame.left() + (mainFrame.width() - size.width()) / 2,
        mainFrame.top() + (mainFrame.height() - size.height()) / 2);
}

void CenterForm(QWidget *window)
{
    if (!window)
        return;
    QWidget *main = nullptr;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w != window && w->objectName() == QLatin1String("FrmMain")) {
            main = w;
            break;
        }
    }
    if (!main)
        main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!main)
        return;
    window->move(CenteredPosition(main->frameGeometry(), window->frameGeometry().size()));
}

QRect ContentsWithinFrame(const QRect &area, int frameLeft, int frameTop, int frameRight, int frameBottom)
{
    if (frameLeft <= 0 && frameTop <= 0 && frameRight <= 0 && frameBottom <= 0) {
        frameLeft = frameRight = frameBottom = kFrameAllowanceSide;
        frameTop = kFrameAllowanceTop;
    }
    return area.adjusted(frameLeft, frameTop, -frameRight, -frameBottom);
}

void FitFrameInto(QWidget *window, const QRect &area)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    int left = 0, top = 0, right = 0, bottom = 0;
    if (window->isVisible()) {
        left = inner.left() - frame.left();
        top = inner.top() - frame.top();
        right = frame.right() - inner.right();
        bottom = frame.bottom() - inner.bottom();
    }
    window->setGeometry(ContentsWithinFrame(area, left, top, right, bottom));
}

QStringList WindowFitFaults(const QWidget &window, bool placed, const QSize &screen)
{
    QStringList faults;
    const QRect contents = window.geometry();
    QRect frame = contents.adjusted(-kFrameAllowanceSide, -kFrameAllowanceTop, kFrameAllowanceSide, kFrameAllowanceSide);
    if (!placed)
        frame.moveTopLeft(QPoint(0, 0));
    if (!QRect(QPoint(0, 0), screen).contains(frame))
        faults << QStringLiteral("%1 with its frame at %2,%3 %4x%5 is not on a %6x%7 screen")
                      .arg(window.objectName())
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(screen.width())
                      .arg(screen.height());
    const QRect inside = window.rect();
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
                             || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
                             || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
                             || (qobject_cast<const QLabel *>(w) && !static_cast<const QLabel *>(w)->text().isEmpty());
        // A table's headers are parts of the table, sized by it.
        if (!control || qobject_cast<const QHeaderView *>(w) || !w->isVisibleTo(&window)
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!inside.contains(at))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 lies beyond the window's %6x%7")
                          .arg(w->objectName())
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height())
                          .arg(inside.width())
                          .arg(inside.height());
        const QSize least = w->minimumSizeHint();
        if (least.isValid() && (w->width() < least.width() || w->height() < least.height()))
            faults << QStringLiteral("%1 is %2x%3, less than its %4x%5")
                          .arg(w->objectName())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(least.width())
                          .arg(least.height());
    }
    return faults;
}

WheelArguments wheelArguments(
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta, const QPoint &globalPosition)
{
    WheelArguments a;
    if (buttons & Qt::LeftButton)
        a.keys |= 0x0001;
    if (buttons & Qt::RightButton)
        a.keys |= 0x0002;
    if (modifiers & Qt::ShiftModifier)
        a.keys |= 0x0004;
    if (modifiers & Qt::ControlModifier)
        a.keys |= 0x0008;
    if (buttons & Qt::MiddleButton)
        a.keys |= 0x0010;
    a.delta = qint16(delta);
    a.x = quint16(globalPosition.x());
    a.y = qint16(globalPosition.y());
    return a;
}

namespace
{

// Forwards wheel events of the hooked window and lets every event go on.
class WheelForwarder : public QObject
{
public:
    QPointer<QWidget> window;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && window) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const WheelArguments a = wheelArguments(wheel->buttons(), wheel->modifiers(),
                wheel->angleDelta().y(), wheel->globalPosition().toPoint());
            QMetaObject::invokeMethod(window, "ScrollMouseWheel", Qt::DirectConnection, Q_ARG(int, a.keys),
                Q_ARG(int, a.delta), Q_ARG(int, a.x), Q_ARG(int, a.y));
        }
        return QObject::eventFilter(watched, event);
    }
};

WheelForwarder *forwarder()
{
    static WheelForwarder *f = new WheelForwarder;
    return f;
}

} // namespace

void HookMouseWheel(QWidget *window)
{
    UnhookMouseWheel();
    if (!window)
        return;
    forwarder()->window = window;
    window->installEventFilter(forwarder());
}

void UnhookMouseWheel()
{
    if (forwarder()->window)
        forwarder()->window->removeEventFilter(forwarder());
    forwarder()->window = nullptr;
}

bool InDevelopmentEnvironment()
{
#ifdef VELMAR_DEVELOPMENT_RUN
    return true;
#else
    return false;
#endif
}

} // namespace vm
