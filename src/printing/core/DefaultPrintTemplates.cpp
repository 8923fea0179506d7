/*
 * Builds the default print templates for bills, money slips and the customer statement in code.
 * For each template a function fills a BillForm, a flat description of texts, columns and flags,
 * and build turns it into a ReportTemplate by laying out page header, grid, report footer and page
 * footer through one Builder. Field names and placeholders in braces are plain text at this stage;
 * nothing here reads bill data. The finished list is built on the first call of
 * DefaultPrintTemplates and shared by later calls.
 */
#include "printing/core/DefaultPrintTemplates.h"
#include "core/BillKind.h"
#include <stdexcept>

namespace norix {

using namespace report;

namespace {

namespace K = BillKindId;

const QString kSong = QStringLiteral("宋体");
const QString kHei = QStringLiteral("黑体");
const QString kMoney = QStringLiteral("#,##0.00");
// In the usual reading of such patterns 12.5 stays 12.5 here, while kMoney shows it as 12.50.
const QString kQty = QStringLiteral("#,##0.##");

FontSpec font(const QString &family, double size, bool bold = false) { return FontSpec{family, size, bold, false, false}; }

// One text control on a header or footer row: a text with placeholders, its left edge and
// width on the row.
struct Cell {
    QString text;
    // Millimetres from the left edge of the printable area. On the 241 wide page that area is 225
    // wide, so x + w must not go beyond 225; on the A4 statement the limit is 190.
    double x;
    double w;
    HAlign align = HAlign::Left;
};

// One grid column. The format does more than shape the number: billGrid takes a column with a
// format as numeric and applies the form's absolute flag to it, so a text column must leave it
// empty.
struct Col {
    QString title;
    QString field;
    double width;
    HAlign align = HAlign::Left;
    QString format;
    bool sum = false;
    bool wrap = false;
};

Col textCol(const QString &title, const QString &field, double w, bool wrap = false)
{
    return Col{title, field, w, HAlign::Left, QString(), false, wrap};
}
Col centerCol(const QString &title, const QString &field, double w) { return Col{title, field, w, HAlign::Center, {}, false, false}; }
// The caller decides about the sum because unit prices use a number format too, yet adding them up
// would mean nothing.
Col numCol(const QString &title, const QString &field, double w, const QString &fmt, bool sum)
{
    return Col{title, field, w, HAlign::Right, fmt, sum, false};
}

// Everything build needs to know about one template. Start from formOf, which fills kind, name and
// title; the other defaults describe a 241×140 bill with a company heading, and each form function
// overrides what differs.
struct BillForm {
    QString name;
    int kind = 0;
    QString description;
    QString title;
    double pageW = 241, pageH = 140;
    bool company = true;          // the view carries the company's FC... columns
    QString billNo;               // "{fbillno}"
    std::vector<std::vector<Cell>> infoRows;
    std::vector<Col> cols;
    bool absolute = false;        // the rows store quantities and amounts negated
    QString amountField;          // summed for the amount in words
    QString amountCaption = QStringLiteral("合计金额(大写)：");
    std::vector<Cell> footerRows; // one per row (memo, notes)
    std::vector<Cell> signatures;
    // Takes effect only when amountField is set as well, since billFooter tests that first and
    // otherwise prints neither words nor boxes.
    bool balances = false;        // balance figures and the amount in boxes
    bool grandTotal = true;
    bool fillBlankRows = true;
    bool pageNumbers = true;
};

// A form of a kind: the kind, and the name and title of its default template.
BillForm formOf(int kind)
{
    const BillKind *k = FindBillKind(kind);
    // An unknown kind is a programming error. The exception leaves DefaultPrintTemplates, whose
    // list then counts as not built, so the next call tries again.
    if (!k)
        throw std::logic_error("no bill kind " + std::to_string(kind));
    BillForm s;
    s.kind = k->id;
    s.name = DefaultTemplateName(*k);
    s.title = DefaultTemplateTitle(*k);
    return s;
}

// Holds the template under construction and the helpers that place controls on it. The page is set
// in the constructor because width(), from which the sections are laid out, depends on it.
class Builder {
public:
    ReportTemplate t;

    explicit Builder(const BillForm &s)
    {
        t.title = s.title;
        t.page = PageSetup{s.pageW, s.pageH, 8, 6, 8, 6};
        // Pages taller than 200, here the 210×297 statement, get margins of 10 and a printable
        // width of 210 - 20 = 190. The continuous forms keep 8 at each side, which gives 241 - 16
        // = 225.
        if (s.pageH > 200)
            t.page = PageSetup{s.pageW, s.pageH, 10, 10, 10, 10};
        t.font = font(kSong, 9);
    }

    double width() const { return t.page.printableWidth(); }

    // The returned reference points into the section's control list, and the next add to the same
    // section may move that list's contents. Finish setting one control before adding another, as
    // the callers here do.
    ReportControl &add(ReportSection &sec, ControlType type, double x, double y, double w, double h)
    {
        ReportControl c;
        c.type = type;
        c.left = x;
        c.top = y;
        c.width = w;
        c.height = h;
        sec.controls.push_back(c);
        return sec.controls.back();
    }

    // Without f the control gets no font of its own; the memo rows of the footer and three of the
    // balance figures are left that way.
    ReportControl &text(ReportSection &sec, const QString &text, double x, double y, double w, double h,
                        HAlign a = HAlign::Left, std::optional<FontSpec> f = std::nullopt)
    {
        ReportControl &c = add(sec, ControlType::Text, x, y, w, h);
        c.text = text;
        c.align = a;
        c.font = f;
        return c;
    }

    void parameter(const QString &name, ParamType type, const QString &format = {})
    {
        // A name already declared keeps its first type and format, so declaring it again is
        // harmless. A result above zero is taken to mean the name was found.
        if (t.parameterIndex(name) > 0)
            return;
        ReportParameter p;
        p.name = name;
        p.type = type;
        p.format = format;
        p.value = QString();
        t.parameters.push_back(p);
    }
};

// The page header of a bill: logo and company, title and number, the bill's own header rows.
double billHeader(Builder &b, const BillForm &s)
{
    ReportSection &ph = b.t.pageHeader;
    const double W = b.width();
    double y = 0;
    ReportControl &logo = b.add(ph, ControlType::Picture, 0, 0, 22, 13);
    logo.name = QStringLiteral("LOGOIMAGE");
    if (s.company) {
        // Starting at 24 with a width of W - 48 leaves the same space on both sides, so the lines
        // are centred on the page and stay clear of the 22 wide logo.
        b.text(ph, QStringLiteral("{FCName}"), 24, 0, W - 48, 7.5, HAlign::Center, font(kHei, 15, true));
        b.text(ph, QStringLiteral("地址：{FCAddress}　电话：{FCPhone}　传真：{FCFax}"), 24, 7.5, W - 48, 5, HAlign::Center,
               font(kSong, 8));
        y = 13;
    }
    // Title, spaced out, with a double rule under it.
    QString spaced;
    // A blank goes in before each character except the first, so "ABC" becomes "A B C" with none
    // at the ends to push the centred title sideways.
    for (QChar c : s.title)
        spaced += spaced.isEmpty() ? QString(c) : QStringLiteral(" ") + c;
    b.text(ph, spaced, W / 2 - 45, y, 90, 9, HAlign::Center, font(kHei, s.company ? 16 : 18, true));
    // Both rules are 64 wide and centred at W / 2 like the title box. They lie 0.7 apart, and only
    // the upper one has its thickness set here.
    ReportControl &l1 = b.add(ph, ControlType::Line, W / 2 - 32, y + 8.6, 64, 0);
    l1.lineWidth = 0.35;
    b.add(ph, ControlType::Line, W / 2 - 32, y + 9.3, 64, 0);
    if (!s.billNo.isEmpty()) {
        // With W = 225 the number's box starts at 163, while the 90 wide title box ends at 157.5,
        // so the two can stand side by side.
        ReportControl &no = b.text(ph, QStringLiteral("No. ") + s.billNo, W - 62, y + 1.5, 62, 7, HAlign::Right, font(kHei, 11, true));
        no.color = QStringLiteral("#b00000");
    }
    y += 10.5;
    for (const auto &row : s.infoRows) {
        for (const Cell &c : row)
            b.text(ph, c.text, c.x, y, c.w, 5.8, c.align, font(kSong, 9.5));
        y += 5.8;
    }
    ph.height = y + 1;
    return ph.height;
}

// Copies the column list into the detail grid with the widths as given; nothing is stretched or
// checked. A form's widths therefore have to add up to the printable width themselves: saleLines
// gives 9 + 20 + 38 + 22 + 22 + 12 + 10 + 18 + 18 + 24 + 32 = 225, and the statement's columns
// give 190. After changing one width, adjust another by the same amount.
void billGrid(Builder &b, const BillForm &s)
{
    DetailGrid &g = b.t.grid;
    g.present = true;
    g.titleHeight = 7;
    g.rowHeight = 6.5;
    g.fillBlankRows = s.fillBlankRows;
    // On a bill of one page a page total would only repeat the grand total.
    g.pageTotal = PageTotalMode::WhenSeveralPages;
    g.grandTotal = s.grandTotal;
    g.font = font(kSong, 9);
    g.titleFont = font(kHei, 9, true);
    g.lineWidth = 0.25;
    g.titleFill = QStringLiteral("#ececec");
    for (const Col &c : s.cols) {
        GridColumn gc;
        gc.title = c.title;
        gc.field = c.field;
        gc.width = c.width;
        gc.align = c.align;
        gc.format = c.format;
        gc.total = c.sum ? TotalKind::Sum : TotalKind::None;
        gc.wordWrap = c.wrap;
        // Limited to columns with a number format, as text has no sign to drop. With the flag set,
        // a stored quantity of -3 is to print as 3.
        gc.absolute = s.absolute && !c.format.isEmpty();
        g.columns.push_back(gc);
    }
}

// Lays out the block after the rows, with y again running downwards. For the plain delivery note
// the amount in words stands at 1, the memo row at 8 and the signatures at 14.5, which makes the
// section 21.5 high. With balances the boxes and the row of figures push the memo down to 18.5,
// and the height becomes 32.
void billFooter(Builder &b, const BillForm &s)
{
    ReportSection &rf = b.t.reportFooter;
    const double W = b.width();
    double y = 1;
    if (!s.amountField.isEmpty()) {
        if (s.balances) {
            // Amount in words, then the amount in boxes 拾万 .. 分 on the right.
            ReportControl &words = b.add(rf, ControlType::AmountInWords, 0, y, W - 84, 10);
            words.text = s.amountCaption;
            words.field = s.amountField;
            words.summary = QStringLiteral("sum");
            // Must follow the same flag as the grid columns, or the words for a bill with negated
            // rows would disagree with the amounts printed above them.
            words.absolute = s.absolute;
            words.font = font(kSong, 10, true);
            const QStringList labels = {QStringLiteral("拾万"), QStringLiteral("万"), QStringLiteral("仟"), QStringLiteral("佰"),
                                        QStringLiteral("拾"), QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};
            // Runs in step with labels: entry i of both lists describes the same decimal place,
            // from hundred thousands down to hundredths. For 1234.56 the digit 1 belongs in 千位 and
            // the 6 in 分位. Eight places cover amounts up to 999,999.99.
            const QStringList params = {QStringLiteral("十万位"), QStringLiteral("万位"), QStringLiteral("千位"),
                                        QStringLiteral("百位"), QStringLiteral("十位"), QStringLiteral("个位"),
                                        QStringLiteral("角位"), QStringLiteral("分位")};
            // Eight boxes of 10 take up the last 80 of the width. The words end at W - 84, which
            // leaves a gap of 4 before the first box.
            const double bx = W - 80;
            for (int i = 0; i < labels.size(); ++i) {
                ReportControl &l = b.text(rf, labels[i], bx + i * 10, y, 10, 4, HAlign::Center, font(kSong, 7));
                l.border = 0.2;
                // The digit box of 6 sits right under its label of 4, so the pair is as high as
                // the words control beside it, which is 10.
                ReportControl &d = b.add(rf, ControlType::Parameter, bx + i * 10, y + 4, 10, 6);
                d.parameter = params[i];
                d.align = HAlign::Center;
                d.border = 0.2;
                d.font = font(kSong, 11, true);
                // Declared as text because a box holds a single character and not a formatted
                // amount. The digits have to be supplied from outside when the template is
                // printed.
                b.parameter(params[i], ParamType::Text);
            }
            y += 11;
            // Holds the number format and the closing brace that each text below leaves open:
            // "{本次收款" plus this gives "{本次收款:#,##0.00}".
            const QString m = QStringLiteral(":#,##0.00}");
            b.text(rf, QStringLiteral("上次欠款：{不含本次收款不含本单客户应收额") + m, 0, y, 56, 6);
            b.text(rf, QStringLiteral("本单金额：{本单总金额") + m, 56, y, 56, 6);
            b.text(rf, QStringLiteral("本次收款：{本次收款") + m, 112, y, 56, 6);
            // Three cells of 56 stand before this one, so it starts at 168 and takes the remaining
            // 57 of the 225.
            b.text(rf, QStringLiteral("累计欠款：{客户应收额") + m, 168, y, W - 168, 6, HAlign::Left, font(kSong, 9, true));
            // The figures printed above are parameters and not bill fields, so each of their names
            // must appear here spelled exactly as in its placeholder.
            for (const QString &p : {QStringLiteral("本单总金额"), QStringLiteral("客户应收额"), QStringLiteral("不含本单客户应收额"),
                                     QStringLiteral("本次收款"), QStringLiteral("不含本次收款客户应收额"),
                                     QStringLiteral("不含本次收款不含本单客户应收额")})
                b.parameter(p, ParamType::Number, kMoney);
            y += 6.5;
        } else {
            ReportControl &words = b.add(rf, ControlType::AmountInWords, 0, y, W, 6.5);
            words.text = s.amountCaption;
            words.field = s.amountField;
            words.summary = QStringLiteral("sum");
            words.absolute = s.absolute;
            words.font = font(kSong, 10, true);
            y += 7;
        }
    }
    // Each entry gets a row of its own, so y moves on inside the loop. The signatures further down
    // share one row and are kept apart by their x alone.
    for (const Cell &c : s.footerRows) {
        b.text(rf, c.text, c.x, y, c.w, 6, c.align);
        y += 6;
    }
    y += 0.5;
    for (const Cell &c : s.signatures)
        b.text(rf, c.text, c.x, y, c.w, 6.5, c.align, font(kSong, 9.5));
    y += 6.5;
    rf.height = y + 0.5;
}

void pageFooter(Builder &b, const BillForm &s)
{
    // Without page numbers the section is left untouched, so no height is set for it either. The
    // money bills use this.
    if (!s.pageNumbers)
        return;
    ReportSection &pf = b.t.pageFooter;
    pf.height = 5;
    ReportControl &pn = b.add(pf, ControlType::PageNumber, b.width() - 50, 0.5, 50, 4.5);
    pn.align = HAlign::Right;
    pn.font = font(kSong, 8);
}

// Each step writes to its own section, and they share only the page width fixed by the
// constructor, so none of them depends on the one before.
DefaultPrintTemplate build(const BillForm &s)
{
    Builder b(s);
    billHeader(b, s);
    billGrid(b, s);
    billFooter(b, s);
    pageFooter(b, s);
    return DefaultPrintTemplate{s.name, s.kind, s.description, b.t};
}

// Lines of a delivery note or a sales return (pntSaleBill).
std::vector<Col> saleLines(const QString &amountTitle)
{
    return {centerCol(QStringLiteral("序号"), QStringLiteral("序号"), 9),
            textCol(QStringLiteral("产品编码"), QStringLiteral("fbianma"), 20),
            textCol(QStringLiteral("产品描述"), QStringLiteral("fname"), 38),
            textCol(QStringLiteral("产品名称"), QStringLiteral("fxinghao"), 22),
            textCol(QStringLiteral("规格"), QStringLiteral("fguige"), 22),
            centerCol(QStringLiteral("颜色"), QStringLiteral("fcolor"), 12),
            centerCol(QStringLiteral("单位"), QStringLiteral("funit"), 10),
            numCol(QStringLiteral("数量"), QStringLiteral("fqty"), 18, kQty, true),
            numCol(QStringLiteral("单价"), QStringLiteral("fprice"), 18, kMoney, false),
            numCol(amountTitle, QStringLiteral("famount"), 24, kMoney, true),
            textCol(QStringLiteral("备注"), QStringLiteral("fdescription"), 32, true)};
}

BillForm deliveryNote()
{
    BillForm s = formOf(K::SaleBill);
    s.description = QStringLiteral("默认模板：241×140毫米连续纸（二等分），含公司抬头、LOGO、大写金额与签收栏");
    s.billNo = QStringLiteral("{fbillno}");
    s.infoRows = {{{QStringLiteral("客户名称：{fcs}"), 0, 100}, {QStringLiteral("联系人：{fcslinker}"), 100, 50},
                   {QStringLiteral("日期：{FDate}"), 165, 60, HAlign::Right}},
                  {{QStringLiteral("送货地址：{faddress}"), 0, 100}, {QStringLiteral("电话：{fcsphone}"), 100, 65},
                   {QStringLiteral("订单号：{forderno}"), 165, 60, HAlign::Right}}};
    s.cols = saleLines(QStringLiteral("金额"));
    s.amountField = QStringLiteral("famount");
    s.footerRows = {{QStringLiteral("备注：{fmemo}"), 0, 225}};
    s.signatures = {{QStringLiteral("制单：{fzhidan}"), 0, 45}, {QStringLiteral("业务员：{fyewuyuan}"), 45, 45},
                    {QStringLiteral("送货人：{fsiji}"), 90, 45}, {QStringLiteral("收货单位(签章)："), 140, 85}};
    return s;
}

BillForm deliveryNoteWithBalance()
{
    BillForm s = deliveryNote();
    // The kind is the same as the plain delivery note's, so without its own name this template
    // would share that one's. The title is kept, and the printed heading is therefore the same.
    s.name = QStringLiteral("销售送货单(含欠款)");
    s.description = QStringLiteral("送货单并列出上次欠款、本单金额、本次收款、累计欠款，金额分位填格");
    s.balances = true;
    return s;
}

BillForm saleReturn()
{
    BillForm s = formOf(K::SaleReturn);
    s.description = QStringLiteral("默认模板：241×140毫米连续纸，退货数量与金额按正数打印");
    s.billNo = QStringLiteral("{fbillno}");
    s.infoRows = {{{QStringLiteral("退货单位：{fcs}"), 0, 100}, {QStringLiteral("联系人：{fcslinker}"), 100, 50},
                   {QStringLiteral("日期：{FDate}"), 165, 60, HAlign::Right}},
                  {{QStringLiteral("地址：{fcsaddress}"), 0, 100}, {QStringLiteral("电话：{fcsphone}"), 100, 65},
                   {QStringLiteral("原送货单号：{fzbbillno}"), 150, 75, HAlign::Right}}};
    s.cols = saleLines(QStringLiteral("退货金额"));
    s.amountField = QStringLiteral("famount");
    s.amountCaption = QStringLiteral("退货金额(大写)：");
    s.footerRows = {{QStringLiteral("退货原因：{fmemo}"), 0, 225}};
    s.signatures = {{QStringLiteral("制单：{fzhidan}"), 0, 45}, {QStringLiteral("业务员：{fyewuyuan}"), 45, 45},
                    {QStringLiteral("仓库验收："), 90, 50}, {QStringLiteral("退货单位(签章)："), 140, 85}};
    return s;
}

// Compared with saleLines, the delivery date column of 20 takes the place of the product code, and
// the remark gives up 6 to the three text columns before the colour. The sum stays at 225.
BillForm orderBill()
{
    BillForm s = formOf(K::Order);
    s.description = QStringLiteral("默认模板：241×140毫米连续纸，含交货日期与客户确认栏");
    s.billNo = QStringLiteral("{fbillno}");
    s.infoRows = {{{QStringLiteral("客户名称：{fcs}"), 0, 100}, {QStringLiteral("联系人：{fcslinker}"), 100, 50},
                   {QStringLiteral("订货日期：{FDate}"), 160, 65, HAlign::Right}},
                  {{QStringLiteral("送货地址：{faddress}"), 0, 100}, {QStringLiteral("电话：{fcsphone}"), 100, 60},
                   {QStringLiteral("合同号：{fcontractno}"), 160, 65, HAlign::Right}}};
    s.cols = {centerCol(QStringLiteral("序号"), QStringLiteral("序号"), 9),
              textCol(QStringLiteral("产品描述"), QStringLiteral("fname"), 40),
              textCol(QStringLiteral("产品名称"), QStringLiteral("fxinghao"), 24),
              textCol(QStringLiteral("规格"), QStringLiteral("fguige"), 24),
              centerCol(QStringLiteral("颜色"), QStringLiteral("fcolor"), 12),
              centerCol(QStringLiteral("单位"), QStringLiteral("funit"), 10),
              numCol(QStringLiteral("数量"), QStringLiteral("fqty"), 18, kQty, true),
              numCol(QStringLiteral("单价"), QStringLiteral("fprice"), 18, kMoney, false),
              numCol(QStringLiteral("金额"), QStringLiteral("famount"), 24, kMoney, true),
              centerCol(QStringLiteral("交货日期"), QStringLiteral("fjhdate"), 20),
              textCol(QStringLiteral("备注"), QStringLiteral("fdescription"), 26, true)};
    s.amountField = QStringLiteral("famount");
    s.footerRows = {{QStringLiteral("备注：{fmemo}"), 0, 225}};
    s.signatures = {{QStringLiteral("制单：{fzhidan}"), 0, 50}, {QStringLiteral("业务员：{fyewuyuan}"), 50, 50},
                    {QStringLiteral("客户确认(签章)："), 110, 115}};
    return s;
}

// Stock bills: the finished-goods kinds print from their view, pntStockBill (序号, company
// columns), the material kinds from the stock table itself (FEntryID, no company, stock-out
// negated).
BillForm stockBill(int kind)
{
    BillForm s = formOf(kind);
    // The result needs no null test because formOf has already thrown for an unknown kind; keep
    // this line after that call.
    const bool view = FindBillKind(kind)->print.view != nullptr;
    s.description = view ? QStringLiteral("默认模板：241×140毫米连续纸，含仓库、批号、仓位")
                         : QStringLiteral("默认模板：241×140毫米连续纸，按单据数据打印（数量、金额按正数）");
    s.company = view;
    s.absolute = !view;
    s.billNo = QStringLiteral("{fbillno}");
    // Any kind other than these two counts as outgoing. The last signature depends on this: 交货人
    // for goods coming in, 领料人 for goods going out.
    const bool in = kind == K::ProductIn || kind == K::MaterialIn;
    s.infoRows = {{{QStringLiteral("仓库：{fstock}"), 0, 70}, {QStringLiteral("部门：{fdepartment}"), 70, 60},
                   {QStringLiteral("类别：{FStyle}"), 130, 40}, {QStringLiteral("日期：{FDate}"), 170, 55, HAlign::Right}}};
    s.cols = {centerCol(QStringLiteral("序号"), view ? QStringLiteral("序号") : QStringLiteral("FEntryID"), 9),
              textCol(QStringLiteral("产品编码"), QStringLiteral("fbianma"), 20),
              textCol(in || view ? QStringLiteral("产品描述") : QStringLiteral("材料描述"), QStringLiteral("fname"), 36),
              textCol(QStringLiteral("名称"), QStringLiteral("fxinghao"), 22),
              textCol(QStringLiteral("规格"), QStringLiteral("fguige"), 22),
              centerCol(QStringLiteral("颜色"), QStringLiteral("fcolor"), 11),
              centerCol(QStringLiteral("单位"), QStringLiteral("funit"), 10),
              textCol(QStringLiteral("批号"), QStringLiteral("fbatchno"), 18),
              textCol(QStringLiteral("仓位"), QStringLiteral("fstockplace"), 15),
              numCol(QStringLiteral("数量"), QStringLiteral("fqty"), 18, kQty, true),
              numCol(QStringLiteral("单价"), QStringLiteral("fprice"), 18, kMoney, false),
              numCol(QStringLiteral("金额"), QStringLiteral("famount"), 26, kMoney, true)};
    s.amountField = QStringLiteral("famount");
    s.footerRows = {{QStringLiteral("备注：{fmemo}"), 0, 225}};
    s.signatures = {{QStringLiteral("制单：{fzhidan}"), 0, 56}, {QStringLiteral("经手人：{fjingshou}"), 56, 56},
                    {QStringLiteral("仓管员："), 112, 56}, {in ? QStringLiteral("交货人：") : QStringLiteral("领料人："), 168, 57}};
    return s;
}

// Purchase bills and returns print the purchase table's own rows (returns negated).
BillForm purchaseBill(int kind)
{
    BillForm s = formOf(kind);
    s.description = QStringLiteral("默认模板：241×140毫米连续纸，按单据数据打印（数量、金额按正数）");
    s.company = false;
    // Set for purchases as well as returns: an amount of 120 passes unchanged, and a return's -120
    // prints as 120.
    s.absolute = true;
    s.billNo = QStringLiteral("{FBillNo}");
    s.infoRows = {{{QStringLiteral("供应商：{FCS}"), 0, 100}, {QStringLiteral("仓库：{fstock}"), 100, 60},
                   {QStringLiteral("日期：{FDate}"), 160, 65, HAlign::Right}},
                  {{QStringLiteral("发票号：{FInvoiceNo}"), 0, 100}, {QStringLiteral("业务员：{fyewuyuan}"), 100, 60},
                   {QStringLiteral("单据号：{FZBBillNo}"), 160, 65, HAlign::Right}}};
    s.cols = {centerCol(QStringLiteral("序号"), QStringLiteral("FEntryID"), 9),
              textCol(QStringLiteral("材料编码"), QStringLiteral("FBianma"), 20),
              textCol(QStringLiteral("材料名称"), QStringLiteral("FName"), 38),
              textCol(QStringLiteral("型号"), QStringLiteral("FXinghao"), 24),
              textCol(QStringLiteral("规格"), QStringLiteral("FGuige"), 24),
              centerCol(QStringLiteral("颜色"), QStringLiteral("fcolor"), 12),
              centerCol(QStringLiteral("单位"), QStringLiteral("FUnit"), 10),
              numCol(QStringLiteral("数量"), QStringLiteral("FQty"), 18, kQty, true),
              numCol(QStringLiteral("单价"), QStringLiteral("FPrice"), 18, kMoney, false),
              numCol(QStringLiteral("金额"), QStringLiteral("FAmount"), 24, kMoney, true),
              textCol(QStringLiteral("备注"), QStringLiteral("fdescription"), 28, true)};
    s.amountField = QStringLiteral("FAmount");
    s.footerRows = {{QStringLiteral("备注：{FMemo}"), 0, 225}};
    s.signatures = {{QStringLiteral("制单：{fzhidan}"), 0, 56}, {QStringLiteral("经手人：{fjingshou}"), 56, 56},
                    {QStringLiteral("仓管员："), 112, 56},
                    {kind == K::Purchase ? QStringLiteral("供应商(签章)：") : QStringLiteral("供应商签收："), 168, 57}};
    return s;
}

// Money bills: one record, printed as a one-line table under the bill's header, on a
// 241×93 millimetre (three to a sheet) form.
BillForm moneyBill(int kind, bool company, std::vector<std::vector<Cell>> info, std::vector<Col> cols,
                   const QString &amountField, std::vector<Cell> footer, std::vector<Cell> signatures)
{
    BillForm s = formOf(kind);
    s.description = QStringLiteral("默认模板：241×93毫米连续纸（三等分），含大写金额与签字栏");
    s.pageW = 241;
    // The height is tight. Of the 81 between the margins, a receipt uses 30.3 for the header, 13.5
    // for the column titles and one row, and 15.5 for the footer, which leaves 21.7 for a remark
    // that wraps.
    s.pageH = 93;
    s.company = company;
    s.billNo = QStringLiteral("{fbillno}");
    s.infoRows = std::move(info);
    s.cols = std::move(cols);
    s.amountField = amountField;
    s.footerRows = std::move(footer);
    s.signatures = std::move(signatures);
    // With a single record a grand total would repeat the row above it, and filler rows would take
    // up the little height there is.
    s.grandTotal = false;
    s.fillBlankRows = false;
    s.pageNumbers = false;
    return s;
}

// The one form that covers a period and not a single bill. It sets no billNo, so billHeader leaves
// out the number, and its height of 297 makes the Builder choose the wider margins.
BillForm statement()
{
    BillForm s = formOf(K::Statement);
    s.description = QStringLiteral("默认模板：A4纵向，按对账单查询结果逐行打印，退货为负数");
    s.pageW = 210;
    s.pageH = 297;
    s.company = false;
    s.infoRows = {{{QStringLiteral("对账期间：{FBegDate} 至 {FEndDate}"), 0, 110}, {QStringLiteral("打印日期：{#date}"), 110, 80, HAlign::Right}}};
    s.cols = {centerCol(QStringLiteral("日期"), QStringLiteral("fdate"), 18),
              textCol(QStringLiteral("单号"), QStringLiteral("fbillno"), 22),
              centerCol(QStringLiteral("类别"), QStringLiteral("fsalesyle"), 9),
              textCol(QStringLiteral("客户"), QStringLiteral("fcs"), 24),
              textCol(QStringLiteral("产品描述"), QStringLiteral("fname"), 38),
              textCol(QStringLiteral("型号/规格"), QStringLiteral("FXinghaoguige"), 24),
              centerCol(QStringLiteral("单位"), QStringLiteral("funit"), 8),
              numCol(QStringLiteral("数量"), QStringLiteral("fqty"), 13, kQty, true),
              numCol(QStringLiteral("单价"), QStringLiteral("fprice"), 14, kMoney, false),
              numCol(QStringLiteral("金额"), QStringLiteral("famount"), 20, kMoney, true)};
    // absolute stays false here, because returns have to lower the total: rows of 500 and -80 must
    // give 420 in words.
    s.amountField = QStringLiteral("famount");
    s.amountCaption = QStringLiteral("对账金额合计(大写)：");
    s.footerRows = {{QStringLiteral("以上为贵我双方在对账期间内的送货及退货明细，退货以负数列示。如有异议，请于收到本对账单后七日内提出。"), 0, 190}};
    s.signatures = {{QStringLiteral("制表：{FUserName}"), 0, 60}, {QStringLiteral("审核："), 60, 50},
                    {QStringLiteral("客户确认(签章)："), 110, 80}};
    s.fillBlankRows = false;
    return s;
}

// Puts the list together in a fixed order. Both delivery notes carry the same kind and the plain
// one comes first, so a search that stops at the first match for that kind finds the plain one.
std::vector<DefaultPrintTemplate> buildAll()
{
    std::vector<DefaultPrintTemplate> out;
    out.push_back(build(deliveryNote()));
    out.push_back(build(deliveryNoteWithBalance()));
    out.push_back(build(saleReturn()));
    out.push_back(build(orderBill()));
    // Every kind with lines kept in the stock table, in the order of the bill kinds.
    for (const BillKind &k : BillKinds())
        if (k.lineLayout && QLatin1String(k.table) == QLatin1String("cqstockbill"))
            out.push_back(build(stockBill(k.id)));
    for (int kind : {K::Purchase, K::PurchaseReturn})
        out.push_back(build(purchaseBill(kind)));

    // One row of cells; the braces around it in the call below make it the only info row of the
    // form.
    const std::vector<Cell> receiptInfo = {{QStringLiteral("交款单位：{fcs}"), 0, 110}, {QStringLiteral("日期：{fdate}"), 150, 75, HAlign::Right}};
    // The amount column asks for no sum, as money bills print no grand total. The amount in words
    // still works, because it goes by the amountField argument and not by the column's flag.
    out.push_back(build(moneyBill(
        K::Receipt, true, {receiptInfo},
        {textCol(QStringLiteral("收款方式"), QStringLiteral("fstyle"), 28), textCol(QStringLiteral("收款账户"), QStringLiteral("faccount"), 38),
         textCol(QStringLiteral("送货单号"), QStringLiteral("foutstockno"), 34), textCol(QStringLiteral("发票号"), QStringLiteral("FInvoiceNo"), 30),
         numCol(QStringLiteral("金额"), QStringLiteral("famount"), 32, kMoney, false), textCol(QStringLiteral("备注"), QStringLiteral("fmemo"), 63, true)},
        QStringLiteral("famount"), {},
        {{QStringLiteral("制单：{fzhidan}"), 0, 56}, {QStringLiteral("收款人：{fjingshou}"), 56, 56},
         {QStringLiteral("业务员：{fyewuyuan}"), 112, 56}, {QStringLiteral("交款人："), 168, 57}})));

    // Passing false for company leaves out the lines with FC placeholders, moves the title to the
    // top and sets it at 18 points where the receipt has 16.
    out.push_back(build(moneyBill(
        K::Payment, false,
        {{{QStringLiteral("收款单位：{fcs}"), 0, 110}, {QStringLiteral("日期：{fdate}"), 150, 75, HAlign::Right}}},
        {textCol(QStringLiteral("付款方式"), QStringLiteral("fstyle"), 28), textCol(QStringLiteral("付款账户"), QStringLiteral("faccount"), 38),
         textCol(QStringLiteral("进货单号"), QStringLiteral("finstockno"), 34), textCol(QStringLiteral("发票号"), QStringLiteral("FInvoiceNo"), 30),
         numCol(QStringLiteral("金额"), QStringLiteral("famount"), 32, kMoney, false), textCol(QStringLiteral("备注"), QStringLiteral("fmemo"), 63, true)},
        QStringLiteral("famount"), {},
        {{QStringLiteral("制单：{fzhidan}"), 0, 56}, {QStringLiteral("经手人：{fjingshou}"), 56, 56},
         {QStringLiteral("审批："), 112, 56}, {QStringLiteral("收款人签字："), 168, 57}})));

    // The two kinds share fields and widths, 50 + 45 + 35 + 95 = 225; apart from what formOf
    // supplies, only the item column's title and the last signature differ.
    for (int kind : {K::Income, K::Expense}) {
        const bool income = kind == K::Income;
        out.push_back(build(moneyBill(
            kind, true,
            {{{QStringLiteral("日期：{fdate}"), 150, 75, HAlign::Right}}},
            {textCol(income ? QStringLiteral("收入项目") : QStringLiteral("支出项目"), QStringLiteral("fstyle"), 50),
             textCol(QStringLiteral("账户"), QStringLiteral("faccount"), 45), numCol(QStringLiteral("金额"), QStringLiteral("famount"), 35, kMoney, false),
             textCol(QStringLiteral("摘要"), QStringLiteral("fmemo"), 95, true)},
            QStringLiteral("famount"), {},
            {{QStringLiteral("制单：{fzhidan}"), 0, 56}, {QStringLiteral("经手人：{fjingshou}"), 56, 56},
             {QStringLiteral("审核："), 112, 56}, {income ? QStringLiteral("交款人：") : QStringLiteral("领款人："), 168, 57}})));
    }

    out.push_back(build(statement()));
    return out;
}

} // namespace

const std::vector<DefaultPrintTemplate> &DefaultPrintTemplates()
{
    // The first call builds the list, and C++ makes other threads wait until it is complete. The
    // reference stays valid for the rest of the run and the entries are const, so a caller that
    // wants to change a template has to copy it first.
    static const std::vector<DefaultPrintTemplate> all = buildAll();
    return all;
}

} // namespace norix
