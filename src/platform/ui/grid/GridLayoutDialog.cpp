/*
 * Carries a layout editor from loading to saving, leaving what differs between editors to FillRow,
 * ReadRows and ShowDetails. LoadRows looks the rows up by l_tn, so that must be set before the
 * dialog is shown. Loading on show and storing on save both go through RunReported, and a failed
 * store leaves the dialog open with the edits still in the grid.
 */
#include "platform/ui/grid/GridLayoutDialog.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

namespace {
// Keeps the button disabled for one scope and enables it on every way out, so a second click
// cannot start another save while a message box is open.
struct EnableAgain {
    QPushButton *button;
    explicit EnableAgain(QPushButton *b) : button(b) { button->setEnabled(false); }
    ~EnableAgain() { button->setEnabled(true); }
};
} // namespace

TGridLayoutDialog::TGridLayoutDialog(const Frame &frame, QWidget *parent) : QDialog(parent), savedText(frame.savedText)
{
    setObjectName(frame.objectName);
    setWindowTitle(frame.title);
    setProperty("HelpKeyword", QStringLiteral("BRESK"));
    resize(frame.size);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetLayoutRules(false);
    advgrid->SetEditing(true);
    TStringGridPlus &g = advgrid->Grid();
    g.SetRowCount(2);
    g.SetHeaderRow(frame.heads, frame.widths);

    btnsave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Without this, QDialog could let Enter press one of these buttons while the user works in the
    // grid.
    btnsave->setAutoDefault(false);
    btncancel->setAutoDefault(false);
    buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(advgrid, 1);
    root->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, [this]() { btnsaveClick(); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *TGridLayoutDialog::AddLeftButton(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    buttons->insertWidget(0, b);
    // The new button is last in the focus chain, so save and then cancel are moved behind it.
    setTabOrder(b, btnsave);
    setTabOrder(btnsave, btncancel);
    return b;
}

// A spontaneous show event comes from the window system, for example on restoring a minimised
// window; loading again then would discard unsaved edits.
void TGridLayoutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A database error is reported; the dialog stays open (empty) and can be closed.
    if (!event->spontaneous())
        RunReported([this] { LoadRows(); });
}

void TGridLayoutDialog::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    ShowDetails();
}

void TGridLayoutDialog::LoadRows()
{
    const QList<GridSettingRow> rows = LayoutSettingRows(l_tn);
    TStringGridPlus &g = advgrid->Grid();
    g.BeginUpdate();
    g.ClearRows(1, g.RowCount() - 1);
    // Five settings give six rows with the header; none gives two, the second blank and unnumbered
    // because the loop does not run.
    g.SetRowCount(1 + std::max<int>(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        g.SetCells(0, row, QString::number(row));
        FillRow(row, rows[i]);
    }
    g.EndUpdate();
}

bool TGridLayoutDialog::btnsaveClick()
{
    EnableAgain again(btnsave);
    // ReadRows works from the grid, so text still in an open editor has to reach its cell first.
    advgrid->CommitEditor();
    const std::function<void()> store = ReadRows();
    // An empty step is tested before RunReported, since calling an empty std::function throws.
    if (!store || !RunReported(store))
        return false;
    MessageInfo(savedText);
    accept();
    return true;
}

} // namespace norix
