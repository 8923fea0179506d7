#pragma once
// The core part of a new database: the access tables and the settings tables read at login,
// with their base rows (on Data()).

namespace norix {

void CreateCoreTables();
void SeedCoreRows();
// The high-water marks of the bill ids (DrawBillId): one row per bill table.
void CreateBillIdMarkTable();
// The stamps of the bill ids (DrawBillId, BillIdStamp): one row per id drawn.
void CreateBillIdStampTable();

} // namespace norix
