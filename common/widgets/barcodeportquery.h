#pragma once
// The scanner-port question a window asks when the user double-clicks its
// port label: lists the machine's serial ports, asks for the scanner's port,
// opens it and shows it in the label. The chosen value is handed to
// `storeSetting` (the caller writes BarCodePort of its settings profile).

#include <functional>

class QLabel;
class QWidget;
class QString;

namespace vm
{

class SerialPort;

void FindBarcodePort(QWidget *parent, SerialPort &port, QLabel *portLabel,
    const std::function<void(const QString &)> &storeSetting);

} // namespace vm
