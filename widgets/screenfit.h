#pragma once
// Every window inside its screen.
//
// The windows are laid out in pixels for a large screen. On a smaller one (a laptop's
// 1366 x 768, a netbook's 1024 x 768) a window the program places partly outside the
// available area of its screen (the screen less its task bars) is moved inside it, and a
// window larger than that area becomes as large as the area allows while its controls keep
// their places and sizes on a page that scrolls.
//
// The page: at creation every control of the window moves onto one page inside a scroll view
// that fills the window. The page has the window's layout size: the size the window's own
// code gives it (or the user, by dragging its border), never less than its minimum size. While
// the window fits, page and window are the same size and no scroll bar shows.
//
// The place is the frame's, title bar included, as a window's position always is (QWidget::pos()).
// Before the window system first shows a window its frame is unknown: the window is sized and
// placed for the frame the program's other windows have, and while none of them has been shown,
// the window system is asked to put the frame, whatever it becomes, at the place. Once shown, the
// window keeps its place; a frame other than the one it was sized for only changes its size.
//
// Where the fit has to move a window, it moves it no higher than right below the title bar of the
// window named to be kept clear (the main window), as long as the window keeps enough height
// there: the user reaches that one with one click, whatever opened over it.
//
// The fit starts from where the window's code or the user put the window last: a window moved to
// fit the size it had goes back as far as its new size allows.
//
// Only the program's own placing is corrected (a move or resize from the code, the showing):
// where the user drags a window stays his choice.
#include <QSize>

class QWidget;

namespace platform {

// Puts the window's controls onto its scrolling page and keeps the window inside the available
// area of its screen from now on, clear of the title bar of titleBarKeptClear where it must move
// it. Call it once, right after the window's controls are created.
void fitToScreen(QWidget* window, const QWidget* titleBarKeptClear = nullptr);

// The size the window's controls are laid out for: the page's size; the window's own size for a
// window without a page. The windows' own layout routines read this rather than their size.
QSize layoutSize(const QWidget* window);

} // namespace platform
