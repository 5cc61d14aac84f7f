#include "runsremaining.h"

#include "recording/deskevent.h"

#include "widgets/windowhelpers.h"
#include "ui_barcodesimulate.h"
#include "ui_runsremaining.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vm {

DlgShowRunsRemaining::DlgShowRunsRemaining(DbConnection &conn, const DeskEvent &ev, std::function<int()> test,
                                           QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      conn_(conn), ev_(ev), test_(std::move(test))
{
    // The controls come from runsremaining.ui.
    Ui::DlgShowRunsRemaining form;
    form.setupUi(this);
    lbTestNum_ = form.lbTestNum;
    QFont big = lbTestNum_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    lbTestNum_->setFont(big);
    grid_ = form.fgRunList;
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    QPushButton *close = form.cmdClose;
    QPushButton *refresh = form.cmdRefresh;

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(refresh, &QPushButton::clicked, this, &DlgShowRunsRemaining::showRunsRemaining);
    timer_.setInterval(15000);
    connect(&timer_, &QTimer::timeout, this, &DlgShowRunsRemaining::showRunsRemaining);
    showRunsRemaining();
}

void DlgShowRunsRemaining::layoutColumns()
{
    lbTestNum_->setText(QStringLiteral("Test: ") + QString::number(test_ ? test_() : 1));
    const int w = grid_->viewport()->width();
    grid_->setColumnWidth(0, w / 4);
    grid_->setColumnWidth(1, w / 2);
    grid_->setColumnWidth(2, w - w / 4 - w / 2);
}

void DlgShowRunsRemaining::showRunsRemaining()
{
    grid_->setUpdatesEnabled(false);
    layoutColumns();
    grid_->setRowCount(0);
    std::vector<RemainingRow> rows;
    ListRunsRemaining(conn_, ev_, test_ ? test_() : 1, &rows); // a failed read leaves the list empty
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const RemainingRow &r = rows[size_t(i)];
        auto *num = new QTableWidgetItem(r.number);
        num->setTextAlignment(Qt::AlignCenter);
        auto *name = new QTableWidgetItem(r.name);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *rem = new QTableWidgetItem(QString::number(r.remaining));
        rem->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(i, 0, num);
        grid_->setItem(i, 1, name);
        grid_->setItem(i, 2, rem);
    }
    grid_->setUpdatesEnabled(true);
}

void DlgShowRunsRemaining::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (parentWidget())
        CenterForm(this);
    layoutColumns();
    timer_.start();
}

void DlgShowRunsRemaining::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    layoutColumns();
}

void DlgShowRunsRemaining::closeEvent(QCloseEvent *e)
{
    timer_.stop();
    QDialog::closeEvent(e);
}

DlgBarCodeSimulate::DlgBarCodeSimulate(std::function<void(const QString &)> scan, QWidget *parent)
    : QDialog(parent), scan_(std::move(scan))
{
    // The controls come from barcodesimulate.ui.
    Ui::DlgBarCodeSimulate form;
    form.setupUi(this);
    tbBarcode_ = form.tbBarcode;
    QPushButton *send = form.cmdOK;
    QPushButton *close = form.cmdClose;
    connect(send, &QPushButton::clicked, this, [this] {
        const QString text = tbBarcode_->text();
        tbBarcode_->clear();
        if (scan_)
            scan_(text);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace vm

#include "moc_runsremaining.cpp"
