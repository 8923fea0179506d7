#include "warehouse/core/ProductStockView.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "warehouse/core/StockOnHand.h"
#include <QSqlRecord>

namespace norix {

namespace {

QStringList names(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

QStringList columnTexts(const QString &sql, const SqlArgs &args = {})
{
    QStringList out;
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next())
        out << VariantToText(q.value(0));
    return out;
}

} // namespace

const QList<TStockViewOption> &StockViewOptions()
{
    static const QList<TStockViewOption> options = {
        {QString(), names("fname fxinghao fguige fcolor fpack funit fbatchno fstock fstockplace"), true, true, true},
        {QStringLiteral("忽略: 盘号"), names("fname fxinghao fguige fcolor fpack funit fstock fstockplace"), true, false, true},
        {QStringLiteral("忽略: 包装与颜色"), names("fname fxinghao fguige funit fbatchno fstock fstockplace"), false, true, true},
        {QStringLiteral("忽略: 仓库与仓位"), names("fname fxinghao fguige fcolor fpack funit fbatchno"), true, true, false},
        {QStringLiteral("仅统计仓库存货数量"), names("fname fxinghao fguige funit"), false, false, false},
    };
    return options;
}

int DefaultStockViewOption() { return 2; }

void FillProductStock(TStringGridPlus &grid, const TStockViewFilter &f)
{
    const QList<TStockViewOption> &options = StockViewOptions();
    const TStockViewOption &opt = options.at(f.option >= 0 && f.option < options.size() ? f.option : DefaultStockViewOption());

    QSqlQuery q = StockOnHandQuery(opt.groupBy, {.warehouse = f.warehouse, .model = f.model, .spec = f.guige, .modelWhole = f.modelWhole});

    grid.BeginUpdate();
    struct End {
        TStringGridPlus &g;
        ~End() { g.EndUpdate(); }
    } end{grid};
    grid.SetFooterVisible(true);
    LoadGridLayout(grid, QStringLiteral("QUERYSTOCK"), 3);
    grid.SetFooterColor(TGridColor::FromBgr(0xD8C6F4));
    auto col = [&](const char *field) { return GridColumnOf(grid, QString::fromLatin1(field)); };
    const int cName = col("FNAME"), cModel = col("FXINGHAO"), cSpec = col("FGUIGE"), cColor = col("FCOLOR"),
              cPack = col("FPACK"), cQty = col("FQTY"), cUnit = col("FUNIT"), cBatch = col("FBATCHNO"),
              cStock = col("FSTOCK"), cPlace = col("STOCKPLACE"), cPrice = col("FPRICE"),
              cAmount = col("FAMOUNT");
    int cSeg[11] = {};
    for (int i = 1; i <= 10; ++i)
        cSeg[i] = GridColumnOf(grid, QStringLiteral("FCQTY%1").arg(i));
    // Writes a cell of a column the layout has (0: the layout lacks the field).
    auto put = [&grid](int c, int row, const QString &text, TGridAlign align = TGridAlign::Default, bool bold = false) {
        if (c <= 0)
            return;
        grid.SetCells(c, row, text);
        if (align != TGridAlign::Default)
            grid.SetCellAlignment(c, row, align);
        if (bold) {
            TGridFont font;
            font.bold = true;
            grid.SetCellFont(c, row, font);
        }
    };

    // The result's columns looked up once, not by name on every line.
    const QSqlRecord rec = q.record();
    const auto at = [&rec](const char *field) { return rec.indexOf(QString::fromLatin1(field)); };
    const int iName = at("fname"), iModel = at("fxinghao"), iSpec = at("fguige"), iColor = at("fcolor"),
              iPack = at("fpack"), iQty = at("fqty"), iUnit = at("funit"), iBatch = at("fbatchno"),
              iStock = at("fstock"), iPlace = at("fstockplace");
    int iSeg[11] = {};
    for (int i = 1; i <= 10; ++i)
        iSeg[i] = rec.indexOf(QStringLiteral("FCQTY%1").arg(i));
    int n = 0;
    while (q.next()) {
        const int row = n == 0 ? grid.FirstDataRow() : grid.AddRow();
        ++n;
        grid.SetCells(0, row, QString::number(n));
        auto text = [&q](int i) { return VariantToText(q.value(i)); };
        put(cName, row, text(iName), TGridAlign::Default, true);
        put(cModel, row, text(iModel), TGridAlign::Default, true);
        put(cSpec, row, text(iSpec), TGridAlign::Default, true);
        if (opt.keepsColorPack) {
            put(cColor, row, text(iColor));
            put(cPack, row, text(iPack));
        }
        for (int i = 1; i <= 10; ++i) {
            const double v = q.value(iSeg[i]).toDouble();
            if (v != 0)
                put(cSeg[i], row, FloatToText(v), TGridAlign::Center);
        }
        put(cQty, row, FormatFloat(SysParas.qtyround, q.value(iQty).toDouble()), TGridAlign::Right);
        put(cUnit, row, text(iUnit), TGridAlign::Center);
        if (opt.keepsBatch)
            put(cBatch, row, text(iBatch));
        if (opt.keepsStock) {
            put(cStock, row, text(iStock));
            put(cPlace, row, text(iPlace));
        }
    }
    // Columns the option leaves out are hidden.
    QList<int> hidden;
    if (!opt.keepsColorPack)
        hidden << cColor << cPack;
    if (!opt.keepsBatch)
        hidden << cBatch;
    if (!opt.keepsStock)
        hidden << cStock << cPlace;
    for (int c : hidden)
        if (c > 0)
            grid.SetColWidth(c, 0);

    q.finish();

    if (f.costs) {
        for (int row = grid.FirstDataRow(); row <= grid.LastDataRow(); ++row) {
            const auto cell = [&](int c) { return c > 0 ? grid.Cells(c, row).trimmed() : QString(); };
            const std::optional<double> price = StockCostPrice(cell(cModel), cell(cSpec));
            if (!price)
                continue;
            put(cPrice, row, FormatFloat(SysParas.priceround, *price), TGridAlign::Right);
            const QString qty = cell(cQty);
            const std::optional<double> n = TryCellNumber(qty);
            if (!qty.isEmpty() && n)
                put(cAmount, row, FormatFloat(SysParas.priceround, *price * *n), TGridAlign::Right);
        }
    }

    if (f.hideZero && cQty > 0) {
        for (int row = grid.LastDataRow(); row >= grid.FirstDataRow(); --row) {
            const QString qty = grid.Cells(cQty, row).trimmed();
            const std::optional<double> v = TryCellNumber(qty);
            if (qty.isEmpty() || (v && *v == 0))
                grid.RemoveRows(row, 1);
        }
        grid.Renumber();
    }

    grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.jineround));
    if (cQty > 0) {
        grid.CalcFooterSum(cQty);
        grid.SetCellAlignment(cQty, grid.FooterRow(), TGridAlign::Right);
    }
    if (f.valueFooter && cAmount > 0) {
        grid.CalcFooterSum(cAmount);
        grid.SetCellAlignment(cAmount, grid.FooterRow(), TGridAlign::Right);
    }
}

QStringList StockViewModels()
{
    return columnTexts(QStringLiteral("select distinct(fxinghao) as fxinghao from cqstockbill order by fxinghao"));
}

QStringList StockViewSpecs(const QString &model, bool modelPart)
{
    return columnTexts(QStringLiteral("select distinct(fguige) as fguige from cqstockbill where fxinghao ") +
                           (modelPart ? QStringLiteral("like ?") : QStringLiteral("=?")) + QStringLiteral(" order by fguige"),
                       {modelPart ? QLatin1Char('%') + model + QLatin1Char('%') : model});
}

QStringList StockViewAllSpecs()
{
    return columnTexts(QStringLiteral("select distinct(fguige) as fguige from cqstockbill order by fguige"));
}

QStringList StockViewWarehouses() { return columnTexts(QStringLiteral("select fname as fname from cqstock")); }

} // namespace norix
