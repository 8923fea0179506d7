/*
 * Fills a grid with the stock on hand, grouped by a chosen set of columns, and supplies the pick
 * lists for its filter. The chosen option drives both halves of FillProductStock: its groupBy list
 * shapes the query, and its three flags decide which result fields are read and which grid columns
 * are hidden, so list and flags have to agree. Cells are addressed through column positions looked
 * up by field name after the layout is loaded, which lets a layout lack a field.
 */
#include "masterdata/core/ProductStockView.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "warehouse/core/StockOnHand.h"

namespace norix {

namespace {

// Splits at every single blank, so two blanks in a row would put an empty name into the group-by
// list.
QStringList names(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

// Reads the first column of the result; a query without rows gives an empty list.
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
    // The flags stand for colour and pack, batch, then stock and place. The second entry, for
    // example, drops fbatchno from its list and therefore has false in the middle.
    static const QList<TStockViewOption> options = {
        {QString(), names("fname fxinghao fguige fcolor fpack funit fbatchno fstock fstockplace"), true, true, true},
        {QStringLiteral("忽略: 盘号"), names("fname fxinghao fguige fcolor fpack funit fstock fstockplace"), true, false, true},
        {QStringLiteral("忽略: 包装与颜色"), names("fname fxinghao fguige funit fbatchno fstock fstockplace"), false, true, true},
        {QStringLiteral("忽略: 仓库与仓位"), names("fname fxinghao fguige fcolor fpack funit fbatchno"), true, true, false},
        {QStringLiteral("仅统计仓库存货数量"), names("fname fxinghao fguige funit"), false, false, false},
    };
    return options;
}

// An index into StockViewOptions, here the entry that ignores pack and colour; inserting an entry
// before that one would shift the default.
int DefaultStockViewOption() { return 2; }

void FillProductStock(TStringGridPlus &grid, const TStockViewFilter &f)
{
    const QList<TStockViewOption> &options = StockViewOptions();
    // An index outside the list falls back to the default option.
    const TStockViewOption &opt = options.at(f.option >= 0 && f.option < options.size() ? f.option : DefaultStockViewOption());

    QSqlQuery q = StockOnHandQuery(opt.groupBy, {f.warehouse, f.model, f.guige});

    grid.BeginUpdate();
    // Ends the update on every way out, an exception from the code below included.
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
              cStock = col("FSTOCK"), cPlace = col("STOCKPLACE");
    // Slot 0 stays unused so that the index equals the number in FCQTY1 to FCQTY10.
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

    int n = 0;
    while (q.next()) {
        // The first record fills the data row the grid already has; later records append one.
        const int row = n == 0 ? grid.FirstDataRow() : grid.AddRow();
        ++n;
        grid.SetCells(0, row, QString::number(n));
        auto text = [&q](const char *field) { return VariantToText(q.value(QString::fromLatin1(field))); };
        put(cName, row, text("fname"), TGridAlign::Default, true);
        put(cModel, row, text("fxinghao"), TGridAlign::Default, true);
        put(cSpec, row, text("fguige"), TGridAlign::Default, true);
        // The query is not grouped by these fields when the flag is false, so they are not asked
        // for.
        if (opt.keepsColorPack) {
            put(cColor, row, text("fcolor"));
            put(cPack, row, text("fpack"));
        }
        for (int i = 1; i <= 10; ++i) {
            const double v = q.value(QStringLiteral("FCQTY%1").arg(i)).toDouble();
            // A zero segment stays blank instead of showing "0".
            if (v != 0)
                put(cSeg[i], row, FloatToText(v), TGridAlign::Center);
        }
        put(cQty, row, FormatFloat(SysParas.qtyround, q.value(QStringLiteral("fqty")).toDouble()), TGridAlign::Right);
        put(cUnit, row, text("funit"), TGridAlign::Center);
        if (opt.keepsBatch)
            put(cBatch, row, text("fbatchno"));
        if (opt.keepsStock) {
            put(cStock, row, text("fstock"));
            put(cPlace, row, text("fstockplace"));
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
    // Width 0 keeps the column in place, so the positions looked up above stay valid for the steps
    // below.
    for (int c : hidden)
        if (c > 0)
            grid.SetColWidth(c, 0);

    if (f.hideZero && cQty > 0) {
        // Runs from the bottom up because a removal shifts the rows beneath it. The shown text is
        // tested, so a quantity that the display rounds to zero goes too, as does a row with no
        // quantity.
        for (int row = grid.LastDataRow(); row >= grid.FirstDataRow(); --row) {
            const QString qty = grid.Cells(cQty, row).trimmed();
            const std::optional<double> v = TryCellNumber(qty);
            if (qty.isEmpty() || (v && *v == 0))
                grid.RemoveRows(row, 1);
        }
        grid.Renumber();
    }

    grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.jineround));
    // Summed after the zero rows are gone, over the rows that remain.
    if (cQty > 0) {
        grid.CalcFooterSum(cQty);
        grid.SetCellAlignment(cQty, grid.FooterRow(), TGridAlign::Right);
    }
}

// The models come from the stock bills, so a product without any bill there is not offered.
QStringList StockViewModels()
{
    return columnTexts(QStringLiteral("select distinct(fxinghao) as fxinghao from cqstockbill order by fxinghao"));
}

QStringList StockViewSpecs(const QString &model)
{
    return columnTexts(QStringLiteral("select distinct(fguige) as fguige from cqstockbill where fxinghao=? order by fguige"),
                       {model});
}

QStringList StockViewWarehouses() { return columnTexts(QStringLiteral("select fname as fname from cqstock")); }

} // namespace norix
