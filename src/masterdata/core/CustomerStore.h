#pragma once
// Customers and suppliers (picuslink): one table of class rows (FParentID 0) and partner
// rows under them. Saves and deletes of the class and record dialogs and the list window.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterRecord.h"
#include <QStringList>

namespace norix {

inline const QString kCustomerKind = QStringLiteral("客户");
inline const QString kSupplierKind = QStringLiteral("供应商");

// Saves a partner class: an empty name and a name another class has exactly (letter case
// counts) are refused with their messages (focus "edClass"). A new class takes the next
// FItemID of the whole table and the next FIndex among the classes; an edit renames it.
TCheckResult SaveCustomerClass(bool isNew, int classId, const QString &name);
// The same on another two-level table of that shape (piperlink: the contact classes).
TCheckResult SaveTwoLevelClass(const QString &table, bool isNew, int classId, const QString &name);

// The fields of the record dialog, in the order the insert names them (FParentID, FHide,
// FIndex and fadddate are the store's own).
const QStringList &CustomerBoxFields();

// The record dialog's save, on trimmed texts (FTYPE "客户" or "供应商"):
//  1. an empty name: "请输入【商户名称】。" (error icon; focus fname);
//  2. a name another partner has, letter case ignored (focus fname);
//  3. a non-empty code another partner has, letter case ignored (focus fbianma);
//  4. a discount rate that is not a number (focus FZHEKOU); empty means 0.
// A new partner is filed under parentId with the next FIndex of that class, today's date
// in fadddate and FHide 0; an edited one keeps its class, fadddate, FHide and FIndex. One
// transaction; an edited partner that is no longer there throws DbError. Returns the
// partner's FItemID through *savedId when given.
TCheckResult SaveCustomer(const TFieldTexts &values, bool isNew, int itemId, int parentId, int *savedId = nullptr);

// Asks "确实要删除商户分类【name】吗？"; on Yes refuses a class that holds partners (hidden
// ones too) and the last class, else deletes it. Tests and delete run in one transaction.
// True when deleted.
bool DeleteCustomerClass(const TBases &cls);

// Removes the partner row (bills that name it are not looked at).
void DeleteCustomer(int itemId);

// The partner row as texts; empty when there is none.
TFieldTexts ReadCustomerRecord(int itemId);

// A column (fname, fbianma) of the shown partners of a kind (kCustomerKind, kSupplierKind),
// each text once: the entries of the partner boxes. The column is program text.
QStringList ShownPartnerTexts(const QString &partnerKind, const QString &column);

// The distinct groups of the shown rows (class rows included, so "" may be among them).
QStringList CustomerGroups();

} // namespace norix
