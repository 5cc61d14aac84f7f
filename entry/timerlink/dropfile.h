#pragma once
// Reading the drop file "timeSend.xxx" from the program folder (and, in an
// event of type 9, "timeSend<side>.xxx" when the plain file is absent).
//
// Safe form: the name is opened once, without following a link and without
// waiting (a pipe at the name never blocks), and every check is made on the
// opened file: only a regular file that belongs to this program's own user is
// read; it is read whole (at most 64 KiB), deleted while its name still leads
// to it, and its lines are returned in file order. A link, pipe, folder or
// another user's file is left where it is and reported once; a file that is
// too large is reported and deleted. A file that cannot be opened or deleted
// yet waits for the next tick.

#include <QString>
#include <QStringList>

namespace vm {

struct DropFilePoll {
    QStringList lines;    // in file order, without line ends
    QStringList problems; // texts for the desk's debug box and trace
    QString readPath;     // the file that was read (empty: none)
};

class DropFileReader {
public:
    // folder: the program (data) folder; side: the desk-side caption.
    DropFilePoll poll(const QString &folder, int eventType, const QString &side);

    static QString plainName() { return QStringLiteral("timeSend.xxx"); }
    // "timeSend" + side + ".xxx"; empty when the side would leave the folder.
    static QString sideName(const QString &side);

private:
    bool readOne(const QString &path, DropFilePoll &out);
    QString lastRefused_; // identity of the foreign file already reported
};

} // namespace vm
