#include "sales/lists/unisalebillmanagement.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "finance/core/MoneyBillStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "printing/unibillprintselect.h"
#include "sales/lists/uniSaleBatch.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace norix {

namespace {
// Delivery notes of other makers are shown with this permission.
int otherMakersPermission() { return BillKindPermission(BillKindId::SaleBill, 18); }
} // namespace

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget *parent)
    : TBillListFrame(QStringLiteral("查找历史单据(销售)"), QStringLiteral(" 销售历史单据 - 查找"),
                     QStringLiteral("   单据列表 (双击打开单据)"), parent)
{
    auto *searchLabel = new QLabel(QStringLiteral("检索内容:"), aptitle);
    edcs = new QComboBox(aptitle);
    edcs->setObjectName(QStringLiteral("edcs"));
    edcs->setEditable(true);
    edcs->setInsertPolicy(QComboBox::NoInsert);
    edcs->setMinimumWidth(200);
    edcs->setToolTip(QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔"));
    edcs->completer()->setCompletionMode(QCompleter::PopupCompletion);
    edcs->completer()->setFilterMode(Qt::MatchContains);
    FilterLayout()->insertWidget(0, searchLabel);
    FilterLayout()->insertWidget(1, edcs);
    FilterLayout()->insertSpacing(2, 8);

    BarLayout()->addWidget(new QLabel(QStringLiteral("单据类型:"), pbar));
    edtype = new QComboBox(pbar);
    edtype->setObjectName(QStringLiteral("edtype"));
    for (const SaleListKind &k : SaleListKinds())
        edtype->addItem(QString::fromUtf8(k.listText));
    edtype->setMinimumWidth(110);
    BarLayout()->addWidget(edtype);
    cbshowxiaoji = new QCheckBox(QStringLiteral("显示小计"), pbar);
    cbshowxiaoji->setObjectName(QStringLiteral("cbshowxiaoji"));
    BarLayout()->addWidget(cbshowxiaoji);
    sbnewbill = AddBarButton(QStringLiteral("sbnewbill"), QStringLiteral("新增"), QStringLiteral("新增单据"));
    sbdelete = AddBarButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除选中的单据"));
    sbexcel = AddBarButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    pmmore = AddBarMenu(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"));
    const auto item = [this](QAction *&action, const char *name, const char *text) {
        action = pmmore->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
    };
    item(nprint, "nprint", "打印 - 送货单");
    item(nqianhui, "nqianhui", "签回 - 送货单");
    pmmore->addSeparator();
    item(nbatchprint, "nbatchprint", "批量打印 - 送货单");
    item(nbatchqianhui, "nbatchqianhui", "批量签回 - 送货单");
    pmmore->addSeparator();
    item(ngridsetting, "ngridsetting", "表格属性设置");
    item(nsavegridproperty, "nsavegridproperty", "保存表格宽度和列顺序");
    pmmore->addSeparator();
    item(nAUDIT, "nAUDIT", "审核");
    item(nfanshen, "nfanshen", "反审");
    item(nzuofei, "nzuofei", "作废");

    advgrid->SetColumnMoving(true);

    using F = Tfrmsalebillmanagement;
    const auto reported = [this](void (F::*handler)()) {
        return [this, handler] { RunReported([this, handler] { (this->*handler)(); }); };
    };
    connect(edtype, &QComboBox::currentIndexChanged, this, [this] { sbsearchClick(); });
    connect(sbnewbill, &QPushButton::clicked, this, reported(&F::sbnewbillClick));
    connect(sbdelete, &QPushButton::clicked, this, reported(&F::sbdeleteClick));
    connect(sbexcel, &QPushButton::clicked, this, [this] { sbexcelClick(); });
    connect(nprint, &QAction::triggered, this, reported(&F::nprintClick));
    connect(nqianhui, &QAction::triggered, this, reported(&F::nqianhuiClick));
    connect(nbatchprint, &QAction::triggered, this, reported(&F::nbatchprintClick));
    connect(nbatchqianhui, &QAction::triggered, this, reported(&F::nbatchqianhuiClick));
    connect(ngridsetting, &QAction::triggered, this, reported(&F::ngridsettingClick));
    connect(nsavegridproperty, &QAction::triggered, this, [this] { nsavegridpropertyClick(); });
    connect(nAUDIT, &QAction::triggered, this, reported(&F::nAUDITClick));
    connect(nfanshen, &QAction::triggered, this, reported(&F::nfanshenClick));
    connect(nzuofei, &QAction::triggered, this, reported(&F::nzuofeiClick));
}

const SaleListKind &Tfrmsalebillmanagement::Kind() const
{
    return SaleListKinds().at(std::max(0, edtype->currentIndex()));
}

int Tfrmsalebillmanagement::IdColumn() const { return advgrid->Grid().ColumnOfField(QStringLiteral("FInterID")); }

void Tfrmsalebillmanagement::FormShow()
{
    dtpfrom->setFocus();
    RunReported([this] {
        const QString text = edcs->currentText();
        edcs->clear();
        edcs->addItems(PartnerNames(TMoneyPartner::Customer));
        edcs->setCurrentIndex(-1);
        edcs->setEditText(text);
    });
    edtype->blockSignals(true);
    edtype->setCurrentIndex(0);
    edtype->blockSignals(false);
    bool whole = false;
    const int days = SysParas.AutoSearchDay.trimmed().toInt(&whole);
    if (!whole) {
        MessageError(QStringLiteral("参数【自动查单天数】不是整数：") + SysParas.AutoSearchDay);
        return;
    }
    dtpfrom->setDate(Today().addDays(-days));
    dtpto->setDate(Today());
    sbsearchClick();
}

void Tfrmsalebillmanagement::sbsearchClick()
{
    const SaleListKind &k = Kind();
    if (!CheckPermission(k.Permission(LineAction::Open))) {
        // The grid must not keep another kind's bills under this kind's name.
        ClearGrid();
        return;
    }
    const bool done = RunReported([&] {
        const int view = SaleListView(SysParas.BILLSHOWSTYLE);
        if (view < 0) {
            ClearGrid();
        } else {
            SaleListSearch s;
            s.from = dtpfrom->date();
            s.to = dtpto->date();
            s.text = edcs->currentText().trimmed();
            s.onlyMaker = HasPermission(otherMakersPermission()) ? QString() : SysParas.UserName;
            s.subtotals = cbshowxiaoji->isChecked();
            FillSaleBillList(advgrid->Grid(), k, view == 1, s);
        }
        LogOperation(k.Caption(), QStringLiteral("查询"));
    });
    if (!done)
        ClearGrid(); // no rows of a search that failed half-way
}

void Tfrmsalebillmanagement::advgridDblClick()
{
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    const SaleListKind &k = Kind();
    RunReported([&] {
        OpenLineBill(QString::fromLatin1(k.formClass), id);
        LogOperation(k.Caption(), QStringLiteral("编辑"),
                     LookupField(k.Table(), QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {id}));
    });
}

void Tfrmsalebillmanagement::sbnewbillClick()
{
    const SaleListKind &k = Kind();
    if (!CheckPermission(k.Permission(LineAction::Edit)))
        return;
    OpenLineBill(QString::fromLatin1(k.formClass), QStringLiteral("0"));
    LogOperation(k.Caption(), QStringLiteral("新增"));
}

void Tfrmsalebillmanagement::sbdeleteClick()
{
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    const SaleListKind &k = Kind();
    if (!CheckPermission(k.Permission(LineAction::Delete)))
        return;
    if (const auto refused = SaleListRefusal(SaleListAction::Delete, SaleBillStoredStatus(k, id))) {
        MessageInfo(*refused);
        return;
    }
    if (AskYesNo(SaleListDeleteQuestion(k, id))) {
        const SaleListResult r = DeleteSaleBill(k, id);
        if (r.refusal)
            MessageInfo(*r.refusal);
    }
    sbsearchClick();
}

void Tfrmsalebillmanagement::setStatusCell(const QString &status)
{
    TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    if (row >= g.FirstDataRow() && row <= g.LastDataRow())
        g.SetCellByField(QStringLiteral("FBillStatus"), row, status);
}

void Tfrmsalebillmanagement::statusAction(SaleListAction action, int permission)
{
    if (!CheckPermission(permission))
        return;
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    const SaleListKind &k = Kind();
    if (const auto refused = SaleListRefusal(action, SaleBillStoredStatus(k, id))) {
        MessageInfo(*refused);
        return;
    }
    const QString question = SaleListQuestion(action);
    if (!question.isEmpty() && !AskYesNo(question))
        return;
    const SaleListResult r = ApplySaleListAction(k, id, action);
    if (r.refusal) {
        MessageInfo(*r.refusal);
        return;
    }
    setStatusCell(SaleBillStoredStatus(k, id));
}

void Tfrmsalebillmanagement::nAUDITClick() { statusAction(SaleListAction::Audit, Kind().Permission(LineAction::Audit)); }

void Tfrmsalebillmanagement::nfanshenClick() { statusAction(SaleListAction::UnAudit, Kind().Permission(LineAction::UnAudit)); }

void Tfrmsalebillmanagement::nzuofeiClick() { statusAction(SaleListAction::Void, Kind().Permission(LineAction::Void)); }

void Tfrmsalebillmanagement::nqianhuiClick()
{
    if (Kind().signBack)
        statusAction(SaleListAction::SignBack, Kind().Permission(LineAction::SignBack));
}

void Tfrmsalebillmanagement::nprintClick()
{
    const SaleListKind &k = Kind();
    if (!k.signBack || !CheckPermission(k.Permission(LineAction::Print)))
        return;
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
    dlg->l_DATASQL.clear();
    dlg->l_InterID = id;
    dlg->l_GongnengID = k.kind;
    dlg->l_IfPreview = 1;
    RunModal(dlg);
    if (dlg)
        dlg->deleteLater();
    setStatusCell(SaleBillStoredStatus(k, id));
    LogOperation(k.Caption(), QStringLiteral("打印"),
                 LookupField(k.Table(), QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {id}));
}

void Tfrmsalebillmanagement::batch(int mode)
{
    const SaleListKind &k = Kind();
    if (!k.signBack || !CheckPermission(k.Permission(mode == 2 ? LineAction::SignBack : LineAction::Print)))
        return;
    TfrmSaleBatch dlg(this);
    dlg.dtpfrom->setDate(dtpfrom->date());
    dlg.dtpto->setDate(dtpto->date());
    dlg.l_TYPE = mode;
    RunModal(&dlg);
    if (mode == 2)
        LogOperation(k.Caption(), QStringLiteral("签回"), QStringLiteral("批量签回"));
    else
        LogOperation(k.Caption(), QStringLiteral("打印"), QStringLiteral("批量打印"));
}

void Tfrmsalebillmanagement::nbatchprintClick() { batch(1); }

void Tfrmsalebillmanagement::nbatchqianhuiClick() { batch(2); }

void Tfrmsalebillmanagement::sbexcelClick()
{
    if (!CheckPermission(Kind().Permission(LineAction::Print)))
        return;
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([this] {
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), edtype->currentText() + QStringLiteral("单据列表")}, this);
        LogOperation(edtype->currentText(), QStringLiteral("导出"), QStringLiteral("单据查询界面导出查询结果"));
    });
    sbexcel->setEnabled(true);
    advgrid->setEnabled(true);
}

void Tfrmsalebillmanagement::ngridsettingClick()
{
    if (!CheckPermission(0))
        return;
    const int view = SaleListView(SysParas.BILLSHOWSTYLE);
    if (view < 0)
        return;
    const SaleListKind &k = Kind();
    Tfrmgridsetting dlg(this);
    dlg.setWindowTitle(QString::fromUtf8(view == 1 ? k.billGridCaption : k.lineGridCaption));
    dlg.l_tn = k.Layout(view == 1);
    dlg.l_flag = QStringLiteral("REPORT");
    RunModal(&dlg);
}

void Tfrmsalebillmanagement::nsavegridpropertyClick()
{
    try {
        SaveGridLayout(advgrid->Grid());
        LogOperation(QStringLiteral("销售查单"), QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception &) {
        MessageWarning(QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MessageInfo(QStringLiteral("表格的宽度和列顺序保存成功。"));
}

} // namespace norix
