#pragma once
// Contacts (piperlink): staff and other people under contact classes, two levels as the
// partners (class rows FParentID 0). Saves and deletes of the contact dialog and the
// contacts window, and the contact's photo.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterRecord.h"
#include <QStringList>

namespace norix {

// The fields of the contact dialog in the order the insert names them (FParentID, fadddate,
// FHide and FIndex are the store's own).
const QStringList &ContactBoxFields();

// The dialog's save, on trimmed texts: an empty name is refused with "请输入【姓名】。"
// (error icon; focus fname); names need not be unique. A new contact is filed under
// parentId with the next FIndex of the class, today's date in fadddate and FHide 0; an
// edit writes the fields and keeps the contact's own class (parentId unused; an edited
// contact no longer there throws DbError). One transaction. Returns the contact's FItemID through *savedId when given.
TCheckResult SaveContact(const TFieldTexts &values, bool isNew, int itemId, int parentId, int *savedId = nullptr);

// Counts the contacts of the class (hidden ones too), asks "确实要删除联系人分类【name】吗？";
// on Yes refuses a class that holds any, else deletes it (the last class too). True when
// deleted.
bool DeleteContactClass(const TBases &cls);

void DeleteContact(int itemId);
TFieldTexts ReadContactRecord(int itemId);

// The photo's cache file: <program folder>gif/tmp_zhiyuan.jpg.
QString ContactPhotoCacheFile();
// True when the contact has a photo stored.
bool ContactHasPhoto(int itemId);
// The photo written to the cache file; false when there is none (the cache file removed) or
// it cannot be written.
bool ExtractContactPhoto(int itemId, const QString &cacheFile);
// Stores the file as the contact's photo; false when it cannot be read or stored.
bool StoreContactPhoto(int itemId, const QString &file);
void ClearContactPhoto(int itemId);

} // namespace norix
