/*
 * Offers one button per entry of ClearGroups and, once the user agrees, empties that group's
 * tables and reports the outcome. The constructor stores the buttons in a hash under their group's
 * button name; the layout code and ClearClick look them up there, and ClearClick uses the same
 * name to find the group again.
 */
#include "admin/uniClearData.h"
#include "admin/core/DataClearing.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmClearData::TfrmClearData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClearData"));
    setWindowTitle(QStringLiteral("清空账套数据(账套初始化)"));
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    for (const TClearGroup &g : ClearGroups()) {
        auto *b = new QPushButton(g.caption, this);
        b->setObjectName(g.button);
        // Keeps a focused clearing button from becoming the dialog's default, so Enter goes to
        // btnNO and closes the form instead of starting a deletion.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        buttons.insert(g.button, b);
        const QString name = g.button;
        connect(b, &QPushButton::clicked, this, [this, name] { ClearClick(name); });
    }
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    // These names must match those in ClearGroups, because value returns null for an unknown one.
    // A new group also needs a place here. For example, b10 is right[1] and lands in row 1, column
    // 1.
    const char *const left[] = {"b1", "b2", "b3", "b4"};
    const char *const right[] = {"b7", "b10", "b12", "b8", "b11"};
    for (int i = 0; i < 4; ++i)
        grid->addWidget(buttons.value(QLatin1String(left[i])), i, 0);
    for (int i = 0; i < 5; ++i)
        grid->addWidget(buttons.value(QLatin1String(right[i])), i, 1);

    Label7 = new QLabel(QStringLiteral("==以上操作不可逆，被清除后的数据不可恢复==\n==删除前，请再次确认是否有必要删除==\n==请谨慎进行以上操作=="), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setStyleSheet(QStringLiteral("color: red; font-size: 13px;"));

    btnNO = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnNO->setObjectName(QStringLiteral("btnNO"));
    btnNO->setDefault(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(buttons.value(QStringLiteral("bclearlog")));
    bar->addStretch(1);
    bar->addWidget(btnNO);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    root->addLayout(grid);
    root->addSpacing(10);
    root->addWidget(Label7);
    root->addSpacing(6);
    root->addLayout(bar);
    setFixedSize(520, 330);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmClearData::ClearClick(const QString &button)
{
    const TClearGroup *g = FindClearGroup(button);
    QPushButton *b = buttons.value(button);
    if (!g || !b || !AskYesNo(g->question))
        return;
    // Disabled for the length of the run so the same clearing cannot be started twice.
    b->setEnabled(false);
    TClearResult result;
    const bool done = RunReported([g, &result] { result = ClearDataGroup(*g); });
    b->setEnabled(true);
    // The done text is shown only when RunReported returns true, as result is not filled
    // otherwise.
    if (done)
        MessageInfo(ClearDoneText(*g, result));
}

} // namespace norix
