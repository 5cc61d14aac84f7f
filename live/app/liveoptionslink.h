#pragma once
// The options window as VmLive's main window opens it: the settings file,
// the transport over the session's upload queue and the three web-site
// commands (Test Connection, Reset WebSite, Update ALL), which publish each
// class through the session's publisher. After OK the page writers and the
// upload queue work with the saved settings.

#include "core/profile.h"

#include <memory>

class QWidget;

namespace vm::live {

class LiveTransport;
class SiteCommands;
struct LiveSession;

class LiveOptionsLink {
public:
    // `session` may have no event open (the start without an event file).
    explicit LiveOptionsLink(LiveSession &session);
    ~LiveOptionsLink();

    // Shows "Options" modal over `parent`.
    void open(QWidget *parent);
    SiteCommands &site() { return *site_; }
    LiveTransport &transport() { return *transport_; }

private:
    LiveSession &session_;
    SettingsProfile profile_;
    std::unique_ptr<LiveTransport> transport_;
    std::unique_ptr<SiteCommands> site_;
};

} // namespace vm::live
