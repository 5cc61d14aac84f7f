#pragma once
// The remote command file "VmAnnounce.cmd" that the results site's FTP
// folder may hold: read as data only. A line "REFRESH ALL" or "REFRESH
// <class>" (first word in any case) asks for a republish; comment lines
// ("'" first) and every other line are ignored; nothing else is ever run.

#include <QByteArray>
#include <QString>
#include <vector>

namespace vm::announcer {

struct RemoteCommand {
    bool all = false;
    QString classDes; // upper-cased; empty when `all`
    bool operator==(const RemoteCommand &o) const { return all == o.all && classDes == o.classDes; }
};

// The commands of the file's bytes, in order. A class word that could not
// be a class designation (longer than 20 characters, or holding anything
// but letters, digits, "_" and "-") is dropped.
std::vector<RemoteCommand> ParseRemoteCommands(const QByteArray &bytes);

} // namespace vm::announcer
