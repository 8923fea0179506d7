#include "warehouse/core/ProductStockView.h"
#include "core/RowReader.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "warehouse/core/StockOnHand.h"
#include <QSqlRecord>
#include <algorithm>
#include <charconv>

namespace norix {

namespace {

QStringList names(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

QStringList columnTexts(const QString &sql, const SqlArgs &args = {})
{
    QStringList out;
    RowReader q(sql, args);
    while (q.Next())
        out << q.Text(0);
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

    // Over a large stock table the groups are read on a thread while the layout and the cost
    // prices are read here and the lines written.
    TStockOnHandFeed q(opt.groupBy, {.warehouse = f.warehouse, .model = f.model, .spec = f.guige, .modelWhole = f.modelWhole});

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
    // Alignment and bold go by column: name, model and specification bold, the quantity
    // right, the unit and the segments centred, price and value right.
    TGridFont bold;
    bold.bold = true;
    for (int c : {cName, cModel, cSpec})
        if (c > 0)
            grid.SetColFont(c, bold);
    const auto align = [&grid](int c, TGridAlign a) {
        if (c > 0)
            grid.SetColAlignment(c, a);
    };
    align(cQty, TGridAlign::Right);
    align(cUnit, TGridAlign::Center);
    for (int i = 1; i <= 10; ++i)
        align(cSeg[i], TGridAlign::Center);

    // The result's columns looked up once, not by name on every line.
    const auto at = [&q](const char *field) { return q.FieldIndex(QLatin1String(field)); };
    const int iName = at("fname"), iModel = at("fxinghao"), iSpec = at("fguige"), iColor = at("fcolor"),
              iPack = at("fpack"), iQty = at("fqty"), iUnit = at("funit"), iBatch = at("fbatchno"),
              iStock = at("fstock"), iPlace = at("fstockplace");
    int iSeg[11] = {};
    for (int i = 1; i <= 10; ++i)
        iSeg[i] = q.FieldIndex(QStringLiteral("FCQTY%1").arg(i));
    // A line whose quantity reads as 0 (or is empty) is left out as it is read.
    const bool dropZero = f.hideZero && cQty > 0;
    // The cost prices of every pair of the price source, read before the lines in one
    // statement, so that each line is written whole. A line's pair is its model and
    // specification as its cells show them (empty where the layout has no column), trimmed.
    std::optional<TStockCostPrices> prices;
    if (f.costs)
        prices.emplace();
    const auto trimmedUtf8 = [&q](int i, int c, QByteArray &spare) -> QByteArrayView {
        if (c <= 0)
            return QByteArrayView("", 0);
        const QByteArrayView v = q.Utf8View(i);
        const auto blank = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
        qsizetype b = 0, e = v.size();
        while (b < e && blank(v[b]))
            ++b;
        while (e > b && blank(v[e - 1]))
            --e;
        // Not a stored text, or a letter of another script at an end (it may be a blank of
        // its own): the text's own trimming.
        if (v.isNull() || (b < e && (uchar(v[b]) >= 0x80 || uchar(v[e - 1]) >= 0x80))) {
            spare = q.Text(i).trimmed().toUtf8();
            return QByteArrayView(spare);
        }
        return v.sliced(b, e - b);
    };
    QByteArray key, lastKey, spareModel, spareSpec;
    bool priced = false;
    std::optional<double> price;
    QString priceText;
    // The quantity's and the value's texts made in kept strings, not a string a line.
    TNumberFormat qtyFormat(SysParas.qtyround), valueFormat(SysParas.priceround);
    TGridRowTexts texts;
    const auto put = [&texts](int c, QStringView text) {
        if (c > 0)
            texts.Set(c, text);
    };
    // A group column's text: ASCII as stored, without a string made for it; else the text
    // the group keeps (neighbouring groups share it).
    const auto putKey = [&](int c, int i) {
        if (c <= 0)
            return;
        const QByteArrayView v = q.Utf8View(i);
        if (!v.isNull() && std::all_of(v.begin(), v.end(), [](char ch) { return uchar(ch) < 0x80; }))
            texts.Set(c, QLatin1StringView(v.data(), v.size()));
        else
            texts.Set(c, q.Text(i));
    };
    int n = 0;
    double qtySum = 0, valueSum = 0; // the footer's sums, as the columns sum their texts
    while (q.Next()) {
        std::optional<double> qtyNumber; // the number the quantity's text reads as
        const QStringView qty = qtyFormat.Text(q.Number(iQty), &qtyNumber);
        const bool qtyBlank = qty.trimmed().isEmpty();
        if (dropZero && (qtyBlank || (qtyNumber && *qtyNumber == 0)))
            continue;
        const int row = n == 0 ? grid.FirstDataRow() : grid.AddRow();
        ++n;
        texts.Reset(grid.ColCount());
        char number[16];
        texts.Set(0, QLatin1StringView(number, std::to_chars(number, number + sizeof number, n).ptr));
        putKey(cName, iName);
        putKey(cModel, iModel);
        putKey(cSpec, iSpec);
        if (opt.keepsColorPack) {
            putKey(cColor, iColor);
            putKey(cPack, iPack);
        }
        for (int i = 1; i <= 10; ++i) {
            const double v = q.Number(iSeg[i]);
            if (v != 0)
                put(cSeg[i], FloatToText(v));
        }
        put(cQty, qty);
        if (cQty > 0 && qtyNumber)
            qtySum += *qtyNumber;
        putKey(cUnit, iUnit);
        if (opt.keepsBatch)
            putKey(cBatch, iBatch);
        if (opt.keepsStock) {
            putKey(cStock, iStock);
            putKey(cPlace, iPlace);
        }
        if (prices) {
            // The lines come by model and specification: a pair's price is looked up and
            // shown once for its lines.
            TStockCostPrices::PairKey(trimmedUtf8(iModel, cModel, spareModel), trimmedUtf8(iSpec, cSpec, spareSpec), key);
            if (!priced || key != lastKey) {
                std::swap(key, lastKey);
                priced = true;
                price = prices->Price(lastKey);
                priceText = price ? FormatFloat(SysParas.priceround, *price) : QString();
            }
            if (price) {
                put(cPrice, priceText);
                if (cQty > 0 && !qtyBlank && qtyNumber) {
                    std::optional<double> value;
                    put(cAmount, valueFormat.Text(*price * *qtyNumber, &value));
                    if (cAmount > 0 && value)
                        valueSum += *value;
                }
            }
        }
        grid.SetRowTexts(row, texts);
    }
    // No line: the one empty line goes too (its quantity is empty).
    if (n == 0 && dropZero)
        grid.RemoveRows(grid.FirstDataRow(), 1);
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

    if (f.costs) {
        align(cPrice, TGridAlign::Right);
        align(cAmount, TGridAlign::Right);
        // The empty line left where no line was read is priced by its empty pair too.
        if (n == 0 && prices && grid.DataRowCount() > 0) {
            const auto cell = [&](int c, int row) { return c > 0 ? grid.Cells(c, row).trimmed() : QString(); };
            for (int row = grid.FirstDataRow(); row <= grid.LastDataRow(); ++row) {
                const std::optional<double> p = prices->Price(cell(cModel, row), cell(cSpec, row));
                if (!p)
                    continue;
                if (cPrice > 0)
                    grid.SetCells(cPrice, row, FormatFloat(SysParas.priceround, *p));
                const QString qty = cell(cQty, row);
                const std::optional<double> number = TryCellNumber(qty);
                if (!qty.isEmpty() && number && cAmount > 0)
                    grid.SetCells(cAmount, row, FormatFloat(SysParas.priceround, *p * *number));
            }
        }
    }

    grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.jineround));
    if (cQty > 0) {
        grid.ShowFooterSum(cQty, qtySum);
        grid.SetCellAlignment(cQty, grid.FooterRow(), TGridAlign::Right);
    }
    if (f.valueFooter && cAmount > 0) {
        // (the one empty line left where no line was read was priced after the lines)
        grid.ShowFooterSum(cAmount, n > 0 ? valueSum : grid.ColumnSum(cAmount));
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
