#include "testlogviewer.h"

#include "engine/kastreelog.h"

#include <QInputDialog>
#include <QPlainTextEdit>

namespace vm::twolane {

void WireLogViewer(QPlainTextEdit *box, QWidget *window)
{
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [box, window] {
        bool ok = false;
        const QString name = QInputDialog::getText(window, window->windowTitle(),
                                                   QStringLiteral("Enter file name of .LOG file"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return;
        if (const std::optional<QString> lines = LogFileLines(name))
            box->setPlainText(*lines);
    });
}

} // namespace vm::twolane
