#pragma once
// Preparation of a data folder for a first start of the timing desk while
// no administration program writes its profile: a desk profile with the
// start-up defaults when there is none, and a new event copied from the
// standard base file (shipped beside the executables) when the folder holds
// no event file, with a few classes and entrants in it.

#include <QString>

namespace vm
{

struct DemoPreparation {
    bool ok = false;
    bool wroteProfile = false;
    QString createdEvent; // path of the event copied; empty when one was there
    QString error;
};

// Works in `folder` (the data folder). Nothing that exists is replaced.
DemoPreparation PrepareDeskDemo(const QString &folder);

} // namespace vm
