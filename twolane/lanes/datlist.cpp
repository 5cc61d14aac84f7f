#include "datlist.h"

#include "engine/kasdesk.h"
#include "engine/lanerunfile.h"

#include "core/datafile.h"
#include "core/datafolder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace vm::twolane {

DatListReplay::DatListReplay(KasDesk &desk, const Controls &controls, QWidget *window)
    : QObject(window), desk_(desk), c_(controls), window_(window)
{
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    c_.list->setFont(fixed);
    connect(c_.load, &QPushButton::clicked, this, &DatListReplay::loadDatFile);
    connect(c_.list, &QListWidget::itemDoubleClicked, this, &DatListReplay::replayDoubleClick);
    c_.list->installEventFilter(this);
    viewport_ = c_.list->viewport();
    viewport_->installEventFilter(this);
}

QString DatListReplay::convertedPath() { return DataFolder::filePath(QStringLiteral("kas.log")); }

void DatListReplay::loadDatFile()
{
    if (c_.path->text().isEmpty()) {
        const QString chosen = QFileDialog::getOpenFileName(window_, QStringLiteral("Load DAT File"), QString(),
                                                            QStringLiteral("DAT Files (*.dat)"));
        if (chosen.isEmpty())
            return;
        c_.path->setText(chosen);
    }
    c_.list->clear();
    const QString path = c_.path->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QStringList lines = ReadDataFile(path).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the last line's end
    c_.list->addItems(DatListRows(lines));
}

bool DatListReplay::inList(QListWidgetItem *item) const
{
    for (int i = 0; i < c_.list->count(); ++i)
        if (c_.list->item(i) == item)
            return true;
    return false;
}

void DatListReplay::enterCars(const QString &row)
{
    desk_.setCarInputText(0, ReplayLeftCar(row));
    desk_.acceptCarEntry(0);
    desk_.setCarInputText(1, ReplayRightCar(row));
    desk_.acceptCarEntry(1);
}

void DatListReplay::send(const QString &line)
{
    c_.fakeCom->setText(line);
    c_.fakeSend->click();
}

void DatListReplay::runSteps(std::vector<Step> steps)
{
    auto rest = std::make_shared<std::vector<Step>>(std::move(steps));
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    // The chain holds itself only through the timers it starts.
    *next = [this, rest, weak = std::weak_ptr<std::function<void(std::size_t)>>(next)](std::size_t i) {
        if (i >= rest->size())
            return;
        auto self = weak.lock();
        QTimer::singleShot((*rest)[i].waitMs, this, [rest, self, i] {
            (*rest)[i].run();
            (*self)(i + 1);
        });
    };
    (*next)(0);
}

void DatListReplay::replayDoubleClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString row = item->text();
    const ReplayStep step = ReplayDoubleClick(row, c_.sendRtOnly->isChecked(), c_.sendStartAndFinish->isChecked(),
                                              desk_.ladder().loaded());
    if (c_.sendRtOnly->isChecked() && step.row) {
        // Started: the cars now, the start line half a second later.
        enterCars(row);
        const QString started = *step.row;
        runSteps({{500, [this, item, started] {
                       if (inList(item))
                           item->setText(started);
                       send(ReplayStartLine(started));
                   }}});
        return;
    }
    delete c_.list->takeItem(c_.list->row(item));
    if (!step.cars) {
        for (const QString &line : step.lines)
            send(line);
        return;
    }
    enterCars(row);
    const QString start = step.lines.value(0), finish = step.lines.value(1);
    runSteps({{1000, [this, start] { send(start); }}, {1500, [this, finish] { send(finish); }}});
}

void DatListReplay::replayRightButton(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString row = item->text();
    runSteps({{1000, [this, row] { enterCars(row); }}, {1000, [this, row] { send(ReplayStartLine(row)); }}});
}

QString DatListReplay::saveConverted(QString *error)
{
    QString text;
    for (int i = 0; i < c_.list->count(); ++i)
        text += c_.list->item(i)->text() + QStringLiteral("\r\n");
    const QString path = convertedPath();
    if (!WriteWholeFile(text, path, error))
        return {};
    return path;
}

bool DatListReplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == c_.list && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        QString error;
        const QString path = saveConverted(&error);
        if (path.isEmpty())
            QMessageBox::warning(window_, window_->windowTitle(),
                                 QStringLiteral("The converted DAT file could not be saved to %1: %2")
                                     .arg(convertedPath(), error));
        else
            QMessageBox::information(window_, window_->windowTitle(),
                                     QStringLiteral("Converted DAT file saved to %1").arg(path));
        return true;
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        replayRightButton(c_.list->currentItem());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vm::twolane

#include "moc_datlist.cpp"
