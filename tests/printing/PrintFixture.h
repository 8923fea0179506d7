#pragma once
// Bills of every print kind written into the test database, as the bill forms save them
// (returns and stock-out rows negated), with the company's own data.
#include "core/uniData.h"
#include <QString>
#include <QStringList>

namespace norix::test {

// This is an update, so the row with FItemID 1 has to exist already; without it nothing is stored.
inline void SetCompanyInfo()
{
    Data().Exec(QStringLiteral("update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=?, FCFax=? where FItemID=1"),
                {QStringLiteral("澄犀电线电缆有限公司"), QStringLiteral("广东省佛山市南海区电缆工业园8号"),
                 QStringLiteral("0757-88886666"), QStringLiteral("0757-88886667")});
}

// NthSaleLine() fills this by position, so the order of the members matters. Quantity and price
// are positive here; the sign of a return or an issue is applied by the function that writes the
// bill.
struct SaleLine {
    QString code, name, model, spec, color, unit;
    double qty, price;
};

// Makes line i, counted from 1, by cycling through five variants while code and name stay unique.
// For i = 7, k is 1, which gives code DX-0107, model BVR, 2.5mm², 黄, quantity 20 and price 97.75.
// An i of 0 would make k -1 and index outside the lists.
inline SaleLine NthSaleLine(int i)
{
    // The three lists must keep five entries each, to match the % 5 below.
    static const QStringList models = {QStringLiteral("BV"), QStringLiteral("BVR"), QStringLiteral("RVV"), QStringLiteral("YJV"),
                                       QStringLiteral("BVVB")};
    static const QStringList specs = {QStringLiteral("1.5mm²"), QStringLiteral("2.5mm²"), QStringLiteral("4mm²"),
                                      QStringLiteral("3×2.5mm²"), QStringLiteral("6mm²")};
    static const QStringList colors = {QStringLiteral("红"), QStringLiteral("黄"), QStringLiteral("蓝"), QStringLiteral("绿"),
                                       QStringLiteral("双色")};
    const int k = (i - 1) % 5;
    // The prices are multiples of 0.25, which a double holds exactly, so amounts and totals can be
    // compared without rounding.
    return {QStringLiteral("DX-%1").arg(100 + i, 4, 10, QLatin1Char('0')),
            QStringLiteral("铜芯聚氯乙烯绝缘电线%1号").arg(i), models[k], specs[k], colors[k], QStringLiteral("卷"),
            double(10 * (k + 1)), 85.5 + k * 12.25};
}

// A delivery note (ftype 1) or sales return (ftype 2) of `lines` lines.
inline void AddSaleBill(int id, int ftype, int lines, const QString &billNo, const QString &customer = QStringLiteral("华南五金机电商行"),
                        double taken = 0)
{
    const double sign = ftype == 2 ? -1 : 1;
    for (int i = 1; i <= lines; ++i) {
        const SaleLine l = NthSaleLine(i);
        // Customer code, status and weight are literals in the statement, so the bound list skips
        // them; a new column needs its place in both. The value of taken is repeated unsigned on
        // each row, not shared out: 500 on a bill of three lines is stored three times. Every
        // third line is marked 加急 and the others have no remark.
        Data().Exec(QStringLiteral(
                        "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fcsbianma, faddress, fcsaddress,"
                        " fcsphone, fcslinker, fzhidan, fyewuyuan, fsiji, fmemo, forderno, FBillStatus, FSelfShoukuanAmount,"
                        " fbianma, fname, fxinghao, fguige, fcolor, funit, fqty, fprice, famount, fdescription, FWeight)"
                        " values (?,?,?,?,?,?,'K001',?,?,?,?,?,?,?,?,?,'未审核',?,?,?,?,?,?,?,?,?,?,?,0)"),
                    {id, i, ftype, billNo, QStringLiteral("2024-05-18"), customer, QStringLiteral("佛山市禅城区季华五路22号"),
                     QStringLiteral("佛山市禅城区季华五路22号"), QStringLiteral("13800138000"), QStringLiteral("陈经理"),
                     QStringLiteral("admin"), QStringLiteral("李明"), QStringLiteral("王师傅"), QStringLiteral("货到付款，请当面点清"),
                     QStringLiteral("DD-20240510"), taken, l.code, l.name, l.model, l.spec, l.color, l.unit, sign * l.qty, l.price,
                     sign * l.qty * l.price, i % 3 == 0 ? QStringLiteral("加急") : QString()});
    }
}

// The bill number is fixed, so orders added with different ids share DD-0007. Quantities and
// prices equal those of a delivery note with the same line numbers.
inline void AddOrderBill(int id, int lines)
{
    for (int i = 1; i <= lines; ++i) {
        const SaleLine l = NthSaleLine(i);
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fcontractno, faddress,"
                                   " fcsphone, fcslinker, fzhidan, fyewuyuan, FBillStatus, fmemo, fname, fxinghao, fguige,"
                                   " fcolor, funit, fjhdate, fqty, fprice, famount)"
                                   " values (?,?,?,?,?,?,?,?,?,?,?,'未审核',?,?,?,?,?,?,?,?,?,?)"),
                    {id, i, QStringLiteral("DD-0007"), QStringLiteral("2024-05-10"), QStringLiteral("华南五金机电商行"),
                     QStringLiteral("HT-2024-031"), QStringLiteral("佛山市禅城区季华五路22号"), QStringLiteral("13800138000"),
                     QStringLiteral("陈经理"), QStringLiteral("admin"), QStringLiteral("李明"), QStringLiteral("分两批交货"), l.name,
                     l.model, l.spec, l.color, l.unit, QStringLiteral("2024-05-25"), l.qty, l.price, l.qty * l.price});
    }
}

// Stock bills of kind 1, 2, 11 or 12 (out kinds negated).
inline void AddStockBill(int id, int kind, int lines, const QString &billNo)
{
    // Sign, warehouse and direction are worked out separately from kind: 2 and 12 are negative,
    // kinds below 10 use the finished goods warehouse, and odd kinds are receipts. Kind 12 is thus
    // an issue from 原材仓库 with negative quantities. A further kind has to suit all three rules.
    const double sign = (kind == 2 || kind == 12) ? -1 : 1;
    for (int i = 1; i <= lines; ++i) {
        const SaleLine l = NthSaleLine(i);
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fdepartment, fstock,"
                                   " fzhidan, fjingshou, fmemo, FBillStatus, FStyle, fbianma, fname, fxinghao, fguige, fcolor,"
                                   " funit, fbatchno, fstockplace, fqty, fprice, famount)"
                                   " values (?,?,?,?,?,?,?,?,?,?,'未审核',?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {id, i, kind, billNo, QStringLiteral("2024-05-16"), QStringLiteral("生产部"),
                     kind < 10 ? QStringLiteral("成品仓库") : QStringLiteral("原材仓库"), QStringLiteral("admin"),
                     QStringLiteral("赵六"), QStringLiteral("月中盘点后入账"), kind % 2 ? QStringLiteral("入库") : QStringLiteral("出库"),
                     l.code, l.name, l.model, l.spec, l.color, l.unit, QStringLiteral("B2405-%1").arg(i),
                     QStringLiteral("A-%1").arg(i), sign * l.qty, l.price, sign * l.qty * l.price});
    }
}

// Purchase bill (FType 1) or return (FType 2, negated).
inline void AddPurchaseBill(int id, int ftype, int lines, const QString &billNo)
{
    const double sign = ftype == 2 ? -1 : 1;
    for (int i = 1; i <= lines; ++i) {
        // Just the specification is taken from the sale line; the goods themselves are copper rod
        // by the ton.
        const SaleLine l = NthSaleLine(i);
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FInvoiceNo, FDate, FCS, fstock,"
                                   " fzhidan, fjingshou, fyewuyuan, FMemo, FBillStatus, FBianma, FName, FXinghao, FGuige, fcolor,"
                                   " FUnit, FQty, FPrice, FAmount) values (?,?,?,?,?,?,?,?,?,?,?,?,'未审核',?,?,?,?,?,?,?,?,?)"),
                    {id, i, ftype, billNo, QStringLiteral("FP-88001"), QStringLiteral("2024-05-12"),
                     QStringLiteral("江西铜业供应站"), QStringLiteral("原材仓库"), QStringLiteral("admin"), QStringLiteral("赵六"),
                     QStringLiteral("李明"), QStringLiteral("含税价"), QStringLiteral("TC-%1").arg(i), QStringLiteral("电解铜杆%1").arg(i),
                     QStringLiteral("T2"), l.spec, QStringLiteral("本色"), QStringLiteral("吨"), sign * (i + 0.5), 68000.0,
                     sign * (i + 0.5) * 68000.0});
    }
}

// Stores a single row with the amount as given. The bill number is the same for each call, and the
// delivery note XS-0001 it refers to is plain text that is not created here.
inline void AddReceipt(int id, double amount)
{
    Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, fdate, fbillno, faccount, foutstockno, fcs, FInvoiceNo,"
                               " fzhidan, fjingshou, fyewuyuan, fmemo, ftype, fstyle, FBillStatus, famount)"
                               " values (?,?,?,?,?,?,?,?,?,?,?,1,?,'未审核',?)"),
                {id, QStringLiteral("2024-05-20"), QStringLiteral("SK-0003"), QStringLiteral("6222 0210 0101 8888"),
                 QStringLiteral("XS-0001"), QStringLiteral("华南五金机电商行"), QStringLiteral("FP-0099"), QStringLiteral("admin"),
                 QStringLiteral("钱七"), QStringLiteral("李明"), QStringLiteral("五月货款"), QStringLiteral("银行转账"), amount});
}

// The supplier and the invoice number FP-88001 are those of AddPurchaseBill(), so the two can
// stand together in one test.
inline void AddPayment(int id, double amount)
{
    Data().Exec(QStringLiteral("insert into cqcgfukuan (FInterID, fdate, fbillno, faccount, finstockno, fcs, FInvoiceNo, fzhidan,"
                               " fjingshou, fyewuyuan, fmemo, ftype, fstyle, FBillStatus, famount)"
                               " values (?,?,?,?,?,?,?,?,?,?,?,1,?,'未审核',?)"),
                {id, QStringLiteral("2024-05-21"), QStringLiteral("FK-0002"), QStringLiteral("6222 0210 0101 8888"),
                 QStringLiteral("CG-0001"), QStringLiteral("江西铜业供应站"), QStringLiteral("FP-88001"), QStringLiteral("admin"),
                 QStringLiteral("赵六"), QStringLiteral("李明"), QStringLiteral("支付铜材款"), QStringLiteral("电汇"), amount});
}

// Income (ftype 1) or expense (ftype 2, amount negated).
inline void AddFinanceBill(int id, int ftype, double amount)
{
    // Callers pass a positive amount. Any ftype other than 1 takes the expense texts and the
    // negated amount: 350 with ftype 2 is stored as -350.
    Data().Exec(QStringLiteral("insert into piperfinance (FItemID, fdate, fbillno, faccount, fzhidan, fjingshou, fmemo, ftype,"
                               " fstyle, FBillStatus, famount) values (?,?,?,?,?,?,?,?,?,'未审核',?)"),
                {id, QStringLiteral("2024-05-22"), ftype == 1 ? QStringLiteral("SR-0001") : QStringLiteral("ZC-0001"),
                 QStringLiteral("现金"), QStringLiteral("admin"), QStringLiteral("孙八"),
                 ftype == 1 ? QStringLiteral("废铜销售收入") : QStringLiteral("五月份厂房电费"), ftype,
                 ftype == 1 ? QStringLiteral("其他收入") : QStringLiteral("水电费"), ftype == 1 ? amount : -amount});
}

// The customer statement's query over the fixture's sale bills (its selection, shortened to
// the columns the statement prints and the range columns).
inline QString StatementQuery(const QString &paramColumns)
{
    // paramColumns is pasted in right after the select, so it must be empty or end with a comma.
    // The two dates are just columns to print and do not filter the rows. FXinghaoguige joins
    // model and specification, as in BV/1.5mm². Deliveries come before returns for each customer,
    // but the lines of one bill have equal sort keys, so the query does not fix their order.
    return QStringLiteral("select ") + paramColumns +
           QStringLiteral("'2024-05-01' as FBegDate,'2024-05-31' as FEndDate,'admin' as FUserName,"
                          " FInterID, FBillNo, FBillStatus, fdate, fcs, fbianma, FName, fxinghao, fguige,"
                          " fxinghao || '/' || fguige as FXinghaoguige, FQty, FUnit, fprice, famount, fdescription, ftype,"
                          " case when ftype=1 then '送货' else '退货' end as fsalesyle"
                          " from cqsalebill where FBillStatus<>'已作废' order by fcs, ftype, fdate");
}

} // namespace norix::test
