#include "ladderprint.h"

#include "engine/kasdesk.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include "widgets/desktopopener.h"

namespace vm::twolane {

QString PrintLadderWorkbook(KasDesk &desk, LadderSheetInput ladder, const std::function<bool(const QUrl &)> &open)
{
    ladder.eventName = desk.event().eventName;
    ladder.eventDate = desk.event().eventDate;
    const QString path = ChallengeLadderFilePath(DataFolder::path(), ladder.type, QDateTime::currentDateTime());
    QString error;
    if (!PrintChallengeLadder(desk.connection(), ladder, 32, path, &error)) {
        showMessage(QStringLiteral("Error creating the challenge ladder spreadsheet\n") + error, MessageIcon::Warning);
        return QString();
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (!(open ? open(url) : OpenWithDesktop(path)))
        showMessage(QStringLiteral("The challenge ladder spreadsheet was written to ") + path
                        + QStringLiteral(" but could not be opened."),
                    MessageIcon::Warning);
    return path;
}

} // namespace vm::twolane
