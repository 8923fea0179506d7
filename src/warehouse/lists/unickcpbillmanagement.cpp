/*
 * Builds the filter row of the stock bill list and turns its entries into one search. The
 * constructor puts the boxes into the frame's filter layout, FillLists loads the two drop-downs,
 * and Fill copies the boxes' trimmed texts, the dates and the subtotal switch into a
 * StockListSearch, which FillStockBillList uses for the bill kind given by Kind().
 */
#include "warehouse/lists/unickcpbillmanagement.h"
#include "masterdata/core/AssistantStore.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace norix {

Tfrmckcpbillmanagement::Tfrmckcpbillmanagement(QWidget *parent)
    : TKindBillList({.windowCaption = QStringLiteral("查找历史单据"),
                       .titleText = QStringLiteral(" 仓存历史单据 - 查找"),
                       .logModule = QStringLiteral("仓存查单"),
                       .deleteStatusFirst = true,
                       .deleteSecondField = QStringLiteral("fstock")},
                      parent)
{
    // The insert position: each label and its box go in front of what the row already holds, so
    // after three pairs the spacing lands at index 6.
    int at = 0;
    const auto filter = [&](const char *label, QWidget *box, const char *name, int width) {
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(width);
        FilterLayout()->insertWidget(at++, new QLabel(QString::fromUtf8(label), aptitle));
        FilterLayout()->insertWidget(at++, box);
    };
    edstock = new QComboBox(aptitle);
    eddepartment = new QComboBox(aptitle);
    for (QComboBox *c : {edstock, eddepartment}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    eduse = new QLineEdit(aptitle);
    filter("仓库:", edstock, "edstock", 100);
    filter("部门:", eddepartment, "eddepartment", 90);
    filter("用途:", eduse, "eduse", 80);
    FilterLayout()->insertSpacing(at, 8);
}

void Tfrmckcpbillmanagement::FillLists()
{
    edstock->addItems(WarehouseNames());
    eddepartment->addItems(AssistantNames(QStringLiteral("cqdepartment")));
    // Adding items to an empty combo box selects the first one; -1 empties both boxes again, so no
    // filter is preset.
    edstock->setCurrentIndex(-1);
    eddepartment->setCurrentIndex(-1);
}

void Tfrmckcpbillmanagement::Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals)
{
    StockListSearch s;
    s.from = from;
    s.to = to;
    s.stock = edstock->currentText().trimmed();
    s.department = eddepartment->currentText().trimmed();
    s.use = eduse->text().trimmed();
    s.subtotals = subtotals;
    FillStockBillList(grid, Kind(), perBill, s);
}

} // namespace norix
