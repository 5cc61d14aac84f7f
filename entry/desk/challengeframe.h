#pragma once
// The timing desk's challenge frame (FrameChallenge): the two pairing panes
// (resultsFrame_0 and _1 with their labels, run lists, DNF and red-light
// boxes, cone buttons and manual time boxes), the round labels between them
// and the bracket board FrameChallengeTree: one label ChalEntry_<n> and two
// connector lines hLine_<n> and vLine_<n> per slot, placed where the shared
// board geometry says (twips, 15 to a pixel), the heat shortcut buttons, the
// board's buttons and the slot menu mnuChalMenu. The frame keeps no
// challenge state: it shows what it is given and reports the operator's
// gestures as signals, which the main window hands to the challenge desk.

#include "results/bracketboard.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace Ui
{
class ChallengeFrame;
}

namespace vm
{

// A colour as the desk's forms store it: 24 bits with red in the low byte;
// the system colour &H8000000F is the button face.
QColor DeskColor(qint64 stored);
inline constexpr qint64 kDeskButtonFace = 0x8000000F;

class ChallengeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ChallengeFrame(QWidget *parent = nullptr);
    ~ChallengeFrame() override;

    Ui::ChallengeFrame &ui() { return *ui_; }

    // ---- The board
    // DrawChallengeBracket: labels and lines of slots 1 to 63 and, unless
    // the board is a bonus board, 64 (hidden at 0,0) and 65 to 67, placed
    // and shown as `layout` says. The board must be empty (removeBoard).
    void drawBoard(const LadderLayout &layout, bool bonus);
    // DrawChallengeBracket: the board of a bracket of `size` first-round
    // cars (32, 16, 8, 4 or 2) at the shared board places, with the
    // third-place runoff unless it is a bonus board.
    void DrawChallengeBracket(int size, bool bonus);
    // Removes labels and lines 1 to 71 (those that exist).
    void removeBoard();
    // The label and lines of a slot; null when the board has none.
    QLabel *slotLabel(int slot) const;
    QFrame *hLine(int slot) const;
    QFrame *vLine(int slot) const;
    void setSlotCaption(int slot, const QString &caption);
    void setSlotColor(int slot, qint64 stored);

    // ---- Heat shortcuts
    // Elements 1..heats of cmdSuperChallengeShortcut and, outside the MIRB
    // edition, of cmdClubChallengeShortcut, each kind in a row; in the MIRB
    // edition the one kind in a column. The old ones are removed first.
    // `caption(club, k)` gives each caption.
    void buildShortcuts(int heats, bool mirb, const std::function<QString(bool club, int k)> &caption);
    QPushButton *shortcut(bool club, int k) const;

    // ---- Panes
    // A control of the frame by its name and element ("lbTime", 1 ->
    // lbTime_1; element -1: the name alone).
    QWidget *control(const QString &name, int element = -1) const;
    void setText(const QString &name, int element, const QString &text);
    QString text(const QString &name, int element) const;
    void setBackColor(const QString &name, int element, qint64 stored);
    // The manual time box of a side over its time label (the label's left
    // + 100 twips, its top), shown with the focus.
    void openManualBox(int side, bool secondRun);

    QMenu *slotMenu() const { return menu_; }
    // The manual time boxes' key filter: false refuses a typed character.
    void setManualKeyFilter(std::function<bool(const QString &boxText, QChar key)> allowed)
    {
        keyAllowed_ = std::move(allowed);
    }

Q_SIGNALS:
    void slotDoubleClicked(int slot);
    // The right button on a slot: the menu is shown after this signal.
    void slotMenuRequested(int slot);
    void shortcutClicked(bool club, int k);
    // A click or double click on lbTime/lbRT (run 1 or 2) of a side.
    void timeLabelClicked(int side, int run);
    void timeLabelDoubleClicked(int side, int run);
    void dialInTitleClicked(int side);
    void roundDoubleClicked();
    // The cone button released with mouse button 1 (left) or 2 (right).
    void coneReleased(int side, int button);
    // Enter or Esc released in a manual time box.
    void manualBoxKey(int side, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::ChallengeFrame> ui_;
    QMenu *menu_ = nullptr;
    std::array<QLabel *, kBoardSlots + 1> labels_ {};
    std::array<QFrame *, kBoardSlots + 1> hLines_ {}, vLines_ {};
    std::array<std::vector<QPushButton *>, 2> shortcuts_;
    std::function<bool(const QString &, QChar)> keyAllowed_;
    QBoxLayout *mirbColumn_ = nullptr; // the MIRB edition's column of shortcuts
};

} // namespace vm
