#pragma once
// The quick-date menu: one action per item of QuickDateItems (object names ntoday ...
// ntoyear); choosing one sets the two date boxes to its range and runs the window's search.
#include <functional>

class QMenu;
class QWidget;

namespace norix {

class TDateBox;

QMenu *MakeQuickDateMenu(QWidget *parent, TDateBox *from, TDateBox *to, const std::function<void()> &search);

} // namespace norix
