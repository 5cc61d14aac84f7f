// The message-box sink: the box it shows (caption, icon, text) and the
// answer of a question as the button pressed.
#include "widgets/messageboxsink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false; // kept above every other window
};

// Presses `button` on the next modal message box and records what it showed.
void pressOnNextBox(SeenBox &seen, QMessageBox::StandardButton button)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = { box->windowTitle(), box->text(), box->icon(),
            box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) };
        box->button(button)->click();
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

TEST(MessageBoxSink, ShowsTheMessageAndAnswersTheQuestion)
{
    vm::MessageBoxSink sink(QStringLiteral("VmEntry"));
    vm::ScopedMessageSink guard(&sink);

    struct Case { QString title; vm::MessageIcon icon; QString caption; QMessageBox::Icon boxIcon; };
    const QList<Case> cases = {
        { QString(), vm::MessageIcon::None, QStringLiteral("VmEntry"), QMessageBox::NoIcon },
        { QStringLiteral("Timer"), vm::MessageIcon::Warning, QStringLiteral("Timer"), QMessageBox::Warning },
        { QString(), vm::MessageIcon::Critical, QStringLiteral("VmEntry"), QMessageBox::Critical },
        { QString(), vm::MessageIcon::Information, QStringLiteral("VmEntry"), QMessageBox::Information },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        SeenBox seen;
        pressOnNextBox(seen, QMessageBox::Ok);
        vm::showMessage(QStringLiteral("Port not open"), c.icon, c.title);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.text, QStringLiteral("Port not open"));
        EXPECT_EQ(seen.icon, c.boxIcon);
        // No window of the program yet (a start-up message): in front of all.
        EXPECT_TRUE(seen.onTop);
    }

    for (const auto button : { QMessageBox::Yes, QMessageBox::No }) {
        SeenBox seen;
        pressOnNextBox(seen, button);
        // The fallback is never the answer of a box the operator answered.
        const vm::Answer fallback = button == QMessageBox::Yes ? vm::Answer::No : vm::Answer::Yes;
        const vm::Answer got = vm::askYesNo(QStringLiteral("Reset Round?"), QString(), fallback);
        EXPECT_EQ(got, button == QMessageBox::Yes ? vm::Answer::Yes : vm::Answer::No);
        EXPECT_EQ(seen.text, QStringLiteral("Reset Round?"));
        EXPECT_EQ(seen.caption, QStringLiteral("VmEntry"));
        EXPECT_TRUE(seen.onTop);
    }
}
