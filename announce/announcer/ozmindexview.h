#pragma once
// The announcer's own index list of a match series (lstOzmIndex): a heading
// item with the time of day, then the lines of the current index list, the
// line of the car just announced selected. When the car is not in the list
// yet (its run still being ranked), the list is read again up to six more
// times, 500 ms apart, before the heading item is selected instead.

#include <QObject>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <functional>
#include <optional>

namespace vm::announcer {

// What the list box shows: item 0 the heading, item i line i of the list.
struct OzmIndexList {
    QStringList items;
    int selected = -1; // -1: no selection
    bool found = false; // the selection is the car's own line
    int headBackground = -1; // the head label's background, 0xRRGGBB; -1 leaves it
    bool operator==(const OzmIndexList &) const = default;
};

// "[" + time + "] Super Shootout Index Results", or in knockout mode
// "[" + time + "] KnockOut Results (" + n + " Transfer)"; the time "hh:mm:ss"
// on the 12-hour clock with AM or PM.
QString OzmIndexHeading(bool knockout, int transfers, const QTime &at);

// The key of a car in an index line: its number right-aligned in 3
// characters (a longer number whole, as the list lines hold it), a blank, the class
// left-aligned in 5.
QString OzmCarKey(const QString &number, const QString &classDes);

// The list of one pass: the heading, then every piece of `listText` after
// its heading line (split at CR LF, the empty piece after the last CR LF
// included). With a car number or class, the last line holding the car's key
// is selected.
OzmIndexList BuildOzmIndexList(const QString &heading, const QString &listText, const QString &number,
                               const QString &classDes);

// The passes of one index view: `pass(n)` reads the list of pass n (from 0;
// none: the view stops there, nothing finished); with `retry` (both the car
// number and the class known) the passes go on, 500 ms apart, while the car
// is not found, seven passes at the most, and after the seventh the heading
// item is selected. `finished(list)` gets the last pass's list. The waits
// leave the window and the other work of the announcer running; a new view
// started while one waits replaces it.
class OzmIndexPasses : public QObject {
    Q_OBJECT
public:
    static constexpr int kPasses = 7;
    static constexpr int kWaitMs = 500;

    explicit OzmIndexPasses(QObject *parent = nullptr);
    using Pass = std::function<std::optional<OzmIndexList>(int pass)>;
    using Finished = std::function<void(const OzmIndexList &list)>;
    void start(bool retry, Pass pass, Finished finished);
    bool waiting() const { return timer_.isActive(); }

private:
    void runPass();

    QTimer timer_;
    Pass pass_;
    Finished finished_;
    bool retry_ = false;
    int next_ = 0;
};

} // namespace vm::announcer
