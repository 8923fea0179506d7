#pragma once
// Tables that only the data clearing touches (it empties them with the sales and the
// stock data): quotations and an extra stock-bill table, shaped as their bill siblings.
namespace norix {

void CreateAdminWorkTables();

} // namespace norix
