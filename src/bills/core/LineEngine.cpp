#include "bills/core/LineEngine.h"
#include "core/NorixError.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <stdexcept>

namespace norix {

namespace {

// A computation that cannot go on (a division by zero, a rule that gives no number).
class LineFailure : public NorixError {
public:
    using NorixError::NorixError;
};

// The run ends here without totals; what was written stays.
struct LineStop {};

const QString kProductByModel = QStringLiteral("where fxinghao=? and fguige=?");

bool on(const QString &sw) { return sw == QLatin1String("1"); }

// A text as a number by the reading rule: trimmed, empty = the default, "," removed.
double readNumber(const QString &text, double defaultValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return defaultValue;
    return CellNumber(t);
}

// A text that must be a number as it stands (no "," removed, not empty).
std::optional<double> strictNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(',')))
        return std::nullopt;
    return TryCellNumber(t);
}

double divide(double a, double b)
{
    if (b == 0)
        throw LineFailure(QStringLiteral("除数为零。"));
    return a / b;
}

QString format(const QString &pattern, double v)
{
    if (!std::isfinite(v))
        throw LineFailure(QStringLiteral("计算结果不是有效的数字。"));
    return FormatFloat(pattern, v);
}

QString qtyText(double v) { return format(SysParas.qtyround, v); }
QString amountText(double v) { return format(SysParas.jineround, v); }
QString weightText(double v) { return format(SysParas.weighrround, v); }

// Average price of the type-1 lines of a product in a line table; empty when it has none or
// their quantities sum to zero.
QString averagePrice(const QString &table, const QString &model, const QString &spec)
{
    return LookupField(table, QStringLiteral("case when sum(FQty)<>0 then sum(FAmount)/sum(FQty) end"),
                       QStringLiteral("where FType=1 and FXinghao=? and FGuige=?"), {StoredText(model), StoredText(spec)});
}

// A product row: column name (upper case) -> stored text.
using ProductValues = QHash<QString, QString>;

ProductValues recordValues(const QSqlQuery &q)
{
    ProductValues v;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        v.insert(r.fieldName(i).toUpper(), VariantToText(q.value(i)));
    return v;
}

ProductValues productWhere(const QString &where, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select * from cqproduct ") + where + QStringLiteral(" limit 1"), args);
    return q.next() ? recordValues(q) : ProductValues();
}

// One run of the line computation on one line, by the kind's profile. The reduced profile
// (customer order) is the full one without discount, second unit, tax rate and derived
// quantities: the amount is quantity x price, the cost is the product's own, and editing a
// model or specification fills the unit and linked properties only where they are empty.
// The stock/purchase profile has no discount, no second quantity, no tax, no cost; the price
// comes from the kind's product column.
class LineRun {
public:
    LineRun(TStringGridPlus &g, int r, const QString &edited, QString &v, const LineEditContext &c, const LineBillKind &k)
        : grid(g), row(r), field(edited), value(v), ctx(c), kind(k), reduced(k.profile == LineProfile::Reduced),
          stock(k.profile == LineProfile::StockPurchase)
    {
    }

    void Dispatch()
    {
        if (stock && (numbered(QStringLiteral("FTDQTY"), 4) || field == QLatin1String("FZHEKOU") ||
                      field == QLatin1String("FZHEKOUAMOUNT") || field == QLatin1String("FQTY2") ||
                      field == QLatin1String("FPRICE2")))
            return; // fields without a step in this profile
        if (field == QLatin1String("FBIANMA")) {
            FillProductByCode();
        } else if (field == QLatin1String("FXINGHAO") || field == QLatin1String("FGUIGE")) {
            FillProductByModel();
            if (field == QLatin1String("FGUIGE") && on(SysParas.GuigeToQty))
                SpecToQuantity();
        } else if (field == QLatin1String("FJIANQTY")) {
            PiecesToQuantity();
        } else if (field == QLatin1String("FQTY")) {
            CalcLineAmounts();
            CalcLineWeight(num(QStringLiteral("FQTY"), 0));
            reformat(SysParas.qtyround);
        } else if (field == QLatin1String("FPRICE")) {
            CalcLineAmounts();
            reformat(SysParas.priceround);
        } else if (reduced && !numbered(QStringLiteral("FCQTY"), 10)) {
            // the columns below are the full profile's own
        } else if (numbered(QStringLiteral("FTDQTY"), 4)) {
            DeriveQuantity();
            reformat(SysParas.qtyround);
        } else if (field == QLatin1String("FZHEKOU")) {
            CalcLineAmounts();
        } else if (field == QLatin1String("FZHEKOUAMOUNT")) {
            const double d = num(QStringLiteral("FZHEKOUAMOUNT"), 0);
            const double b = num(QStringLiteral("FAMOUNTBEFORE"), 0);
            set(QStringLiteral("FAMOUNT"), amountText(b - d));
            reformat(SysParas.jineround);
        } else if (numbered(QStringLiteral("FCQTY"), 10)) {
            SumSegmentQuantities();
            CalcLineAmounts();
        } else if (field == QLatin1String("FQTY2")) {
            CalcLineAmounts();
            CalcLineWeight(num(QStringLiteral("FQTY"), 0));
        } else if (field == QLatin1String("FPRICE2")) {
            CalcLineAmounts();
        }
    }

    void AddProduct(const TFieldTexts &t)
    {
        ProductValues p;
        for (const QString &f : t.Fields())
            p.insert(f.toUpper(), t.Value(f));
        set(QStringLiteral("FBIANMA"), p.value(QStringLiteral("FBIANMA")));
        WriteProduct(p);
        if (stock) {
            AddStockProduct(p);
            return;
        }
        if (kind.pickFactoryPrice)
            set(QStringLiteral("FPRICE"), p.value(QStringLiteral("FFACTORYPRICE")));
        else if (!reduced)
            clear({"FZHEKOU", "FZHEKOUAMOUNT", "FQTY2", "FPRICE2"});
        if (!on(SysParas.*(kind.priceSwitch)))
            return;
        const QString price = FillPrices(p.value(QStringLiteral("FCBPRICE")));
        const QString qty = SysParas.TIAOMAINPUTQTY;
        if (qty.isEmpty()) {
            clear({"FQTY", "FAMOUNT", "FAMOUNTBEFORE"});
            return;
        }
        const double q = CellNumber(qty);
        set(QStringLiteral("FQTY"), qtyText(q));
        const QString amount = price.isEmpty() ? QString() : amountText(CellNumber(price) * q);
        set(QStringLiteral("FAMOUNT"), amount);
        set(QStringLiteral("FAMOUNTBEFORE"), amount);
    }

private:
    // The edited field from the edit text, every other field from its cell.
    QString cell(const QString &f) const { return f == field ? value : grid.CellByField(f, row); }
    double num(const QString &f, double defaultValue) const { return readNumber(cell(f), defaultValue); }
    void set(const QString &f, const QString &text) { grid.SetCellByField(f, row, text); }
    void clear(std::initializer_list<const char *> fields)
    {
        for (const char *f : fields)
            set(QString::fromLatin1(f), QString());
    }
    bool numbered(const QString &prefix, int count) const
    {
        if (!field.startsWith(prefix))
            return false;
        bool ok = false;
        const int n = field.mid(prefix.size()).toInt(&ok);
        return ok && n >= 1 && n <= count && field == prefix + QString::number(n);
    }
    // A non-empty edit text becomes its number in the pattern.
    void reformat(const QString &pattern)
    {
        if (!value.isEmpty())
            value = format(pattern, CellNumber(value));
    }

    // Amount = Q x P x Z / 10 + Q2 x P2; before discount Q x P + Q2 x P2; the discount amount
    // is the difference of the two texts as written. Reduced: amount = Q x P.
    void CalcLineAmounts()
    {
        const double q = num(QStringLiteral("FQTY"), 0);
        const double p = num(QStringLiteral("FPRICE"), 0);
        if (reduced || stock) {
            set(QStringLiteral("FAMOUNT"), amountText(q * p));
            return;
        }
        const double q2 = num(QStringLiteral("FQTY2"), 0);
        const double p2 = num(QStringLiteral("FPRICE2"), 0);
        const double z = num(QStringLiteral("FZHEKOU"), 10);
        const QString amount = amountText(q * p * z / 10 + q2 * p2);
        const QString before = amountText(q * p + q2 * p2);
        set(QStringLiteral("FAMOUNT"), amount);
        set(QStringLiteral("FAMOUNTBEFORE"), before);
        set(QStringLiteral("FZHEKOUAMOUNT"), amountText(CellNumber(before) - CellNumber(amount)));
    }

    // The weight follows the quantity (ProductLineWeight): a product without a weight per
    // unit empties it, a weight that is no number leaves it.
    void CalcLineWeight(double q)
    {
        if (const auto w = ProductLineWeight(cell(QStringLiteral("FXINGHAO")), cell(QStringLiteral("FGUIGE")), q))
            set(QStringLiteral("FWEIGHT"), *w);
    }

    // A quantity worked out from other cells (pieces, segments, derived inputs, the
    // specification) becomes the line's quantity, and the weight follows it as it follows a
    // typed quantity. Returns the quantity as written.
    double SetDerivedQuantity(double q)
    {
        const QString text = qtyText(q);
        set(QStringLiteral("FQTY"), text);
        const double written = CellNumber(text);
        CalcLineWeight(written);
        return written;
    }

    // The unit cost by CBPRICEFROM: the product's own cost, or the average purchase or
    // finished-goods stock-in price falling back on it. Reduced: always the product's own.
    void FillCostPrice(const QString &ownCost, const QString &model, const QString &spec)
    {
        const QString from = reduced ? QStringLiteral("0") : SysParas.CBPRICEFROM;
        QString cost;
        if (from == QLatin1String("0"))
            cost = ownCost;
        else if (from == QLatin1String("1") || from == QLatin1String("2"))
            cost = averagePrice(from == QLatin1String("1") ? QStringLiteral("cqcgbill") : QStringLiteral("cqstockbill"),
                                model, spec);
        else
            return;
        if (cost.trimmed().isEmpty())
            cost = ownCost;
        set(QStringLiteral("FGRCB"), cost);
    }

    void FillProductByCode()
    {
        const QString code = value.trimmed();
        if (code.isEmpty())
            throw LineStop();
        const QString where = QStringLiteral("where FBianma=?");
        if (CountRows(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), where, {code}) != 1) {
            if (ctx.openProductPicker)
                ctx.openProductPicker(code);
            return;
        }
        const ProductValues p = productWhere(where, {code});
        WriteProduct(p);
        if (!on(SysParas.*(kind.priceSwitch)))
            return;
        if (stock) {
            set(QStringLiteral("FPRICE"), p.value(priceColumn()));
            CalcLineAmounts();
            return;
        }
        FillPrices(p.value(QStringLiteral("FCBPRICE")));
        CalcLineAmounts();
    }

    // The product's data into the line: name, model, specification, units, the default tax
    // rate, the linked properties.
    void WriteProduct(const ProductValues &p)
    {
        for (const char *f : {"FNAME", "FXINGHAO", "FGUIGE", "FUNIT"})
            set(QString::fromLatin1(f), p.value(QString::fromLatin1(f)));
        if (!reduced && !stock) {
            set(QStringLiteral("FUNIT2"), p.value(QStringLiteral("FUNIT2")));
            set(QStringLiteral("FSHUILV"), SysParas.DEFAULTSHUILV);
        }
        for (int i = 1; i <= 5; ++i)
            set(QStringLiteral("FLINKPROPERTY%1").arg(i), p.value(QStringLiteral("FLINKPROPERTY%1").arg(i)));
    }

    // The cost and the two prices of a product just written into the line (model and
    // specification from its cells); returns the price.
    QString FillPrices(const QString &ownCost)
    {
        const QString model = cell(QStringLiteral("FXINGHAO")).trimmed();
        const QString spec = cell(QStringLiteral("FGUIGE")).trimmed();
        FillCostPrice(ownCost, model, spec);
        QString price, price2;
        if (!model.isEmpty() || !spec.isEmpty()) {
            price = LookupAutoFillPrice(model, spec, ctx.customer);
            if (!reduced)
                price2 = LookupLastPrice2(model, spec);
        }
        set(QStringLiteral("FPRICE"), price);
        if (!reduced)
            set(QStringLiteral("FPRICE2"), price2);
        return price;
    }

    QString priceColumn() const { return QString::fromLatin1(kind.priceColumn).toUpper(); }

    // Stock profile: the price column of the product as stored, the quantity of a barcode
    // pick and its amount (none without a price).
    void AddStockProduct(const ProductValues &p)
    {
        if (!on(SysParas.*(kind.priceSwitch)))
            return;
        const QString price = p.value(priceColumn());
        set(QStringLiteral("FPRICE"), price);
        const QString qty = SysParas.TIAOMAINPUTQTY;
        if (qty.isEmpty()) {
            clear({"FQTY", "FAMOUNT"});
            return;
        }
        const double q = CellNumber(qty);
        set(QStringLiteral("FQTY"), qtyText(q));
        set(QStringLiteral("FAMOUNT"), price.trimmed().isEmpty() ? QString() : amountText(CellNumber(price) * q));
    }

    // Stock profile of a model or specification edit: the unit and linked properties fill
    // only empty cells; the price (any letter case) replaces the price cell, emptied when the
    // edit is empty or names no product.
    void FillStockProductByModel(const QString &model, const QString &spec, const QString &v)
    {
        if (!v.isEmpty()) {
            QStringList fields{QStringLiteral("FUNIT")};
            for (int i = 1; i <= 5; ++i)
                fields << QStringLiteral("FLINKPROPERTY%1").arg(i);
            for (const QString &f : fields)
                if (cell(f).trimmed().isEmpty())
                    set(f, LookupField(QStringLiteral("cqproduct"), f, kProductByModel, {model, spec}));
        }
        if (!on(SysParas.*(kind.priceSwitch)))
            return;
        QString price;
        if (!v.isEmpty())
            price = LookupField(QStringLiteral("cqproduct"), QString::fromLatin1(kind.priceColumn),
                                QStringLiteral("where FXinghao=? collate nocase and FGuige=? collate nocase"), {model, spec});
        set(QStringLiteral("FPRICE"), price);
        CalcLineAmounts();
    }

    void FillProductByModel()
    {
        const bool modelEdited = field == QLatin1String("FXINGHAO");
        const QString v = value.trimmed();
        const QString model = modelEdited ? v : cell(QStringLiteral("FXINGHAO")).trimmed();
        const QString spec = modelEdited ? cell(QStringLiteral("FGUIGE")).trimmed() : v;
        if (stock) {
            FillStockProductByModel(model, spec, v);
            return;
        }
        ProductValues p;
        bool read = false;
        const auto product = [&]() -> const ProductValues & {
            if (!read)
                p = productWhere(kProductByModel, {model, spec});
            read = true;
            return p;
        };
        if (!v.isEmpty()) {
            const ProductValues &pr = product();
            // Reduced: only the cells still empty take the product's values.
            const auto fillIn = [&](const QString &f) {
                if (!reduced || cell(f).trimmed().isEmpty())
                    set(f, pr.value(f));
            };
            if (!reduced) {
                set(QStringLiteral("FSHUILV"), SysParas.DEFAULTSHUILV);
                fillIn(QStringLiteral("FUNIT2"));
            }
            fillIn(QStringLiteral("FUNIT"));
            for (int i = 1; i <= 5; ++i)
                fillIn(QStringLiteral("FLINKPROPERTY%1").arg(i));
        }
        if (!on(SysParas.*(kind.priceSwitch)))
            return;
        // The prices by PRICEZHEKOU: "0" the price source, "1" the price source times the
        // customer's rate (no second price), anything else none.
        QString price, price2;
        const QString mode = SysParas.PRICEZHEKOU;
        if (mode == QLatin1String("0")) {
            if (!v.isEmpty() && !(kind.modelPriceNeedsSpec && modelEdited && spec.isEmpty())) {
                price = LookupAutoFillPrice(model, spec, ctx.customer);
                if (!reduced)
                    price2 = LookupLastPrice2(model, spec);
                FillCostPrice(product().value(QStringLiteral("FCBPRICE")), model, spec);
            }
        } else if (mode == QLatin1String("1")) {
            if (ctx.customer.isEmpty())
                throw LineStop();
            QString rate = LookupField(QStringLiteral("picuslink"), QStringLiteral("FZHEKOU"),
                                       QStringLiteral("where fname=?"), {ctx.customer});
            if (rate == QLatin1String("0") || rate.isEmpty())
                rate = QStringLiteral("1");
            if (!v.isEmpty()) {
                price = LookupAutoFillPrice(model, spec, ctx.customer);
                if (!price.isEmpty()) {
                    const double r = CellNumber(rate) * CellNumber(price);
                    if (!std::isfinite(r))
                        throw LineFailure(QStringLiteral("计算结果不是有效的数字。"));
                    price = FloatToText(r);
                }
                FillCostPrice(product().value(QStringLiteral("FCBPRICE")), model, spec);
            }
        }
        set(QStringLiteral("FPRICE"), price);
        if (!reduced)
            set(QStringLiteral("FPRICE2"), price2);
        CalcLineAmounts();
    }

    void warnSpec()
    {
        MessageWarning(QStringLiteral("规格必须由数字和分隔符号[") + SysParas.GuigeToQtyFG + QStringLiteral("]组成！"));
        throw LineStop();
    }

    // The quantity from the numbers of the specification (2.5*100 -> 250 / GuigeToQtyFM).
    void SpecToQuantity()
    {
        clear({"FZHEKOU", "FZHEKOUAMOUNT", "FAMOUNT", "FAMOUNTBEFORE", "FQTY", "FWEIGHT"});
        const QStringList parts = SplitBy(value.trimmed(), SysParas.GuigeToQtyFG);
        double product = 1;
        for (const QString &part : parts) {
            const auto n = strictNumber(part);
            if (!n)
                warnSpec();
            product *= *n;
        }
        const double fm = strictNumber(SysParas.GuigeToQtyFM).value_or(1);
        try {
            const double q = divide(product, fm);
            SetDerivedQuantity(q);
            const QString price = cell(QStringLiteral("FPRICE")).trimmed();
            if (!price.isEmpty())
                set(QStringLiteral("FAMOUNT"), amountText(q * CellNumber(price)));
        } catch (const std::exception &) {
            warnSpec();
        }
        for (int i = 0; i < parts.size() && i < 5; ++i)
            set(QStringLiteral("FGUIGE%1").arg(i + 1), parts.at(i));
    }

    // The quantity from a number of pieces of the product's content.
    void PiecesToQuantity()
    {
        QString per = LookupField(QStringLiteral("cqproduct"), QStringLiteral("FJIANQTY"), kProductByModel,
                                  {cell(QStringLiteral("FXINGHAO")).trimmed(), cell(QStringLiteral("FGUIGE")).trimmed()});
        if (per.isEmpty())
            per = QStringLiteral("0");
        QString pieces = value.trimmed();
        if (pieces.isEmpty())
            pieces = QStringLiteral("0.00");
        // A product without a quantity per piece gives no quantity: a piece count typed
        // for it is refused and the line stays as it was, rather than its quantity and
        // amount silently becoming 0.
        const auto perPiece = TryCellNumber(per);
        const auto count = TryCellNumber(pieces);
        if (perPiece && *perPiece == 0 && count) {
            if (*count != 0) {
                MessageWarning(QStringLiteral("该产品没有设置每件的数量，不能按件数计算数量！"));
                value = grid.CellByField(field, row);
            }
            throw LineStop();
        }
        try {
            SetDerivedQuantity(CellNumber(pieces) * CellNumber(per));
            CalcLineAmounts();
        } catch (const std::exception &) {
            clear({"FQTY", "FQTY2", "FAMOUNT", "FAMOUNTBEFORE", "FZHEKOUAMOUNT", "FWEIGHT"});
        }
    }

    // The quantity as the sum of the ten segment quantities, at full price.
    void SumSegmentQuantities()
    {
        clear({"FZHEKOU", "FZHEKOUAMOUNT", "FAMOUNT", "FAMOUNTBEFORE", "FQTY", "FWEIGHT"});
        double sum = 0;
        for (int i = 1; i <= 10; ++i)
            sum += num(QStringLiteral("FCQTY%1").arg(i), 0);
        SetDerivedQuantity(sum);
    }

    // The quantity from four measured inputs by the rule TUIDAOSUANFA, divided by GuigeToQtyFM.
    void DeriveQuantity()
    {
        clear({"FZHEKOU", "FZHEKOUAMOUNT", "FAMOUNT", "FAMOUNTBEFORE", "FQTY", "FQTY2", "FWEIGHT"});
        const QString fm = SysParas.GuigeToQtyFM.trimmed();
        const double p = num(QStringLiteral("FPRICE"), 0);
        const QString rule = SysParas.TUIDAOSUANFA;
        double t[4];
        for (int i = 0; i < 4; ++i) {
            const QString f = QStringLiteral("FTDQTY%1").arg(i + 1);
            const double emptyAs = f == field ? 0 : (rule == QLatin1String("0") ? 1 : 0);
            t[i] = num(f, emptyAs);
        }
        double r = 0;
        if (rule == QLatin1String("0"))
            r = t[0] * t[1] * t[2] * t[3];
        else if (rule == QLatin1String("1"))
            r = t[0] + t[1] + t[2] + t[3];
        else if (rule == QLatin1String("2"))
            r = t[0] - t[1] - t[2] - t[3];
        else if (rule == QLatin1String("3"))
            r = t[0] + t[1] - t[2] - t[3];
        else if (rule == QLatin1String("4"))
            r = t[0] * t[1] + t[2] * t[3];
        else
            throw LineFailure(QStringLiteral("推导算法无效。"));
        const auto divisor = strictNumber(fm);
        if (!divisor)
            throw LineFailure(QStringLiteral("推导计算的分母无效。"));
        const double q = SetDerivedQuantity(divide(r, *divisor));
        set(QStringLiteral("FAMOUNT"), amountText(q * p));
    }

    TStringGridPlus &grid;
    int row;
    QString field; // the edited field, upper case
    QString &value;
    const LineEditContext &ctx;
    const LineBillKind &kind;
    const bool reduced;
    const bool stock;
};

} // namespace

QString RecentPricesText(const QString &table, const QString &model, const QString &spec, const QString &price,
                         const QString &customer)
{
    const QString mode = SysParas.SHOW5CUSPRICE;
    if (mode != QLatin1String("0") && mode != QLatin1String("1"))
        return {};
    if (!IsPlainIdentifier(table))
        throw DbError(QStringLiteral("表名无效：") + table);
    QString sql = QStringLiteral("select distinct fdate, fprice from ") + table +
                  QStringLiteral(" where fxinghao=? and fguige=?");
    SqlArgs args{model, spec};
    if (mode == QLatin1String("1")) {
        sql += QStringLiteral(" and fcs=?");
        args << customer;
    }
    QSqlQuery q = Data().Exec(sql + QStringLiteral(" order by fdate desc limit 5"), args);
    QString text;
    QString latest;
    while (q.next()) {
        const QString p = VariantToText(q.value(1));
        if (latest.isNull())
            latest = p;
        text += VariantToText(q.value(0)) + QStringLiteral("【") + p + QStringLiteral("】") + QLatin1Char('\r');
    }
    const QString given = price.trimmed();
    const auto p = TryCellNumber(given);
    const auto l = TryCellNumber(latest.trimmed());
    if (!given.isEmpty() && given != QLatin1String("0") && !latest.trimmed().isEmpty() &&
        latest.trimmed() != QLatin1String("0") && p && l && *l != 0)
        text += QLatin1Char('\r') + QStringLiteral("价格比率【") + FormatFloat(SysParas.priceround, (*p - *l) / *l * 100) +
                QStringLiteral("%】");
    return text;
}

std::optional<QString> ProductLineWeight(const QString &model, const QString &spec, double qty)
{
    const QString w =
        LookupField(QStringLiteral("cqproduct"), QStringLiteral("FWeight"), kProductByModel, {model.trimmed(), spec.trimmed()});
    if (w.trimmed().isEmpty())
        return QString();
    if (const auto wn = strictNumber(w))
        return weightText(qty * *wn);
    return std::nullopt;
}

BillTotals ComputeBillTotals(const TStringGridPlus &grid)
{
    BillTotals t;
    t.qty = SumGridColumn(grid, grid.ColumnOfField(QStringLiteral("FQTY")), 1);
    t.amount = SumGridColumn(grid, grid.ColumnOfField(QStringLiteral("FAMOUNT")), 3);
    t.weight = SumGridColumn(grid, grid.ColumnOfField(QStringLiteral("FWEIGHT")), 4);
    t.inWords = AmountInWords(TryCellNumber(t.amount).value_or(0));
    return t;
}

TLineEngine::TLineEngine(const LineBillKind &k) : kind(k) {}

LineRunResult TLineEngine::Run(TStringGridPlus &grid, int col, int row, QString &value, const LineEditContext &ctx) const
{
    LineRunResult result;
    if (col <= 0 || col >= grid.ColCount())
        return result;
    const TCols *c = grid.Cols(col);
    const QString field = c ? c->ffieldname.trimmed().toUpper() : QString();
    const QString typed = value;
    try {
        LineRun run(grid, row, field, value, ctx, kind);
        run.Dispatch();
    } catch (const LineStop &) {
        return result;
    } catch (const std::exception &) {
        value = typed;
        if (kind.failureReported) {
            if (kind.failureKeepsTyped)
                grid.SetCells(col, row, typed);
            throw;
        }
        return result;
    }
    grid.SetCells(col, row, value);
    result.totals = true;
    result.values = ComputeBillTotals(grid);
    if (on(SysParas.IFSHOW5PRICE) && ctx.showRecentPrices) {
        const QString model = grid.CellByField(QStringLiteral("FXINGHAO"), row).trimmed();
        const QString spec = grid.CellByField(QStringLiteral("FGUIGE"), row).trimmed();
        if (!model.isEmpty() || !spec.isEmpty())
            ctx.showRecentPrices(model, spec, grid.CellByField(QStringLiteral("FPRICE"), row).trimmed());
    }
    return result;
}

int TLineEngine::AddProductLine(TStringGridPlus &grid, const TFieldTexts &product, const LineEditContext &ctx) const
{
    int last = 0;
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r)
        if (!grid.CellByField(QStringLiteral("FXINGHAO"), r).trimmed().isEmpty() ||
            !grid.CellByField(QStringLiteral("FGUIGE"), r).trimmed().isEmpty())
            last = r;
    int target = last ? last + 1 : grid.FirstDataRow();
    if (target > grid.LastDataRow()) {
        target = grid.AddRow();
        grid.Renumber();
    }
    QString unused;
    LineRun run(grid, target, QString(), unused, ctx, kind);
    run.AddProduct(product);
    return target;
}

} // namespace norix
