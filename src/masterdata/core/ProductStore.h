#pragma once
// Products (cqproduct): the checks and the save of the product editor, delete, the batch
// changes of a class's products, the product's picture, and the row a picker hands on.
#include "masterdata/core/MasterRecord.h"
#include <QStringList>

namespace norix {

// The fields the product editor shows and saves, in the table's order (everything but the
// key, the class, the position, the hide flag, the picture and FAveragePrice).
const QStringList &ProductBoxFields();

// The checks of the editor's save, in their order, on the trimmed box texts: model or
// specification, unit, the numbers (a text that is no number, then a magnitude the columns
// cannot hold: core/uniFunctionQuery.h StoredNumberRefusal), model + specification in use (SysParas.cprepeathint:
// "1" refuses, "2" asks, else no test), barcode in use, code in use. The first failure shows
// its message (information icon) and names the field whose box gets the focus. An empty
// FJIANQTY is set to "0" first (the editor shows it). isNew false: the product modelId is
// left out of the in-use tests. Database errors propagate.
TCheckResult CheckProduct(TFieldTexts &values, bool isNew, int modelId);

// Writes a checked product in one transaction and returns its id. A new product takes the
// next FModelID and the next FIndex of its class, FHide 0; an edited one keeps its class,
// position, hide flag and picture. An empty or "0" minimum or maximum stock is stored as -1,
// empty pieces as 0. Database errors propagate and nothing is written; so does an edited
// product that is no longer there (DbError).
int SaveProduct(const TFieldTexts &values, bool isNew, int modelId, int classId);

// Removes the product row (bills that name it are not touched).
void DeleteProduct(int modelId);

// Sets the unit, or the name, of every product filed directly under the class; returns the
// number of products changed. One statement each.
int SetClassProductsUnit(int classId, const QString &unit);
int SetClassProductsName(int classId, const QString &name);

// The products row of the id, every column but the picture ("" for NULL); empty when there
// is no such product. This is what the product picker hands to a bill.
TFieldTexts ReadProductRecord(int modelId);

// The id of the (first) product with the barcode ftiaoma; 0 when none has it.
int ProductIdByBarcode(const QString &barcode);

// "FName FXinghao FGuige" of the product, joined by single blanks (the edit log's memo).
QString ProductLogName(int modelId);

// The picture: <program folder>gif/tmp_chanpin.jpg caches it while the editor shows it.
QString ProductPhotoCacheFile();
// Writes the stored picture to the cache file; false (and no file) when the product has
// none or on any error. Never throws.
bool ExtractProductPhoto(int modelId, const QString &cacheFile);
// Stores the file's content as the product's picture, at once; false on any error (the
// stored picture is then unchanged). Never throws.
bool StoreProductPhoto(int modelId, const QString &file);
// Removes the product's picture.
void ClearProductPhoto(int modelId);

} // namespace norix
