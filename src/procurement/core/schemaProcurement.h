#pragma once
// The table of purchase bills and purchase returns (cqcgbill).
#include "core/uniSchemaTable.h"

namespace norix {

const SchemaTable &PurchaseBillTable();

void CreateProcurementTables();

} // namespace norix
