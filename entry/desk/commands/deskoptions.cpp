#include "deskoptions.h"

#include "deskcore/eventflags.h"
#include "timerlink/deskports.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "io/serialport.h"
#include "ui_deskoptions.h"
#include "widgets/windowhelpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <limits>

namespace vm {

namespace {

bool noPort(const QString &port) { return port.trimmed().isEmpty() || port.trimmed() == QLatin1String("0"); }

// A port box: a device path as typed, else the port number it starts with.
QString portFromText(const QString &text)
{
    const QString path = typedDevicePath(text);
    return path.isEmpty() ? QString::number(ValWhole(text.trimmed())) : path;
}

bool fits16(qint64 v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); }
bool fits32(qint64 v) { return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(); }


} // namespace

void ReopenDeskPorts(DeskPorts &ports, const DeskSettings &settings)
{
    ports.closeAll();
    ports.open(DeskPort::Timer, settings.jacComPort, settings.timerPortSettings(), false);
    if (!noPort(settings.barCodeComPort))
        ports.open(DeskPort::Barcode, settings.barCodeComPort, settings.barcodePortSettings(), true);
    if (!noPort(settings.treePort))
        ports.open(DeskPort::Tree, settings.treePort, QStringLiteral("38400,N,8,1"), false);
    if (!noPort(settings.treeDisplayPort))
        ports.open(DeskPort::Display, settings.treeDisplayPort, QStringLiteral("9600,N,8,1"), false);
}

QString TreeTerminatorText(const QString &t)
{
    if (t == QLatin1String("\r"))
        return QStringLiteral("<CR>");
    if (t == QLatin1String("\n"))
        return QStringLiteral("<LF>");
    if (t == QLatin1String("\r\n"))
        return QStringLiteral("<CR><LF>");
    if (t == QLatin1String("\n\r"))
        return QStringLiteral("<LF><CR>");
    return t;
}

QString TreeTerminatorFromText(const QString &text)
{
    const QString u = text.toUpper();
    if (u == QLatin1String("<CR>"))
        return QStringLiteral("\r");
    if (u == QLatin1String("<LF>"))
        return QStringLiteral("\n");
    if (u == QLatin1String("<CR><LF>"))
        return QStringLiteral("\r\n");
    if (u == QLatin1String("<LF><CR>"))
        return QStringLiteral("\n\r");
    if (!text.contains(u'<'))
        return text;
    QString out;
    for (QString piece : text.split(u'<')) {
        if (piece.isEmpty())
            continue;
        piece.remove(u'>');
        const qint64 code = ValWhole(piece);
        if (code > 0 && code < 256)
            out += QChar(char16_t(code));
    }
    return out;
}

DlgDeskOptions::DlgDeskOptions(DeskSettings &settings, DbConnection &conn, DeskOptionsHooks &hooks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), conn_(conn), hooks_(hooks)
{
    // The controls come from deskoptions.ui; the values are the settings'.
    Ui::dlgOptions form;
    form.setupUi(this);
    const DeskSettings &s = settings;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        edits_.insert(e->objectName(), e);
    for (QCheckBox *c : findChildren<QCheckBox *>())
        checks_.insert(c->objectName(), c);
    auto setText = [this](const char *name, const QString &text) { edits_.value(QString::fromLatin1(name))->setText(text); };
    auto setCheck = [this](const char *name, bool on) { checks_.value(QString::fromLatin1(name))->setChecked(on); };

    QPalette pal = form.shOnLine->palette();
    pal.setColor(QPalette::Window, hooks.onlineIndicatorColor());
    form.shOnLine->setPalette(pal);
    QRadioButton *const types[5] = {form.opTimerType_0, form.opTimerType_1, form.opTimerType_2, form.opTimerType_3,
                                    form.opTimerType_4};
    std::copy(std::begin(types), std::end(types), std::begin(opTimerType_));
    opTimerType_[1]->hide();

    setText("tbJACComPort", s.jacComPort);
    setText("tbBarCodeComPort", s.barCodeComPort);
    setText("tbBarCodeBaudRate", QString::number(s.barCodeBaudRate));
    setCheck("ckAllowOnlyValidCarNum", s.allowOnlyValidCarNum);
    setCheck("ckDragTimeRow", s.dragTimeRow);
    setCheck("ckPrintTimeSlip", s.printTimeSlip);
    setText("tbTimeSlipFontSize", s.timeSlipFontSize > 0 ? QString::number(s.timeSlipFontSize) : QString());
    setCheck("ckCarNumToolTips", s.carNumToolTips);
    setCheck("ckHiLiteEnteredCar", s.hiliteEnteredCar);
    setText("tbMinRunTime", s.minRunTime > 0 ? NumberText(s.minRunTime) : QStringLiteral("0"));
    setText("tbMaxRunTime", s.maxRunTime > 0 ? NumberText(s.maxRunTime) : QStringLiteral("0"));

    setText("tbTreeDisplayPort", s.treeDisplayPort);
    setText("tbXtraDisplayFormat", s.xtraDisplayFormat);
    QCheckBox *zdx = form.ckXtraDisplayZDXTime;
    QCheckBox *hms = form.ckXtraDisplayHourMinSec;
    zdx->setChecked(s.xtraDisplayZdxTime);
    hms->setChecked(s.xtraDisplayHourMinSec);
    connect(zdx, &QCheckBox::toggled, this, [hms](bool on) { if (on) hms->setChecked(false); });
    connect(hms, &QCheckBox::toggled, this, [zdx](bool on) { if (on) zdx->setChecked(false); });

    setCheck("ckShowPreRunNum", s.showPreRunNum);
    setCheck("ckRerunButton", s.showReRunButton);
    form.ckShowBigDisplay->hide();
    form.ckShowDNFTime->hide();

    // Carried, not shown.
    setCheck("ckWatchStart", s.trackStarts);
    setText("tbNumSkipFinishes", QString::number(s.numSkipFinishes));
    setText("tbBaudRate", QString::number(s.baudRate));
    // An interval below 1 shows as 10 and becomes 10, also when the dialog
    // is cancelled.
    if (settings_.timerInterval < 1)
        settings_.timerInterval = 10;
    setText("tbTimerInterval", QString::number(s.timerInterval));
    setText("tbPageLen", s.gridPrintPageLen < 10 ? QStringLiteral("56") : QString::number(s.gridPrintPageLen));
    setCheck("ckRawAnnounce", s.announceRawTime);
    setCheck("ckFileModeAnnounce", s.announceModeNotify == QLatin1String("FILE"));
    setCheck("ckBarcodeBeep", s.barCodeScanBeep);
    setCheck("ckStartBeep", s.startBeep);
    setCheck("ckFinishBeep", s.finishBeep);
    setText("tbTreeComPort", s.treePort);
    setText("tbTreeRecTerminator", TreeTerminatorText(s.treeTerminator));
    setText("tbTreeRTCode", s.reactionCodes);
    setText("tbTree60Code", s.sixtyFtCodes);
    setText("tbTreeResetCmd", s.treeResetCommand);
    setCheck("ckTreeDisplayRT", s.sendRtToDisplay);
    setCheck("ckTreeDisplay60", s.send60FtToDisplay);
    form.frameCarried->hide();

    connect(form.OKButton, &QPushButton::clicked, this, [this] { applyOk(); });
    connect(form.CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
    if (parent)
        CenterForm(this);
}

void DlgDeskOptions::load()
{
    // RaceAmerica (code 1) has no option of its own: it opens as JAC/FarmTek.
    const int code = settings_.timerType;
    opTimerType_[code >= 2 && code <= 4 ? code : 0]->setChecked(true);
    if (const std::optional<DnfTimesChoice> dnf = ReadDnfTimesChoice(conn_)) {
        if (dnf->offered)
            checks_.value(QStringLiteral("ckShowDNFTime"))->show();
        checks_.value(QStringLiteral("ckShowDNFTime"))->setChecked(dnf->on);
    }
}

bool DlgDeskOptions::showDnfTime() const { return checks_.value(QStringLiteral("ckShowDNFTime"))->isChecked(); }

DeskSettings DlgDeskOptions::collect() const
{
    auto text = [this](const char *n) { return edits_.value(QString::fromLatin1(n))->text(); };
    auto num = [&](const char *n) { return Val(text(n)); };
    auto whole = [&](const char *n) { return ValWhole(text(n)); };
    auto on = [this](const char *n) { return checks_.value(QString::fromLatin1(n))->isChecked(); };

    DeskSettings s = settings_;
    for (int i = 0; i < 5; ++i)
        if (opTimerType_[i]->isChecked()) {
            s.timerType = i == 1 ? 0 : i;
            break;
        }
    s.gridPrintPageLen = qint16(whole("tbPageLen"));
    s.minRunTime = num("tbMinRunTime");
    s.maxRunTime = num("tbMaxRunTime");
    s.timerInterval = qint32(whole("tbTimerInterval"));
    s.xtraDisplayZdxTime = on("ckXtraDisplayZDXTime");
    s.xtraDisplayHourMinSec = on("ckXtraDisplayHourMinSec");
    s.xtraDisplayFormat = text("tbXtraDisplayFormat");
    s.trackStarts = on("ckWatchStart");
    s.announceRawTime = on("ckRawAnnounce");
    s.announceModeNotify = on("ckFileModeAnnounce") ? QStringLiteral("FILE") : QStringLiteral("DATABASE");
    s.dragTimeRow = on("ckDragTimeRow");
    s.startBeep = on("ckStartBeep");
    s.finishBeep = on("ckFinishBeep");
    s.barCodeScanBeep = on("ckBarcodeBeep");
    s.allowOnlyValidCarNum = on("ckAllowOnlyValidCarNum");
    s.carNumToolTips = on("ckCarNumToolTips");
    s.showReRunButton = on("ckRerunButton");
    s.printTimeSlip = on("ckPrintTimeSlip");
    if (s.printTimeSlip) {
        const QString font = text("tbTimeSlipFontSize").trimmed();
        const qint64 size = ValWhole(font);
        s.timeSlipFontSize = qint16(font.isEmpty() || size <= 0 ? 14 : size);
    }
    s.treePort = portFromText(text("tbTreeComPort"));
    s.jacComPort = portFromText(text("tbJACComPort"));
    s.numSkipFinishes = qint16(whole("tbNumSkipFinishes"));
    s.barCodeComPort = portFromText(text("tbBarCodeComPort"));
    if (whole("tbBarCodeBaudRate") > 0)
        s.barCodeBaudRate = qint32(whole("tbBarCodeBaudRate"));
    s.treeTerminator = TreeTerminatorFromText(text("tbTreeRecTerminator"));
    s.reactionCodes = text("tbTreeRTCode");
    s.sixtyFtCodes = text("tbTree60Code");
    s.treeResetCommand = text("tbTreeResetCmd");
    s.treeDisplayPort = portFromText(text("tbTreeDisplayPort"));
    s.baudRate = qint32(whole("tbBaudRate"));
    s.hiliteEnteredCar = on("ckHiLiteEnteredCar");
    s.showBigDisplay = false;
    s.showPreRunNum = on("ckShowPreRunNum");
    s.send60FtToDisplay = on("ckTreeDisplay60");
    s.sendRtToDisplay = on("ckTreeDisplayRT");
    return s;
}

bool DlgDeskOptions::applyOk()
{
    auto text = [this](const char *n) { return edits_.value(QString::fromLatin1(n))->text(); };
    auto fail = [](const QString &m) {
        showMessage(m);
        return false;
    };
    if (Val(text("tbPageLen")) < 10)
        return fail(QStringLiteral("Page length value is too small"));
    if (Val(text("tbTimerInterval")) < 0)
        return fail(QStringLiteral("Time Interval value is too small"));
    if (Val(text("tbMinRunTime")) < 0)
        return fail(QStringLiteral("Minimum Run Time value is too small"));
    if (Val(text("tbMaxRunTime")) < 0)
        return fail(QStringLiteral("Maximum Run Time value is too small"));
    const bool slip = checks_.value(QStringLiteral("ckPrintTimeSlip"))->isChecked();
    if (slip && !text("tbTimeSlipFontSize").trimmed().isEmpty() && Val(text("tbTimeSlipFontSize")) <= 0)
        return fail(QStringLiteral("Time Slip Font Size too small"));
    // Whole numbers beyond their setting's width are refused, never cut.
    const struct {
        const char *box;
        bool wide;
        const char *what;
    } ranges[] = {{"tbPageLen", false, "Page length"},          {"tbTimeSlipFontSize", false, "Time Slip Font Size"},
                  {"tbNumSkipFinishes", false, "# Skip Finishes"}, {"tbTimerInterval", true, "Time Interval"},
                  {"tbBarCodeBaudRate", true, "BarCode Baud"},  {"tbBaudRate", true, "Baud Rate"}};
    for (const auto &r : ranges) {
        const qint64 v = ValWhole(text(r.box));
        if (!(r.wide ? fits32(v) : fits16(v)))
            return fail(QString::fromLatin1(r.what) + QStringLiteral(" value is too large"));
    }

    const DeskSettings next = collect();
    const bool dnf = showDnfTime();
    settings_ = next;
    hooks_.timerIntervalChanged(next.timerInterval);
    hooks_.showReRunButton(next.showReRunButton);
    hooks_.showDnfTimesChanged(dnf);
    // A failing update leaves the Event row as it was; the desk goes on.
    StoreShowDnfTimes(conn_, dnf);
    hooks_.reopenPorts(settings_);
    hooks_.saveProfile(settings_);
    accept();
    return true;
}

} // namespace vm

#include "moc_deskoptions.cpp"
