#include "net/ftpworker.h"

#include "net/ftpclient.h"

#include <QMetaObject>

namespace vm {

FtpWorker::FtpWorker(QObject *parent) : QObject(parent), ftp_(std::make_unique<FtpClient>())
{
    ftp_->setAbortFlag(&abort_);
    context_ = new QObject;
    context_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("ftp worker"));
    thread_.start();
}

FtpWorker::~FtpWorker()
{
    abort_ = true;
    thread_.quit();
    thread_.wait();
}

void FtpWorker::setTimeouts(int connectSeconds, int responseSeconds)
{
    ftp_->setTimeouts(connectSeconds, responseSeconds);
}

bool FtpWorker::run(std::function<void(FtpClient &)> work, std::function<void()> done)
{
    if (busy_)
        return false;
    busy_ = true;
    QMetaObject::invokeMethod(
        context_,
        [this, work = std::move(work), done = std::move(done)] {
            work(*ftp_);
            // Back on the owner's thread; dropped when the worker went meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, done] {
                    busy_ = false;
                    if (done)
                        done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace vm
