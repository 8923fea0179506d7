#include "finance/unifinancebillmanagement.h"
#include "bills/OpenStoredBill.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "finance/FinanceForms.h"
#include "finance/MoneyBillFrame.h"
#include "finance/core/MoneyBillStore.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace norix {

Tfrmfinancebillmanagement::Tfrmfinancebillmanagement(QWidget *parent)
    : TBillListFrame(QStringLiteral("查找历史单据(财务)"), QStringLiteral(" 财务历史单据 - 查找"),
                     QStringLiteral("   单据列表 (双击打开单据)"), parent)
{
    QStringList kinds;
    for (const TMoneyBillKind &k : MoneyBillKinds())
        kinds << BillKindListText(k.Base());
    AddKindBox(kinds, 120);
    AddBillCommands();
    nfanshen = pmmore->addAction(QStringLiteral("反审"));
    nfanshen->setObjectName(QStringLiteral("nfanshen"));
    nzuofei = pmmore->addAction(QStringLiteral("作废"));
    nzuofei->setObjectName(QStringLiteral("nzuofei"));

    connect(sbnewbill, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbnewbillClick);
    connect(sbdelete, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbdeleteClick);
    connect(sbexcel, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbexcelClick);
    connect(nfanshen, &QAction::triggered, this, &Tfrmfinancebillmanagement::nfanshenClick);
    connect(nzuofei, &QAction::triggered, this, &Tfrmfinancebillmanagement::nzuofeiClick);
}

const TMoneyBillKind &Tfrmfinancebillmanagement::Kind() const
{
    return MoneyBillKinds().at(KindIndex());
}

bool Tfrmfinancebillmanagement::permitted(int action) const { return CheckPermission(Kind().Permission(action)); }

void Tfrmfinancebillmanagement::FormShow()
{
    dtpfrom->setFocus();
    edtype->blockSignals(true);
    edtype->setCurrentIndex(0);
    edtype->blockSignals(false);
    if (SetStartRange())
        sbsearchClick();
}

void Tfrmfinancebillmanagement::sbsearchClick()
{
    const TMoneyBillKind &k = Kind();
    if (!permitted(MoneyAction::Open)) {
        // The grid must not keep another kind's bills under this kind's name.
        ClearGrid();
        return;
    }
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid())
        return;
    RunReported([&] {
        FillMoneyBillList(advgrid->Grid(), k, from, to, true);
        LogOperation(k.Caption(), QStringLiteral("查询"));
    });
}

void Tfrmfinancebillmanagement::advgridDblClick()
{
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    const TMoneyBillKind &k = Kind();
    RunReported([&] {
        ShowOpened(OpenStoredBill(MoneyBillFormClass(k.kindId), id, OpenedParent()));
        LogOperation(k.Caption(), QStringLiteral("编辑"),
                     MoneyBillNo(k, id));
    });
}

void Tfrmfinancebillmanagement::sbnewbillClick()
{
    if (!permitted(MoneyAction::Edit))
        return;
    const TMoneyBillKind &k = Kind();
    RunReported([&] {
        TMoneyBillFrame *form = CreateMoneyBillForm(k.kindId, OpenedParent());
        form->l_InterID = QStringLiteral("0");
        form->GetBillStatus();
        ShowOpened(form);
        LogOperation(k.Caption(), QStringLiteral("新增"));
    });
}

void Tfrmfinancebillmanagement::sbdeleteClick()
{
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    if (!permitted(MoneyAction::Delete))
        return;
    const TMoneyBillKind &k = Kind();
    RunReported([&] {
        // After the question (either answer) the list is searched again.
        if (RunMoneyStatusAction(k, *MoneyStatusAction(MoneyAction::Delete, true), id, DeleteBillQuestion(k, id)).asked)
            sbsearchClick();
    });
}

void Tfrmfinancebillmanagement::nfanshenClick() { statusAction(MoneyAction::UnAudit); }

void Tfrmfinancebillmanagement::nzuofeiClick() { statusAction(MoneyAction::Void); }

int Tfrmfinancebillmanagement::StatusColumn() const
{
    const QStringList fields = ReadGridListLayout(Kind().ListLayout()).fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).trimmed().compare(QLatin1String("FBillStatus"), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void Tfrmfinancebillmanagement::statusAction(int action)
{
    if (!permitted(action))
        return;
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    const TMoneyBillKind &k = Kind();
    RunReported([&] {
        const StatusAction &a = *MoneyStatusAction(action, true);
        const StatusActionResult r = RunMoneyStatusAction(k, a, id);
        if (!r.done)
            return;
        SetBillStatusCells(id, r.status);
        TellStatusDone(QString::fromUtf8(a.verb), MoneyBillNo(k, id));
    });
}

void Tfrmfinancebillmanagement::sbexcelClick()
{
    if (!permitted(MoneyAction::Print))
        return;
    ExportList(sbexcel, edtype->currentText());
}

} // namespace norix
