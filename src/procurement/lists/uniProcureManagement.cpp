#include "procurement/lists/uniProcureManagement.h"
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace norix {

namespace {

QStringList kindTexts()
{
    QStringList out;
    for (const PurchaseListKind &k : PurchaseListKinds())
        out.push_back(QString::fromUtf8(k.listText));
    return out;
}

} // namespace

TfrmProcureManagement::TfrmProcureManagement(QWidget *parent)
    : TLayoutBillList(QStringLiteral("查找历史单据(采购)"), QStringLiteral(" 采购历史单据 - 查找"), kindTexts(),
                      QStringLiteral("采购查单"), false, parent)
{
    edcs = new QComboBox(aptitle);
    edcs->setObjectName(QStringLiteral("edcs"));
    edcs->setEditable(true);
    edcs->setInsertPolicy(QComboBox::NoInsert);
    edcs->setMinimumWidth(200);
    edcs->setToolTip(QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔"));
    edcs->completer()->setCompletionMode(QCompleter::PopupCompletion);
    edcs->completer()->setFilterMode(Qt::MatchContains);
    FilterLayout()->insertWidget(0, new QLabel(QStringLiteral("检索内容:"), aptitle));
    FilterLayout()->insertWidget(1, edcs);
    FilterLayout()->insertSpacing(2, 8);
}

void TfrmProcureManagement::FillLists()
{
    const QString text = edcs->currentText();
    edcs->clear();
    edcs->addItems(PurchaseSupplierNames());
    edcs->setCurrentIndex(-1);
    edcs->setEditText(text);
}

void TfrmProcureManagement::Fill(TStringGridPlus &grid, bool perBill, bool subtotals)
{
    BillListSearch s;
    s.from = dtpfrom->date();
    s.to = dtpto->date();
    s.text = edcs->currentText().trimmed();
    s.subtotals = subtotals;
    FillPurchaseBillList(grid, Kind(), perBill, s);
}

} // namespace norix
