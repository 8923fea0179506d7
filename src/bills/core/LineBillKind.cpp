/*
 * Holds the table that describes each kind of line bill and answers questions about it, so that
 * loading, saving, deleting and generating can share one routine for all kinds. The table is built
 * once, at the first call of LineBillKinds, and the find functions hand out pointers into it.
 * Column lists are kept as compact strings with ranges such as FCQTY1..10 and expanded when a
 * column is asked for. What a kind shares with other bills, its table, layout and form class,
 * comes from its row in the general table of bill kinds.
 */
#include "bills/core/LineBillKind.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include <QHash>
#include <QSet>
#include <stdexcept>

namespace norix {

namespace {

namespace K = BillKindId;
using P = TSysParas;
using F = LoadFormat;

// The delivery note's locks: audited and signed-back bills wait for 反审, a void bill is final.
const std::vector<LineBillLock> kSaleBillLocks = {
    {"已审核", "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！",
     "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"},
    {"已签回", "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑！",
     "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！"},
    {"已作废", "本单在【已作废】状态，不能再次编辑！", "本单在【已作废】状态，不能再次编辑并保存！"},
};

// A sales return is never signed back.
const std::vector<LineBillLock> kReturnLocks = {
    {"已审核", "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！",
     "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"},
    {"已作废", "本单在【已作废】状态，不能再次编辑！", "本单在【已作废】状态，不能再次编辑并保存！"},
};

// The header of a sales-return row as the save inserts it.
constexpr const char *kReturnHeader = "FInterID FEntryID ftype fbillno fzbbillno FDate fcs faddress fcsphone fcsfax "
                                      "fzhidan fyewuyuan fmemo FBillStatus fstock fsiji";

// The header of a sale-bill row as the save inserts it.
constexpr const char *kSaleHeader =
    "FInterID FEntryID ftype fbillno fzbbillno FDate fcs faddress fzhidan fyewuyuan fmemo fcsaddress fcsphone "
    "fcsfax fcslinker forderno fcontractno finvoiceno fpaystyle fsiji fchepai fdayin FBillStatus fzhidantime "
    "fstock fcsbianma FMemo2..5 FSelfShoukuanStyle FSelfShoukuanAmount FSelfShoukuanDate";

// The numbers of a full line: written as numbers, an empty cell as 0.
constexpr const char *kFullNumbers = "FQTY FPRICE FAMOUNT FWEIGHT FQUOTEINTERID FQUOTEENTRYID FGRCB FZHEKOU "
                                     "FZHEKOUAMOUNT FAMOUNTBEFORE FSHUILV FQTY2 FPRICE2 FTDQTY1..4 FCQTY1..10 FJIANQTY";

// How a sale-bill line is shown when loaded.
const std::vector<LineLoadField> kSaleLoad = {
    {"finterid fentryid fbianma fname fxinghao fguige fcolor fpack ffenduan funit fcompany fdescription "
     "FQuoteInterID FQuoteEntryID FBatchNo fdescription2..9 fguige1..5 FLinkProperty1..5 FJIANQTY funit2",
     F::Text},
    {"fqty FQty2 FTDQty1..4", F::Qty},
    {"fprice FGRCB FPrice2", F::Price},
    {"famount FZhekou FZhekouAmount FAmountBefore", F::Amount},
    {"FWeight", F::Weight},
    {"FShuilv FCQty1..10", F::NonZeroText},
};

// The header of an order row as the save inserts it.
constexpr const char *kOrderHeader = "FInterID FEntryID fbillno fzbbillno FDate fcs fcontractno faddress fcsphone fcsfax "
                                     "fzhidan fyewuyuan FBillStatus fmemo";

// The numbers of an order line.
constexpr const char *kOrderNumbers = "FQTY FPRICE FAMOUNT FWEIGHT FQUOTEINTERID FQUOTEENTRYID FGRCB FCQTY1..10 FJIANQTY";

// How an order line is shown when loaded.
const std::vector<LineLoadField> kOrderLoad = {
    {"finterid fentryid fbianma fname fxinghao fguige fcolor fpack ffenduan funit fcompany fdescription "
     "FQuoteInterID FQuoteEntryID fjhdate FBatchNo fguige1..5 FDescription2..5 FLinkProperty1..5 FJIANQTY",
     F::Text},
    {"fqty", F::Qty},
    {"fprice FGRCB", F::Price},
    {"famount", F::Amount},
    {"FWeight", F::Weight},
    {"FCQty1..10", F::NonZeroText},
};

// The stock bills: audited bills wait for 反审, a void bill is final.
const std::vector<LineBillLock> kStockLocks = {kSaleBillLocks.at(0), kSaleBillLocks.at(2)};

constexpr const char *kStockHeader =
    "FInterID FEntryID ftype fbillno fzbbillno FDate fdepartment fstock fzhidan fjingshou fmemo FBillStatus FStyle fuse";
// A field must be listed here for a save to write it as a number; one that is missing goes to the
// insert as its cell text.
constexpr const char *kStockNumbers = "FQTY FPRICE FAMOUNT FWEIGHT FSALEINTERID FSALEENTRYID FCQTY1..10 FJIANQTY";

// How a stock-bill line is shown when loaded; the material bills show no further remarks.
std::vector<LineLoadField> stockLoad(bool material)
{
    std::vector<LineLoadField> load = {
        {"finterid fentryid ftype fbianma fname fxinghao fguige fcolor fpack funit fbatchno fstockplace fdescription "
         "FSaleInterID FSaleEntryID fguige1..5 FLinkProperty1..5 FJIANQTY",
         F::Text},
        {"fqty", F::Qty},         {"fprice", F::Price},
        {"famount", F::Amount},   {"FWeight", F::Weight},
        {"FCQty1..10", F::NonZeroText},
    };
    // Added as a separate entry so that the shared list above stays the same for both sorts of
    // stock bill.
    if (!material)
        load.push_back({"fdescription2..5", F::Text});
    return load;
}

// The purchase bill and the purchase return.
constexpr const char *kPurchaseHeader = "FInterID FEntryID ftype fbillno fzbbillno fcheck finvoiceno FDate fcs fstock "
                                        "fzhidan fjingshou fyewuyuan fmemo FBillStatus";
constexpr const char *kPurchaseNumbers = "FQTY FPRICE FAMOUNT FWEIGHT FCQTY1..10 FJIANQTY";
// A field's format here decides only how it is shown: FJIANQTY loads as text, although the list of
// numbers above has it written as a number.
const std::vector<LineLoadField> kPurchaseLoad = {
    {"finterid fentryid ftype fbianma fname fxinghao fguige fcolor fpack funit fbatchno fdescription fguige1..5 "
     "FLinkProperty1..5 FJIANQTY",
     F::Text},
    {"fqty", F::Qty},       {"fprice", F::Price},           {"famount", F::Amount},
    {"FWeight", F::Weight}, {"FCQty1..10", F::NonZeroText},
};

const LineRequiredBox kCustomerRequired = {"fcs", "必须输入【客户名称】！", LineSaveFocus::Customer};
const LineRequiredBox kStockRequired = {"fstock", "必须选择【仓库】！", LineSaveFocus::Stock};
// Supplier and customer share the header column fcs and the focus target; only the message
// differs.
const LineRequiredBox kSupplierRequired = {"fcs", "必须选择【供方名称】！", LineSaveFocus::Customer};

// Copies from the constants above, so it must not run before they are constructed. The designated
// initialisers have to keep the order in which LineBillKind declares its fields.
std::vector<LineBillKind> makeKinds()
{
    // Fields left out (null, empty) are not settled for a kind until its window is built.
    std::vector<LineBillKind> k;
    // Deliveries are stored with positive quantities and the generated stock-out bill with
    // negative ones; generatedKeepsSign is not set here, so WriteGeneratedStockBill turns the
    // sign.
    k.push_back({.kind = K::SaleBill, .ftype = 1, .storedNegated = false, .profile = LineProfile::Full,
                 .failureReported = false, .priceSwitch = &P::AutoFillPrice, .priceColumn = nullptr,
                 .defaultStock = "成品仓库", .signBack = true, .importButton = true,
                 .generatedKind = K::ProductOut, .generateSwitch = &P::SSHAUTO, .locks = kSaleBillLocks,
                 .headerColumns = kSaleHeader, .numericLineFields = kFullNumbers,
                 .numericHeaderFields = "FSelfShoukuanAmount", .dateHeaderFields = "FDate FSelfShoukuanDate",
                 .loadFields = kSaleLoad,
                 .listSwitch = &P::xsdqslzy, .generatedStyle = "销售出库", .generatedMemo = "由销售送货单:%1自动生成",
                 .generatePriceSwitch = &P::SSHAUTOPRICE, .requiredBoxes = {kCustomerRequired},
                 .statusActions = LineActionSet::SaleBill});
    // Its own negatedColumns replaces the default list of IsNegatedColumn and must therefore
    // repeat the usual columns beside the discount and second-quantity ones. Prices are not in it:
    // a return of 3 at 10 is stored as quantity -3, price 10, amount -30, and its generated
    // stock-in row turns back to 3 and 30.
    k.push_back({.kind = K::SaleReturn, .ftype = 2, .storedNegated = true, .profile = LineProfile::Full,
                 .failureReported = true, .priceSwitch = &P::AutoFillPrice, .priceColumn = nullptr,
                 .defaultStock = "成品仓库", .signBack = false, .importButton = false,
                 .generatedKind = K::ProductIn, .generateSwitch = &P::STHAUTO, .locks = kReturnLocks,
                 .headerColumns = kReturnHeader, .numericLineFields = kFullNumbers, .numericHeaderFields = nullptr,
                 .loadFields = kSaleLoad, .listSwitch = &P::xsdqslzy,
                 .negatedColumns = "FQty FQty2 FCQty1..10 FAmount FWeight FZhekouAmount FAmountBefore",
                 .pickFactoryPrice = true, .modelPriceNeedsSpec = true, .generatedStyle = "销售退货",
                 .generatedMemo = "由销售退货单:%1自动生成", .generatePriceSwitch = &P::STHAUTOPRICE,
                 .requiredBoxes = {kCustomerRequired}, .statusActions = LineActionSet::Generating});
    // The order locks as the delivery note does (a signed-back order stays locked too).
    k.push_back({.kind = K::Order, .ftype = 0, .storedNegated = false, .profile = LineProfile::Reduced,
                 .failureReported = true, .priceSwitch = &P::AutoFillPrice, .priceColumn = nullptr,
                 .defaultStock = nullptr, .signBack = false, .importButton = false, .generatedKind = 0,
                 .generateSwitch = nullptr, .locks = kSaleBillLocks, .headerColumns = kOrderHeader,
                 .numericLineFields = kOrderNumbers, .numericHeaderFields = nullptr, .loadFields = kOrderLoad,
                 .listSwitch = &P::xsdqslzy, .requiredBoxes = {kCustomerRequired}, .failureKeepsTyped = true,
                 .statusActions = LineActionSet::Order});
    // Only what differs among the four stock kinds and the two purchase kinds; the loop below
    // fills in the rest, with stockBill choosing between the two families.
    struct Stock {
        int kind;
        int ftype;
        bool negated;
        QString TSysParas::*priceSwitch;
        const char *priceColumn;
        const char *defaultStock;
        bool import;
        int generated;
        QString TSysParas::*generateSwitch;
        QString TSysParas::*listSwitch;
        bool stockBill; // a form of the warehouse: the stock bill's header, save and load
        bool material;
    };
    // The values are given by position, so a new member of Stock needs its value at the same place
    // in each row.
    const Stock stock[] = {
        {K::ProductIn, 1, false, &P::AutoFillPrice, "FCBPrice", "成品仓库", false, 0, nullptr, &P::xsdqslzy, true, false},
        {K::ProductOut, 2, true, &P::AutoFillPrice, "FCBPrice", "成品仓库", true, 0, nullptr, &P::xsdqslzy, true, false},
        {K::MaterialIn, 11, false, &P::AutoGetJH, "FProcurePrice", "原材仓库", false, 0, nullptr, &P::cgdqslzy, true, true},
        {K::MaterialOut, 12, true, &P::AutoGetJH, "FProcurePrice", "原材仓库", true, 0, nullptr, &P::cgdqslzy, true, true},
        {K::Purchase, 1, false, &P::AutoGetJH, "FProcurePrice", nullptr, false, K::MaterialIn, &P::CRKAUTO, &P::cgdqslzy,
         false, false},
        {K::PurchaseReturn, 2, true, &P::AutoGetJH, "FProcurePrice", nullptr, false, K::MaterialOut, &P::CTHAUTO,
         &P::cgdqslzy, false, false},
    };
    for (const Stock &s : stock) {
        // The purchase kinds have no defaultStock in their rows because the loop gives both the
        // raw-material warehouse.
        const bool purchase = !s.stockBill;
        // No negatedColumns is set, so the kinds stored negated use the default list of
        // IsNegatedColumn.
        k.push_back({.kind = s.kind, .ftype = s.ftype, .storedNegated = s.negated,
                     .profile = LineProfile::StockPurchase, .failureReported = true, .priceSwitch = s.priceSwitch,
                     .priceColumn = s.priceColumn, .defaultStock = purchase ? "原材仓库" : s.defaultStock,
                     .signBack = false, .importButton = s.import, .generatedKind = s.generated,
                     .generateSwitch = s.generateSwitch, .locks = kStockLocks,
                     .headerColumns = purchase ? kPurchaseHeader : kStockHeader,
                     .numericLineFields = purchase ? kPurchaseNumbers : kStockNumbers, .numericHeaderFields = nullptr,
                     .loadFields = purchase ? kPurchaseLoad : stockLoad(s.material), .listSwitch = s.listSwitch,
                     .loadAlignsNumbersRight = s.material,
                     .requiredBoxes = purchase ? std::vector<LineRequiredBox>{kSupplierRequired, kStockRequired}
                                               : std::vector<LineRequiredBox>{kStockRequired},
                     .statusActions = purchase ? LineActionSet::Generating : LineActionSet::Stock});
    }
    // What is the purchase bill's and the return's own: the generated material stock bill
    // keeps the stored signs (a return's negative lines are stock-out rows as they stand).
    for (LineBillKind &p : k) {
        // The price write-back is set for the purchase bill alone; a purchase return has none.
        if (p.kind == K::Purchase) {
            p.generatedStyle = "采购进库";
            p.generatedMemo = "由采购进库单:%1自动生成";
            p.generatePriceSwitch = &P::CRKAUTOPRICE;
            p.priceWriteBack = &P::AutoSaveJH;
        } else if (p.kind == K::PurchaseReturn) {
            p.generatedStyle = "采购退货";
            p.generatedMemo = "由采购退货单:%1自动生成";
            p.generatePriceSwitch = &P::CTHAUTOPRICE;
        }
        // Both sides already agree in sign: a purchase of 5 is a stock-in row of 5, a return
        // stored as -5 is a stock-out row of -5. Without this flag the generated rows would come
        // out reversed.
        if (p.kind == K::Purchase || p.kind == K::PurchaseReturn)
            p.generatedKeepsSign = true;
    }
    return k;
}

// Whether a field is in a list of column names (letter case ignored); each list is expanded once.
bool inList(const char *list, const QString &field)
{
    // A kind without such a list has no field of that sort, so the answer is no.
    if (!list)
        return false;
    // The key is the address of the list, not its text, so a list must be a string that stays in
    // place and unchanged for the whole run, as the literals of this file do.
    static QHash<const char *, QSet<QString>> expanded;
    auto it = expanded.find(list);
    if (it == expanded.end()) {
        QSet<QString> names;
        // Names are stored in upper case and the field is raised likewise: with "FCQTY1..10" in
        // the list, "fcqty3" is found as FCQTY3.
        for (const QString &n : ExpandColumnNames(QString::fromUtf8(list)))
            names.insert(n.toUpper());
        it = expanded.insert(list, names);
    }
    return it->contains(field.toUpper());
}

// An empty result means that the status does not lock the bill. The status must equal the lock's
// text exactly, so callers pass it trimmed.
QString refusal(const std::vector<LineBillLock> &locks, const QString &status, bool save)
{
    for (const LineBillLock &l : locks)
        if (status == QString::fromUtf8(l.status)) {
            // A lock without a text of its own for saving falls back to the one for editing.
            const char *text = save ? l.saveRefusal : l.editRefusal;
            return QString::fromUtf8(text ? text : l.editRefusal);
        }
    return {};
}

} // namespace

// The table is constant after it is built, so references and pointers to its kinds stay valid
// until the program ends and may be compared or kept.
const std::vector<LineBillKind> &LineBillKinds()
{
    static const std::vector<LineBillKind> kinds = makeKinds();
    return kinds;
}

// Null for a number that is no line bill; callers must test for it.
const LineBillKind *FindLineBillKind(int kind)
{
    for (const LineBillKind &k : LineBillKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Both table and ftype are needed: ftype 1 is a delivery note, a finished-goods stock-in bill or a
// purchase, depending on the table. A kind with ftype 0, the order, takes its whole table and
// matches whatever ftype is passed.
const LineBillKind *LineBillKindOfRows(const QString &table, int ftype)
{
    for (const LineBillKind &k : LineBillKinds())
        if (k.Table().compare(table, Qt::CaseInsensitive) == 0 && (k.ftype == 0 || k.ftype == ftype))
            return &k;
    return nullptr;
}

// Tells which kind the stored rows really are, which can differ from the kind asked about when
// several share a table. Null means that the bill has no rows or that its ftype belongs to none of
// the table's kinds.
const LineBillKind *StoredLineBillKind(const LineBillKind &kind, const QString &interId)
{
    const QString where = QStringLiteral("where FInterID=?");
    if (CountRows(kind.Table(), QStringLiteral("FInterID"), where, {interId.trimmed()}) == 0)
        return nullptr;
    // Without an ftype the table holds a single kind, so there is no column to look up.
    if (!kind.ftype)
        return &kind;
    // A stored text that is no number reads as 0, which matches none of the kinds that have an
    // ftype.
    return LineBillKindOfRows(kind.Table(),
                              LookupField(kind.Table(), QStringLiteral("ftype"), where, {interId.trimmed()}).toInt());
}

// The class name must match in letter case; kinds whose base row names no form class are passed
// over.
const LineBillKind *LineBillKindOfForm(const QString &formClass)
{
    for (const LineBillKind &k : LineBillKinds())
        if (k.Base().formClass && formClass == QLatin1String(k.Base().formClass))
            return &k;
    return nullptr;
}

// True for the stock kinds that a sale, a purchase or one of their returns can generate. Ask with
// a real kind number, since 0 in generatedKind stands for "generates nothing".
bool IsGeneratedLineKind(int kind)
{
    for (const LineBillKind &k : LineBillKinds())
        if (k.generatedKind == kind)
            return true;
    return false;
}

// A missing row is a mistake in the tables, not in the data, hence logic_error and not DbError.
// Each kind added in makeKinds needs its row there; Table, Layout and Caption all go through here
// and throw as well.
const BillKind &LineBillKind::Base() const
{
    const BillKind *b = FindBillKind(kind);
    if (!b)
        throw std::logic_error("a line-bill kind without its row in the table of bill kinds");
    return *b;
}

QString LineBillKind::Table() const { return QString::fromUtf8(Base().table); }
QString LineBillKind::Layout() const { return QString::fromUtf8(Base().lineLayout); }

QString LineBillKind::Caption() const
{
    const BillKind &b = Base();
    // captionField points to a member of BillParas, so a kind that has one shows the caption
    // currently set there; the others use their built-in caption.
    return b.captionField ? BillParas.*(b.captionField) : BillKindCaption(b);
}

int LineBillKind::Permission(int action) const { return BillKindPermission(kind, action); }

// The text decides how many values the caller binds: "ftype=?" needs the kind's ftype, "1=1" takes
// none. The latter lets a statement join its conditions with "and" for orders too.
QString LineBillKind::KindCondition() const { return ftype ? QStringLiteral("ftype=?") : QStringLiteral("1=1"); }

QStringList LineBillKind::HeaderColumns() const
{
    return headerColumns ? ExpandColumnNames(QString::fromUtf8(headerColumns)) : QStringList();
}

bool LineBillKind::HasPartner() const
{
    // True for sale, order and purchase kinds; the header of the four stock kinds has no fcs.
    return HeaderColumns().contains(QStringLiteral("fcs"), Qt::CaseInsensitive);
}

bool LineBillKind::IsNumericLineField(const QString &field) const { return inList(numericLineFields, field); }
// Among the kinds built here only the delivery note has such a field, FSelfShoukuanAmount.
bool LineBillKind::IsNumericHeaderField(const QString &field) const { return inList(numericHeaderFields, field); }
bool LineBillKind::IsDateHeaderField(const QString &field) const { return inList(dateHeaderFields, field); }

// Wider than the load format alone: FJIANQTY is shown as text but counts as a number because the
// save writes it as one.
bool LineBillKind::IsNumberColumn(const QString &field) const
{
    if (IsNumericLineField(field))
        return true;
    for (const LineLoadField &f : loadFields)
        if (f.format != LoadFormat::Text && inList(f.field, field))
            return true;
    return false;
}

// Both conditions must hold: for a kind not stored negated the answer is no, whatever the column.
// With the default list a stock-out bill negates FCQty3 but not FPrice.
bool LineBillKind::IsNegatedColumn(const QString &field) const
{
    return storedNegated && inList(negatedColumns ? negatedColumns : "FQty FCQty1..10 FAmount FWeight", field);
}

// Editing and saving are locked by the same statuses; the two methods differ only in the message
// they return.
QString LineBillKind::EditRefusal(const QString &status) const { return refusal(locks, status, false); }
QString LineBillKind::SaveRefusal(const QString &status) const { return refusal(locks, status, true); }

} // namespace norix
