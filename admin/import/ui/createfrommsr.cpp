// The "Create Event  From On Line Source" window.
#include "createfrommsr.h"

#include "ui_createfrommsr.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/secrets.h"
#include "core/textcipher.h"
#include "import/controlfile.h"
#include "import/msrevent.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QTime>
#include <QFileInfo>
#include <QSettings>

namespace vm::import {

namespace {

const QString kUserKey = QStringLiteral("RegistrationService/MSRUserName");
const QString kPasswordKey = QStringLiteral("RegistrationService/MSRPassword");

QString dayOf(const QString &text)
{
    for (const char *form : {"yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "MM/dd/yyyy", "M/d/yyyy"}) {
        const QDateTime t = QDateTime::fromString(text.trimmed().left(QByteArray(form).size()), QLatin1String(form));
        if (t.isValid())
            return t.toString(QStringLiteral("MM/dd/yyyy"));
        const QDate d = QDate::fromString(text.trimmed().left(10), QLatin1String(form));
        if (d.isValid())
            return d.toString(QStringLiteral("MM/dd/yyyy"));
    }
    return text.trimmed();
}

} // namespace

MsrAccount LoadMsrAccount()
{
    MsrAccount a;
    ReadSecretSettingsFile([&](const QSettings &ini) {
        a.user = ini.value(kUserKey).toString();
        a.password = ini.value(kPasswordKey).toString();
    });
    return a;
}

bool SaveMsrCredentials(const QString &user, const QString &password, QString *error)
{
    if (user.isEmpty() || password.isEmpty())
        return true; // nothing is stored without both
    return ChangeSecretSettingsFile(
        [&](QSettings &ini) {
            ini.setValue(kUserKey, user);
            ini.setValue(kPasswordKey, password);
        },
        error);
}

CreateFromMSR::CreateFromMSR(const MsrSettings &settings, const QString &edition, QWidget *parent)
    : QDialog(parent), ui_(new Ui::CreateFromMSR), edition_(edition), client_(std::make_unique<MsrClient>(settings))
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (QWidget *w : {static_cast<QWidget *>(ui_->statusLog), static_cast<QWidget *>(ui_->cmdCopyLog),
                       static_cast<QWidget *>(ui_->cmdOK), static_cast<QWidget *>(ui_->ckSkipCSVFix),
                       static_cast<QWidget *>(ui_->ckDebug), static_cast<QWidget *>(ui_->tbOrgID),
                       static_cast<QWidget *>(ui_->fgDrivers), static_cast<QWidget *>(ui_->cmdDump),
                       static_cast<QWidget *>(ui_->lbTimeOut)})
        w->setVisible(false);
    ui_->fgEventCal->setColumnCount(4);
    ui_->fgEventCal->setHorizontalHeaderLabels({QStringLiteral("EventId"), QStringLiteral("Name"), QStringLiteral("Start"),
                                                QStringLiteral("End")});
    ui_->fgEventCal->setColumnHidden(0, true);
    ui_->fgEventCal->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_->fgEventCal->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const QString path = DataFolder::shippedFilePath(QStringLiteral("MSRApi.dll"));
    if (!QFileInfo::exists(path)) {
        showMessage(QStringLiteral("Cannot find MSRApi file, cannot directly import from MSR"));
        return;
    }
    QString error;
    if (!LoadMsrApiFile(DecipherText(ReadDataFile(path)), &api_, &error)) {
        showMessage(error);
        return;
    }
    for (const MsrEventType &t : std::as_const(api_.eventTypes))
        ui_->lbEventType->addItem(t.name, t.number);
    ui_->lbEventType->setCurrentIndex(0);
    const MsrAccount account = LoadMsrAccount();
    ui_->tbUser->setText(account.user);
    ui_->tbPassword->setText(account.password);
    eventFolder = DataFolder::path();
    ready_ = true;

    connect(ui_->cmdFetchCal, &QPushButton::clicked, this, [this] { fetchCalendar(); });
    connect(ui_->fgEventCal, &QTableWidget::cellClicked, this, [this](int row, int) { selectEvent(row); });
    connect(ui_->cmdCreateEvent, &QPushButton::clicked, this, [this] { createEvent(); });
    connect(ui_->cmdDump, &QPushButton::clicked, this, [this] { dumpDrivers(); });
    connect(ui_->cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui_->cmdCopyLog, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(ui_->statusLog->toPlainText().replace(u'\n', QLatin1String("\r\n"))
                                           + QStringLiteral("\r\n"));
        showMessage(QStringLiteral("MSR Import log copied to clipboard"));
    });
}

CreateFromMSR::~CreateFromMSR()
{
    delete ui_;
}

void CreateFromMSR::LogMsrStatus(const QString &text, bool stamped)
{
    const QString line = stamped ? QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss")) + QStringLiteral(": ") + text
                                 : text;
    ui_->statusLog->appendPlainText(line);
}

void CreateFromMSR::showContacting()
{
    ui_->lblStatus->setText(QStringLiteral("Contacting MSR."));
    ui_->lbTimeOut->setText(u'<' + MsrSecondsText(client_->settings().timeoutMs) + u'>');
    ui_->pbProgress->setRange(0, 100);
    ui_->pbProgress->setValue(1);
}

void CreateFromMSR::fetchCalendar()
{
    ui_->cmdFetchCal->setEnabled(false);
    ui_->lblStatus->setText(QStringLiteral("Loading Calendar..."));
    const int type = ui_->lbEventType->currentIndex();
    ui_->tbOrgID->setText(type >= 0 && type < api_.eventTypes.size() ? api_.eventTypes[type].organization : QString());
    client_->setAccount({ui_->tbUser->text(), ui_->tbPassword->text(), ui_->tbOrgID->text()});
    client_->GetCalendarJsonData([this](const MsrReply &reply) {
        const QString text = QString::fromUtf8(reply.body);
        if (!reply.ok) {
            if (reply.timedOut)
                showMessage(CalendarTimeOutText(client_->settings().calendarTimeoutMs));
            return;
        }
        if (text.toUpper().contains(QLatin1String("\"TOTAL\":0")))
            return;
        const std::optional<JsonValue> doc = JsonValue::parse(text);
        if (!doc)
            return;
        const JsonValue &response = doc->item(QStringLiteral("response"));
        const JsonValue &events = response.item(QStringLiteral("events"));
        const int total = std::min(int(response.item(QStringLiteral("recordset")).item(QStringLiteral("total")).text().toInt()),
                                   events.count());
        ui_->fgEventCal->setRowCount(total);
        for (int i = 1; i <= total; ++i) {
            const JsonValue &e = events.at(i);
            const QStringList cells{e.item(QStringLiteral("id")).text(),
                                    QString(e.item(QStringLiteral("name")).text()).remove(u'/').remove(u'\\'),
                                    e.item(QStringLiteral("start")).text(), e.item(QStringLiteral("end")).text()};
            for (int c = 0; c < 4; ++c)
                ui_->fgEventCal->setItem(i - 1, c, new QTableWidgetItem(cells[c]));
        }
        ui_->lblStatus->clear();
        SaveMsrCredentials(ui_->tbUser->text(), ui_->tbPassword->text());
    });
}

void CreateFromMSR::selectEvent(int row)
{
    if (row < 0 || row >= ui_->fgEventCal->rowCount())
        return;
    const QString id = ui_->fgEventCal->item(row, 0)->text();
    const QString name = ui_->fgEventCal->item(row, 1)->text().toUpper();
    const QString keyword = name.contains(QLatin1String("KASTREL")) ? QStringLiteral("KASTREL")
                            : name.contains(QLatin1String("RALLY")) ? QStringLiteral("RALLY")
                                                                     : QString();
    for (int i = 0; i < ui_->lbEventType->count(); ++i) {
        const QString t = ui_->lbEventType->itemText(i).toUpper();
        if (keyword.isEmpty() ? !t.isEmpty() : t.contains(keyword)) {
            ui_->lbEventType->setCurrentIndex(i);
            break;
        }
    }
    client_->setAccount({ui_->tbUser->text(), ui_->tbPassword->text(), ui_->tbOrgID->text()});
    // Each of the three tries is logged and shown; a refused try shows the
    // server's status.
    MsrTryHooks tries;
    tries.starting = [this] {
        LogMsrStatus(QStringLiteral("Start @ ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), false);
        showContacting();
    };
    tries.failed = [](const MsrReply &reply) {
        if (reply.status != 0)
            showMessage(QString::number(reply.status) + QStringLiteral(": ") + reply.statusText);
    };
    tries.retrying = [this] { LogMsrStatus(QStringLiteral("Error Reading Data from MSR...Retrying"), false); };
    client_->segments(id, 3, [this](const MsrReply &reply) {
        ui_->lblStatus->clear();
        QString cleaned = QString::fromUtf8(reply.body);
        cleaned.remove(u'\r').remove(u'\n').remove(u'\t');
        cleaned = cleaned.left(cleaned.indexOf(QChar(0)) < 0 ? cleaned.size() : cleaned.indexOf(QChar(0))).trimmed();
        const std::optional<JsonValue> doc = cleaned.isEmpty() ? std::nullopt : JsonValue::parse(QString::fromUtf8(reply.body));
        if (!doc) {
            showMessage(QStringLiteral("Cannot get data from selected event.  Check Password"));
            return;
        }
        const JsonValue &response = doc->item(QStringLiteral("response"));
        const JsonValue &segments = response.item(QStringLiteral("segments"));
        ui_->cbSegments->clear();
        segmentIds_ = {QString()};
        ui_->cbSegments->addItem(QStringLiteral("ALL"));
        const int total = std::min(response.item(QStringLiteral("recordset")).item(QStringLiteral("total")).text().toInt(),
                                   segments.count());
        for (int i = 1; i <= total; ++i) {
            ui_->cbSegments->addItem(segments.at(i).item(QStringLiteral("name")).text());
            segmentIds_ << segments.at(i).item(QStringLiteral("id")).text();
        }
        ui_->cbSegments->setCurrentIndex(0);
        ui_->cmdCreateEvent->setEnabled(true);
    }, tries);
}

void CreateFromMSR::createEvent()
{
    if (closeEvent)
        closeEvent();
    ui_->cmdCreateEvent->setEnabled(false);
    const int row = ui_->fgEventCal->currentRow();
    if (row < 0 || run_)
        return;
    if (ui_->tbUser->text().trimmed().isEmpty() || ui_->tbPassword->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Please supply user and password"));
        return;
    }
    MsrEventRequest request;
    request.eventId = ui_->fgEventCal->item(row, 0)->text();
    request.eventName = ui_->fgEventCal->item(row, 1)->text();
    request.dateText = dayOf(ui_->fgEventCal->item(row, 2)->text()) + QStringLiteral(" - ")
                       + dayOf(ui_->fgEventCal->item(row, 3)->text());
    const int seg = ui_->cbSegments->currentIndex();
    const QString segText = ui_->cbSegments->currentText();
    request.segmentId = segText.isEmpty() || segText == QLatin1String("ALL") ? QStringLiteral("ALL") : segmentIds_.value(seg);
    request.eventType = ui_->lbEventType->currentData().toInt();

    ui_->fgEventCal->setVisible(false);
    ui_->statusLog->setVisible(true);
    MsrEventHooks hooks;
    hooks.log = [this](const QString &text, bool stamped) { LogMsrStatus(text, stamped); };
    hooks.status = [this](const QString &text) { ui_->lblStatus->setText(text); };
    hooks.attendeesAsked = [this] { showContacting(); };
    hooks.attendeesAnswered = [this] {
        ui_->lbTimeOut->setVisible(true);
        ui_->pbProgress->setValue(0);
        ui_->lbSeconds->setText(QStringLiteral("0"));
        ui_->lbSeconds->setVisible(false);
        ui_->lblStatus->clear();
    };
    hooks.drivers = [this](const QStringList &columns, const QVector<QStringList> &rows) {
        ui_->fgDrivers->setColumnCount(int(columns.size()));
        ui_->fgDrivers->setHorizontalHeaderLabels(columns);
        ui_->fgDrivers->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ui_->fgDrivers->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    };
    hooks.openEvent = openEvent;
    hooks.reopened = reopened;
    ImportHost host;
    host.randomCarNumbers = ui_->ckRandomCarNums->isChecked();
    host.randomMemberNumbers = ui_->ckRandomMemberNumber->isChecked();
    host.edition = edition_;
    host.setBusy = [this](bool on) { ui_->cmdOK->setEnabled(!on); };
    host.appendLog = [this](const QString &text) {
        ui_->statusLog->moveCursor(QTextCursor::End);
        ui_->statusLog->insertPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    };
    host.addImported = [this](const QString &line) {
        ui_->lbImported->addItem(line);
        ui_->lbImported->setCurrentRow(ui_->lbImported->count() - 1);
    };
    host.setProgressRange = [this](int lo, int hi) { ui_->pbProgress->setRange(lo, std::max(lo, hi)); };
    host.setProgress = [this](int v) { ui_->pbProgress->setValue(v); };
    MsrEventOptions options;
    options.eventFolder = eventFolder;
    options.controlFile = DataFolder::shippedFilePath(kServiceControlFile);
    options.keepFiles = keepFiles;
    options.debug = ui_->ckDebug->isChecked();
    client_->setAccount({ui_->tbUser->text(), ui_->tbPassword->text(), ui_->tbOrgID->text()});
    run_ = std::make_unique<MsrEventCreation>(*client_, api_, request, hooks, host, options);
    connect(run_.get(), &MsrEventCreation::finished, this, [this](bool created) {
        ui_->cmdCopyLog->setVisible(true);
        emit runFinished(created);
        // An event without attendees has nothing to show: the window closes.
        if (run_->hadNoAttendees())
            reject();
    });
    run_->CreateEventFromMsr();
}

void CreateFromMSR::dumpDrivers()
{
    QVector<QStringList> rows;
    QStringList header;
    for (int c = 0; c < ui_->fgDrivers->columnCount(); ++c) {
        const QTableWidgetItem *item = ui_->fgDrivers->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    rows << header;
    for (int r = 0; r < ui_->fgDrivers->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ui_->fgDrivers->columnCount(); ++c) {
            const QTableWidgetItem *item = ui_->fgDrivers->item(r, c);
            row << (item ? item->text() : QString());
        }
        rows << row;
    }
    // The grid holds the attendees' personal data: the file is the user's alone.
    QString error;
    if (!ReplaceFileSafely(DataFolder::filePath(QStringLiteral("MSRfg.txt")), DriverGridText(rows), 0600, &error))
        showMessage(error, MessageIcon::Critical);
}

} // namespace vm::import

#include "moc_createfrommsr.cpp"
