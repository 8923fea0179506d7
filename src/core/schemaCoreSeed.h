#pragma once
// Base rows of the configuration and access tables of a new database (on Data()).
#include <QString>

namespace norix {

void SeedAdministrator();
void SeedBillKinds();
void SeedModulesAndPermissions();
void SeedSystemParameters();
void SeedDesignedGridLayouts();
void SeedCompanyRow();
void SeedTips();

// A grid-layout row as the schema upgrade adds it: caption and default caption, width 0,
// FCOLID = findex = number, the editor only when given; every other column its default.
void InsertPlainGridRow(const QString &layout, const QString &field, const QString &caption, int number,
                        const QString &editor = {});

} // namespace norix
