#include "sales/core/SaleBillList.h"
#include "core/BillKind.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QSqlRecord>
#include <QStringBuilder>

namespace norix {

// How a field is written into its cell: T text (also when empty), Q P A W number in the
// quantity, price, amount or weight pattern and N plain number text (these only when not 0).
struct SaleListLoader {
    const char *table;
    bool perBill;
    bool makerCondition; // delivery notes: the maker's own bills without permission 1102 18
    std::vector<const char *> select; // "field" or "expression as field"
    const char *groupBy;              // "" for none
    const char *orderBy;
    std::vector<const char *> keywords;
    const char *shown; // "field:mark field:mark ..."
    std::vector<const char *> sums;
    const char *subtotals; // "field:mark ..."
    std::vector<const char *> emptied;
    bool profit; // flirun = (fprice - FGRCB) x fqty
};

namespace {

#define MEMOS(p) p "2", p "3", p "4", p "5", p "6", p "7", p "8", p "9"
#define LINKS "FLinkProperty1", "FLinkProperty2", "FLinkProperty3", "FLinkProperty4", "FLinkProperty5"

const SaleListLoader kOrderLines{
    "cqorderbill", false, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "fjhdate", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "fqty", "fprice", "FGRCB", "funit", "famount", "fdescription", "fdescription2",
     "fdescription3", "fdescription4", "fdescription5", "fzhidan", "fjingshou", "fyewuyuan", "faddress", "fmemo",
     "FJIANQTY", "FOUTQTY", "FNOOUTQTY", "FBIANMA"},
    "", "FInterID desc, FEntryID asc",
    {"FCS", "fmemo", "fdescription", "fdescription2", "fdescription3", "fdescription4", "fdescription5", "faddress",
     "fcontractno", "fzbbillno", "fyewuyuan", "fzhidan", "fjingshou", "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T fcolor:T fpack:T funit:T "
    "fdescription:T fdescription2:T fdescription3:T fdescription4:T fdescription5:T fzhidan:T fyewuyuan:T fzbbillno:T "
    "fmemo:T FBIANMA:T fqty:Q fprice:P famount:A FJIANQTY:N FOUTQTY:N FNOOUTQTY:N",
    {"fqty", "famount", "FJIANQTY", "FOUTQTY", "FNOOUTQTY"},
    "fqty:Q famount:A FJIANQTY:Q FOUTQTY:Q FNOOUTQTY:Q",
    {"fbillno", "FBillStatus", "FDate", "fcs", "fzhidan", "fyewuyuan", "fzbbillno", "fmemo"},
    false};

const SaleListLoader kOrderBills{
    "cqorderbill", true, false,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "FDate", "fcs", "sum(fqty) as FQty", "sum(FJIANQTY) as FJIANQTY",
     "sum(FOUTQTY) as FOUTQTY", "sum(FNOOUTQTY) as FNOOUTQTY", "sum(famount) as FAmount", "fzhidan", "fyewuyuan", "fmemo"},
    "FInterID, FBillStatus, fbillno, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo", "FInterID desc",
    {"FCS", "fmemo", "fdescription", "faddress", "fcontractno", "fzbbillno", "fyewuyuan", "fzhidan", "fjingshou",
     "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T fqty:Q famount:A "
    "FJIANQTY:N FOUTQTY:N FNOOUTQTY:N",
    {"fqty", "famount", "FJIANQTY", "FOUTQTY", "FNOOUTQTY"},
    "", {}, false};

const SaleListLoader kDeliveryLines{
    "cqsalebill", false, true,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "fqty", "fweight", "fzhidantime", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4",
     "FOrderQty", "FOrderOutQty", "fprice", "FGRCB", "funit", "famount", "fzhidan", "fjingshou", "fyewuyuan", "faddress",
     "fsiji", "fchepai", "forderno", "fmemo", MEMOS("fmemo"), "fdayin", "fdayintime", "FStock", "fcsbianma",
     "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "FJIANQTY", "FZhekou", "FZhekouAmount", "FAmountBefore",
     "fdescription", MEMOS("fdescription"), LINKS, "FBIANMA"},
    "", "FInterID desc, FEntryID asc",
    {"FCS", "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fmemo", MEMOS("fmemo"), "fdescription",
     MEMOS("fdescription"), LINKS, "faddress", "fchepai", "fsiji", "fdayin", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fyewuyuan", "fzhidan", "FStock", "FBillNo", "FName", "FBianma", "FXinghao", "FBillStatus", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T funit:T fdescription:T faddress:T "
    "fsiji:T fchepai:T forderno:T fcontractno:T finvoiceno:T fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T fmemo2:T "
    "fmemo3:T fmemo4:T fmemo5:T fmemo6:T fmemo7:T fmemo8:T fmemo9:T fdescription2:T fdescription3:T fdescription4:T "
    "fdescription5:T fdescription6:T fdescription7:T fdescription8:T fdescription9:T FLinkProperty1:T "
    "FLinkProperty2:T FLinkProperty3:T FLinkProperty4:T FLinkProperty5:T fcsbianma:T fcsaddress:T fcsphone:T "
    "fcsfax:T fcslinker:T fzhidantime:T FBIANMA:T fdayin:T fdayintime:T FSTOCK:T fqty:Q FOrderQty:Q FOrderOutQty:Q "
    "FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q fprice:P famount:A FZhekouAmount:A FAmountBefore:A fweight:W "
    "FJIANQTY:N FZhekou:N",
    {"fqty", "famount", "fweight", "flirun", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4", "FJIANQTY", "FZhekouAmount",
     "FAmountBefore"},
    "fqty:Q famount:A fweight:W flirun:A FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q FJIANQTY:Q",
    {"fbillno", "FBillStatus", "FDate", "fcs", "faddress", "fsiji", "fchepai", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fzhidan", "fyewuyuan", "fmemo", MEMOS("fmemo"), "fcsbianma", "fcsaddress", "fcsphone", "fcsfax",
     "fcslinker", "fzhidantime", "fdayin", "fdayintime", "FSTOCK"},
    true};

const SaleListLoader kDeliveryBills{
    "cqsalebill", true, true,
    {"FInterID", "FBillStatus", "fbillno", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "sum(fqty) as FQty",
     "sum(fweight) as FWeight", "fzhidantime", "sum(FGRCB) as FGRCB", "sum(famount) as FAmount",
     "sum(FOrderQty) as FOrderQty", "sum(FOrderOutQty) as FOrderOutQty", "sum(FTDQty1) as FTDQty1",
     "sum(FTDQty2) as FTDQty2", "sum(FTDQty3) as FTDQty3", "sum(FTDQty4) as FTDQty4", "sum(FJIANQTY) as FJIANQTY",
     "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fzhidan", "fjingshou", "fyewuyuan", "faddress",
     "fsiji", "fchepai", "forderno", "fmemo", MEMOS("fmemo")},
    "FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcontractno, fcs, fzhidan, fjingshou, fyewuyuan, "
    "faddress, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fsiji, fchepai, forderno, fzhidantime, fmemo, "
    "fmemo2, fmemo3, fmemo4, fmemo5, fmemo6, fmemo7, fmemo8, fmemo9",
    "FInterID desc",
    {"FCS", "fcsbianma", "fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fmemo", MEMOS("fmemo"), "fdescription",
     MEMOS("fdescription"), LINKS, "faddress", "fchepai", "fsiji", "forderno", "fcontractno", "finvoiceno",
     "fzbbillno", "fyewuyuan", "fzhidan", "FBillNo", "FName", "FBianma", "FXinghao", "FBillStatus", "FGuige"},
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T faddress:T fsiji:T fchepai:T forderno:T fcontractno:T "
    "finvoiceno:T fzbbillno:T fzhidan:T fyewuyuan:T fmemo:T fmemo2:T fmemo3:T fmemo4:T fmemo5:T fmemo6:T fmemo7:T "
    "fmemo8:T fmemo9:T fcsbianma:T fcsaddress:T fcsphone:T fcsfax:T fcslinker:T fzhidantime:T fqty:Q FOrderQty:Q "
    "FOrderOutQty:Q FTDQty1:Q FTDQty2:Q FTDQty3:Q FTDQty4:Q famount:A fweight:W FJIANQTY:N",
    {"fqty", "famount", "fweight", "FOrderQty", "FOrderOutQty", "FTDQty1", "FTDQty2", "FTDQty3", "FTDQty4", "FJIANQTY"},
    "", {}, false};

#define RETURN_KEYWORDS                                                                                                \
    {"FCS", "fmemo", "fdescription", "faddress", "fchepai", "fsiji", "forderno", "fcontractno", "finvoiceno",          \
     "fzbbillno", "fyewuyuan", "fzhidan", "FBillNo", "FName", "FBianma", "FXinghao", "FGuige"}

const SaleListLoader kReturnLines{
    "cqsalebill", false, false,
    {"FInterID", "fbillno", "FBillStatus", "fzbbillno", "finvoiceno", "FDate", "fcontractno", "fcs", "fname", "fxinghao",
     "fguige", "fcolor", "fpack", "ABS(fqty) as fqty", "fprice", "FGRCB", "funit", "ABS(famount) as famount",
     "fdescription", "fzhidan", "fjingshou", "fyewuyuan", "faddress", "fmemo", "FBIANMA", "FCSBIANMA"},
    "", "FInterID desc, FEntryID asc", RETURN_KEYWORDS,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fname:T fxinghao:T fguige:T fcolor:T fpack:T funit:T "
    "fdescription:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T FBIANMA:T FCSBIANMA:T fqty:Q fprice:P famount:A",
    {"fqty", "famount"},
    "fqty:Q famount:A",
    {"fbillno", "FBillStatus", "FDate", "fcs", "fzhidan", "fyewuyuan", "fzbbillno", "fmemo", "FCSBIANMA"},
    false};

const SaleListLoader kReturnBills{
    "cqsalebill", true, false,
    {"FInterID", "fbillno", "FBillStatus", "fzbbillno", "FDate", "fcs", "SUM(ABS(fqty)) as fqty",
     "SUM(ABS(famount)) as famount", "fzhidan", "fyewuyuan", "fmemo"},
    "FInterID, fbillno, FBillStatus, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo", "FInterID desc", RETURN_KEYWORDS,
    "FInterID:T fbillno:T FBillStatus:T FDate:T fcs:T fzhidan:T fyewuyuan:T fzbbillno:T fmemo:T fqty:Q famount:A",
    {"fqty", "famount"},
    "", {}, false};

#undef MEMOS
#undef LINKS
#undef RETURN_KEYWORDS

// The name a select item gives its column: the alias after " as ", else the item itself.
QString itemName(const char *item)
{
    const QString s = QLatin1String(item);
    const int as = s.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
    return as < 0 ? s : s.mid(as + 4).trimmed();
}

struct Marked {
    QString field;
    char mark;
};

QList<Marked> marked(const char *spec)
{
    QList<Marked> out;
    for (const QString &part : QString::fromLatin1(spec).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int colon = part.indexOf(QLatin1Char(':'));
        out.push_back({part.left(colon), part.at(colon + 1).toLatin1()});
    }
    return out;
}

QString patternOf(char mark)
{
    switch (mark) {
    case 'Q': return SysParas.qtyround;
    case 'P': return SysParas.priceround;
    case 'A': return SysParas.jineround;
    case 'W': return SysParas.weighrround;
    default: return {};
    }
}

// The cell text of a number by its mark; "" for 0.
QString numberText(char mark, double v)
{
    if (v == 0)
        return {};
    return mark == 'N' ? FloatToText(v) : FormatFloat(patternOf(mark), v);
}

} // namespace

const std::vector<SaleListKind> &SaleListKinds()
{
    static const std::vector<SaleListKind> kinds = {
        {BillKindId::SaleBill, "销售送货单", "销售查单-送货单", "销售查单-送货单2", "表格设置 - 查询送货单",
         "表格设置 - 查询送货单2", "确实要删除销售(送货)单【", "TfrmSaleBill", BillKindId::SaleBill, true, kDeliveryLines,
         kDeliveryBills},
        {BillKindId::SaleReturn, "销售退货单", "销售查单-退货单", "销售查单-退货单2", "表格设置 - 查询退货单",
         "表格设置 - 查询退货单2", "确实要删除销售退货单【", "TfrmSaleBillTuihuo", BillKindId::SaleReturn, false,
         kReturnLines, kReturnBills},
        {BillKindId::Order, "销售订单", "销售查单-订单", "销售查单-订单2", "表格设置 - 查询订单", "表格设置 - 查询订单2",
         "确实要删除销售订单【", "TfrmOrderBill", 0, false, kOrderLines, kOrderBills},
    };
    return kinds;
}

const LineBillKind &SaleListKind::Bill() const { return *FindLineBillKind(kind); }
QString SaleListKind::Table() const { return Bill().Table(); }
QString SaleListKind::Caption() const { return Bill().Caption(); }
int SaleListKind::Permission(int action) const { return Bill().Permission(action); }

int SaleListView(const QString &billShowStyle)
{
    const QString s = billShowStyle.trimmed();
    return s == QLatin1String("0") ? 0 : s == QLatin1String("1") ? 1 : -1;
}

SaleListStatement BuildSaleListStatement(const SaleListKind &k, bool perBill, const SaleListSearch &s,
                                         const QStringList &shownFields)
{
    const SaleListLoader &l = perBill ? k.bills : k.lines;
    QSet<QString> wanted;
    for (const QString &f : shownFields)
        wanted.insert(f.trimmed().toUpper());
    if (l.profit && wanted.contains(QStringLiteral("FLIRUN")))
        for (const char *f : {"FPRICE", "FGRCB", "FQTY"})
            wanted.insert(QLatin1String(f));
    QStringList items;
    for (const char *item : l.select) {
        const QString name = itemName(item).toUpper();
        if (shownFields.isEmpty() || name == QLatin1String("FINTERID") || wanted.contains(name))
            items.push_back(QLatin1String(item));
    }
    SaleListStatement st;
    st.sql = QStringLiteral("select ") % items.join(QStringLiteral(", ")) % QStringLiteral(" from ") %
             QLatin1String(l.table) % QStringLiteral(" where ");
    if (k.Bill().ftype != 0) {
        st.sql += QStringLiteral("ftype=? and ");
        st.args.push_back(k.Bill().ftype);
    }
    st.sql += DateRangeCondition(QStringLiteral("FDate"));
    st.args += DateRangeArgs(s.from, s.to);
    if (l.makerCondition && !s.onlyMaker.isEmpty()) {
        st.sql += QStringLiteral(" and fzhidan=?");
        st.args.push_back(s.onlyMaker);
    }
    for (const QString &word : SplitBySpace(s.text.trimmed())) {
        QStringList tests;
        for (const char *c : l.keywords) {
            tests.push_back(QLatin1String(c) + QStringLiteral(" like ?"));
            st.args.push_back(QLatin1Char('%') + word + QLatin1Char('%'));
        }
        st.sql += QStringLiteral(" and (") % tests.join(QStringLiteral(" or ")) % QLatin1Char(')');
    }
    if (*l.groupBy)
        st.sql += QStringLiteral(" group by ") + QLatin1String(l.groupBy);
    st.sql += QStringLiteral(" order by ") + QLatin1String(l.orderBy);
    return st;
}

namespace {

void writeTotals(TStringGridPlus &grid, const SaleListLoader &l)
{
    grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround));
    for (const char *f : l.sums)
        if (const int col = grid.ColumnOfField(QLatin1String(f)); col > 0)
            grid.CalcFooterSum(col);
    grid.SetCellByField(QStringLiteral("fcs"), grid.FooterRow(), QStringLiteral("所有合计"));
}

void writeSubtotals(TStringGridPlus &grid, const SaleListLoader &l, int idCol)
{
    struct Sub {
        int col;
        char mark;
        double sum = 0;
    };
    std::vector<Sub> subs;
    for (const Marked &m : marked(l.subtotals))
        if (const int col = grid.ColumnOfField(m.field); col > 0)
            subs.push_back({col, m.mark});
    const TGridColor colour = TGridColor::Rgb(0xFF, 0x80, 0xFF);
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    for (int row = first; row <= last; ++row) {
        const bool lineRow = !grid.Cells(idCol, row).isEmpty();
        if (lineRow) {
            for (Sub &s : subs)
                if (const QString t = grid.Cells(s.col, row).trimmed(); !t.isEmpty())
                    s.sum += CellNumber(t);
            continue;
        }
        if (row == first || grid.Cells(idCol, row - 1).isEmpty())
            continue;
        grid.SetRowColor(row, colour);
        grid.SetCellByField(QStringLiteral("fcs"), row, QStringLiteral("本单小计"));
        for (Sub &s : subs) {
            grid.SetCells(s.col, row, numberText(s.mark, s.sum));
            s.sum = 0;
        }
    }
    std::vector<int> emptied;
    for (const char *f : l.emptied)
        if (const int col = grid.ColumnOfField(QLatin1String(f)); col > 0 && col != idCol)
            emptied.push_back(col);
    for (int row = first + 1; row <= last; ++row) {
        const QString id = grid.Cells(idCol, row);
        if (!id.isEmpty() && id == grid.Cells(idCol, row - 1))
            for (int col : emptied)
                grid.SetCells(col, row, QString());
    }
}

} // namespace

void FillSaleBillList(TStringGridPlus &grid, const SaleListKind &k, bool perBill, const SaleListSearch &s)
{
    const SaleListLoader &l = perBill ? k.bills : k.lines;
    grid.BeginUpdate();
    struct Resume {
        TStringGridPlus &g;
        ~Resume() { g.EndUpdate(); }
    } resume{grid};
    grid.SetFooterVisible(false);
    LoadGridLayout(grid, k.Layout(perBill), 3);
    grid.SetFooterVisible(true);
    grid.SetFooterColor(TGridColor::Rgb(0xF4, 0xC6, 0xD8));
    const int idCol = grid.ColumnOfField(QStringLiteral("FInterID"));
    if (idCol <= 0)
        return;

    QStringList shown;
    for (int c = 1; c < grid.ColCount(); ++c)
        if (const TCols *rec = grid.Cols(c))
            shown.push_back(rec->ffieldname);
    const SaleListStatement st = BuildSaleListStatement(k, perBill, s, shown);
    QSqlQuery q = Data().Exec(st.sql, st.args);

    // Where each shown field of the result goes.
    struct Out {
        int field; // in the result
        int col;
        char mark;
    };
    const QSqlRecord rec = q.record();
    std::vector<Out> outs;
    for (const Marked &m : marked(l.shown)) {
        const int f = rec.indexOf(m.field);
        const int col = grid.ColumnOfField(m.field);
        if (f >= 0 && col > 0)
            outs.push_back({f, col, m.mark});
    }
    const int idField = rec.indexOf(QStringLiteral("FInterID"));
    const int profitCol = l.profit ? grid.ColumnOfField(QStringLiteral("flirun")) : 0;
    const int priceField = rec.indexOf(QStringLiteral("fprice")), costField = rec.indexOf(QStringLiteral("FGRCB")),
              qtyField = rec.indexOf(QStringLiteral("fqty"));
    const bool subtotals = s.subtotals && !l.perBill;
    const int cols = grid.ColCount();

    int row = 0;
    QString lastId;
    QStringList texts;
    while (q.next()) {
        const QString id = VariantToText(q.value(idField));
        if (!subtotals) {
            if (row > 0)
                grid.AddRow();
            ++row;
        } else if (row == 0) {
            grid.AddRow();
            row = 1;
        } else if (id == lastId) {
            grid.AddRow();
            ++row;
        } else {
            grid.AddRow();
            grid.AddRow();
            row += 2;
        }
        lastId = id;
        texts.clear();
        texts.resize(cols);
        texts[0] = QString::number(row);
        texts[idCol] = id;
        for (const Out &o : outs) {
            const QVariant v = q.value(o.field);
            texts[o.col] = o.mark == 'T' ? VariantToText(v) : numberText(o.mark, v.toDouble());
        }
        if (profitCol > 0 && priceField >= 0 && costField >= 0 && qtyField >= 0)
            texts[profitCol] = numberText('A', (q.value(priceField).toDouble() - q.value(costField).toDouble()) *
                                                   q.value(qtyField).toDouble());
        grid.SetRowTexts(row, texts);
    }
    writeTotals(grid, l);
    if (subtotals)
        writeSubtotals(grid, l, idCol);
}

QStringList SaleBillCustomers()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct(fcs) as fcs from cqsalebill"));
    QStringList out;
    while (q.next())
        out.push_back(VariantToText(q.value(0)));
    return out;
}

QList<SaleBatchRow> SaleBatchBills(const QDate &from, const QDate &to, const QString &customer, bool forSignBack)
{
    QString sql = QStringLiteral("select FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo, sum(FQty), sum(FAmount)"
                                 " from cqsalebill where FType=1 and FBillStatus<>?");
    SqlArgs args{kStatusVoid};
    if (forSignBack) {
        sql += QStringLiteral(" and FBillStatus<>?");
        args.push_back(kStatusSignedBack);
    }
    sql += QStringLiteral(" and ") + DateRangeCondition(QStringLiteral("FDate"));
    args += DateRangeArgs(from, to);
    if (!customer.isEmpty()) {
        sql += QStringLiteral(" and fcs=?");
        args.push_back(customer);
    }
    sql += QStringLiteral(" group by FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo order by FInterID asc");
    QSqlQuery q = Data().Exec(sql, args);
    QList<SaleBatchRow> rows;
    while (q.next())
        rows.push_back({VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)),
                        VariantToText(q.value(3)), VariantToText(q.value(4)), VariantToText(q.value(5)),
                        q.value(6).toDouble(), q.value(7).toDouble()});
    return rows;
}

} // namespace norix
