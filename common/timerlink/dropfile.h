#pragma once
// Reading the drop file "timeSend.xxx" from the program folder (and, in an
// event of type 9, "timeSend<side>.xxx" when the plain file is absent).
//
// Safe form: the name is opened once, without following a link and without
// waiting (a pipe at the name never blocks), and every check is made on the
// opened file: only a regular file that belongs to this program's own user is
// read; it is read whole (at most 64 KiB) and, while its name still leads to
// it, renamed to a private working name (".timeSend.work-<random>") in the
// same folder; its lines are returned in file order. A link, pipe, folder or
// another user's file is left where it is and reported once; a file that is
// too large is reported and deleted. A file that cannot be opened or renamed
// yet waits for the next tick.
//
// Each line is handed over once, a kill anywhere in between. Every line has
// an identity that outlives the desk: the working file's name (`batch`) and
// the line's place in the file as it was read. The working file notes how
// far it was acted on: keepFrom() after a line (the working file keeps the
// lines after it, behind a first line "#taken <n>" that says where they
// begin), and finish() once the desk is done with the file (the working file
// goes). A line whose action is a store (a time) carries its identity to the
// desk's store, which notes it in the same transaction or journal write: a
// kill between that store and keepFrom() leaves a working file whose next
// start asks the store how far it got. A line whose record cannot be written
// is not acted on: the working file keeps it and the lines after it for the
// next poll. A working file a killed desk left is what the first poll of the
// next start returns, before any new drop file.

#include <QSet>
#include <QString>
#include <QStringList>

namespace vm {

struct DropFilePoll {
    QStringList lines;    // in file order, without line ends
    QStringList problems; // texts for the desk's debug box and trace
    QString readPath;     // the file that was read (empty: none)
    QString workPath;     // its working name until finish() (empty: none)
    QString batch;        // the working file's identity (its random part)
    int firstLine = 0;    // the place of lines[0] in the file as it was read
    bool leftBefore = false; // a working file an earlier run of the desk left
};

class DropFileReader {
public:
    // folder: the program (data) folder; side: the desk-side caption.
    DropFilePoll poll(const QString &folder, int eventType, const QString &side);
    // The lines before `line` (0-based, of poll.lines) are taken: the
    // working file keeps the others only (after the last line it stays,
    // empty but for its record, until finish()). False when that could not
    // be written: the working file is then read again by the next poll.
    bool keepFrom(const DropFilePoll &poll, int line);
    // Every line of the poll is taken: the working file goes. False as for
    // keepFrom.
    bool finish(const DropFilePoll &poll);

    // A working file whose taken lines could not be told yet (the desk's
    // store cannot say how far it got): taken up again by the next poll,
    // before any new drop file.
    void retryLater(const DropFilePoll &poll) { takeUpAgain(poll); }

    // The working file's name: this prefix and 16 hexadecimal digits.
    static QString workPrefix() { return QStringLiteral(".timeSend.work-"); }

    static QString plainName() { return QStringLiteral("timeSend.xxx"); }
    // "timeSend" + side + ".xxx"; empty when the side would leave the folder.
    static QString sideName(const QString &side);

private:
    bool readOne(const QString &path, DropFilePoll &out);
    bool takeUpWorkFile(const QString &folder, DropFilePoll &out);
    // A working file whose taken lines could not be recorded: read again
    // first by the next poll.
    void takeUpAgain(const DropFilePoll &poll);
    QString lastRefused_; // identity of the foreign file already reported
    bool started_ = false; // the working files left at the start are taken up
    QSet<QString> takenUp_; // names of those taken up
};

} // namespace vm
