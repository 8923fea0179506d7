#pragma once
// The form classes the main window can open. Each subsystem registers its windows with one
// routine of its own; the main window's function table names them by class name.
// OpenChildForm brings back an open window of the same class.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace norix {

class TMainHost;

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

// Adds form classes (a class registered again takes the new record, in its old place).
void RegisterFormClasses(const QList<TFormClass> &classes);
const QList<TFormClass> &FormClasses();
const TFormClass *FindFormClass(const QString &name);
// Replaces the factory of a form class (the real form of a subsystem, or a test's).
void SetFormFactory(const QString &name, const TFormFactory &create);

// A bill form: shows the stored bill of an id ("0": starts a new one). The line-bill and
// money-bill forms are such forms; OpenStoredBill (bills/OpenStoredBill.h) opens them.
class TBillWindow {
public:
    virtual ~TBillWindow() = default;
    // False, and nothing shown, when no bill of that id is stored (deleted by another
    // workstation, taken away by a restore).
    virtual bool ShowStoredBill(const QString &id) = 0;
    // The database was replaced (a restore): a stored bill shown is read again, or its window
    // closes when the bill is gone; a bill with unsaved changes asks first, as closing does,
    // and stays as typed when the clerk keeps it. A new bill stays as it is.
    virtual void ShowReplacedData() = 0;
};

// Every open bill window after the database was replaced (ShowReplacedData).
void ShowReplacedDataInBillWindows();
// Closes the window a form is shown in: its child window of the main window, or the form.
void CloseFormWindow(QWidget *form);

// The stand-in form of a class whose subsystem is not built yet.
QWidget *CreatePlaceholderForm(const TFormClass &cls, QWidget *owner);
// A form of the class: made by its factory, else its stand-in.
QWidget *CreateForm(const TFormClass &cls, QWidget *owner);

// The class name of a form: its "FormClass" property when set (stand-ins), else its
// C++ class name without namespace.
QString FormClassOf(const QWidget *form);
// The global form variable of a class: the window opened from the main window, cleared
// when that window is freed.
QPointer<QWidget> &FormVariable(const QString &formClass);

// Shows the open child window of exactly that class (the most recently active one), or
// creates one with the factory; stores it in the variable, maximised and in front.
// Errors of the form's creation propagate.
QWidget *OpenChildForm(const QString &formClass, const TFormFactory &create, QPointer<QWidget> &var, TMainHost *host);

} // namespace norix
