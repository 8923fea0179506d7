#pragma once
// The function table: every button of the five function pages and the menu items that open
// a function, each with its permission id, its log row and the form it opens.
#include "platform/ui/FormRegistry.h"
#include <QList>
#include <QString>

namespace norix {

class TMainHost;

// Registers the windows of every subsystem (once; later calls do nothing).
void RegisterAllForms();

inline constexpr int kNoPermissionCheck = -1;

// One entry of the main window: a button of a function page or a menu item.
struct TFunctionEntry {
    QString control;   // the control's name ("x1", "nrizhi")
    QString caption;   // the control's caption
    int page;          // function page 0..4 (ATS1..ATS5); -1 for a menu item
    bool smallButton;  // a button of the page's report / system panel
    int permission;    // permission id; 0 administrators only; kNoPermissionCheck none
    QString formClass; // the form it opens
    QString logModule; // module text of its log row
    QString logFunction; // "进入功能" or "进入报表"; empty: no log row
};

const QList<TFunctionEntry> &FunctionEntries();
const TFunctionEntry *FindFunctionEntry(const QString &control);

// Runs an entry of the main window: the permission check (refusal message, nothing else),
// then the window (child: OpenChildForm, log row, function page hidden; dialog: modal run,
// freed, log row). An error while the form is made or shown goes to the error box and
// skips the log row. True when the function was opened.
bool RunFunctionEntry(const QString &control, TMainHost *main);

} // namespace norix
