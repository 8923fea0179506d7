#pragma once
// A window that floats stays over the other windows of the program (a report's detail
// window over the main window). While one floats, every dialog shown floats too: under a
// window manager a window on top covers any window that does not, so a question of the main
// window would be stacked under it; without one, a dialog shown is the newest window and
// stands over the others anyway.
class QWidget;

namespace norix {

// Turns floating on or off, also on the window as it is on the screen: the window is not
// hidden, and its system window is not made anew.
void SetFloating(QWidget *window, bool on);

} // namespace norix
