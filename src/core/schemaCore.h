#pragma once
// The core part of a new database: the access tables and the settings tables read at login,
// with their base rows (on Data()).

namespace norix {

void CreateCoreTables();
void SeedCoreRows();

} // namespace norix
