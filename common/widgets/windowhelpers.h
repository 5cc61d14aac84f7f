#pragma once
// Small services for the programs' windows: the file picker for event files
// and pictures, centring a dialog over the main window, the mouse-wheel
// forwarder, and whether this is a development run. The logic that needs no
// window (filters, positions, wheel arguments) is in plain functions of its
// own.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace vm
{

// The filter list of a picker kind as the user sees it, descriptions and
// patterns joined by "|": "TMR", "MDB" or "IMG", each followed by
// "|All Files (*.*)|*.*". Empty for any other kind.
QString FileFilterList(const QString &kind);

// The same list as the file dialog takes it: one "Description (*.a *.b)"
// per pair; "*.*" means every file; each pattern also in the other letter
// case, since file names here are case-sensitive.
QStringList FileDialogFilters(const QString &filterList);

// Runs the file dialog (object name "CMDialog1") over `window`, starting in
// the data folder: mode 1 opens an existing file, mode 2 saves (asking before
// it overwrites). True with the full path in `path` when a file was chosen.
// The dialog only names the file: it never deletes or changes what was
// picked; the command that writes it checks the target first (the open
// event, an existing backup) and replaces a file only by a complete new one.
// Another mode shows "Can't execute GetEventFileName, opt = <mode>".
bool GetEventFileName(QWidget *window, int mode, QString &path, const QString &kind);

// The top-left corner that centres a window of `size` over `mainFrame`
// (it may lie beyond the screen).
QPoint CenteredPosition(const QRect &mainFrame, const QSize &size);

// Places `window` centred over the main window (the top-level widget named
// "FrmMain"; over `window`'s parent when there is none).
void CenterForm(QWidget *window);

// What a window's frame (title bar and borders) adds around its contents
// when the platform has not told yet (a window not shown): a generous
// title bar and border.
inline constexpr int kFrameAllowanceTop = 32;
inline constexpr int kFrameAllowanceSide = 8;
// The geometry of a window's contents whose whole frame lies in `area`, at
// its top left: `area` less the frame's width on each side (the allowance
// above when all four are 0).
QRect ContentsWithinFrame(const QRect &area, int frameLeft, int frameTop, int frameRight, int frameBottom);
// Sets `window` to fill `area` (a screen's available geometry or part of
// it) with its frame, so nothing of it lies beyond the area's edges.
void FitFrameInto(QWidget *window, const QRect &area);

// Whether a window shows its controls whole on a screen of `screen` size:
// the window with its frame (the allowance above) fits the screen (placed:
// at its place; otherwise its size alone), and every control it shows
// lies inside it at no less than its minimum size. One line per fault;
// empty when it fits. (A table's headers are parts of the table.)
QStringList WindowFitFaults(const QWidget &window, bool placed = false, const QSize &screen = QSize(1280, 1024));

// The four arguments a hooked window's ScrollMouseWheel gets: the key flags
// (1 left, 2 right, 4 shift, 8 control, 16 middle button), the wheel delta
// (+120 per notch away from the user), and the pointer's screen position as
// the 16-bit words of the platform's message (x unsigned, y signed).
struct WheelArguments {
    int keys = 0;
    int delta = 0;
    int x = 0;
    int y = 0;
};
WheelArguments wheelArguments(
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta, const QPoint &globalPosition);

// Routes wheel events of `window` (one window at a time) to its invokable
// ScrollMouseWheel(int keys, int delta, int x, int y); the events still reach
// the window afterwards. Errors are ignored.
void HookMouseWheel(QWidget *window);
void UnhookMouseWheel();

// True when the program was built for runs in the development environment.
bool InDevelopmentEnvironment();

} // namespace vm
