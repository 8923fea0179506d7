// The line-bill frame: preview and print of the saved bill.
#include "bills/LineBillFrame.h"
#include "bills/core/LineFormStore.h"
#include "bills/core/LineStatusActions.h"
#include "core/uniFunction.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "printing/report/ReportObject.h"
#include "printing/unibillprintselect.h"
#include <QPointer>

namespace norix {

void TLineBillFrame::PrintBill(bool preview)
{
    if (!Allowed(LineAction::Print))
        return;
    if (l_InterID == QLatin1String("0")) {
        MessageInfo(QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    // The print (and the stamp a printed note gets) is of the bill held, never of another
    // bill a restore let draw its id.
    if (const QString other = HeldBillRefusal(LineStatusBill(*shownKind), HeldBill(),
                                              BoxText(QStringLiteral("edBillNo")), "打印");
        !other.isEmpty()) {
        MessageInfo(other);
        return;
    }
    const QString fixed = FixedPrintTemplate();
    if (fixed.isEmpty()) {
        // The dialog frees itself when it closes; one the modal run left open goes here.
        QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
        dlg->l_DATASQL = LineBillPrintQuery(kind, l_InterID);
        dlg->l_InterID = l_InterID;
        dlg->l_GongnengID = kind.kind;
        dlg->l_IfPreview = preview ? 1 : 0;
        RunModal(dlg);
        if (dlg)
            dlg->deleteLater();
    } else {
        if (!printReport)
            printReport = new TReportObject(this);
        if (!PrintBillOnTemplate(*printReport, kind.kind, l_InterID, fixed, preview)) {
            MessageWarning(QStringLiteral("打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"));
            return;
        }
    }
    LogOperation(kind.Caption(), QStringLiteral("打印"), BoxText(QStringLiteral("edBillNo")));
    OnPrinted();
}

} // namespace norix
