#include "core/uniUpgrade.h"
#include "core/ChangeStamp.h"
#include "core/LongWorkPump.h"
#include "core/uniDataJournal.h"
#include "core/schemaCoreSeed.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/WorkProgress.h"
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace norix {

namespace {

// Declarations of the added columns, as a new database declares them: text of up to n
// characters (varchar(n)) and dates are text compared without letter case; Float is a real
// number.
enum class ColType { Text, Float, Date };

QString Declaration(ColType t)
{
    switch (t) {
    case ColType::Float: return SchemaTable::RealDeclaration();
    case ColType::Text:
    case ColType::Date: break;
    }
    return SchemaTable::TextDeclaration();
}

// One change of a numbered step: a parameter row, a column, a grid-layout row, a
// permission row, an index, a bill-id mark or the table of the id stamps that the step adds
// when it is missing, or the empty texts of a table or the delivered quantities of the order
// and delivery-note lines, which a step writes once (on a database whose stored version is below it: the
// program keeps them so since).
struct Change {
    enum Kind {
        Parameter, Column, GridRow, Permission, Index, ModuleParent, EmptyTexts, OrderOutQty, CountedQtyRounded, BillIdMarks,
        BillIdStamps, TableChangeCount, SaleOutQty
    } kind = Parameter;
    QString table = {};   // column: table; grid row: layout
    QString name = {};    // column or field name
    QString caption = {}; // grid row caption
    int number = 0;       // parameter id, permission id, grid row position
    ColType type = ColType::Text;
    QString editor = {};  // grid row editor
    int parent = 0;       // module parent: the group a stray module moves to
    int step = 0;         // the number of its step
};

// The steps in order, numbered 1, 2, 3 ... A database stores the number of the last step it
// has had as its schema version, so a step keeps its number for good and a new one comes
// last.
class StepList {
public:
    // Starts step n, which must be the next number.
    void Begin(int n)
    {
        if (n != last + 1)
            throw DbError(QStringLiteral("upgrade step %1 follows step %2").arg(n).arg(last));
        last = n;
    }
    void Parameters(std::initializer_list<int> ids)
    {
        for (int id : ids)
            add({.kind = Change::Parameter, .number = id});
    }
    void Column(const char *table, const QString &column, ColType type)
    {
        add({.kind = Change::Column, .table = QLatin1String(table), .name = column, .type = type});
    }
    // Columns "<base>from".."<base>to".
    void Columns(const char *table, const char *base, int from, int to, ColType type)
    {
        for (int i = from; i <= to; ++i)
            Column(table, QLatin1String(base) + QString::number(i), type);
    }
    void GridRow(const char *layout, const QString &field, const QString &caption, int number,
                 const QString &editor = {})
    {
        add({.kind = Change::GridRow,
             .table = QLatin1String(layout),
             .name = field,
             .caption = caption,
             .number = number,
             .editor = editor});
    }
    // Grid rows "<field>i" captioned "<caption>i" at positions first, first+1, ...
    void GridRows(const char *layout, const char *field, const char *caption, int from, int to, int first)
    {
        for (int i = from; i <= to; ++i)
            GridRow(layout, QLatin1String(field) + QString::number(i), QString::fromUtf8(caption) + QString::number(i),
                    first + i - from);
    }
    void Permission(int id) { add({.kind = Change::Permission, .number = id}); }
    void Index(int n) { add({.kind = Change::Index, .number = n}); }
    // A module hung under a group that does not exist moves under the given group.
    void ModuleParent(int module, int group) { add({.kind = Change::ModuleParent, .number = module, .parent = group}); }
    // Every NULL in a text column of the table becomes the empty text.
    void EmptyTexts(const char *table) { add({.kind = Change::EmptyTexts, .table = QLatin1String(table)}); }
    // The delivered and open quantities of every order line counted from the delivery lines.
    void OrderOutQty() { add({.kind = Change::OrderOutQty}); }
    // The delivered and open quantities counted before rounded as the counts round them.
    void CountedQtyRounded() { add({.kind = Change::CountedQtyRounded}); }
    // The quantity gone out of every delivery-note line counted from the stock-out rows.
    void SaleOutQty() { add({.kind = Change::SaleOutQty}); }
    // The high-water marks of the bill ids start at each bill table's largest id.
    void BillIdMarks() { add({.kind = Change::BillIdMarks}); }
    // The table of the stamps drawn with the bill ids.
    void BillIdStamps() { add({.kind = Change::BillIdStamps}); }
    // The writes to a table counted by its triggers (core/ChangeStamp.h).
    void TableChangeCount(const char *table) { add({.kind = Change::TableChangeCount, .table = QLatin1String(table)}); }

    const std::vector<Change> &Changes() const { return changes; }
    int Last() const { return last; }

private:
    void add(Change c)
    {
        c.step = last;
        changes.push_back(std::move(c));
    }
    std::vector<Change> changes;
    int last = 0;
};

const StepList &Steps()
{
    static const StepList steps = [] {
        StepList s;
        const ColType text = ColType::Text, real = ColType::Float;
        const char *const link = "FLinkProperty";
        const char *const linkCaption = "关联属性";
        const char *const memoCaption = "表格备注";
        s.Begin(1); // parameter rows 104-110
        s.Parameters({104, 105, 106, 107, 108, 109, 110});
        s.Begin(2); // customer and supplier codes of receipts and payments
        s.Column("cqsaleshoukuan", QStringLiteral("fcsbianma"), text);
        s.Column("cqcgfukuan", QStringLiteral("fcsbianma"), text);
        s.Begin(3); // the permission to change the salesperson of a receipt
        s.Permission(110420);
        s.Begin(4); // related properties of the delivery-note lines
        s.GridRows("cqsalebill", link, linkCaption, 1, 5, 45);
        s.Begin(5); // product and partner columns
        s.Column("cqproduct", QStringLiteral("FTCL"), text);
        s.Column("picuslink", QStringLiteral("FYEWUYUAN"), text);
        s.Columns("cqproduct", link, 1, 5, text);
        s.Column("cqproduct", QStringLiteral("FStockPrice"), text);
        s.Column("cqproduct", QStringLiteral("FAveragePrice"), text);
        s.Begin(6); // sale-bill columns
        s.Column("cqsalebill", QStringLiteral("FTCL"), text);
        s.Columns("cqsalebill", link, 1, 5, text);
        s.Column("cqsalebill", QStringLiteral("FOrderQty"), real);
        s.Column("cqsalebill", QStringLiteral("FOrderOutQty"), real);
        s.Column("cqsalebill", QStringLiteral("FSelfShoukuanStyle"), text);
        s.Column("cqsalebill", QStringLiteral("FSelfShoukuanAmount"), real);
        s.Column("cqsalebill", QStringLiteral("FSelfShoukuanDate"), ColType::Date);
        s.Column("cqsalebill", QStringLiteral("FJIANQTY"), real);
        s.Begin(7); // pieces of order lines and products
        s.Column("cqorderbill", QStringLiteral("FJIANQTY"), real);
        s.Column("cqproduct", QStringLiteral("FJIANQTY"), real);
        s.Begin(8); // related properties and line memos of orders and stock bills
        s.Columns("cqorderbill", link, 1, 5, text);
        s.Columns("cqstockbill", link, 1, 5, text);
        s.Columns("cqorderbill", "FDescription", 2, 5, text);
        s.Columns("cqstockbill", "FDescription", 2, 5, text);
        s.Begin(9); // their grid rows, and the pieces of sale and order lines
        s.GridRows("cqorderbill", link, linkCaption, 1, 5, 37);
        s.GridRows("cqorderbill", "FDescription", memoCaption, 2, 5, 42);
        s.GridRows("cqstockbill", link, linkCaption, 1, 5, 32);
        s.GridRows("cqstockbill", "FDescription", memoCaption, 2, 5, 40);
        s.GridRow("cqsalebill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 60, QStringLiteral("edFloat"));
        s.GridRow("cqorderbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 46, QStringLiteral("edFloat"));
        s.Begin(10); // delivered quantities and customer contacts of orders, second unit of products
        s.Column("cqorderbill", QStringLiteral("FOutQty"), real);
        s.Column("cqorderbill", QStringLiteral("FNoOutQty"), real);
        s.Column("cqproduct", QStringLiteral("FUnit2"), text);
        s.Column("cqorderbill", QStringLiteral("fcsphone"), text);
        s.Column("cqorderbill", QStringLiteral("fcsfax"), text);
        s.OrderOutQty();
        s.Begin(11); // parameter rows 111-115
        s.Parameters({111, 112, 113, 114, 115});
        s.Begin(12); // fonts of header texts
        for (const char *c : {"FFONTSIZE", "FFONTSTYLE", "FFONTNAME", "FFONTCOLOR"})
            s.Column("picxGridsetting", QLatin1String(c), text);
        s.Begin(13); // parameter rows 207 and 116
        s.Parameters({207, 116});
        s.Begin(14); // pieces of stock and purchase lines
        s.Column("cqstockbill", QStringLiteral("FJIANQTY"), real);
        s.Column("cqcgbill", QStringLiteral("FJIANQTY"), real);
        s.Begin(15); // their grid rows
        s.GridRow("cqstockbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 44);
        s.GridRow("cqstockbillYCL", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 40);
        s.GridRow("cqcgbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 38);
        const auto indexes = [&s](int step) {
            for (int i = 0; i < UpgradeIndexes().size(); ++i)
                if (UpgradeIndexes().at(i).step == step)
                    s.Index(i);
        };
        s.Begin(16); // the indexes the balances, lists and reports read
        indexes(16);
        s.Begin(17); // the opening balances of receivables and payables under the system group
        s.ModuleParent(1702, 10);
        s.Begin(18); // the indexes the delivery note reads: a product's lines, its pick lists
        indexes(18);
        s.Begin(19); // the index the stock on hand reads (replaced by step 23's)
        indexes(19);
        s.Begin(20); // empty text cells of the line bills stored as '' (before: NULL when untouched)
        for (const char *t : {"cqsalebill", "cqorderbill", "cqstockbill", "cqcgbill"})
            s.EmptyTexts(t);
        s.Begin(21); // bill ids never reused
        s.BillIdMarks();
        s.Begin(22); // the indexes of the specification lists and of the bill-number draw
        indexes(22);
        s.Begin(23); // covering indexes of the stock on hand and the account balances, the alarm's list
        indexes(23);
        s.Begin(24); // the handler and salesperson lists of the money bills, the products' change count
        indexes(24);
        s.TableChangeCount("cqproduct");
        // The delivered and open quantities of the order lines counted again. Step 10 of the
        // builds before this one added the two columns with 0 and 0 on every line and nothing
        // counted them (a save counts only the lines it quotes): a database whose stored
        // version is 10 to 24 had that step, and this one runs on it once. The index of the
        // quotes comes first: the count of the lines a save quotes reads along it.
        s.Begin(25);
        indexes(25);
        s.OrderOutQty();
        // The counts of the builds before stored the sums as the additions left them
        // (0.7 + 0.1 as 0.7999999999999999, and 1.11e-16 open): rounded once.
        s.Begin(26);
        s.CountedQtyRounded();
        s.Begin(27); // a stamp drawn with each bill id: a save replaces only the bill its form loaded
        s.BillIdStamps();
        // The quantities gone out of the delivery-note lines counted once: the stock-out
        // saves of the builds before counted none (only a delete of a stock-out did), and a
        // note saved again started its lines at 0.
        s.Begin(28);
        s.SaleOutQty();
        return s;
    }();
    return steps;
}

const UpgradeParameter &ParameterById(int id)
{
    for (const UpgradeParameter &p : UpgradeParameters())
        if (p.fitemid == id)
            return p;
    throw DbError(QStringLiteral("unknown upgrade parameter ") + QString::number(id));
}

bool Exists(const QString &sql, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(sql, args);
    return q.next();
}

void UpgradeParameterRow(int id)
{
    const UpgradeParameter &p = ParameterById(id);
    if (Exists(QStringLiteral("select fitemid from pisysparameter where fname=?"), {p.fname}))
        return;
    // The fixed id may be held by another row: the parameter then takes the next free id.
    const QString itemId = Exists(QStringLiteral("select fitemid from pisysparameter where fitemid=?"), {p.fitemid})
                               ? NextId(QStringLiteral("pisysparameter"), QStringLiteral("fitemid"))
                               : QString::number(p.fitemid);
    Data().Exec(QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex)"
                               " values (?, ?, ?, ?, 0, ?)"),
                {itemId.toLongLong(), p.fname, p.fparameter, p.fbianliang, p.fitemid});
}

void UpgradeColumn(const Change &s)
{
    if (TableHasColumn(s.table, s.name))
        return;
    if (!IsPlainIdentifier(s.name))
        throw DbError(QStringLiteral("not a column name: ") + s.name);
    Data().Exec(QStringLiteral("alter table %1 add column %2 %3").arg(s.table, s.name, Declaration(s.type)));
}

void UpgradeGridRow(const Change &s)
{
    if (Exists(QStringLiteral("select fitemid from picxGridsetting where FTableName=? and FFieldName=?"), {s.table, s.name}))
        return;
    InsertPlainGridRow(s.table, s.name, s.caption, s.number, s.editor);
}

void UpgradePermissionRow()
{
    if (Exists(QStringLiteral("select FPerssionID from cq_ModulePermission where FPerssionID=110420"), {}))
        return;
    Data().Exec(QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex)"
                               " values (110420, 1104, ?, '', 7)"),
                {QStringLiteral("销售收款-允许更改业务员")});
}

bool IndexExists(const QString &name)
{
    return Exists(QStringLiteral("select name from sqlite_master where type='index' and name=? collate nocase"), {name});
}

// Adds the index when it is missing and its table has every column of it (an index only
// speeds reading up: without its columns the table stays as it is), then drops the index
// it replaces. True when it added the index.
bool UpgradeIndexRow(const UpgradeIndex &x)
{
    bool added = false;
    if (!IndexExists(x.name)) {
        for (const QString &c : x.columns.split(QLatin1Char(',')))
            if (!TableHasColumn(x.table, c.trimmed()))
                return false;
        CreateSchemaIndex(x.name, x.table, x.columns, false, x.where);
        added = true;
    }
    if (!x.replaces.isEmpty() && IndexExists(x.replaces)) {
        if (!IsPlainIdentifier(x.replaces))
            throw DbError(QStringLiteral("not an index name: ") + x.replaces);
        Data().Exec(QStringLiteral("drop index ") + x.replaces);
    }
    return added;
}

void UpgradeModuleParent(const Change &s)
{
    if (!Exists(QStringLiteral("select name from sqlite_master where type='table' and lower(name)='cq_module'"), {}))
        return;
    // Only a module whose parent is no top-level group moves; one an administrator placed
    // under an existing group stays.
    if (!Exists(QStringLiteral("select m.FModuleID from cq_Module m where m.FModuleID=? and not exists"
                               " (select 1 from cq_Module g where g.FModuleID=m.FParentID and g.FParentID=0)"),
                {s.number}))
        return;
    if (!Exists(QStringLiteral("select FModuleID from cq_Module where FModuleID=? and FParentID=0"), {s.parent}))
        return;
    Data().Exec(QStringLiteral("update cq_Module set FParentID=?,"
                               " FIndex=(select coalesce(max(FIndex), 0) + 1 from cq_Module where FParentID=?)"
                               " where FModuleID=?"),
                {s.parent, s.parent, s.number});
}

// The whole-table count of RecalcSaleOutQty, on a database whose stock rows can name a
// note line (without the columns no row serves one, and the figures stay as stored).
void UpgradeSaleOutQty()
{
    if (TableHasColumn(QStringLiteral("cqsalebill"), QStringLiteral("FOutQty")) &&
        TableHasColumn(QStringLiteral("cqstockbill"), QStringLiteral("FSaleInterID")) &&
        TableHasColumn(QStringLiteral("cqstockbill"), QStringLiteral("FSaleEntryID")))
        RecalcSaleOutQty();
}

// The whole-table count of RecalcOrderOutQty; delivery lines without the quote columns
// quote nothing.
void UpgradeOrderOutQty()
{
    if (TableHasColumn(QStringLiteral("cqsalebill"), QStringLiteral("FQuoteInterID")) &&
        TableHasColumn(QStringLiteral("cqsalebill"), QStringLiteral("FQuoteEntryID"))) {
        RecalcOrderOutQty();
        return;
    }
    Data().Exec(QStringLiteral("update cqorderbill set FOutQty=0 where FOutQty is null or FOutQty<>0"));
    RoundCountedQuantities(); // the open quantities from it
}

bool TableExists(const QString &table)
{
    return Exists(QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"), {table});
}

// One statement for the whole table: every text column (text affinity: a declared type
// holding CHAR, CLOB or TEXT) that is NULL becomes ''.
void UpgradeEmptyTexts(const Change &s)
{
    if (!TableExists(s.table))
        return;
    QStringList sets, nulls;
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(s.table));
    while (q.next()) {
        const QString type = q.value(2).toString().toUpper();
        const QString column = q.value(1).toString();
        if (!IsPlainIdentifier(column) ||
            !(type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT"))))
            continue;
        sets << column + QStringLiteral("=ifnull(") + column + QStringLiteral(",'')");
        nulls << column + QStringLiteral(" is null");
    }
    q.finish();
    if (!sets.isEmpty())
        Data().Exec(QStringLiteral("update %1 set %2 where %3")
                        .arg(s.table, sets.join(QLatin1Char(',')), nulls.join(QStringLiteral(" or "))));
}

} // namespace

const QList<UpgradeIndex> &UpgradeIndexes()
{
    // As the subsystems' schema parts create them on a new database.
    static const QList<UpgradeIndex> rows = {
        // customer balances and a customer's bills by date: every column the sums read
        {QStringLiteral("ix_cqsalebill_cs_date"), QStringLiteral("cqsalebill"),
         QStringLiteral("fcs, FDate, FBillStatus, FAmount"), QStringLiteral("ix_cqsalebill_cs")},
        {QStringLiteral("ix_cqsalebill_contract"), QStringLiteral("cqsalebill"), QStringLiteral("fcontractno, FDate"), {}},
        {QStringLiteral("ix_cqsalebill_invoice"), QStringLiteral("cqsalebill"), QStringLiteral("finvoiceno"), {}},
        {QStringLiteral("ix_cqsaleshoukuan_cs_date"), QStringLiteral("cqsaleshoukuan"),
         QStringLiteral("fcs, fdate, ftype, FBillStatus, famount"), QStringLiteral("ix_cqsaleshoukuan_cs")},
        {QStringLiteral("ix_cqsaleshoukuan_bill"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("foutstockno"), {}},
        {QStringLiteral("ix_cqsaleshoukuan_contract"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("fcontractno, fdate"), {}},
        {QStringLiteral("ix_cqsaleshoukuan_invoice"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInvoiceNo"), {}},
        // supplier balances
        {QStringLiteral("ix_cqcgbill_cs_date"), QStringLiteral("cqcgbill"), QStringLiteral("FCS, FDate, FBillStatus, FAmount"),
         QStringLiteral("ix_cqcgbill_cs")},
        {QStringLiteral("ix_cqcgbill_invoice"), QStringLiteral("cqcgbill"), QStringLiteral("FInvoiceNo"), {}},
        {QStringLiteral("ix_cqcgfukuan_cs_date"), QStringLiteral("cqcgfukuan"),
         QStringLiteral("fcs, fdate, ftype, FBillStatus, famount"), QStringLiteral("ix_cqcgfukuan_cs")},
        {QStringLiteral("ix_cqcgfukuan_bill"), QStringLiteral("cqcgfukuan"), QStringLiteral("finstockno"), {}},
        {QStringLiteral("ix_cqcgfukuan_invoice"), QStringLiteral("cqcgfukuan"), QStringLiteral("FInvoiceNo"), {}},
        // stock of a product in a warehouse
        {QStringLiteral("ix_cqstockbill_stock"), QStringLiteral("cqstockbill"), QStringLiteral("fxinghao, fguige, fstock"),
         QStringLiteral("ix_cqstockbill_product")},
        // a product's sale lines (recent prices, latest price) and the delivery note's pick lists
        {QStringLiteral("ix_cqsalebill_product"), QStringLiteral("cqsalebill"), QStringLiteral("FXinghao, FGuige, FDate"), {}, 18},
        {QStringLiteral("ix_cqsalebill_fyewuyuan"), QStringLiteral("cqsalebill"), QStringLiteral("fyewuyuan"), {}, 18},
        {QStringLiteral("ix_cqsalebill_fpaystyle"), QStringLiteral("cqsalebill"), QStringLiteral("fpaystyle"), {}, 18},
        {QStringLiteral("ix_cqsalebill_fsiji"), QStringLiteral("cqsalebill"), QStringLiteral("fsiji"), {}, 18},
        {QStringLiteral("ix_cqsalebill_fchepai"), QStringLiteral("cqsalebill"), QStringLiteral("fchepai"), {}, 18},
        // the distinct specifications of the sale lines (the reports' specification boxes)
        {QStringLiteral("ix_cqsalebill_fguige"), QStringLiteral("cqsalebill"), QStringLiteral("fguige"), {}, 22},
        // the same of the stock rows and of the order lines, the order lines' models and the
        // order form's salesperson and contract lists
        {QStringLiteral("ix_cqstockbill_fguige"), QStringLiteral("cqstockbill"), QStringLiteral("fguige"), {}, 22},
        {QStringLiteral("ix_cqorderbill_product"), QStringLiteral("cqorderbill"), QStringLiteral("fxinghao, fguige"), {}, 22},
        {QStringLiteral("ix_cqorderbill_fguige"), QStringLiteral("cqorderbill"), QStringLiteral("fguige"), {}, 22},
        {QStringLiteral("ix_cqorderbill_fyewuyuan"), QStringLiteral("cqorderbill"), QStringLiteral("fyewuyuan"), {}, 22},
        {QStringLiteral("ix_cqorderbill_fcontractno"), QStringLiteral("cqorderbill"), QStringLiteral("fcontractno"), {}, 22},
        // the numbers of a kind's bills under a base, with their ids: the bill-number draw
        // reads the index alone
        {QStringLiteral("ix_cqsalebill_number"), QStringLiteral("cqsalebill"), QStringLiteral("fbillno, ftype, FInterID"),
         QStringLiteral("ix_cqsalebill_billno"), 22},
        {QStringLiteral("ix_cqorderbill_number"), QStringLiteral("cqorderbill"), QStringLiteral("fbillno, FInterID"),
         QStringLiteral("ix_cqorderbill_billno"), 22},
        {QStringLiteral("ix_cqstockbill_number"), QStringLiteral("cqstockbill"), QStringLiteral("fbillno, ftype, FInterID"),
         QStringLiteral("ix_cqstockbill_billno"), 22},
        {QStringLiteral("ix_cqcgbill_number"), QStringLiteral("cqcgbill"), QStringLiteral("FBillNo, ftype, FInterID"),
         QStringLiteral("ix_cqcgbill_billno"), 22},
        // the stock on hand read along one index, the date and the amount included
        {QStringLiteral("ix_cqstockbill_stockonhand"), QStringLiteral("cqstockbill"),
         QStringLiteral("fxinghao, fguige, fname, funit, fbatchno, fstock, fstockplace, fcolor, fpack,"
                        " FBillStatus, FDate, fqty, FCQTY1, FCQTY2, FCQTY3, FCQTY4, FCQTY5, FCQTY6, FCQTY7,"
                        " FCQTY8, FCQTY9, FCQTY10, famount"),
         QStringLiteral("ix_cqstockbill_onhand"), 23},
        // an account's balance sums read from the index alone
        {QStringLiteral("ix_cqsaleshoukuan_account_sums"), QStringLiteral("cqsaleshoukuan"),
         QStringLiteral("faccount, fdate, FBillStatus, famount"), QStringLiteral("ix_cqsaleshoukuan_account"), 23},
        {QStringLiteral("ix_cqcgfukuan_account_sums"), QStringLiteral("cqcgfukuan"),
         QStringLiteral("faccount, fdate, FBillStatus, famount"), QStringLiteral("ix_cqcgfukuan_account"), 23},
        {QStringLiteral("ix_piperfinance_account_sums"), QStringLiteral("piperfinance"),
         QStringLiteral("faccount, fdate, ftype, FBillStatus, famount"), QStringLiteral("ix_piperfinance_account"), 23},
        // the specifications of the products (the stock alarm's list)
        {QStringLiteral("ix_cqproduct_fguige"), QStringLiteral("cqproduct"), QStringLiteral("FGuige"), {}, 23},
        // the handlers and salespersons a money bill's boxes list: partial, so that only
        // statements that leave the empty texts out use them (the lists' walks), and the plan
        // and row order of a statement that looks a value up stay as they were
        {QStringLiteral("ix_cqsaleshoukuan_fjingshou"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("fjingshou"), {}, 24,
         QStringLiteral("fjingshou<>''")},
        {QStringLiteral("ix_cqsaleshoukuan_fyewuyuan"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("fyewuyuan"), {}, 24,
         QStringLiteral("fyewuyuan<>''")},
        {QStringLiteral("ix_cqcgfukuan_fjingshou"), QStringLiteral("cqcgfukuan"), QStringLiteral("fjingshou"), {}, 24,
         QStringLiteral("fjingshou<>''")},
        {QStringLiteral("ix_cqcgfukuan_fyewuyuan"), QStringLiteral("cqcgfukuan"), QStringLiteral("fyewuyuan"), {}, 24,
         QStringLiteral("fyewuyuan<>''")},
        {QStringLiteral("ix_piperfinance_fjingshou"), QStringLiteral("piperfinance"), QStringLiteral("fjingshou"), {}, 24,
         QStringLiteral("fjingshou<>''")},
        // the delivery lines that quote an order line (its delivered quantity)
        {QStringLiteral("ix_cqsalebill_quote"), QStringLiteral("cqsalebill"), QStringLiteral("FQuoteInterID, FQuoteEntryID"), {},
         25},
    };
    return rows;
}

const QList<UpgradeParameter> &UpgradeParameters()
{
    // Empty values are '' (never NULL), as the form writes them.
    static const QList<UpgradeParameter> rows = {
        {104, QStringLiteral("存货价格来源于"), QStringLiteral("0"), QStringLiteral("STOCKPRICEFROM")},
        {105, QStringLiteral("送货单保存成功后自动提示收款"), QStringLiteral("0"), QStringLiteral("AUTOHINTSKOUKUAN")},
        {106, QStringLiteral("推导性数量的算法"), QStringLiteral("0"), QStringLiteral("TUIDAOSUANFA")},
        {107, QStringLiteral("订单号码引用时来源于"), QStringLiteral("0"), QStringLiteral("GENERALORDERNO")},
        {108, QStringLiteral("起始单号"), QStringLiteral("0"), QStringLiteral("BEGINBILLNO")},
        {109, QStringLiteral("默认打印机"), QStringLiteral(""), QStringLiteral("PRINTERNAME")},
        {110, QStringLiteral("默认税率"), QStringLiteral(""), QStringLiteral("DEFAULTSHUILV")},
        {111, QStringLiteral("条码自动输入数量"), QStringLiteral(""), QStringLiteral("TIAOMAINPUTQTY")},
        {112, QStringLiteral("自动记忆单据备注1"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO1")},
        {113, QStringLiteral("自动记忆单据备注2"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO2")},
        {114, QStringLiteral("自动记忆单据备注3"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO3")},
        {115, QStringLiteral("自动记忆单据备注4"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO4")},
        {207, QStringLiteral("开单时成本价格来源于"), QStringLiteral("0"), QStringLiteral("CBPRICEFROM")},
        {116, QStringLiteral("自动记忆物流信息"), QStringLiteral("0"), QStringLiteral("AUTOSAVEWULIU")},
    };
    return rows;
}

bool TableHasColumn(const QString &table, const QString &column)
{
    if (!IsPlainIdentifier(table))
        throw DbError(QStringLiteral("not a table name: ") + table);
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(table));
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int SchemaVersion() { return QueryFirstValue(QStringLiteral("pragma user_version")).toInt(); }

int LatestSchemaVersion() { return Steps().Last(); }

void UpgradeDatabase()
{
    // Building an index over a large firm's lines takes seconds: the steps are shown. The
    // write lock is waited for (another copy's upgrade) and the commit written while the
    // window paints.
    LongWorkPump pump(Data().Db());
    DbTransaction t(Data(), &pump);
    // Every change tests first, so all of them run whatever the stored version says: a row
    // an administrator deleted comes back as on any older database. A database of a newer
    // release (a version above the latest) is left alone.
    const int stored = SchemaVersion();
    if (stored > LatestSchemaVersion())
        return;
    bool indexesAdded = false, outQtyCounted = false;
    const QString doing = QStringLiteral("正在升级数据库……");
    const qsizetype steps = Steps().Changes().size();
    qsizetype at = 0;
    for (const Change &c : Steps().Changes()) {
        WorkStep(doing, at++, steps + 1);
        switch (c.kind) {
        case Change::Parameter: UpgradeParameterRow(c.number); break;
        case Change::Column: UpgradeColumn(c); break;
        case Change::GridRow: UpgradeGridRow(c); break;
        case Change::Permission: UpgradePermissionRow(); break;
        case Change::Index: indexesAdded |= UpgradeIndexRow(UpgradeIndexes().at(c.number)); break;
        case Change::ModuleParent: UpgradeModuleParent(c); break;
        case Change::EmptyTexts:
            if (stored < c.step)
                UpgradeEmptyTexts(c);
            break;
        case Change::OrderOutQty:
            // Once a run: step 10 counts the lines it gives the columns, step 25 those that
            // an earlier build's step 10 left at 0 and 0.
            if (stored < c.step && !outQtyCounted) {
                UpgradeOrderOutQty();
                outQtyCounted = true;
            }
            break;
        case Change::CountedQtyRounded:
            if (stored < c.step)
                RoundCountedQuantities();
            break;
        case Change::SaleOutQty:
            if (stored < c.step)
                UpgradeSaleOutQty();
            break;
        case Change::BillIdMarks: StartBillIdMarks(); break;
        case Change::BillIdStamps: StartBillIdStamps(); break;
        case Change::TableChangeCount: StartTableChangeCount(c.table); break;
        }
    }
    // The query planner learns of the new indexes.
    if (indexesAdded) {
        WorkStep(doing, steps, steps + 1);
        Data().Exec(QStringLiteral("analyze"));
    }
    if (stored < LatestSchemaVersion())
        Data().Exec(QStringLiteral("pragma user_version = %1").arg(LatestSchemaVersion()));
    t.commit();
}

bool UpgradeDatabaseWhenFree()
{
    for (;;) {
        try {
            UpgradeDatabase();
            return true;
        } catch (const DbError &e) {
            if (e.message() == kCancelledText)
                return false;
            if (e.message() != kDatabaseBusyText || !ShownWorkProgress())
                throw;
        }
        WorkStep(kWaitingForDatabaseText);
        if (!WorkGoesOn())
            return false;
    }
}

} // namespace norix
