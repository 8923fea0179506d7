#pragma once
// One kind of a bill list's kind box (sales, warehouse, purchase): what the list shows and
// opens for it. Each list's kinds are a table of these in its subsystem's core/.
#include "bills/core/LineBillKind.h"
#include "lists/core/BillListLoader.h"

namespace norix {

struct BillListKind {
    int kind;               // BillKindId
    const char *listText;   // the kind box's text
    const char *lineLayout; // per-line layout
    const char *billLayout; // per-bill layout
    const char *deleteHead; // head of the delete question
    const char *formClass;  // the bill form the list opens (form registry name)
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
    QString Layout(bool perBill) const { return QString::fromUtf8(perBill ? billLayout : lineLayout); }
};

} // namespace norix
