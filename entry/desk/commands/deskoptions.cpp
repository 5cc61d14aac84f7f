#include "deskoptions.h"

#include "timerlink/deskports.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "widgets/windowhelpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace vm {

namespace {

bool noPort(const QString &port) { return port.trimmed().isEmpty() || port.trimmed() == QLatin1String("0"); }

// A port box: a device path as typed, else the port number it starts with.
QString portFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'/'))
        return t;
    return QString::number(ValWhole(t));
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
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    const DeskSettings &s = settings;

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("picLogo"));
    logo->setMinimumSize(48, 48);
    auto *online = new QFrame(logo);
    online->setObjectName(QStringLiteral("shOnLine"));
    online->setGeometry(4, 4, 12, 12);
    online->setAutoFillBackground(true);
    QPalette pal = online->palette();
    pal.setColor(QPalette::Window, hooks.onlineIndicatorColor());
    online->setPalette(pal);

    auto *timerMode = new QGroupBox(QStringLiteral(" Timer Mode "), this);
    auto *tm = new QVBoxLayout(timerMode);
    const char *captions[5] = {"JAC/FarmTek", "RaceAmerica AC4", "Chrono", "Start/Multi Finish Chrono",
                               "Start/Multi Finish HD"};
    for (int i = 0; i < 5; ++i) {
        opTimerType_[i] = new QRadioButton(QString::fromLatin1(captions[i]), timerMode);
        opTimerType_[i]->setObjectName(QStringLiteral("opTimerType_%1").arg(i));
        tm->addWidget(opTimerType_[i]);
    }
    opTimerType_[1]->hide();

    auto *ports = new QGroupBox(QStringLiteral(" Port Configuration "), this);
    auto *pf = new QFormLayout(ports);
    pf->addRow(QStringLiteral("Timer Com Port:"), edit("tbJACComPort", s.jacComPort));
    pf->addRow(QStringLiteral("BarCode Port:"), edit("tbBarCodeComPort", s.barCodeComPort));
    pf->addRow(QStringLiteral("BarCode Baud:"), edit("tbBarCodeBaudRate", QString::number(s.barCodeBaudRate)));

    auto *general = new QGroupBox(QStringLiteral("General Options"), this);
    auto *gf = new QFormLayout(general);
    gf->addRow(check("ckAllowOnlyValidCarNum", QStringLiteral("Allow Only Valid Car Nums"), s.allowOnlyValidCarNum));
    gf->addRow(check("ckDragTimeRow", QStringLiteral("Drag Time Row"), s.dragTimeRow));
    QCheckBox *slip = check("ckPrintTimeSlip", QStringLiteral("Print Time Slip"), s.printTimeSlip);
    slip->setToolTip(QStringLiteral("Print Time Slips"));
    gf->addRow(slip);
    gf->addRow(QStringLiteral("Font Size:"),
               edit("tbTimeSlipFontSize", s.timeSlipFontSize > 0 ? QString::number(s.timeSlipFontSize) : QString()));
    gf->addRow(check("ckCarNumToolTips", QStringLiteral("Car Number Tool Tip"), s.carNumToolTips));
    gf->addRow(check("ckHiLiteEnteredCar", QStringLiteral("Hilite Entered Car"), s.hiliteEnteredCar));
    gf->addRow(QStringLiteral("Min Time:"),
               edit("tbMinRunTime", s.minRunTime > 0 ? NumberText(s.minRunTime) : QStringLiteral("0")));
    gf->addRow(QStringLiteral("Max Time:"),
               edit("tbMaxRunTime", s.maxRunTime > 0 ? NumberText(s.maxRunTime) : QStringLiteral("0")));

    auto *xtra = new QGroupBox(QStringLiteral(" Xtra Display "), this);
    auto *xf = new QFormLayout(xtra);
    xf->addRow(QStringLiteral("Port:"), edit("tbTreeDisplayPort", s.treeDisplayPort));
    xf->addRow(QStringLiteral("Display Format:"), edit("tbXtraDisplayFormat", s.xtraDisplayFormat));
    QCheckBox *zdx = check("ckXtraDisplayZDXTime", QStringLiteral("Display ZDX Time"), s.xtraDisplayZdxTime);
    QCheckBox *hms = check("ckXtraDisplayHourMinSec", QStringLiteral("Display Hour:Min.Sec"), s.xtraDisplayHourMinSec);
    xf->addRow(zdx);
    xf->addRow(hms);
    connect(zdx, &QCheckBox::toggled, this, [hms](bool on) { if (on) hms->setChecked(false); });
    connect(hms, &QCheckBox::toggled, this, [zdx](bool on) { if (on) zdx->setChecked(false); });

    auto *more = new QGroupBox(QStringLiteral("Addition Options"), this);
    auto *mf = new QVBoxLayout(more);
    mf->addWidget(check("ckShowPreRunNum", QStringLiteral("Show Run Num on Entry"), s.showPreRunNum));
    mf->addWidget(check("ckRerunButton", QStringLiteral("Show ReRun Button"), s.showReRunButton));
    QCheckBox *big = check("ckShowBigDisplay", QStringLiteral("Show Big Display"), false);
    mf->addWidget(big);
    big->hide();
    QCheckBox *dnf = check("ckShowDNFTime", QStringLiteral("Show/Save DNF Time"), false);
    mf->addWidget(dnf);
    dnf->hide();

    // Carried, not shown.
    auto *carried = new QGroupBox(QStringLiteral(" Timer Options "), this);
    carried->setObjectName(QStringLiteral("frameCarried"));
    auto *cf = new QFormLayout(carried);
    QCheckBox *watch = check("ckWatchStart", QStringLiteral("Track Starts"), s.trackStarts);
    watch->setToolTip(QStringLiteral("Check to monitor Starts"));
    cf->addRow(watch);
    cf->addRow(QStringLiteral("# Skip Finishes:"), edit("tbNumSkipFinishes", QString::number(s.numSkipFinishes)));
    cf->addRow(QStringLiteral("Baud Rate:"), edit("tbBaudRate", QString::number(s.baudRate)));
    cf->addRow(QStringLiteral("Timer Interval:"),
               edit("tbTimerInterval", s.timerInterval < 1 ? QStringLiteral("10") : QString::number(s.timerInterval)));
    cf->addRow(QStringLiteral("Page Length:"),
               edit("tbPageLen", s.gridPrintPageLen < 10 ? QStringLiteral("56") : QString::number(s.gridPrintPageLen)));
    cf->addRow(check("ckRawAnnounce", QStringLiteral("Announce Raw Time"), s.announceRawTime));
    cf->addRow(check("ckFileModeAnnounce", QStringLiteral("File Mode Announce"),
                     s.announceModeNotify == QLatin1String("FILE")));
    cf->addRow(check("ckBarcodeBeep", QStringLiteral("Barcode Scan Beep"), s.barCodeScanBeep));
    cf->addRow(check("ckStartBeep", QStringLiteral("Start Beep"), s.startBeep));
    cf->addRow(check("ckFinishBeep", QStringLiteral("Finish Beep"), s.finishBeep));
    cf->addRow(QStringLiteral("Com Port:"), edit("tbTreeComPort", s.treePort));
    cf->addRow(QStringLiteral("From Tree Terminator:"), edit("tbTreeRecTerminator", TreeTerminatorText(s.treeTerminator)));
    cf->addRow(QStringLiteral("Reaction Time Code:"), edit("tbTreeRTCode", s.reactionCodes));
    cf->addRow(QStringLiteral("60Ft Code:"), edit("tbTree60Code", s.sixtyFtCodes));
    cf->addRow(QStringLiteral("Tree Reset Command:"), edit("tbTreeResetCmd", s.treeResetCommand));
    cf->addRow(check("ckTreeDisplayRT", QStringLiteral("Send RT to Display"), s.sendRtToDisplay));
    cf->addRow(check("ckTreeDisplay60", QStringLiteral("Send 60 Ft to Display"), s.send60FtToDisplay));
    carried->hide();

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, [this] { applyOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(logo, 0, 0);
    grid->addWidget(timerMode, 0, 1);
    grid->addWidget(ports, 1, 0);
    grid->addWidget(general, 1, 1);
    grid->addWidget(xtra, 2, 0);
    grid->addWidget(more, 2, 1);
    grid->addWidget(carried, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    load();
    if (parent)
        CenterForm(this);
}

QLineEdit *DlgDeskOptions::edit(const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, this);
    e->setObjectName(QString::fromLatin1(name));
    edits_.insert(e->objectName(), e);
    return e;
}

QCheckBox *DlgDeskOptions::check(const char *name, const QString &caption, bool on)
{
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    checks_.insert(c->objectName(), c);
    return c;
}

void DlgDeskOptions::load()
{
    const int code = settings_.timerType;
    opTimerType_[code >= 0 && code <= 4 ? code : 0]->setChecked(true);
    const SqlResult ev = ExecuteSql(conn_, QStringLiteral("SELECT Event_Client, Event_ShowDNFTimes FROM Event"));
    if (ev.ok() && !ev.empty()) {
        if (ev.value(0, 0).toString().trimmed().toUpper() == QLatin1String("MIRB"))
            checks_.value(QStringLiteral("ckShowDNFTime"))->show();
        checks_.value(QStringLiteral("ckShowDNFTime"))->setChecked(ev.value(0, 1).toInt() > 0);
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
            s.timerType = i;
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
    ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_ShowDNFTimes = ?"), {dnf ? 1 : 0});
    hooks_.reopenPorts(settings_);
    hooks_.saveProfile(settings_);
    accept();
    return true;
}

} // namespace vm
