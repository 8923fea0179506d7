/*
 * Edits one notice in a dialog and provides the check list used to pick its addressees. The caller
 * sets l_IFNEW and l_ItemID before showing the dialog; FormShow then fills the user list and, for
 * an existing notice, the stored values. btnYES passes the inputs to SaveNotice and closes the
 * dialog only on success, with l_IFOK and l_ItemID as the results. The check list keeps its
 * entries in a standard item model and paints a summary of the checked names in place of a current
 * entry.
 */
#include "documents/uniggADD.h"
#include "platform/ui/OkCancelRow.h"
#include "documents/core/NoticeStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include "platform/ui/DateBox.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace norix {

namespace {
// The user id is kept under a role of its own, apart from the name and the check state of the
// entry.
constexpr int kIdRole = Qt::UserRole + 1;
}

TUserCheckCombo::TUserCheckCombo(QWidget *parent) : QComboBox(parent)
{
    items = new QStandardItemModel(this);
    setModel(items);
    // The mouse events of the open list go to the view's viewport, so the filter has to sit there
    // and not on the combo box.
    view()->viewport()->installEventFilter(this);
    updateText();
}

void TUserCheckCombo::ClearItems()
{
    items->clear();
    updateText();
}

void TUserCheckCombo::AddItem(const QString &name, int id)
{
    auto *item = new QStandardItem(name);
    item->setData(id, kIdRole);
    // Leaving out the selectable flag means an entry can be checked but not picked as the current
    // one.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // A check box is drawn only for an entry that has check state data, so the unchecked state is
    // set explicitly.
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    items->appendRow(item);
    updateText();
}

int TUserCheckCombo::ItemCount() const { return items->rowCount(); }
// The index must lie between 0 and ItemCount() - 1: item() gives null outside that range and its
// result is used directly.
int TUserCheckCombo::ItemId(int index) const { return items->item(index)->data(kIdRole).toInt(); }
bool TUserCheckCombo::Checked(int index) const { return items->item(index)->checkState() == Qt::Checked; }

void TUserCheckCombo::SetChecked(int index, bool checked)
{
    items->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    updateText();
}

QList<int> TUserCheckCombo::CheckedIds() const
{
    QList<int> ids;
    for (int i = 0; i < ItemCount(); ++i)
        if (Checked(i))
            ids << ItemId(i);
    return ids;
}

QString TUserCheckCombo::Text() const { return shownText; }

// Rebuilds the stored summary, which Text() returns and paintEvent draws. Every method that
// changes entries or checks ends with this call; a new one must do so too, or the box shows old
// names.
void TUserCheckCombo::updateText()
{
    QStringList names;
    for (int i = 0; i < ItemCount(); ++i)
        if (Checked(i))
            names << items->item(i)->text();
    const QString text = names.isEmpty() ? kAllUsersText : QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
    shownText = text;
    setToolTip(text);
    update();
}

bool TUserCheckCombo::eventFilter(QObject *watched, QEvent *event)
{
    // The release is handled here and swallowed, also beside the entries. Passed on, it would
    // reach the combo box's own handling, which closes the list, and the view could switch the
    // check a second time.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            SetChecked(index.row(), !Checked(index.row()));
        return true; // the list stays open
    }
    return QComboBox::eventFilter(watched, event);
}

// The standard painting would show the current entry, which says nothing about the checks, so the
// summary takes its place in the style option.
void TUserCheckCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = shownText;
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

TfrmggADD::TfrmggADD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmggADD"));
    setWindowTitle(QStringLiteral("公告"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 16, 18, 12);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(10);
    edCaption = new QLineEdit(this);
    edCaption->setObjectName(QStringLiteral("edCaption"));
    form->addRow(QStringLiteral("标题:"), edCaption);
    edcontent = new QPlainTextEdit(this);
    edcontent->setObjectName(QStringLiteral("edcontent"));
    edcontent->setToolTip(QStringLiteral("回车 : Ctrl+Enter"));
    edcontent->setTabChangesFocus(true);
    form->addRow(QStringLiteral("内容:"), edcontent);
    edusers = new TUserCheckCombo(this);
    edusers->setObjectName(QStringLiteral("edusers"));
    form->addRow(QStringLiteral("公告用户:"), edusers);
    edvalid = new QCheckBox(QStringLiteral("是否生效"), this);
    edvalid->setObjectName(QStringLiteral("edvalid"));
    edvalid->setChecked(true);
    form->addRow(QString(), edvalid);
    edbegdate = new TDateBox(this);
    edbegdate->setObjectName(QStringLiteral("edbegdate"));
    edenddate = new TDateBox(this);
    edenddate->setObjectName(QStringLiteral("edenddate"));
    for (TDateBox *d : {edbegdate, edenddate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
        d->hide();
    }
    box->addLayout(form, 1);
    box->addLayout(OkCancelRow(this, btnYES, btnNO, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)")));
    resize(480, 330);
    EnterMovesFocus(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
}

void TfrmggADD::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        // The fields are filled at the first show, not in the constructor, because the caller sets
        // l_IFNEW and l_ItemID in between.
        RunReported([this] { FormShow(); });
    }
}

void TfrmggADD::FormShow()
{
    setWindowTitle(l_IFNEW ? QStringLiteral("公告 【新增】") : QStringLiteral("公告 【编辑】"));
    edbegdate->setDate(Today());
    edenddate->setDate(Today().addDays(2));
    // The user entries must exist before the stored addressees are applied, since SetChecked works
    // on entries already in the list.
    edusers->ClearItems();
    for (const TNoticeUser &u : NoticeUsers())
        edusers->AddItem(u.name, u.id);
    if (!l_IFNEW) {
        const TNotice n = ReadNotice(l_ItemID.toInt());
        edCaption->setText(n.FCaption);
        edcontent->setPlainText(n.FContent);
        edbegdate->setDate(QDate::fromString(n.fbegdate, QStringLiteral("yyyy-MM-dd")));
        edenddate->setDate(QDate::fromString(n.fenddate, QStringLiteral("yyyy-MM-dd")));
        edvalid->setChecked(n.valid);
        // A list holding just kAllUsers leaves every entry unchecked, which the box shows as all
        // users. Otherwise each id is looked up: addressees 3 and 5 in a list with ids 2, 3, 5
        // check the second and third entries.
        if (n.addressees != QList<int>{kAllUsers}) {
            for (int id : n.addressees)
                for (int i = 0; i < edusers->ItemCount(); ++i)
                    if (edusers->ItemId(i) == id) {
                        edusers->SetChecked(i, true);
                        break;
                    }
        }
    }
    edCaption->setFocus();
}

void TfrmggADD::btnYESClick()
{
    int id = l_IFNEW ? 0 : l_ItemID.toInt();
    const TCheckResult r = SaveNotice(l_IFNEW, id, edCaption->text(), edcontent->toPlainText(), edvalid->isChecked(),
                                      edusers->CheckedIds());
    // A refused save keeps the dialog open with its inputs and leaves l_IFOK false.
    if (!r.ok) {
        edCaption->setFocus();
        return;
    }
    // The results are set before accept(), because the caller reads them as soon as the modal run
    // ends.
    l_ItemID = QString::number(id);
    l_IFOK = true;
    accept();
}

} // namespace norix
