#include "widgets/windowhelpers.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QApplication>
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
