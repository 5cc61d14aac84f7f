#include "widgets/barcodeportquery.h"

#include "io/comport.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace vm
{

void FindBarcodePort(QWidget *parent, SerialPort &port, QLabel *portLabel,
    const std::function<void(const QString &)> &storeSetting)
{
    bool ok = false;
    QString answer = QInputDialog::getText(parent, QString::fromLatin1(kBarcodePortTitle),
        BarcodePortPrompt(ListedSerialPorts()), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        answer.clear(); // a cancelled question counts as an empty answer
    QString caption = portLabel ? portLabel->text() : QString();
    const BarcodePortAnswer result = FindBarcodePort(port, &caption, answer);
    if (portLabel)
        portLabel->setText(caption);
    if (result.storeSetting && storeSetting)
        storeSetting(result.setting);
}

} // namespace vm
