/*
 * Declares the tables that hold money bills, finance accounts and income and expense items, with
 * the indexes for searching and summing them. A table is described by a chain that ends in
 * Create(); its indexes follow once it exists. The three bill tables share the columns ftype,
 * FBillStatus and famount, so that one table can hold two kinds of row told apart by ftype. Index
 * names begin with ix_ and the table's name, which keeps equal suffixes on different tables apart.
 */
#include "finance/core/schemaFinance.h"
#include "core/uniSchemaTable.h"

namespace norix {

// Each table must be created before its indexes, which name its columns. Table columns are listed
// with spaces between them, index columns with commas. A long list is split into adjacent literals
// that the compiler joins, so the space that ends the first part matters: without it fcontractno
// and fzhidan would become the one name fcontractnofzhidan.
void CreateFinanceTables()
{
    // Receipts from customers (ftype 1) and opening receivables (ftype 2, amount negated).
    SchemaTable(QStringLiteral("cqsaleshoukuan"))
        .Key(QStringLiteral("FInterID"))
        .Text(QStringLiteral("fdate fbillno fzbbillno faccount foutstockno fcs fcsbianma FInvoiceNo fcontractno "
                             "fzhidan fjingshou fyewuyuan fmemo"))
        .Int(QStringLiteral("ftype"))
        // opening rows are written without a status and still count in the balances
        .Text(QStringLiteral("fstyle FBillStatus"))
        .Real(QStringLiteral("famount"))
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_billno"), QStringLiteral("cqsaleshoukuan"),
                      QStringLiteral("fbillno"));
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_date"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("fdate"));
    // The partner comes first and the date second, so one customer's rows up to a given day lie
    // together in the index. The last three columns let a balance be summed from the index without
    // reading the rows.
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_cs_date"), QStringLiteral("cqsaleshoukuan"),
                      QStringLiteral("fcs, fdate, ftype, FBillStatus, famount"));
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_bill"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("foutstockno"));
    // Receipts alone carry a contract number; the payments table below has no such column and no
    // such index.
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_contract"), QStringLiteral("cqsaleshoukuan"),
                      QStringLiteral("fcontractno, fdate"));
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_invoice"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInvoiceNo"));
    // an account's receipts by date, with every column its balance sums read
    CreateSchemaIndex(QStringLiteral("ix_cqsaleshoukuan_account_sums"), QStringLiteral("cqsaleshoukuan"),
                      QStringLiteral("faccount, fdate, FBillStatus, famount"));

    // Payments to suppliers (ftype 1) and opening payables (ftype 2, amount negated).
    SchemaTable(QStringLiteral("cqcgfukuan"))
        .Key(QStringLiteral("FInterID"))
        .Text(QStringLiteral("fdate fbillno fzbbillno faccount finstockno fcs fcsbianma FInvoiceNo fzhidan "
                             "fjingshou fyewuyuan fmemo"))
        .Int(QStringLiteral("ftype"))
        .Text(QStringLiteral("fstyle FBillStatus"))
        .Real(QStringLiteral("famount"))
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_billno"), QStringLiteral("cqcgfukuan"), QStringLiteral("fbillno"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_date"), QStringLiteral("cqcgfukuan"), QStringLiteral("fdate"));
    // The supplier twin of the customer index above, with the same column order; a change to one
    // balance query usually concerns both.
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_cs_date"), QStringLiteral("cqcgfukuan"),
                      QStringLiteral("fcs, fdate, ftype, FBillStatus, famount"));
    // finstockno takes the place that foutstockno has in the receipts table.
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_bill"), QStringLiteral("cqcgfukuan"), QStringLiteral("finstockno"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_invoice"), QStringLiteral("cqcgfukuan"), QStringLiteral("FInvoiceNo"));
    // ftype is not part of this index, so a sum that filters on it has to read the rows as well.
    CreateSchemaIndex(QStringLiteral("ix_cqcgfukuan_account_sums"), QStringLiteral("cqcgfukuan"),
                      QStringLiteral("faccount, fdate, FBillStatus, famount"));

    // Income bills (ftype 1) and expense bills (ftype 2, amount negated).
    SchemaTable(QStringLiteral("piperfinance"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("fdate fbillno fzbbillno faccount fzhidan fjingshou fmemo"))
        .Int(QStringLiteral("ftype"))
        .Text(QStringLiteral("fstyle FBillStatus"))
        .Real(QStringLiteral("famount"))
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_piperfinance_billno"), QStringLiteral("piperfinance"), QStringLiteral("fbillno"));
    CreateSchemaIndex(QStringLiteral("ix_piperfinance_date"), QStringLiteral("piperfinance"), QStringLiteral("fdate"));
    // Unlike the account indexes of receipts and payments, this one holds ftype, so income and
    // expense of an account can be told apart within the index.
    CreateSchemaIndex(QStringLiteral("ix_piperfinance_account_sums"), QStringLiteral("piperfinance"),
                      QStringLiteral("faccount, fdate, ftype, FBillStatus, famount"));

    // Finance accounts; bills name an account by its number FACCOUNT.
    SchemaTable(QStringLiteral("cqcwaccount"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("FNAME FBANK FACCOUNT"))
        .Real(QStringLiteral("FBALANCE"))
        .Create();

    // Income items (FTYPE 收入) and expense items (FTYPE 支出).
    SchemaTable(QStringLiteral("cqcwszitem"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("FNAME FTYPE"))
        .Create();
}

} // namespace norix
