#pragma once
// A window that floats (a report's detail window) stays over the main window while it is the
// window the clerk turned to last: it floats when it is opened or turned back to (activated:
// a click on it, the 窗口 menu) and stops floating when the clerk turns to another window of
// the program (a form opened or brought forward in the main window, a bill opened from the
// floating window, another floating window, the main window clicked or activated). The window
// turned to comes in front and gets the keys.
//
// While a window floats, every dialog shown floats too, until it closes or the float ends:
// under a window manager a window on top covers any window that does not, so a question of
// the main window would be stacked under it; without one, a dialog shown is the newest window
// and stands over the others anyway. A dialog stands in front of the window it was opened
// from (its parent's window, else its transient parent): a window the program brings in front
// (turned to, or coming in front as it is activated while another floats) has the dialogs
// shown from it, and those opened from its dialogs, brought in front of it again, as they were
// shown (a dialog opened from a dialog in front of that dialog), since without a window
// manager nothing else keeps them there and the activation of the click that opened a
// dialog may come after it. When a dialog that held the keys closes and no window of
// the program is active (without a window manager nothing gives the keys back), the window
// turned to last is made active again; one that closes while another program has the keys
// leaves them there.
class QWidget;

namespace norix {

// Watches the program's windows: which one the clerk turned to last, the dialogs shown and
// closed. The program's start installs it; the first floating window does too.
void InstallWindowTurns();

// Makes the window one that floats while turned to; it floats from now on (set before it is
// first shown, the hint goes with its first system window).
void MakeFloating(QWidget *window);

// The clerk turned to this window: it comes in front and becomes active. A floating one
// floats and the other floating windows stop floating; any other window but a dialog (the
// main window, where a form was opened or brought forward) leaves no window floating. The system windows
// are kept: a window is never hidden or made anew.
void TurnToWindow(QWidget *window);

} // namespace norix
