#pragma once
// A typed delivery note for the store tests: the header values of its boxes and two lines
// in a grid of the shipped layout.
#include "bills/core/BillStore.h"
#include "core/uniData.h"
#include "core/uniFunctionGrid.h"
#include <QSqlQuery>

namespace norix::test {

inline BillHeader SaleNoteHeader(const QString &customer = QStringLiteral("甲公司"))
{
    BillHeader h;
    const auto set = [&](const char *col, const QString &v) { h.insert(QString::fromLatin1(col).toLower(), v); };
    set("fbillno", QStringLiteral("XS-PROVISIONAL"));
    set("fzbbillno", QStringLiteral(" Z-1 "));
    set("FDate", QStringLiteral("2024-05-07"));
    set("fcs", customer);
    set("fcsbianma", QStringLiteral("JIA"));
    set("faddress", QStringLiteral("送货地"));
    set("fcsaddress", QStringLiteral("甲地址"));
    set("fcsphone", QStringLiteral("111"));
    set("fcsfax", QStringLiteral("112"));
    set("fcslinker", QStringLiteral("老甲"));
    set("fzhidan", QStringLiteral("admin"));
    set("fyewuyuan", QStringLiteral("小王"));
    set("fmemo", QStringLiteral("O'Brien 的备注"));
    for (int i = 2; i <= 5; ++i)
        set(qPrintable(QStringLiteral("FMemo%1").arg(i)), QStringLiteral("备注%1").arg(i - 1));
    set("forderno", QStringLiteral("DD-1"));
    set("fcontractno", QStringLiteral("HT-1"));
    set("finvoiceno", QStringLiteral("FP-1"));
    set("fpaystyle", QStringLiteral("月结"));
    set("fsiji", QStringLiteral("司机甲"));
    set("fchepai", QStringLiteral("粤A1"));
    set("fstock", QStringLiteral("成品仓库"));
    set("fdayin", QString());
    set("FSelfShoukuanStyle", QStringLiteral("现金"));
    set("FSelfShoukuanAmount", QStringLiteral("1,000.50"));
    set("FSelfShoukuanDate", QStringLiteral("2024-05-08"));
    return h;
}

// Two typed lines (and empty ones below them) in the grid of layout cqsalebill.
inline void SaleNoteLines(TStringGridPlus &grid, int rows = 5)
{
    LoadGridLayout(grid, QStringLiteral("cqsalebill"), rows);
    const auto set = [&](int row, const char *f, const char *v) {
        grid.SetCellByField(QString::fromLatin1(f), row, QString::fromUtf8(v));
    };
    set(1, "FBianma", "A01");
    set(1, "FName", "铜芯线");
    set(1, "FXinghao", "BV");
    set(1, "FGuige", "2.5");
    set(1, "FColor", " 红 ");
    set(1, "FQty", "1,000.00");
    set(1, "FUnit", "米");
    set(1, "FPrice", "12.50");
    set(1, "FAmount", "12500.00");
    set(1, "FGRCB", "8.5");
    set(1, "FZhekou", "");
    set(2, "FXinghao", "RVV");
    set(2, "FGuige", "3*1.5");
    set(2, "FQty", "2.00");
    set(2, "FPrice", "9.00");
    set(2, "FAmount", "18.00");
    set(2, "FWeight", "0.40");
    set(2, "FCQty1", "2");
}

// The columns of the stored rows of a bill that the save does not write but that hold
// something other than their default; empty when the save wrote only its own columns.
inline QStringList ColumnsWrittenBeyond(const QStringList &written, int interId)
{
    QStringList upper;
    for (const QString &c : written)
        upper << c.toUpper();
    QStringList bad;
    QSqlQuery info = Data().Exec(QStringLiteral("pragma table_info(cqsalebill)"));
    while (info.next()) {
        const QString col = info.value(1).toString();
        if (upper.contains(col.toUpper()))
            continue;
        const QString dflt = info.value(4).toString().remove(QLatin1Char('\''));
        QSqlQuery q = Data().Exec(QStringLiteral("select ") + col + QStringLiteral(" from cqsalebill where FInterID=?"),
                                  {interId});
        while (q.next()) {
            const QVariant v = q.value(0);
            const bool same = v.isNull() ? info.value(4).isNull() || dflt.isEmpty()
                                         : v.toString() == dflt || (!dflt.isEmpty() && v.toDouble() == dflt.toDouble());
            if (!same && !bad.contains(col))
                bad << col;
        }
    }
    return bad;
}

} // namespace norix::test
