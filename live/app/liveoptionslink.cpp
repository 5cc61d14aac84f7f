#include "liveoptionslink.h"

#include "dlgoptions.h"
#include "livestartup.h"
#include "pagespublisher.h"
#include "sitecommands.h"
#include "transport.h"

#include "core/datafolder.h"

#include <QDir>

namespace vm::live {

LiveOptionsLink::LiveOptionsLink(LiveSession &session) : session_(session), profile_(LiveSettingsPath())
{
    profile_.load();
    const auto statusLine = [this](const QString &line) {
        if (session_.controller)
            session_.controller->addStatusLine(line);
    };
    if (!session_.queue)
        session_.queue = std::make_unique<UploadQueue>();
    transport_ = std::make_unique<LiveTransport>(session_.queue.get(), statusLine, DataFolder::path());
    transport_->applySettings(session_.settings);
    SiteCommandHooks hooks;
    hooks.status = statusLine;
    hooks.statusLine = statusLine;
    hooks.publishClass = [this](const QString &classDes) {
        if (!session_.publisher)
            return false;
        RunNotice r;
        r.classDes = classDes;
        session_.publisher->publishClass(r, QStringLiteral("FromOptionsALLClasses"));
        return true;
    };
    site_ = std::make_unique<SiteCommands>(transport_.get(), session_.conn.isOpen() ? &session_.conn : nullptr,
                                          QDir(DataFolder::path()).filePath(QStringLiteral("web")), hooks);
    site_->setEvent(session_.event.name, session_.event.date);
}

LiveOptionsLink::~LiveOptionsLink() = default;

void LiveOptionsLink::open(QWidget *parent)
{
    LiveOptionsContext ctx;
    ctx.settings = &session_.settings;
    ctx.profile = &profile_;
    ctx.transport = transport_.get();
    ctx.site = site_.get();
    ctx.conn = session_.conn.isOpen() ? &session_.conn : nullptr;
    ctx.twoLaneFamily = session_.event.family == 1;
    ctx.markingMode = session_.settings.useProcessedCol && session_.event.hasProcessedColumn;
    if (session_.controller)
        ctx.watchFolderCaption = session_.controller->watchFolder();
    ctx.onLineColour = QColor(0, 0, 255);
    LiveOptionsDialog dialog(ctx, parent);
    dialog.exec();
    // The page writers take what was saved.
    if (auto *pages = dynamic_cast<PagesPublisher *>(session_.publisher.get())) {
        const bool dayOneOnly = pages->settings().dayOneOnly;
        pages->settings() = PageSettingsOf(session_.event, session_.settings);
        pages->settings().dayOneOnly = dayOneOnly;
    }
}

} // namespace vm::live
