#include "widgets/dlgoptions.h"

#include "widgets/windowhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vm
{

QString &OptionsPrompt()
{
    static QString text;
    return text;
}

QString &OptionsChoice()
{
    static QString text;
    return text;
}

DlgOptions::DlgOptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *frame = new QGroupBox(this);
    option1_ = new QRadioButton(QStringLiteral("Option1"), frame);
    option1_->setObjectName(QStringLiteral("obText_1"));
    option2_ = new QRadioButton(QStringLiteral("Option2"), frame);
    option2_->setObjectName(QStringLiteral("obText_2"));
    option1_->setChecked(true);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(option1_);
    frameLayout->addWidget(option2_);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &DlgOptions::onOk);
    connect(cancel, &QPushButton::clicked, this, &DlgOptions::onCancel);

    const QString prompt = OptionsPrompt();
    if (!prompt.isEmpty()) {
        const QStringList parts = prompt.split(QLatin1Char('|'));
        setWindowTitle(parts.value(0));
        option1_->setText(parts.value(1));
        option2_->setText(parts.value(2));
    }
    CenterForm(this);
}

void DlgOptions::onOk()
{
    OptionsChoice() = option1_->isChecked() ? QStringLiteral("OPTION1")
        : option2_->isChecked()             ? QStringLiteral("OPTION2")
                                            : OptionsChoice();
    accept();
}

void DlgOptions::onCancel()
{
    OptionsChoice().clear();
    reject();
}

} // namespace vm

#include "moc_dlgoptions.cpp"
