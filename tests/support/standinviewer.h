#pragma once
// A stand-in xdg-open first on PATH while the object lives: a script that
// says on stderr what xdg-open says where the desktop has no viewer and
// exits with the code it is given, for the tests of a written file handed
// to the desktop.

#include "core/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace vm::test {

class StandInViewer {
public:
    // The script is put in `folder` (made when missing).
    explicit StandInViewer(const QString &folder)
        : folder_(folder), oldPath_(qgetenv("PATH"))
    {
        QDir().mkpath(folder_);
        qputenv("PATH", QFile::encodeName(folder_) + ':' + oldPath_);
    }
    ~StandInViewer() { qputenv("PATH", oldPath_); }
    StandInViewer(const StandInViewer &) = delete;
    StandInViewer &operator=(const StandInViewer &) = delete;

    // xdg-open exits with `code` from now on.
    void exitWith(int code)
    {
        QFile f(folder_ + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit %1\n")
                    .arg(code)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Events run until `sink` holds a message or two seconds passed.
    static void awaitMessage(const RecordingMessageSink &sink)
    {
        QElapsedTimer t;
        t.start();
        while (sink.messages.isEmpty() && t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }

private:
    QString folder_;
    QByteArray oldPath_;
};

} // namespace vm::test
