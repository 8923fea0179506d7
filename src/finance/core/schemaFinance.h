#pragma once
// Money bills (receipts, payments, income and expense bills), finance accounts and
// income and expense items.
namespace norix {

void CreateFinanceTables();

} // namespace norix
