#pragma once
// One kind of a bill list's kind box (sales, warehouse, purchase): the loaders its list runs.
// Each list's kinds are a table of these in its subsystem's core/; the kind's texts, layouts
// and form are read from its row of the bill kinds (core/BillKind.h).
#include "bills/core/LineBillKind.h"
#include "lists/core/BillListLoader.h"

namespace norix {

struct BillListKind {
    int kind; // BillKindId
    const BillListLoader &lines;
    const BillListLoader &bills;
    // The captions of the layout dialog for the per-line and the per-bill layout (null: the
    // list's own caption).
    const char *lineGridCaption = nullptr;
    const char *billGridCaption = nullptr;

    const LineBillKind &Bill() const; // its line-bill row
    QString Table() const;
    QString Caption() const; // the log module (the bill-kind record's caption)
    int Permission(int action) const;
    QString ListText() const;   // the kind box's text
    QString DeleteHead() const; // head of the delete question
    QString FormClass() const;  // the bill form the list opens (form registry name)
    QString Layout(bool perBill) const;
};

} // namespace norix
