#pragma once
// Product classes (cqproductclass): a tree of two levels, top-level classes (物料大类) and
// second-level classes (物料分类) beneath them. Saves and deletes of the class dialogs and
// of the product windows.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterRecord.h"

namespace norix {

// Saves a top-level class: an empty name and a name another top-level class has (letter
// case counts) are refused with their messages (focus "edClass"). A new class takes the
// next FClassID of the table and the next FIndex among the top-level classes; an edit
// renames. The write is one transaction.
TCheckResult SaveProductTopClass(bool isNew, int classId, const QString &name);

// Saves a second-level class under parentId (0: no top-level class chosen): empty name
// (focus "edModel"), no parent (focus "tvproduct"), a name another second-level class has
// under any parent (letter case counts; focus "edModel"). A new class takes the next
// FClassID and the next FIndex under its parent; an edit renames and moves it under the
// parent, keeping its FIndex.
TCheckResult SaveProductSubClass(bool isNew, int classId, const QString &name, int parentId);

// The texts of a class delete, which the library window and the picker word differently.
// "%1" stands for the class name.
struct TProductClassDeleteTexts {
    QString askTop;       // question for a top-level class
    QString askSub;       // question for a second-level class
    QString hasChildren;  // refusal: the class has second-level classes
    QString hasProducts;  // refusal: products are filed under it (hidden ones too)
    QString lastTop;      // refusal: the only top-level class; empty: no such refusal
};
const TProductClassDeleteTexts &LibraryClassDeleteTexts();
const TProductClassDeleteTexts &PickerClassDeleteTexts();

// Asks the question; on Yes refuses (information message) a class that has child classes,
// one with products, and (where the texts have it) the last top-level class; else deletes
// it. Tests and delete run in one transaction. True when the class was deleted.
bool DeleteProductClass(const TBases &cls, const TProductClassDeleteTexts &texts);

} // namespace norix
