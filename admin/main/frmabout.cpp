#include "frmabout.h"

#include "adminstartup.h"
#include "ui_frmabout.h"

#include "core/datafile.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/textcipher.h"
#include "widgets/windowhelpers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>

namespace vm::admin {
namespace {

bool transformCopy(const QString &path, bool encipher, QString *message)
{
    const QString out = path + (encipher ? QStringLiteral(".ENC") : QStringLiteral(".DEC"));
    QString why;
    QByteArray data;
    if (encipher) {
        SafeFileError error = SafeFileError::None;
        data = ReadFileSafely(path, kMaxDataFileSize, &error, &why);
        if (error != SafeFileError::None) {
            *message = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + why;
            return false;
        }
    } else {
        ReadStatus status = ReadStatus::Ok;
        data = ReadDataFileBytes(path, &status, &why);
        if (status != ReadStatus::Ok) {
            *message = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + why;
            return false;
        }
    }
    CipherError error;
    const QByteArray result = encipher ? EncipherBytes(data, &error) : DecipherBytes(data, BlankText::GivesEmpty, &error);
    if (error) {
        *message = (encipher ? QStringLiteral("Cannot encipher ") : QStringLiteral("Cannot decipher ")) + path
                   + QStringLiteral(": ") + error.description;
        return false;
    }
    if (!WriteWholeFileBytes(result, out, &why)) {
        *message = QStringLiteral("Cannot write ") + out + QStringLiteral(": ") + why;
        return false;
    }
    *message = QStringLiteral("Encoded ") + path + QStringLiteral(" to ") + out;
    return true;
}

} // namespace

bool EncipherFileCopy(const QString &path, QString *message) { return transformCopy(path, true, message); }
bool DecipherFileCopy(const QString &path, QString *message) { return transformCopy(path, false, message); }

FrmAbout::FrmAbout(const QColor &onlineColour, QWidget *parent) : QDialog(parent), ui_(new Ui::frmAbout)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About ") + AdminTitle());
    ui_->lblVersion->setText(AboutVersion(kAdminVersionMajor, kAdminVersionRevision));
    ui_->lblTitle->setText(AdminTitle());
    QPalette p = ui_->shOnLine->palette();
    p.setColor(QPalette::Window, onlineColour);
    ui_->shOnLine->setPalette(p);
    showFileTool(false);
    ui_->lblTitle->installEventFilter(this);
    pick_ = [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("All Files (*)"));
        return path;
    };
    connect(ui_->cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->cmdFile, &QPushButton::clicked, this, &FrmAbout::pickFile);
    connect(ui_->cmdEncrypt, &QPushButton::clicked, this, &FrmAbout::encipherFile);
    connect(ui_->cmdDecrypt, &QPushButton::clicked, this, &FrmAbout::decipherFile);
    CenterForm(this);
}

FrmAbout::~FrmAbout() { delete ui_; }

void FrmAbout::showFileTool(bool on)
{
    ui_->cmdEncrypt->setVisible(on);
    ui_->cmdDecrypt->setVisible(on);
    ui_->tbInput->setVisible(on);
    ui_->cmdFile->setVisible(on);
}

void FrmAbout::pickFile()
{
    const QString path = pick_ ? pick_() : QString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        ui_->tbInput->setText(QFileInfo(path).absoluteFilePath());
}

void FrmAbout::encipherFile()
{
    const QString path = ui_->tbInput->text();
    if (path.isEmpty())
        return;
    QString message;
    EncipherFileCopy(path, &message);
    showMessage(message);
}

void FrmAbout::decipherFile()
{
    const QString path = ui_->tbInput->text();
    if (path.isEmpty())
        return;
    QString message;
    DecipherFileCopy(path, &message);
    showMessage(message);
}

bool FrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->lblTitle && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton && me->modifiers() == Qt::ShiftModifier)
            showFileTool(true);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm::admin

#include "moc_frmabout.cpp"
