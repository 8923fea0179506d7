#pragma once
// Tables of the sales bills: delivery notes and sales returns (cqsalebill), customer
// orders (cqorderbill).
#include "core/uniSchemaTable.h"

namespace norix {

// One row per line of a delivery note (ftype 1) or a sales return (ftype 2), the header
// repeated on every line.
const SchemaTable &SaleBillTable();
// One row per line of a customer order.
const SchemaTable &OrderBillTable();

void CreateSalesTables();

} // namespace norix
