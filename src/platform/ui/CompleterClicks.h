#pragma once
// A completer's list of offers holds the mouse while it shows, so a click outside it would only
// close it: a search button clicked just after typing would search at the second click. With
// this, the click outside closes the list and reaches what was clicked.
class QCompleter;

namespace norix {

void LetClicksThrough(QCompleter *completer);

} // namespace norix
