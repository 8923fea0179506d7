// What customers owe and what is owed to suppliers, what each finance account holds, each
// with the ledger behind a row; and the customer statement.
#include "core/BillKind.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"

namespace norix {

namespace {

// The partners of a kind that the lists offer: visible, class rows left out.
QString visiblePartners(const char *type)
{
    // A null FParentID counts as 0 and is left out like a class row, while a null FHide counts as
    // 0 and stays visible.
    return QStringLiteral("FTYPE='%1' and ifnull(FParentID,0)<>0 and ifnull(FHide,0)=0").arg(QString::fromUtf8(type));
}

// The box is named edcs for customers and suppliers alike. The drill of the summary,
// PartnerBalances and the key box of partnerLedger refer to it by that name, so a rename has to
// reach them too.
TReportBox partnerBox(const char *label, const char *type)
{
    TReportBox b;
    b.name = QStringLiteral("edcs");
    b.label = QString::fromUtf8(label);
    b.listTable = QStringLiteral("picuslink");
    b.listField = QStringLiteral("fname");
    b.listWhere = visiblePartners(type);
    return b;
}

// The summary and the ledger of the accounts both use this box, and the drill carries the account
// from one to the other under the name edaccount. The list runs in FItemID order, not by account
// text.
TReportBox accountBox()
{
    TReportBox b;
    b.name = QStringLiteral("edaccount");
    b.label = QStringLiteral("银行账号:");
    b.listTable = QStringLiteral("cqcwaccount");
    b.listField = QStringLiteral("FACCOUNT");
    b.listOrder = QStringLiteral("FItemID");
    return b;
}

// Builds a window with a single mode. The drill pairs a grid column, counted from 1, with a box of
// the detail window: {1, edcs} puts the value in column 1 of the chosen row into edcs there. The
// class named in detailClass needs its own definition in the list.
TReportDef summary(const char *cls, const char *caption, const char *title, int exportId, QList<TReportBox> boxes,
                   std::shared_ptr<const TReportGrid> grid, const char *detailClass, int keyColumn, const QString &keyBox)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.title = QString::fromUtf8(title);
    d.exportPermission = exportId;
    d.boxes = std::move(boxes);
    TReportMode m;
    m.grid = std::move(grid);
    m.drill = {QString::fromLatin1(detailClass), {{keyColumn, keyBox}}};
    d.modes = {m};
    return d;
}

// Builds the window behind a summary row. The name of the box must equal spec.keyBox, because the
// ledger reads its key from that box and the drill of the summary fills it.
TReportDef ledger(const char *cls, const char *caption, int exportId, const TReportBox &box, const TLedgerSpec &spec,
                  TReportBillAt billAt)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.detail = true;
    d.exportPermission = exportId;
    d.boxes = {box};
    // The key box is also named for the sheet, so the sheet can say whose ledger it is.
    d.sheetBoxes = {box.name};
    TReportMode m;
    m.grid = Ledger(spec);
    d.modes = {m};
    d.billAt = std::move(billAt);
    return d;
}

// A ledger part: the bills of a table, one row per bill.
TLedgerPart part(const char *type, const char *table, const char *idField, const char *item, const char *amountExpr,
                 const char *condition, const char *groupBy, bool in)
{
    // The two closing flags are opposites, so a part counts either as in or as out. Only the item
    // is read as UTF-8, since it may be a quoted Chinese text; the other arguments must stay plain
    // Latin-1. The condition brings its own leading " and ", and an empty one adds nothing.
    return {QString::fromLatin1(type), QString::fromLatin1(table), QString::fromLatin1(idField), QString::fromUtf8(item),
            QString::fromLatin1(amountExpr), QString::fromLatin1(condition), QString::fromLatin1(groupBy), in, !in};
}

// A partner's ledger: the bills of the range (returns negative), then its receipts or
// payments (opening rows of the money table are in the opening balance).
TLedgerSpec partnerLedger(const char *label, const char *inCaption, const char *outCaption, const char *bills,
                          const char *money, QString (*opening)(const QString &, const QString &))
{
    // The bill tables hold several lines to a bill, so sum(FAmount) needs this grouping to give
    // one row per bill.
    const char *group = "FInterID, fbillno, finvoiceno, FDate, fmemo";
    TLedgerSpec s;
    s.keyBox = QStringLiteral("edcs");
    s.keyField = QStringLiteral("fcs");
    s.emptyMessage = QStringLiteral("必须选择【%1】！").arg(QString::fromUtf8(label));
    s.itemCaption = QStringLiteral("发票号");
    s.inCaption = QString::fromUtf8(inCaption);
    s.outCaption = QString::fromUtf8(outCaption);
    // The function pointer is captured by value, so the spec can be used after this call has
    // returned. The date goes over as text because the opening balance functions take two strings.
    s.opening = [opening](const QString &key, const QDate &from) { return opening(key, DateText(from)); };
    // The numbers "1" and "2" are the row types by which BillByKind later picks the form. Bills go
    // to the in column and money to the out column; ftype=1 keeps the opening rows from being
    // counted twice.
    s.parts = {part("1", bills, "FInterID", "finvoiceno", "sum(FAmount)", "", group, true),
               part("2", money, "FInterID", "finvoiceno", "sum(FAmount)", " and ftype=1", group, false)};
    return s;
}

void receivables(QList<TReportDef> &out)
{
    // This box is a second way to name the customer: the lookup finds FBIANMA in picuslink and
    // hands the matching FNAME to edcs. The report itself is keyed by edcs.
    TReportBox code;
    code.name = QStringLiteral("edcsbianma");
    code.hint = QStringLiteral("客户编码");
    code.listTable = QStringLiteral("picuslink");
    code.listField = QStringLiteral("fbianma");
    code.listWhere = visiblePartners("客户");
    code.lookup = {QStringLiteral("picuslink"), QStringLiteral("FBIANMA"), QStringLiteral("FNAME"), QStringLiteral("edcs")};
    // PartnerBalances gets the same bill and money tables as the ledger below. Keep the two pairs
    // equal, or the balance of a row will not agree with the ledger it opens.
    out << summary("TfrmRptSale08", "客户应收账款统计表", "  客户应收款统计表", 115713,
                   {partnerBox("客户名称:", "客户"), code},
                   PartnerBalances({QStringLiteral("客户名称"), QStringLiteral("应收款总额"), QStringLiteral("客户"),
                                    QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("edcs"), true}),
                   "TfrmRptSale08_Det", 1, QStringLiteral("edcs"));
    // This must stay between the two insertions, since last() means the summary only until the
    // ledger is appended.
    out.last().enterMovesFocus = true;
    // The id of the bill is in column 2 of the ledger and its type in column 1. A row of type "2"
    // comes from the second part, the receipts, and so opens TfrmSaleShoukuan with permission
    // 110410.
    out << ledger("TfrmRptSale08_Det", "应收款明细表(按客户)", 115713, partnerBox("客户名称:", "客户"),
                  partnerLedger("客户名称", "出库(送货)金额", "收款金额", "cqsalebill", "cqsaleshoukuan", CustomerOpeningBalance),
                  BillByKind(2, 1, {{"1", "TfrmSaleBill", 110210}, {"2", "TfrmSaleShoukuan", 110410}}));
}

void payables(QList<TReportDef> &out)
{
    // The supplier side mirrors receivables, with purchase bills and payments as its tables but
    // without a code box.
    out << summary("TfrmRptProcure1256", "供应商应付款统计", "  供应商应付款统计表", 125613, {partnerBox("供方名称:", "供应商")},
                   PartnerBalances({QStringLiteral("供应商名称"), QStringLiteral("应付款总额"), QStringLiteral("供应商"),
                                    QStringLiteral("cqcgbill"), QStringLiteral("cqcgfukuan"), QStringLiteral("edcs"), false}),
                   "TfrmRptProcure1256_Det", 1, QStringLiteral("edcs"));
    out << ledger("TfrmRptProcure1256_Det", "应付款明细表(按供应商)", 125613, partnerBox("供方名称:", "供应商"),
                  partnerLedger("供方名称", "入库(采购)金额", "付款金额", "cqcgbill", "cqcgfukuan", SupplierOpeningBalance),
                  BillByKind(2, 1, {{"1", "TfrmProcureBill", 120210}, {"2", "TfrmProcureFukuan", 120410}}));
}

void accounts(QList<TReportDef> &out)
{
    // The account stands in column 3 of the balance grid, so the drill takes the key from there
    // and not from column 1.
    TReportDef s = summary("TfrmRptFinance01", "帐户余额统计报表", " 帐户余额表", 165013, {accountBox()},
                           AccountBalances(QStringLiteral("edaccount")), "TfrmRptFinance01_Det", 3,
                           QStringLiteral("edaccount"));
    // The balances have no date range to pass on, so the drill asks for this year instead. The
    // changes come before the append, because the list takes a copy.
    s.dateRange = false;
    s.modes[0].drill.thisYear = true;
    s.exportLogMemo = QStringLiteral("报表查询");
    out << s;

    // Used by the receipt and payment parts, whose bills may have several lines. Here faccount
    // joins the grouping, as it is the key of this ledger.
    const char *group = "FInterID, fbillno, FDate, faccount, fmemo";
    TLedgerSpec l;
    l.keyBox = QStringLiteral("edaccount");
    l.keyField = QStringLiteral("faccount");
    l.emptyMessage = QStringLiteral("必须选择【银行账号】！");
    l.itemCaption = QStringLiteral("项目");
    l.inCaption = QStringLiteral("收入金额");
    l.outCaption = QStringLiteral("支出金额");
    l.opening = [](const QString &key, const QDate &from) { return AccountOpeningBalance(key, DateText(from)); };
    // Parts 1 and 2 take one row per record of piperfinance, so they have neither sum nor
    // grouping. The abs turns an expense stored as -50 into 50 for the out column. Parts 3 and 4
    // have no item of their own and show a fixed quoted text instead.
    l.parts = {part("1", "piperfinance", "FItemID", "fstyle", "abs(famount)", " and ftype=1", "", true),
               part("2", "piperfinance", "FItemID", "fstyle", "abs(famount)", " and ftype=2", "", false),
               part("3", "cqsaleshoukuan", "FInterID", "'应收-收款'", "abs(sum(FAmount))", " and ftype=1", group, true),
               part("4", "cqcgfukuan", "FInterID", "'应付-付款'", "abs(sum(FAmount))", " and ftype=1", group, false)};
    // The four types here answer to the four parts above; a new part needs its own entry, or its
    // rows have no form to open.
    TReportDef d = ledger("TfrmRptFinance01_Det", "账户收支明细表(按银行账号)", 165013, accountBox(), l,
                          BillByKind(2, 1,
                                     {{"1", "TfrmShouRuDan", 160010},
                                      {"2", "TfrmZhiChuDan", 160110},
                                      {"3", "TfrmSaleShoukuan", 110410},
                                      {"4", "TfrmProcureFukuan", 120410}}));
    d.exportLogMemo = QStringLiteral("报表查询");
    out << d;
}

// The statement: a line opens its delivery note or return without a permission check and
// logs the opening under the bill kind's caption with the bill number.
std::optional<TReportBill> statementBill(const TStringGridPlus &g, int row)
{
    // Headings and rows past the data, such as a total, have no bill to open.
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return std::nullopt;
    // The columns are found by field name, so the layout of the statement may change without
    // touching this code. A result of 0 or less counts as not found.
    const int idCol = GridColumnOf(g, QStringLiteral("FInterID"));
    const int typeCol = GridColumnOf(g, QStringLiteral("ftype"));
    if (idCol <= 0 || typeCol <= 0)
        return std::nullopt;
    const QString id = g.Cells(idCol, row).trimmed();
    const QString type = g.Cells(typeCol, row).trimmed();
    if (id.isEmpty() || type.isEmpty())
        return std::nullopt;
    TReportBill b;
    b.id = id;
    b.checked = false;
    b.logFunction = QStringLiteral("编辑");
    if (type == QLatin1String("1")) {
        b.formClass = QStringLiteral("TfrmSaleBill");
        b.logModule = BillParas.BillName_ss;
    } else if (type == QLatin1String("2")) {
        b.formClass = QStringLiteral("TfrmSaleBillTuihuo");
        b.logModule = BillParas.BillName_st;
    } else {
        // A type other than 1 or 2 opens nothing, and the lookup below is not reached for it.
        return std::nullopt;
    }
    // Delivery notes and returns are both looked up in cqsalebill, so one query by id serves the
    // two kinds.
    b.logMemo = LookupField(QStringLiteral("cqsalebill"), QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {id});
    return b;
}

void statement(QList<TReportDef> &out)
{
    // The name edsearchcontent is given again to Statement below, which reads the search text from
    // this box; the two must match.
    TReportBox search;
    search.name = QStringLiteral("edsearchcontent");
    search.label = QStringLiteral("检索内容:");
    search.listTable = QStringLiteral("cqsalebill");
    search.listField = QStringLiteral("fcs");
    search.hint = QStringLiteral("录入送货单上的内容试试吧。可输入多个条件，以空格分隔");
    TReportDef d;
    d.className = QStringLiteral("TfrmRptSale11");
    d.caption = QStringLiteral("客户销售对账单");
    d.title = QStringLiteral(" 销售对账单");
    d.exportPermission = 110513;
    d.runLogMemo = QStringLiteral("生成对账单");
    d.boxes = {search};
    TReportMode m;
    m.grid = Statement({QStringLiteral("销售对账单"), QStringLiteral("edsearchcontent")});
    d.modes = {m};
    d.billAt = statementBill;
    d.print.function = BillKindId::Statement;
    d.print.permission = 110513;
    // The text for a print asked for before a query has produced the report.
    d.print.emptyWarning = QStringLiteral("请使用查询功能生成报表，再进行打印。");
    d.layoutKey = QStringLiteral("销售对账单");
    out << d;
}

} // namespace

// Each routine appends its own definitions, a summary directly followed by its ledger. The
// statement comes last and has no detail window.
QList<TReportDef> BalanceReportDefs()
{
    QList<TReportDef> out;
    receivables(out);
    payables(out);
    accounts(out);
    statement(out);
    return out;
}

} // namespace norix
