/*
 * Runs a dialog that lists delivery notes by customer and date range, then signs back or prints
 * the ticked ones in one go. l_TYPE selects the mode, 2 for signing back and anything else for
 * printing; it drives the title, the visible batch button and the list's query, so it and l_cs
 * have to be set before the dialog is first shown. A search fills the grid and keeps its criteria
 * in shownSearch. The batch actions take the ticked ids from the grid and afterwards reload it
 * with those criteria, not with what the boxes hold by then.
 */
#include "sales/lists/uniSaleBatch.h"
#include "bills/OpenStoredBill.h"
#include "platform/ui/DateBox.h"
#include "bills/LineBillFrame.h"
#include "core/BillKind.h"
#include "core/NorixError.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SheetName.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "printing/core/uniPrintData.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportObject.h"
#include "printing/unibillprintselect.h"
#include "sales/core/SaleListActions.h"
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

namespace {
// The order must match the header texts in initGrid and the row texts in fill, since both are
// given by position. ColCount is 11 and ends the loop over the header cells, so a new column has
// to be entered in all three places.
enum Col { ColNo, ColId, ColTick, ColDate, ColBillNo, ColStatus, ColCustomer, ColQty, ColUnit, ColAmount, ColMemo, ColCount };

int permissionOf(int action) { return BillKindPermission(BillKindId::SaleBill, action); }
// The export permission, shared with the export of the customer sales report.
constexpr int kExportPermission = 115013;
} // namespace

// Builds the widgets and connects them but loads no data. Loading waits for the first show,
// because l_TYPE and l_cs are not constructor arguments and are set by the caller afterwards.
TfrmSaleBatch::TfrmSaleBatch(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量签回与打印"));
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(654, 526);
    ReportObj = new TReportObject(this);
    ReportObj->SetOwnerWidget(this);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    ltitle = new QLabel(this);
    ltitle->setObjectName(QStringLiteral("ltitle"));
    ltitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1d3f72;"));
    box->addWidget(ltitle);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("客户:"), this));
    edcs = new QComboBox(this);
    edcs->setObjectName(QStringLiteral("edcs"));
    // Editable, so that a customer missing from the list can be typed and used as the filter, and
    // the box can be left empty.
    edcs->setEditable(true);
    edcs->setMinimumWidth(180);
    filters->addWidget(edcs, 1);
    filters->addWidget(new QLabel(QStringLiteral("从"), this));
    dtpfrom = new TDateBox(this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    filters->addWidget(dtpfrom);
    filters->addWidget(new QLabel(QStringLiteral("到"), this));
    dtpto = new TDateBox(this);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    filters->addWidget(dtpto);
    for (TDateBox *d : {dtpfrom, dtpto}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(Today());
    }
    sbsearch = new QPushButton(QStringLiteral("搜索"), this);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    filters->addWidget(sbsearch);
    box->addLayout(filters);

    auto *tools = new QHBoxLayout;
    // A button owned by the dialog goes straight into the tool row. For one owned by a panel the
    // caller adds it to the panel's own layout.
    const auto button = [this, tools](QWidget *owner, const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), owner);
        b->setObjectName(QLatin1String(name));
        if (owner == this)
            tools->addWidget(b);
        return b;
    };
    sballyes = button(this, "sballyes", "全选");
    sballno = button(this, "sballno", "取消");
    // Each batch button sits in a panel of its own, so that FormShow can swap printing and signing
    // back by showing one panel and hiding the other.
    pprint = new QWidget(this);
    pprint->setObjectName(QStringLiteral("pprint"));
    auto *pl = new QHBoxLayout(pprint);
    pl->setContentsMargins(0, 0, 0, 0);
    sbbatchprint = button(pprint, "sbbatchprint", "批量打印");
    pl->addWidget(sbbatchprint);
    tools->addWidget(pprint);
    pqianhui = new QWidget(this);
    pqianhui->setObjectName(QStringLiteral("pqianhui"));
    auto *ql = new QHBoxLayout(pqianhui);
    ql->setContentsMargins(0, 0, 0, 0);
    sbbatchqianhui = button(pqianhui, "sbbatchqianhui", "批量签回");
    ql->addWidget(sbbatchqianhui);
    tools->addWidget(pqianhui);
    sbexcel = button(this, "sbexcel", "导出");
    tools->addStretch();
    box->addLayout(tools);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetTickColumn(ColTick);
    advgrid->SetColumnSizing(true);
    box->addWidget(advgrid, 1);

    // Turns a member handler into a slot that runs inside RunReported. The slot takes no
    // arguments, so the double-click handler asks the grid for its current row.
    const auto reported = [this](void (TfrmSaleBatch::*handler)()) {
        return [this, handler] { RunReported([this, handler] { (this->*handler)(); }); };
    };
    connect(sbsearch, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sbsearchClick));
    connect(sballyes, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sballyesClick));
    connect(sballno, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sballnoClick));
    connect(sbbatchprint, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sbbatchprintClick));
    connect(sbbatchqianhui, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sbbatchqianhuiClick));
    connect(sbexcel, &QPushButton::clicked, this, reported(&TfrmSaleBatch::sbexcelClick));
    connect(advgrid, &TStringGridView::cellDblClicked, this, reported(&TfrmSaleBatch::advgridDblClick));
    initGrid();
}

QString TfrmSaleBatch::Title() const
{
    return l_TYPE == 2 ? QStringLiteral("批量签回 - 送货单") : QStringLiteral("批量打印 - 送货单");
}

void TfrmSaleBatch::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event can arrive more than once, for example when the dialog is hidden and shown
    // again. Running FormShow a second time would replace the typed customer with l_cs. The flag
    // is set before the call so that a nested show event cannot enter it again.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmSaleBatch::FormShow()
{
    edcs->clear();
    edcs->addItems(SaleBillCustomers());
    ltitle->setText(Title());
    pprint->setVisible(l_TYPE != 2);
    pqianhui->setVisible(l_TYPE == 2);
    // Must follow addItems: filling an empty combo box selects its first entry, which would
    // otherwise stay as the filter even when l_cs is empty. The search below reads this text.
    edcs->setEditText(l_cs);
    sbsearchClick();
}

void TfrmSaleBatch::initGrid()
{
    TStringGridPlus &g = advgrid->Grid();
    g.BeginUpdate();
    g.SetFooterVisible(false);
    g.SetHeaderRow({QString(), QStringLiteral("FInterID"), QStringLiteral("选择"), QStringLiteral("日期"),
                    QStringLiteral("单号"), QStringLiteral("状态"), QStringLiteral("客户名称"), QStringLiteral("数量"),
                    QStringLiteral("单位"), QStringLiteral("金额"), QStringLiteral("备注")},
                   {30});
    // Three rows are the header in row 0, one blank data row and the footer. The two rows after
    // the header are cleared of what an earlier search left.
    g.SetRowCount(3);
    g.ClearRows(1, 2);
    g.SetFooterVisible(true);
    g.SetFooterColor(TGridColor::FromBgr(14206708));
    for (int c = 1; c < ColCount; ++c)
        g.SetCellAlignment(c, 0, TGridAlign::Center);
    for (int c : {ColTick, ColStatus, ColUnit})
        g.SetColAlignment(c, TGridAlign::Center);
    for (int c : {ColQty, ColAmount}) {
        g.SetColAlignment(c, TGridAlign::Right);
        g.SetColType(c, TColType::Number);
    }
    g.EndUpdate();
    // An emptied grid belongs to no search. This also destroys the stored criteria, so fill must
    // not be handed a reference into shownSearch.
    shownSearch.reset();
}

void TfrmSaleBatch::sbsearchClick()
{
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    // With an invalid date in either box the search ends here and the rows already listed stay.
    if (!from.isValid() || !to.isValid())
        return;
    fill({edcs->currentText(), from, to});
}

void TfrmSaleBatch::fill(const Search &search)
{
    // Clearing comes before the query, and shownSearch is set only after it. If the query throws,
    // the grid stays empty with no criteria, so old rows cannot be taken for the new search's
    // result.
    initGrid();
    TStringGridPlus &g = advgrid->Grid();
    const QList<SaleBatchRow> rows = SaleBatchBills(search.from, search.to, search.customer.trimmed(), l_TYPE == 2);
    shownSearch = search;
    g.BeginUpdate();
    int row = 0;
    double qty = 0, amount = 0;
    for (const SaleBatchRow &r : rows) {
        // initGrid leaves one blank data row, which the first note uses; three notes therefore add
        // two rows. With no notes the blank row remains, without a check box.
        if (row > 0)
            g.AddRow();
        ++row;
        g.SetRowTexts(row, {QString::number(row), r.id, QString(), r.date, r.billNo, r.status, r.customer,
                            FormatFloat(SysParas.qtyround, r.qty), QString(), FormatFloat(SysParas.jineround, r.amount), r.memo});
        g.AddCheckBox(ColTick, row, false);
        // The totals add the unformatted values, not the rounded texts. If two decimals are shown,
        // three rows of 0.334 each read 0.33 while the total reads 1.00.
        qty += r.qty;
        amount += r.amount;
    }
    const int footer = g.FooterRow();
    const QString format = TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround);
    g.SetCells(ColStatus, footer, QStringLiteral("合计"));
    g.SetCellAlignment(ColStatus, footer, TGridAlign::Center);
    // The format is used as a printf pattern, so it must hold exactly one conversion for a double.
    // The temporary byte array lives until the statement ends, which keeps its pointer valid
    // during the call.
    g.SetCells(ColQty, footer, QString::asprintf(format.toLatin1().constData(), qty));
    g.SetCells(ColAmount, footer, QString::asprintf(format.toLatin1().constData(), amount));
    g.MergeCells(ColDate, footer, 2, 1);
    g.EndUpdate();
    advgrid->AutoSizeColumns();
    // Hidden by width and not removed, because TickedIds and the double click still read the id
    // from its cell. The widths are set after AutoSizeColumns so that the sizing does not undo
    // them.
    g.SetColWidth(ColId, 0);
    g.SetColWidth(ColUnit, 0);
    LogOperation(Title(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

void TfrmSaleBatch::tickAll(bool on)
{
    TStringGridPlus &g = advgrid->Grid();
    // Rows without a check box, such as the blank row of an empty result, are passed over.
    for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row)
        if (g.HasCheckBox(ColTick, row))
            g.SetCheckBoxState(ColTick, row, on);
}

void TfrmSaleBatch::sballyesClick() { tickAll(true); }
void TfrmSaleBatch::sballnoClick() { tickAll(false); }

// Gives the ids in the order of the rows. A row counts only with an id and a ticked check box, so
// the blank row of an empty result drops out and the batch actions report that nothing is chosen.
QStringList TfrmSaleBatch::TickedIds() const
{
    const TStringGridPlus &g = advgrid->Grid();
    QStringList ids;
    for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row) {
        const QString id = g.Cells(ColId, row).trimmed();
        if (!id.isEmpty() && g.HasCheckBox(ColTick, row) && g.CheckBoxState(ColTick, row))
            ids.push_back(id);
    }
    return ids;
}

void TfrmSaleBatch::advgridDblClick()
{
    const TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    // The header and the footer can be the current row too, and they hold no bill.
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    const QString id = g.Cells(ColId, row).trimmed();
    if (id.isEmpty() || !CheckPermission(permissionOf(LineAction::Open)))
        return;
    // A window of the dialog's own, so that it can be used while the dialog is open.
    QWidget *form = OpenStoredBill(QStringLiteral("TfrmSaleBill"), id, this);
    // The window flag keeps the form a top-level window although the dialog owns it. Reparenting
    // hides a widget, so show has to come last. The form deletes itself when closed, or goes with
    // the dialog if that is destroyed first.
    form->setParent(this, Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

void TfrmSaleBatch::sbbatchqianhuiClick()
{
    if (!CheckPermission(permissionOf(LineAction::SignBack)))
        return;
    const QStringList ids = TickedIds();
    if (ids.isEmpty()) {
        MessageInfo(QStringLiteral("您还没有选择批量签回的单据!"));
        return;
    }
    const BatchSignBack done = BatchSignBackSaleBills(ids, Title());
    // Adds to the ids of earlier runs, so the list covers all batches signed back in this dialog.
    signedBackIds << done.signedBack;
    // The copy is needed: fill takes its criteria by reference and resets shownSearch through
    // initGrid before using them. The reload also creates new, unticked check boxes, so a second
    // click finds nothing chosen.
    if (const std::optional<Search> search = shownSearch) // the ticked rows came from it
        fill(*search);
    QString text = QStringLiteral("已签回 %1 张送货单。").arg(done.signedBack.size());
    // With five notes ticked and two refused, the message gives 3 signed back, then the count 2
    // and the two refusals, one to a line.
    if (!done.refused.isEmpty())
        text += QStringLiteral("\n以下 %1 张没有签回：\n").arg(done.refused.size()) + done.refused.join(QLatin1Char('\n'));
    MessageInfo(text);
}

void TfrmSaleBatch::sbbatchprintClick()
{
    if (!CheckPermission(permissionOf(LineAction::Print)))
        return;
    const QStringList ids = TickedIds();
    if (ids.isEmpty()) {
        MessageInfo(QStringLiteral("您还没有选择批量打印的单据!"));
        return;
    }
    // A template name in ONLYMODULE prints directly with that template. Without one, the selection
    // dialog receives the ids as one comma-separated text, such as "12,15".
    const QString fixed = SysParas.ONLYMODULE.trimmed();
    if (fixed.isEmpty()) {
        // RunModal runs an event loop in which the dialog can be destroyed, for instance along
        // with its parent. The QPointer then turns null and the deletion below is skipped.
        QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
        dlg->l_GongnengID = BillKindId::SaleBill;
        dlg->l_IDs = ids.join(QLatin1Char(','));
        dlg->l_InterID.clear();
        dlg->l_DATASQL.clear();
        dlg->l_IfPreview = 0;
        RunModal(dlg);
        if (dlg)
            dlg->deleteLater();
    } else {
        // The working file is named by the program from the template's name, inside
        // template/ (never a path the name might spell).
        const QString file = PrintTemplateFile(fixed);
        // The old working file goes first, so that the existence test below tells whether this
        // extraction produced one. A copy left by an earlier print would otherwise pass for it.
        QFile::remove(file);
        ExtractPrintTemplate(fixed, file);
        if (!QFile::exists(file)) {
            MessageWarning(QStringLiteral("打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"));
            return;
        }
        ReportObj->LoadFromFile(file);
        // An empty PRINTERNAME leaves the report's printer as it is.
        if (!SysParas.PRINTERNAME.trimmed().isEmpty())
            ReportObj->Printer().SetPrinterName(SysParas.PRINTERNAME.trimmed());
        LoadCompanyLogo(*ReportObj);
        // When the batch print returns false, nothing is logged and the grid is not reloaded, so
        // the ticks stay for another try.
        if (!PrintDeliveryNoteBatch(*ReportObj, ids, PrintAll, AmountBoxDefaults(*ReportObj)))
            return;
    }
    // Reached once the selection dialog has closed, whatever was chosen in it, or once the direct
    // batch print has returned true.
    LogOperation(Title(), QStringLiteral("打印"), QStringLiteral("批量打印"));
    if (const std::optional<Search> search = shownSearch)
        fill(*search);
}

void TfrmSaleBatch::sbexcelClick()
{
    if (!CheckPermission(kExportPermission))
        return;
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid())
        return;
    // Disabled during the export so that a second click cannot start another one. The export has
    // its own RunReported inside the slot's, so that enabling the button again follows the
    // handling of a failed export.
    sbexcel->setEnabled(false);
    RunReported([&] {
        // The sheet is named after the search that filled the grid. If May was searched and the
        // boxes were then set to June, the name still says May; the boxes count only when no
        // search is stored.
        const QString sheet = shownSearch ? RangeSheetName({shownSearch->customer}, shownSearch->from, shownSearch->to)
                                          : RangeSheetName({edcs->currentText()}, from, to);
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), sheet}, this);
        LogOperation(Title(), QStringLiteral("导出"), QStringLiteral("报表数据导出"));
    });
    sbexcel->setEnabled(true);
}

} // namespace norix
