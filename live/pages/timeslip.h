#pragma once
// The live time slip of one car of a two-lane event: its left and right
// runs side by side (time stamp, run number, corrected time, RT, 60 ft),
// refreshed every 30 seconds. The file name is the one safe form of car
// number + class; the page is valid HTML with every value escaped.

#include "livepage.h"

#include "net/uploadqueue.h"

namespace vm::live {

struct TimeslipRun {
    int course = 1;
    qint64 order = 0;
    QString timeStamp;
    QString correctedTime;
    double rt = 0;
    double sixtyFt = 0;
};

// "" when car number + class is not a plain file name.
QString TimeslipFileName(const QString &carNumber, const QString &classDes);
// The rows: lane entries paired by index, a lane without an entry left blank.
QString BuildTimeslipRows(const std::vector<TimeslipRun> &runs);
QString BuildTimeslipPage(const LiveSettings &s, const QString &carNumber, const QString &classDes, const QString &driverName,
                          const std::vector<TimeslipRun> &runs);
// Writes the page into timeslipFolder (created when missing) and queues it
// for the remote folder "timeslip" below the site's folder.
bool WriteTimeslipPage(const LiveSettings &s, const QString &carNumber, const QString &classDes, const QString &driverName,
                       const std::vector<TimeslipRun> &runs, const QString &timeslipFolder, UploadQueue *queue,
                       QString *error = nullptr);

} // namespace vm::live
