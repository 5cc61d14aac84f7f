#pragma once
// VmKas's challenge ladder on the main window: the load buttons, the
// pairing buttons and the ladder frame FrameChallengeTree with one label
// (ChalEntry_<n>) and two connector lines (hLine_<n>, vLine_<n>) per slot,
// placed where the engine's ladder layout says (twips, 15 to a pixel). The
// frame draws the desk's ChallengeLadder and forwards every click to it; it
// keeps no ladder state of its own. The slot menu's commands act on the
// slot that was clicked; a menu dismissed changes nothing.

#include "engine/kasdesk.h"

#include <QDialog>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace Ui {
class LadderFrame;
}

namespace vm::twolane {

class LadderFrame : public QWidget {
    Q_OBJECT
public:
    explicit LadderFrame(KasDesk &desk, QWidget *parent = nullptr);
    ~LadderFrame() override;

    // How the frame's modal dialogs run (tests fill and close them).
    void setDialogRunner(std::function<int(QDialog &)> run) { runDialog_ = std::move(run); }

    // The label of a slot while a ladder is drawn; none otherwise.
    QLabel *slotLabel(int slot) const;
    // The slot menu (mnuChalMenu) and what its choice runs on a slot; a
    // null choice (the menu dismissed) runs nothing.
    QMenu *slotMenu() const { return menu_; }
    void runSlotCommand(int slot, QAction *chosen);
    // Change... (also Shift+click): the edit dialog over the slot.
    void openSlotEdit(int slot);
    // cmdManEntry: the manual entry dialog over the running pairing.
    void openManualEntry();
    // cmdChalPrint: the loaded ladder written as a new workbook in the data
    // folder and opened (`open`, default the desktop's application); the
    // file's path, or empty when it could not be written (shown).
    QString cmdChalPrint(const std::function<bool(const QUrl &)> &open = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draw();
    void dropSlots();

    std::unique_ptr<Ui::LadderFrame> ui_;
    KasDesk &desk_;
    QMenu *menu_ = nullptr;
    QAction *change_ = nullptr, *clear_ = nullptr, *advance_ = nullptr;
    std::array<QLabel *, kLadderSlots + 1> labels_{};
    std::array<QFrame *, kLadderSlots + 1> hLines_{}, vLines_{};
    std::function<int(QDialog &)> runDialog_;
};

} // namespace vm::twolane
