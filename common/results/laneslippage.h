#pragma once
// The rows of a car's two-lane time-slip page (VmLive's time slip and
// VmKas's live-timing page): the car's runs in the left lane (course 1) and
// in the right lane (course 2), each lane in its stored order, paired by
// position: row k holds the car's k-th left run and its k-th right run,
// each as five cells (time stamp, k, time, reaction time, 60 ft) in the
// lane's colour class; a lane without a k-th run gets one blank cell five
// columns wide. Every value is escaped as HTML text. Lines end with CR LF.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace vm {

struct LaneSlipRun {
    int course = 1;    // 1 left, 2 right; other courses are not shown
    qint64 order = 0;  // the order within the lane
    QString timeStamp; // shown with every pair of blanks made one
    QString time, rt, sixtyFt; // as they are to be shown
};

// The colour class of a lane's blank cell: the lane's own, or the right
// lane's for both (the two-lane desk's page).
enum class BlankLaneCell { OwnLane, RightLane };

QString LaneSlipRows(const std::vector<LaneSlipRun> &runs, BlankLaneCell blank);

} // namespace vm
