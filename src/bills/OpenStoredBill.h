#pragma once
// The one routine that opens a bill in its form, for the bill lists, the reports' detail
// lines, the batch window and the finance list.
#include <QString>

class QWidget;

namespace norix {

// A form of class formClass showing bill id ("0": a new bill), not yet shown: the caller
// shows it as its windows are shown. A stored line bill of another kind than the form's
// (a sales return listed with the delivery notes) opens in the form of its own kind, when
// that form is built. A class without its form yet gives its stand-in. An unknown class
// is an error (NorixError), and so is an id that names no stored bill ("本单已被删除，不能打开！":
// deleted by another workstation, taken away by a restore).
QWidget *OpenStoredBill(const QString &formClass, const QString &id, QWidget *parent);

} // namespace norix
