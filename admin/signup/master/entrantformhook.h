#pragma once
// How the master database windows and the finders ask VmAdmin to show the
// entrant window: a request the main window answers by opening the form
// modally and returning when it has closed.

#include "entrants/entrantform.h"

#include <QString>
#include <functional>

namespace vm::entrymaster {

enum class EntrantFormMode {
    NewEntrant, // a new entrant of the class, the car number box filled with carNumber
    FromMaster, // a new entrant filled from a master driver and car (prefill, context)
};

struct EntrantFormRequest {
    EntrantFormMode mode = EntrantFormMode::NewEntrant;
    QString classDes;
    QString carNumber;
    const EntrantForm *prefill = nullptr;       // FromMaster: the filled form
    const EntrantContext *context = nullptr;    // FromMaster: the master keys and selected class
};

using OpenEntrantFormHook = std::function<void(const EntrantFormRequest &)>;

} // namespace vm::entrymaster
