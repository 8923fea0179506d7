/*
 * Builds the SQL of the print views from the bill tables as they stand in the database.
 * CreatePrintViews describes a bill table as a BillView, BillViewColumns turns that into pairs of
 * name and expression over the table's real columns, and CreateView joins the pairs into one
 * statement. In the bill views the bill table has the alias b and the company row the alias c, and
 * the expressions rely on both. The column names are written out at creation, so a column added to
 * a bill table later shows only once the views are created anew.
 */
#include "printing/core/schemaPrintViews.h"
#include "core/uniData.h"
#include <QSet>
#include <vector>

namespace norix {

namespace {

// PrintDataQuery filters on this name and orders by the next one, both spelled out in its own SQL,
// so a change here must be made there too.
const QString kBillId = QStringLiteral("单据内码");
const QString kLineNo = QStringLiteral("序号");

struct ViewColumn {
    QString name;
    QString expr;
};

// Company data in the views: the column of cqcompanyinfo and its name in the views.
const struct {
    const char *source;
    const char *name;
} kCompanyColumns[] = {
    {"FCName", "FCName"},
    {"FCSimpleName", "FCSimpleName"},
    {"FCSEnglishName", "FCSEnglishName"},
    {"FCAddress", "FCAddress"},
    {"FCEnglishAddress", "FCEnglishAddress"},
    {"FCPhone", "FCPhone"},
    {"FCFax", "FCFax"},
    {"FCLinker", "FCLinker"},
    {"FCPostCode", "FCPostCode"},
    {"FCMail", "FCMail"},
    {"FCHttp", "FCHttp"},
    {"FBank", "FCBank"},
    {"FAccount", "FCAccount"},
    {"FShuihao", "FCShuihao"},
};

// The left join keeps the bill's rows when cqcompanyinfo has no row 1; the company columns are
// then null.
const QString kCompanyJoin = QStringLiteral(" left join cqcompanyinfo c on c.FItemID = 1");

// A bill table as its print views show it.
struct BillView {
    QString table;
    QString idColumn;   // shown as 单据内码
    QString lineColumn; // shown as 序号; empty for money bills
    // An SQL condition on the alias b, pasted in as it stands; it must be set whenever
    // signedColumns is not empty.
    QString negatedWhen; // rows whose signed columns are shown negated back
    QStringList signedColumns;
    QStringList absoluteColumns;
};

struct TableColumn {
    QString name;
    QString type;
};

std::vector<TableColumn> ColumnsOfTable(const QString &table)
{
    std::vector<TableColumn> out;
    QSqlQuery q = Data().Exec(QStringLiteral("select name, type from pragma_table_info(?) order by cid"), {table});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    if (out.empty())
        throw DbError(QStringLiteral("print views: no table ") + table);
    return out;
}

// Letter case is ignored as SQLite does for column names; the lists below mix spellings such as
// famount and FAmount.
bool ContainsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

void AppendCompanyColumns(std::vector<ViewColumn> &cols)
{
    for (const auto &c : kCompanyColumns)
        cols.push_back({QString::fromLatin1(c.name), QStringLiteral("c.") + QString::fromLatin1(c.source)});
}

// The bill's columns (those in `blank` give nothing), its id and line number, the company.
std::vector<ViewColumn> BillViewColumns(const BillView &v, const QStringList &blank)
{
    std::vector<ViewColumn> cols;
    for (const TableColumn &tc : ColumnsOfTable(v.table)) {
        const QString col = QStringLiteral("b.") + tc.name;
        QString expr = col;
        // Blank is tested first: the FAmount of a sale is in both lists and must be null in
        // pntSaleBillNoPriceNoAmount. Elsewhere the sign turns only on rows that meet negatedWhen:
        // FQty -3 on a return (ftype 2) shows 3, while -3 on another row stays -3.
        if (ContainsName(blank, tc.name))
            expr = QStringLiteral("null");
        else if (ContainsName(v.signedColumns, tc.name))
            expr = QStringLiteral("case when ") + v.negatedWhen + QStringLiteral(" then -") + col +
                   QStringLiteral(" else ") + col + QStringLiteral(" end");
        else if (ContainsName(v.absoluteColumns, tc.name))
            expr = QStringLiteral("abs(") + col + QLatin1Char(')');
        cols.push_back({tc.name, expr});
    }
    cols.push_back({kBillId, QStringLiteral("b.") + v.idColumn});
    if (!v.lineColumn.isEmpty())
        cols.push_back({kLineNo, QStringLiteral("b.") + v.lineColumn});
    AppendCompanyColumns(cols);
    return cols;
}

void CreateView(const QString &name, const std::vector<ViewColumn> &cols, const QString &from)
{
    // Names are compared in lower case, so a bill column that differs from a company name only in
    // case also stops the creation, with the view and the column named in the error.
    QSet<QString> seen;
    QStringList select;
    for (const ViewColumn &c : cols) {
        const QString key = c.name.toLower();
        // 空白内容 is the empty column every print query puts first.
        if (seen.contains(key) || c.name == QStringLiteral("空白内容"))
            throw DbError(QStringLiteral("print view ") + name + QStringLiteral(": column ") + c.name +
                          QStringLiteral(" repeats"));
        seen.insert(key);
        select << c.expr + QStringLiteral(" as ") + QuoteIdentifier(c.name);
    }
    // Without "if not exists", SQLite refuses a view that is already there, so old views must be
    // dropped before a second run.
    Data().Exec(QStringLiteral("create view ") + name + QStringLiteral(" as select\n  ") +
                select.join(QStringLiteral(",\n  ")) + QStringLiteral("\nfrom ") + from);
}

// A view and its two variants without prices, and without prices and amounts.
void CreateBillViews(const QString &baseName, const BillView &v, const QStringList &prices,
                     const QStringList &amounts)
{
    const QString from = v.table + QStringLiteral(" b") + kCompanyJoin;
    CreateView(baseName, BillViewColumns(v, {}), from);
    // The lists change expressions and leave the names alone. An entry the table does not have is
    // passed over silently, so a misspelt one would leave that price visible.
    CreateView(baseName + QStringLiteral("NoPrice"), BillViewColumns(v, prices), from);
    CreateView(baseName + QStringLiteral("NoPriceNoAmount"), BillViewColumns(v, prices + amounts), from);
}

// Shared by CreatePrintViews and SaleBillPrintColumns, so the names reported are those the views
// get.
BillView SaleBillView()
{
    // Sales returns (ftype 2) store these negated.
    return {QStringLiteral("cqsalebill"),
            QStringLiteral("FInterID"),
            QStringLiteral("FEntryID"),
            QStringLiteral("b.ftype = 2"),
            {"FQty", "FQty2", "FCQty1", "FCQty2", "FCQty3", "FCQty4", "FCQty5", "FCQty6", "FCQty7", "FCQty8",
             "FCQty9", "FCQty10", "FAmount", "FWeight", "FZhekouAmount", "FAmountBefore"},
            {}};
}

} // namespace

QStringList SaleBillPrintColumns()
{
    QStringList out;
    for (const ViewColumn &c : BillViewColumns(SaleBillView(), {}))
        out << c.name;
    return out;
}

void CreatePrintViews()
{
    CreateBillViews(QStringLiteral("pntSaleBill"), SaleBillView(), {"fprice", "FPrice2", "FGRCB"},
                    {"famount", "FAmountBefore", "FZhekouAmount", "FSelfShoukuanAmount"});

    CreateBillViews(QStringLiteral("pntOrderBill"),
                    {QStringLiteral("cqorderbill"), QStringLiteral("FInterID"), QStringLiteral("FEntryID"), {}, {}, {}},
                    {"fprice", "FGRCB"}, {"famount"});

    // Stock-out bills (kinds 2 and 12) store these negated.
    CreateBillViews(QStringLiteral("pntStockBill"),
                    {QStringLiteral("cqstockbill"),
                     QStringLiteral("FInterID"),
                     QStringLiteral("FEntryID"),
                     QStringLiteral("b.ftype in (2, 12)"),
                     {"fqty", "famount", "FWeight", "FCQTY1", "FCQTY2", "FCQTY3", "FCQTY4", "FCQTY5", "FCQTY6",
                      "FCQTY7", "FCQTY8", "FCQTY9", "FCQTY10"},
                     {}},
                    {"fprice"}, {"famount"});

    const QString receiptFrom = QStringLiteral("cqsaleshoukuan b") + kCompanyJoin;
    // The empty lineColumn leaves out 序号, so a query on this view cannot order by it.
    CreateView(QStringLiteral("pntSaleShouKuan"),
               BillViewColumns({QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInterID"), {}, {}, {}, {}}, {}),
               receiptFrom);

    // Expense bills store the amount negated; both kinds print its absolute value.
    CreateView(QStringLiteral("pntPiperFinance"),
               BillViewColumns({QStringLiteral("piperfinance"), QStringLiteral("FItemID"), {}, {}, {}, {"famount"}}, {}),
               QStringLiteral("piperfinance b") + kCompanyJoin);

    // The blank delivery note: the columns of pntSaleBill, ten empty lines numbered 1 to
    // 10, the firm's own data in its header.
    {
        std::vector<ViewColumn> cols;
        // Only the names and declared types of cqsalebill are used here, none of its rows: text
        // columns become an empty string, the others null.
        for (const TableColumn &tc : ColumnsOfTable(QStringLiteral("cqsalebill")))
            cols.push_back({tc.name, tc.type.startsWith(QStringLiteral("text"), Qt::CaseInsensitive)
                                         ? QStringLiteral("''")
                                         : QStringLiteral("null")});
        // A null id meets no filter on 单据内码, which is why PrintDataQuery reads this view without
        // one.
        cols.push_back({kBillId, QStringLiteral("null")});
        cols.push_back({kLineNo, QStringLiteral("ten.i")});
        AppendCompanyColumns(cols);
        // The recursion starts at 1 and adds i + 1 while i is below 10: 9 still yields 10, and 10
        // yields nothing more.
        CreateView(QStringLiteral("piNullPntTable"), cols,
                   QStringLiteral("(with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) "
                                  "select i from n) ten") +
                       kCompanyJoin);
    }

    // The print templates as the template dialog lists them.
    Data().Exec(QStringLiteral("create view pntTemplate as select FItemID, FGongneng as FGongnengID, "
                               "FName as FFileName, FDescription, FItemID as FIndex from cq_doc_template"));
}

} // namespace norix
