#pragma once
// What the desk programs of the process tests share: the event named on
// their command line opened on the test server's settings, with the data
// folder given there, and the event read as a desk reads it.
#include "recording/deskevent.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <cstdio>

namespace vm::test {

// False (with the reason on stderr) when the event cannot be opened or read.
inline bool OpenDeskEvent(const QString &name, const QString &dataFolder, OpenResult *open, DeskEvent *ev)
{
    DataFolder::setOverride(dataFolder);
    setEventServer(testServer());
    *open = OpenEventConnection(EventLocation::fromName(name));
    if (!open->conn.isOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(name), qPrintable(open->error));
        return false;
    }
    QString error;
    if (!ReadDeskEvent(open->conn, ev, &error)) {
        std::fprintf(stderr, "no event: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace vm::test
