/*
 * Runs the stock movement bills, goods and material in and out, as one form class over the shared
 * line-bill frame. A static spec per kind holds what differs: the movement label and entries, and
 * the box focused before an import. The constructor picks the spec, builds title bar, header,
 * product bar, grid and bottom row in turn, and then sets the defaults. From there the frame
 * drives the form through overrides that mostly answer from the spec. Import is the command
 * handled here: it moves picked lines into the grid and then refreshes the totals.
 */
#include "warehouse/StockBillForm.h"
#include "bills/core/BillStore.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "masterdata/core/AssistantStore.h"
#include "warehouse/core/SaleLineImport.h"
#include "warehouse/core/StockBillCore.h"
#include "warehouse/uniImportSale.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace norix {

namespace {

namespace K = BillKindId;

using B = TBoxKind;
// The header above the grid: two rows of boxes.
const std::vector<THeaderBox> kHeader = {
    {"edBillNo", B::Edit, "lbillno", "系统单号:", "fbillno", 0, 0, 1, 1},
    {"edstock", B::List, "lstock", "仓库:", "fstock", 0, 2, 1, 1},
    {"eddepartment", B::Combo, "ldepartment", "部门:", "fdepartment", 0, 4, 1, 1},
    {"eddate", B::Date, "ldate", "日期:", "fdate", 0, 6, 1, 1},
    {"edzbbillno", B::Edit, "lzbbillno", "自编单号:", "fzbbillno", 1, 0, 1, 1},
    {"eduse", B::Combo, "luse", "用途:", "fuse", 1, 2, 1, 1},
    {"edmemo", B::Edit, "lmemo", "备注:", "fmemo", 1, 4, 3, 1},
};

// What the four stock forms show differently: the label of the movement kind and its
// entries (the second is the one a generated bill of the kind carries).
TStockFormSpec stockSpec(int kind, const char *styleLabel, std::vector<const char *> styles,
                         const char *importFocus = nullptr)
{
    // The braces fill the spec by position, so they must follow the member order of
    // TStockFormSpec. Combos and the date sit in a separate list from the line edits because
    // QComboBox has no read-only state, while a read-only QLineEdit still lets its text be copied.
    // edjingshou and cbstyle are not in kHeader; the constructor registers them.
    TStockFormSpec spec{kind,
            kHeader,
            {"eddepartment", "edstock", "eddate", "edjingshou", "eduse", "cbstyle"},
            {"edzbbillno", "edmemo", "edsearch"},
            {"edzbbillno", "eduse", "eddepartment", "edmemo", "edjingshou"},
            StockBillBoxLists,
            styleLabel,
            std::move(styles)};
    spec.importFocus = importFocus;
    return spec;
}

const TStockFormSpec &formOf(int kind)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const TStockFormSpec forms[] = {
        stockSpec(K::ProductIn, "进仓类型:", {"正常入库", "销售退货", "盘盈入库", "其他入库"}),
        stockSpec(K::ProductOut, "出仓类型:", {"正常出库", "销售出库", "盘亏出库", "其他出库"}, "edmemo"),
        stockSpec(K::MaterialIn, "进库类型:", {"正常进库", "采购进库", "盘盈进库", "其他进库"}),
        stockSpec(K::MaterialOut, "出库类型:", {"正常出库", "采购退货", "盘亏出库", "其他出库"}, "edzbbillno"),
    };
    for (const TStockFormSpec &f : forms)
        if (f.kind == kind)
            return f;
    // Reached while the delegating constructor evaluates its arguments, so an unknown kind fails
    // before any widget exists.
    throw std::logic_error("no stock-bill form of this kind");
}

// Switches are stored as text, and only exactly "1" counts as on; an empty value or "0" is off.
bool on(const QString &sw) { return sw == QLatin1String("1"); }

} // namespace

TStockBillForm::TStockBillForm(int kindId, const char *objectName, QWidget *parent)
    : TStockBillForm(formOf(kindId), objectName, parent)
{
}

// The base initializer reads formSpec, not spec, because members are initialised only after the
// base class. The kind must have a line-bill entry, since the lookup result is dereferenced at
// once.
TStockBillForm::TStockBillForm(const TStockFormSpec &formSpec, const char *objectName, QWidget *parent)
    : TLineBillFrame(*FindLineBillKind(formSpec.kind), parent), spec(formSpec)
{
    setObjectName(QString::fromLatin1(objectName));
    std::vector<TTitleButton> first;
    if (Kind().importButton)
        first.push_back({"spImport", "引入", "从订单引入"});
    BuildTitleBar(LineBillButtons(first, {}), LineBillMenu({}, {}));
    // Four label-and-box pairs, starting at columns 0, 2, 4 and 6, make up the 8 columns.
    BuildHeader(spec.header, 8);
    auto *bill = qobject_cast<QLineEdit *>(Box(QStringLiteral("edBillNo")));
    bill->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 14px; background: #fffbe6;"));
    bill->setFixedHeight(26);

    BuildProductBar({"选择产品", "条码:", "搜索", 180, true});
    BuildGrid(2, false);

    // A spec without a style label gets no such panel; its header must then supply edzhidan, which
    // is used unconditionally below.
    if (spec.styleLabel) {
        // Maker, handler and movement kind beside the totals.
        pfunction = new QWidget(this);
        pfunction->setObjectName(QStringLiteral("pfunction"));
        auto *fn = new QHBoxLayout(pfunction);
        fn->setContentsMargins(0, 0, 0, 0);
        fn->setSpacing(4);
        auto *zhidan = new QComboBox(pfunction);
        zhidan->setEditable(true);
        RegisterBox(QStringLiteral("edzhidan"), zhidan, QStringLiteral("fzhidan"));
        auto *jingshou = new QComboBox(pfunction);
        jingshou->setEditable(true);
        // A handler's name typed by hand stays in the box without becoming a list entry.
        jingshou->setInsertPolicy(QComboBox::NoInsert);
        RegisterBox(QStringLiteral("edjingshou"), jingshou, QStringLiteral("fjingshou"));
        auto *style = new QComboBox(pfunction);
        for (const char *s : spec.styles)
            style->addItem(QString::fromUtf8(s));
        RegisterBox(QStringLiteral("cbstyle"), style, QStringLiteral("FStyle"));
        auto *styleLabel = new QLabel(QString::fromUtf8(spec.styleLabel), pfunction);
        styleLabel->setObjectName(QStringLiteral("lstyle"));
        for (auto [label, box] : {std::pair<QString, QWidget *>{QStringLiteral("制单人:"), zhidan},
                                  {QStringLiteral("经手人:"), jingshou}}) {
            fn->addWidget(new QLabel(label, pfunction));
            box->setMinimumWidth(100);
            fn->addWidget(box);
        }
        fn->addWidget(styleLabel);
        style->setMinimumWidth(100);
        fn->addWidget(style);
    }
    Box(QStringLiteral("edzhidan"))->setEnabled(false); // the maker is never typed
    BuildBottom(pfunction, spec.totalCaptions);

    // 新增, 保存, 拷贝, 编辑, 预览, 打印 and the status actions are the frame's.
    if (QAbstractButton *import = Button(QStringLiteral("spImport")))
        OnClick(import, [this] { spImportClick(); });

    // Must come last, as it uses the boxes, grid and bottom panels built above. Virtual calls made
    // from here stop at this class and don't reach overrides in a class derived from it.
    FormShow();
}

TStockBillForm::~TStockBillForm() = default;

void TStockBillForm::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    // The box may be absent when the spec has no style label, hence the test; index 0 is the
    // ordinary movement, such as 正常入库.
    if (auto *style = qobject_cast<QComboBox *>(Box(QStringLiteral("cbstyle"))))
        style->setCurrentIndex(0);
    LoadTitlePicture();
    fillLists();
    pdaxieparent->setVisible(on(SysParas.showdaxie));
    pweightparent->setVisible(on(SysParas.SHOWWEIGHT));
    ShowProductBar();
    Grid().SetRowCount(DefRowCount());
    Grid().Renumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TStockBillForm::fillLists()
{
    FillStockList();
    // lists is a function called at each fill, so the long-lived spec holds no entries that could
    // go stale.
    for (const auto &[box, entries] : spec.lists())
        FillBoxList(box, entries);
}

void TStockBillForm::ApplyEditMode(bool edit) { SetBoxesEditable(spec.disabledInView, spec.readOnlyInView, edit); }

QStringList TStockBillForm::NewBillEmpties() const { return spec.clearedByNew; }

void TStockBillForm::spImportClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    // An id of "0" marks a bill not yet stored, which takes the lines directly. With an id of "57"
    // the user is asked first, and a new bill must replace the shown one before the picker opens.
    if (l_InterID != QLatin1String("0")) {
        if (!AskYesNo(QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张") + Kind().Caption() +
                      QStringLiteral("，继续吗？")))
            return;
        spnewbillClick();
        // The new-bill command returns no result here, so the id tells: still "57" means the old
        // bill stayed and must not receive the lines.
        if (l_InterID != QLatin1String("0"))
            return; // the bill shown was kept
    }
    if (const char *focus = spec.importFocus)
        Box(QString::fromLatin1(focus))->setFocus(); // ends an edit in the grid
    TfrmImportSale picker(this);
    RunModal(&picker);
    // Cancelling adds no lines, but a new bill started above remains.
    if (!picker.bOK)
        return;
    // The lines go straight into the grid; an empty memo leaves the text already in the box
    // untouched.
    const QString memo = TakeSaleLines(Grid(), picker.sInterID, picker.sEntryID);
    if (!memo.isEmpty())
        SetBoxText(QStringLiteral("edmemo"), memo);
    RefreshTotals();
    SetEditMode(0);
}

QStringList TStockBillForm::CellList(const TCols &c, int row)
{
    // The field name is compared trimmed and in upper case, so " fStockPlace" matches too. With
    // placeList off the cell gets an empty list, not the frame's answer.
    if (c.ffieldname.trimmed().toUpper() == QLatin1String("FSTOCKPLACE"))
        return spec.placeList ? WarehousePlaceNames() : QStringList();
    return TLineBillFrame::CellList(c, row);
}

} // namespace norix
