#pragma once
// A generated firm of the electric-wire trade for the benchmarks: customers, suppliers,
// products (models with their specifications), and some years of delivery notes, returns,
// orders, receipts, stock bills, purchase bills, payments and finance bills, written as the
// program's forms write them (statuses, signs, bill numbers, dates). The same size always
// gives the same firm.
#include <QDate>
#include <QString>

namespace norix::bench {

struct FirmSize {
    int saleLines = 1000000; // delivery-note and return lines
    int customers = 2000;
    int suppliers = 200;
    int products = 10000;
    int years = 5;
};

// The sizes of a firm with that many delivery-note and return lines: a few hundred lines a
// day over five years for a million lines, fewer partners and products for smaller firms.
FirmSize FirmOfLines(int saleLines);

// The last day of the generated years (bills are dated up to it).
QDate FirmLastDay();
// The name of customer i (0 ..), customer 0 buying most.
QString FirmCustomer(int i);

// The id of the firm's one delivery note of 500 lines ("" in a firm too small for it).
QString FirmLargeNote();

// Creates the shipped database in a new file and fills it with the firm (one transaction,
// indexes made after the rows, then ANALYZE). Leaves the data module closed. Exits the
// process with a message when the file cannot be written.
void GenerateFirm(const QString &file, const FirmSize &size);

// The firm of that many lines, generated once and kept in the benchmarks' cache folder
// (by size, generator version and schema version); the data module is connected to it.
// Benchmarks read it and change nothing in it. Returns its file.
QString OpenFirmDatabase(int saleLines = 1000000);

} // namespace norix::bench
