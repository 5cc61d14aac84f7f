#pragma once
// Things another local user can leave where a program writes or reads a file
// of a shared folder, and the checks that the program left them, and the file
// a link points to, alone. Header-only: tests of every area use it.
//
// A foreign file is made by handing a file to another user id (chown), which
// needs root: the tests run as root; elsewhere that plant is skipped.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vm::test {

enum class Plant { LinkToVictim, ForeignFile, Pipe, Folder, Oversized, DanglingLink };

inline const char *plantName(Plant p)
{
    switch (p) {
    case Plant::LinkToVictim:
        return "link to a victim";
    case Plant::ForeignFile:
        return "file of another user";
    case Plant::Pipe:
        return "pipe";
    case Plant::Folder:
        return "folder";
    case Plant::Oversized:
        return "oversized file";
    case Plant::DanglingLink:
        return "dangling link";
    }
    return "";
}

inline const QList<Plant> &allPlants()
{
    static const QList<Plant> all = {Plant::LinkToVictim, Plant::ForeignFile, Plant::Pipe, Plant::Folder,
                                     Plant::Oversized};
    return all;
}

inline constexpr uid_t kForeignUid = 54321;
inline const QByteArray kVictimBytes = "VICTIM: must never change\n";
inline const QByteArray kForeignBytes = "FOREIGN: another user's file\n";

// What a file is, to tell afterwards that nothing touched it.
struct FileState {
    bool exists = false;
    QByteArray bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const FileState &) const = default;
};

inline FileState stateOf(const QString &path)
{
    FileState s;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.mode = st.st_mode;
    s.owner = st.st_uid;
    if (S_ISREG(st.st_mode) && st.st_size < 1024 * 1024) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
    }
    return s;
}

// A victim file outside the shared folder: what a link planted there points to.
// Read-only and setgid, so that a permission change made through a link (even
// one that only adds the owner's write bit) shows.
inline QString makeVictim(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/victim.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(kVictimBytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 02440);
    return path;
}

// Where a dangling link planted beside `victim` points: a name in the
// victim's folder that nothing may ever create.
inline QString danglingTarget(const QString &victim)
{
    return victim + QStringLiteral(".never");
}

// Leaves the plant at `path` (which must be free). False when it cannot be
// made here (a foreign file without root).
inline bool plant(Plant p, const QString &path, const QString &victim, qint64 oversize = 64 * 1024 * 1024)
{
    const QByteArray name = QFile::encodeName(path);
    switch (p) {
    case Plant::LinkToVictim:
        return ::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0;
    case Plant::ForeignFile: {
        if (::geteuid() != 0)
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(kForeignBytes);
        f.close();
        return ::chmod(name.constData(), 0666) == 0 && ::chown(name.constData(), kForeignUid, kForeignUid) == 0;
    }
    case Plant::Pipe:
        return ::mkfifo(name.constData(), 0666) == 0;
    case Plant::Folder:
        return ::mkdir(name.constData(), 0777) == 0;
    case Plant::Oversized: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(oversize); // sparse: no disk used
    }
    case Plant::DanglingLink:
        return ::symlink(QFile::encodeName(danglingTarget(victim)).constData(), name.constData()) == 0;
    }
    return false;
}

// What another account can leave at the name of a page a program reads back
// (the run tickers): each must never be read (no waiting on the pipe, no
// endless read of /dev/zero, nothing read through a link, no huge read).
struct ReadBackPlant {
    const char *what;
    std::function<bool(const QString &path, const QString &victim)> plantAt;
};

inline QList<ReadBackPlant> readBackPlants()
{
    return {
        {"pipe", [](const QString &p, const QString &v) { return plant(Plant::Pipe, p, v); }},
        {"link to /dev/zero",
         [](const QString &p, const QString &) { return ::symlink("/dev/zero", QFile::encodeName(p).constData()) == 0; }},
        {"link to a victim", [](const QString &p, const QString &v) { return plant(Plant::LinkToVictim, p, v); }},
        {"huge file", [](const QString &p, const QString &v) { return plant(Plant::Oversized, p, v, 512 * 1024 * 1024); }},
    };
}

// Runs `action` and gives up (ending the test program, as nothing can free a
// thread stuck on a pipe) when it has not returned within `ms`.
inline void runBounded(const std::function<void()> &action, int ms, const std::string &what)
{
    auto task = std::make_shared<std::packaged_task<void()>>(action);
    std::future<void> done = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (done.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) {
        std::cerr << "HANG: " << what << " did not return within " << ms << " ms" << std::endl;
        std::_Exit(3);
    }
    done.get();
}

// One row of the table a plant test prints.
struct PlantRow {
    QString kind;
    Plant plant;
    bool victimUntouched = false;
    bool carriedOn = false;
    QString message;
};

inline void printPlantTable(const QString &title, const QList<PlantRow> &rows)
{
    std::cout << "\n" << title.toStdString() << "\n"
              << "| file | plant | victim untouched | program carried on | message |\n"
              << "|---|---|---|---|---|\n";
    for (const PlantRow &r : rows) {
        QString msg = r.message;
        msg.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString());
        std::cout << "| " << r.kind.toStdString() << " | " << plantName(r.plant) << " | "
                  << (r.victimUntouched ? "yes" : "NO") << " | " << (r.carriedOn ? "yes" : "NO") << " | "
                  << msg.toStdString() << " |\n";
    }
    std::cout << std::flush;
}

// One output the suite writes (a document, workbook, log or page): the name
// it goes to and the call that writes it, which gives false and a message
// when it did not write. `mode`: what a new file gets, whatever the umask.
// `replacesPlants`: the writer puts its own file in place of a link or
// another user's file instead of refusing it (pages others read: a plant
// never keeps them from being written); the target is untouched either way.
struct OutputRow {
    QString what;
    QString path;
    std::function<bool(QString *message)> write;
    mode_t mode = 0644;
    bool replacesPlants = false;
};

inline mode_t permissionsOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

// Plants at each output's name a link to a victim, a dangling link, a folder
// and another user's file, under umask 022 and 000, and writes: the victim
// and the plant are untouched, nothing appears where the dangling link
// points, and the write is refused with a message naming the file (or, for
// writers that replace plants, the name holds a plain file of ours). With
// nothing planted the output is written with exactly its mode.
inline void checkOutputPlants(const QList<OutputRow> &rows, const QString &victimFolder)
{
    const QList<Plant> plants = {Plant::LinkToVictim, Plant::DanglingLink, Plant::Folder, Plant::ForeignFile};
    const QString victim = victimFolder + QStringLiteral("/victim.txt");
    FileState victimBefore;
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        const mode_t saved = ::umask(mask);
        for (const OutputRow &row : rows) {
            SCOPED_TRACE(row.what.toStdString() + ", umask " + (mask ? "022" : "000"));
            QString message;
            for (const Plant p : plants) {
                SCOPED_TRACE(plantName(p));
                ::unlink(QFile::encodeName(row.path).constData());
                ::rmdir(QFile::encodeName(row.path).constData());
                // A fresh victim each time: every row is judged on its own.
                ::unlink(QFile::encodeName(victim).constData());
                makeVictim(victimFolder);
                victimBefore = stateOf(victim);
                if (!plant(p, row.path, victim))
                    continue; // another user's file needs root
                const FileState plantBefore = stateOf(row.path);
                message.clear();
                const bool wrote = row.write(&message);
                EXPECT_EQ(stateOf(victim), victimBefore) << "the victim changed";
                EXPECT_FALSE(stateOf(danglingTarget(victim)).exists) << "written through a dangling link";
                if (row.replacesPlants && p != Plant::Folder) {
                    EXPECT_TRUE(wrote) << message.toStdString();
                    struct stat st;
                    EXPECT_TRUE(::lstat(QFile::encodeName(row.path).constData(), &st) == 0 && S_ISREG(st.st_mode)
                                && st.st_uid == ::geteuid());
                } else {
                    EXPECT_FALSE(wrote) << "written at a plant";
                    EXPECT_EQ(stateOf(row.path), plantBefore) << "the plant changed";
                    EXPECT_TRUE(message.contains(QFileInfo(row.path).fileName())) << message.toStdString();
                }
                ::unlink(QFile::encodeName(row.path).constData());
                ::rmdir(QFile::encodeName(row.path).constData());
            }
            ::unlink(QFile::encodeName(danglingTarget(victim)).constData());
            message.clear();
            EXPECT_TRUE(row.write(&message)) << "nothing planted: " << message.toStdString();
            EXPECT_EQ(permissionsOf(row.path), row.mode) << "mode " << std::oct << permissionsOf(row.path);
            ::unlink(QFile::encodeName(row.path).constData());
        }
        ::umask(saved);
    }
}

} // namespace vm::test
