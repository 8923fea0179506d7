#pragma once
// Balances of customers, contracts, invoices, bills, suppliers and accounts.
