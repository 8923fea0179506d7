#pragma once
// What a function window and the function table need of the main window: a place for
// child windows and the function page. The main window implements it; tests may too.
#include <QList>

class QMdiSubWindow;
class QWidget;

namespace norix {

class TMainHost {
public:
    virtual ~TMainHost() = default;
    // The widget that owns the child windows (the parent given to a form's factory).
    virtual QWidget *HostWidget() = 0;
    // Puts a form into the MDI area as a new maximised child window, freed when closed.
    virtual QMdiSubWindow *AddChildWindow(QWidget *form) = 0;
    // The child windows, the most recently active first.
    virtual QList<QMdiSubWindow *> ChildWindows() const = 0;
    // Brings a child window back: shown, maximised, active and in front.
    virtual void ActivateChildWindow(QMdiSubWindow *sub) = 0;
    virtual void HideFunctionPage() = 0;
};

} // namespace norix
