#pragma once
// Master tables: products and their classes, customers and suppliers, contacts, and the
// short name lists (units, colours, packings, departments, warehouses, places, standards).
namespace norix {

void CreateMasterdataTables();
// Warehouses, units, the default product class and the partner and contact classes.
void SeedMasterdataRows();

} // namespace norix
