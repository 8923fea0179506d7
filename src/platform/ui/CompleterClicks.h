#pragma once
// A completer's list of offers holds the mouse while it shows, so a click outside it would only
// close it: a search button clicked just after typing would search at the second click. With
// this, the click outside closes the list and reaches what was clicked.
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QCompleter;

namespace norix {

void LetClicksThrough(QCompleter *completer);

// A list of offers under an editable box while its text is typed: the box's entries that start
// with the typed text (match Qt::MatchStartsWith) or hold it (Qt::MatchContains), in any letter
// case. The typing stays in the box and only an entry chosen replaces its text; a click outside
// the list acts where it lands; the list is as wide as its entries.
QCompleter *OfferWhileTyping(QComboBox *box, Qt::MatchFlag match);
// Drops the whole list of offers under the box, its text kept.
void OfferAll(QCompleter *offers);
// A dropped list is as wide as its widest entry (and the box under which it drops).
void FitListToItems(QAbstractItemView *list);

} // namespace norix
