#pragma once
// Function windows and the function table: every button of the five function pages and the
// menu items that open a function, each with its permission id, its log row and the form it
// opens; and OpenChildForm, which brings back an open window of the same class.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace norix {

class TfrmMain;

// The keyword every function window (and nearly every dialog) carries in its "HelpKeyword"
// property; the main window counts the forms that carry it.
inline const QString kFunctionKeyword = QStringLiteral("BRESK");

enum class TFormKind {
    Child,  // a maximised MDI child of the main window, freed when closed
    Dialog, // created, shown modally, freed after it closes
};

// Creates a form. For a child window the main window is the owner; the window is put into
// the main window's MDI area right after. A dialog must be a QDialog.
using TFormFactory = std::function<QWidget *(QWidget *owner)>;

template <class Form>
QWidget *MakeForm(QWidget *owner)
{
    return new Form(owner);
}

// One form class the function table can open.
struct TFormClass {
    QString name;    // the class name ("TfrmSaleBill"); a window is found by exactly this name
    QString caption; // its window caption
    TFormKind kind;
    TFormFactory create; // empty: a stand-in that says the function is not yet available
};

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

const QList<TFormClass> &FormClasses();
const TFormClass *FindFormClass(const QString &name);
// Replaces the factory of a form class (the real form of a subsystem, or a test's).
void SetFormFactory(const QString &name, const TFormFactory &create);

const QList<TFunctionEntry> &FunctionEntries();
const TFunctionEntry *FindFunctionEntry(const QString &control);

// The class name of a form: its "FormClass" property when set (stand-ins), else its
// C++ class name without namespace.
QString FormClassOf(const QWidget *form);
// The global form variable of a class: the window opened from the main window, cleared
// when that window is freed.
QPointer<QWidget> &FormVariable(const QString &formClass);

// Shows the open child window of exactly that class (the most recently active one), or
// creates one with the factory; stores it in the variable, maximised and in front.
// Errors of the form's creation propagate.
QWidget *OpenChildForm(const QString &formClass, const TFormFactory &create, QPointer<QWidget> &var, TfrmMain *owner);

// Runs an entry of the main window: the permission check (refusal message, nothing else),
// then the window (child: OpenChildForm, log row, function page hidden; dialog: modal run,
// freed, log row). An error while the form is made or shown goes to the error box and
// skips the log row. True when the function was opened.
bool RunFunctionEntry(const QString &control, TfrmMain *main);

// The stand-in form of a class whose subsystem is not built yet.
QWidget *CreatePlaceholderForm(const TFormClass &cls, QWidget *owner);

} // namespace norix
