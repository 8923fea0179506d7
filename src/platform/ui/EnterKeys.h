#pragma once
// The Enter key of the entry dialogs: it moves the focus to the next control in tab order
// and is swallowed. In a multi-line box Enter is swallowed too and Ctrl+Enter types the line
// break. A button keeps its own Enter (it is pressed).
class QWidget;

namespace norix {

// Applies the rule to the form and to every control it holds now.
void EnterMovesFocus(QWidget *form);

} // namespace norix
