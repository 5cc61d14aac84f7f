#pragma once
// Reading the drop file "timeSend.xxx" from the program folder (and, in an
// event of type 9, "timeSend<side>.xxx" when the plain file is absent).
//
// Safe form: only a regular file (no link) that belongs to this program's own
// user is read; it is read whole (at most 64 KiB), deleted, and its lines are
// returned in file order. A file that is not ours is left where it is and
// reported once; one that is too large is reported and deleted. A file that
// cannot be opened or deleted yet waits for the next tick.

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
