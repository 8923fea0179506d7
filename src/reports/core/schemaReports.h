#pragma once
// Work tables of the reports that keep their intermediate sums in the database: the ABC
// analyses of customers and products and the sales profit report. Every run empties and
// fills them; a row is inserted with its key only, so the figures start at 0.
namespace norix {

void CreateReportTables();

} // namespace norix
