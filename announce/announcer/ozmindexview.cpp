#include "ozmindexview.h"

#include "results/texthelpers.h"

namespace vm::announcer {

QString OzmIndexHeading(bool knockout, int transfers, const QTime &at)
{
    const QString time = at.toString(QStringLiteral("hh:mm:ss AP"));
    if (knockout)
        return u'[' + time + QStringLiteral("] KnockOut Results (") + QString::number(transfers)
               + QStringLiteral(" Transfer)");
    return u'[' + time + QStringLiteral("] Super Shootout Index Results");
}

QString OzmCarKey(const QString &number, const QString &classDes)
{
    return CarNumberField(number, 3) + u' ' + standings::PadRight(classDes, 5);
}

OzmIndexList BuildOzmIndexList(const QString &heading, const QString &listText, const QString &number,
                               const QString &classDes)
{
    OzmIndexList out;
    out.items << heading;
    const bool search = !number.isEmpty() || !classDes.isEmpty();
    const QString key = OzmCarKey(number, classDes);
    const QStringList pieces = listText.split(QStringLiteral("\r\n"));
    for (int i = 1; i < pieces.size(); ++i) {
        out.items << pieces.at(i);
        if (search && pieces.at(i).contains(key, Qt::CaseSensitive)) {
            out.selected = int(out.items.size()) - 1;
            out.found = true;
        }
    }
    return out;
}

OzmIndexPasses::OzmIndexPasses(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kWaitMs);
    timer_.setTimerType(Qt::PreciseTimer); // never a wait shorter than 500 ms
    connect(&timer_, &QTimer::timeout, this, &OzmIndexPasses::runPass);
}

void OzmIndexPasses::start(bool retry, Pass pass, Finished finished)
{
    timer_.stop();
    pass_ = std::move(pass);
    finished_ = std::move(finished);
    retry_ = retry;
    next_ = 0;
    runPass();
}

void OzmIndexPasses::runPass()
{
    const int n = next_++;
    std::optional<OzmIndexList> read = pass_(n);
    if (!read)
        return;
    OzmIndexList list = std::move(*read);
    if (!list.found && retry_) {
        if (n + 1 < kPasses) {
            timer_.start();
            return;
        }
        list.selected = 0; // the seventh pass: the heading item
    }
    if (finished_)
        finished_(list);
}

} // namespace vm::announcer
