// The line-bill frame: the title bar and its menu, the header boxes and their tiers, the
// texts of the boxes, their lists and the title picture.
#include "bills/LineBillFrame.h"
#include "platform/ui/DateBox.h"
#include "core/uniFunction.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/core/AssistantStore.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/CompleterClicks.h"
#include "platform/ui/TitlePicture.h"
#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace norix {

namespace {

// Heights of the header panel by tier: 3, 5 and 6 rows of boxes.
constexpr int kTierHeight[] = {0, 100, 156, 188};
// The header grid adds a gap of 3 between rows and margins of 6 at top and bottom, so six rows
// need 6*24 + 5*3 + 12 = 171, which fits the 188 of the highest tier. A larger box height has to
// be checked against kTierHeight.
constexpr int kBoxHeight = 24;

} // namespace

// Puts the form's own buttons before and after the six common ones and ends with spmore.
// BuildTitleBar looks that last one up by its name to open the menu, so the name has to stay the
// same in both.
std::vector<TTitleButton> LineBillButtons(const std::vector<TTitleButton> &first,
                                          const std::vector<TTitleButton> &beforeMore)
{
    std::vector<TTitleButton> b = first;
    b.insert(b.end(), {{"spnewbill", "新增F2", nullptr},
                       {"speditbill", "编辑", nullptr},
                       {"spsavebill", "保存F3", nullptr},
                       {"sppreviewbill", "预览F7", nullptr},
                       {"sbprintbill", "打印F8", nullptr},
                       {"spaudit", "审核", nullptr}});
    b.insert(b.end(), beforeMore.begin(), beforeMore.end());
    b.push_back({"spmore", "更多...", nullptr});
    return b;
}

// An entry with an empty name is a separator to BuildMenu. The two lists of the form go after the
// row entries and after the layout entries; the copy, un-audit and void entries come last.
std::vector<TMenuEntry> LineBillMenu(const std::vector<TMenuEntry> &afterRows, const std::vector<TMenuEntry> &afterLayout,
                                     bool gridLayout)
{
    std::vector<TMenuEntry> m = {{"naddrow", "增加行(&A)"},
                                 {"ndeleterow", "删除当前行(&D)"},
                                 {"nmoveup", "上移当前行(&S)"},
                                 {"nmovedown", "下移当前行(&X)"}};
    // The separator comes only together with entries, since the export block below brings its own;
    // otherwise two separators would follow each other.
    if (!afterRows.empty()) {
        m.push_back({"", ""});
        m.insert(m.end(), afterRows.begin(), afterRows.end());
    }
    m.insert(m.end(), {{"", ""}, {"nexcel", "导出表格数据"}});
    if (gridLayout)
        m.insert(m.end(), {{"ngripropertyset", "表格属性设置"}, {"nsavegridproperty", "保存表格宽度和列顺序"}});
    m.insert(m.end(), afterLayout.begin(), afterLayout.end());
    m.insert(m.end(), {{"", ""}, {"ncopy", "拷贝"}, {"", ""}, {"nfanshen", "反审本单"}, {"nzuofei", "作废本单"}});
    return m;
}

// Needs the frame's layout and its kind to be set already, as the caption comes from the kind and
// the bar is added to that layout. Each button is kept in the hash under its object name, which is
// how Button() can find spmore at the end.
void TLineBillFrame::BuildTitleBar(const std::vector<TTitleButton> &list, const std::vector<TMenuEntry> &more)
{
    aptitle = new QWidget(this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setAttribute(Qt::WA_StyledBackground);
    // Kept in a member because LoadTitlePicture builds the picture's sheet from this base each
    // time, so a changed picture replaces the last one and the rules don't pile up.
    titleStyle = QStringLiteral(
        "#aptitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6fb0, stop:1 #24508c); }"
        "#aptitle QToolButton { color: white; background: transparent; border: 1px solid transparent;"
        " border-radius: 3px; padding: 3px 8px; }"
        "#aptitle QToolButton:hover { background: rgba(255,255,255,40); border-color: rgba(255,255,255,90); }"
        "#aptitle QToolButton:pressed { background: rgba(0,0,0,40); }");
    aptitle->setStyleSheet(titleStyle);
    aptitle->setFixedHeight(40);
    auto *row = new QHBoxLayout(aptitle);
    row->setContentsMargins(10, 0, 8, 0);
    pResult = new QLabel(aptitle);
    pResult->setObjectName(QStringLiteral("pResult"));
    pResult->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    pResult->setText(QStringLiteral(" ") + BillKindCaption(kind.Base()));
    row->addWidget(pResult);
    row->addStretch(1);
    aptitlechild = new QWidget(aptitle);
    aptitlechild->setObjectName(QStringLiteral("aptitlechild"));
    titleButtons = new QHBoxLayout(aptitlechild);
    titleButtons->setContentsMargins(0, 0, 0, 0);
    titleButtons->setSpacing(2);
    for (const TTitleButton &b : list) {
        auto *btn = new QToolButton(aptitlechild);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setText(QString::fromUtf8(b.text));
        if (b.hint)
            btn->setToolTip(QString::fromUtf8(b.hint));
        // A click on a title button leaves the focus in the box or grid being edited, so a handler
        // can't count on a focus change having finished that edit.
        btn->setFocusPolicy(Qt::NoFocus);
        titleButtons->addWidget(btn);
        buttons.insert(btn->objectName(), btn);
    }
    row->addWidget(aptitlechild);
    layout()->addWidget(aptitle);

    pm1 = BuildMenu(QStringLiteral("pm1"), more);
    if (QAbstractButton *m = Button(QStringLiteral("spmore")))
        connect(m, &QAbstractButton::clicked, this, [this] { pm1->popup(QCursor::pos()); });
}

// Named entries are also entered in the actions hash, so they can be reached by name after the
// menu is built. The frame owns the menu.
QMenu *TLineBillFrame::BuildMenu(const QString &name, const std::vector<TMenuEntry> &entries)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    for (const TMenuEntry &e : entries) {
        // The null test has to come first, since the second test reads the first character of the
        // name.
        if (!e.name || !*e.name) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(QString::fromUtf8(e.text));
        a->setObjectName(QString::fromLatin1(e.name));
        actions.insert(a->objectName(), a);
    }
    return menu;
}

// Builds the boxes in list order, and the order matters: a box with a negative column goes into
// the cell of the box before it. Each box is entered by name with its tier and, where it has one,
// its column; the text and tier methods below work from these entries.
void TLineBillFrame::BuildHeader(const std::vector<THeaderBox> &list, int columns)
{
    ptitle = new QFrame(this);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setAttribute(Qt::WA_StyledBackground);
    ptitle->setStyleSheet(QStringLiteral("#ptitle { background: #eef3f9; border-bottom: 1px solid #c5d3e4; }"));
    headerGrid = new QGridLayout(ptitle);
    headerGrid->setContentsMargins(8, 6, 8, 6);
    headerGrid->setHorizontalSpacing(6);
    headerGrid->setVerticalSpacing(3);
    // Even columns hold labels and keep their natural width, odd ones hold boxes and share the
    // spare width. A labelled box given column 2 has its label in 2 and itself in 3, which
    // stretches.
    for (int c = 0; c < columns; ++c)
        headerGrid->setColumnStretch(c, c % 2 ? 1 : 0);
    QWidget *previous = nullptr;
    for (const THeaderBox &b : list) {
        const QString name = QString::fromLatin1(b.name);
        QWidget *w = nullptr;
        switch (b.kind) {
        case TBoxKind::Edit: w = new QLineEdit(ptitle); break;
        case TBoxKind::Combo: {
            auto *cb = new QComboBox(ptitle);
            cb->setEditable(true);
            // Enter on a typed text leaves it in the box without adding it to the list.
            cb->setInsertPolicy(QComboBox::NoInsert);
            // The customer box drops the customers whose names hold what is typed.
            if (name == QLatin1String("edcs"))
                OfferWhileTyping(cb, Qt::MatchContains);
            w = cb;
            break;
        }
        case TBoxKind::List: w = new QComboBox(ptitle); break;
        case TBoxKind::Date: {
            auto *d = new TDateBox(ptitle);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setDate(Today());
            w = d;
            break;
        }
        case TBoxKind::Label: w = new QLabel(ptitle); break;
        }
        w->setObjectName(name);
        w->setFixedHeight(kBoxHeight);
        w->setMinimumWidth(60);
        boxes.insert(name, w);
        // Columns are kept in lower case, so HeaderValues and ShowHeaderValues use lower-case
        // keys. A box without a column takes no part in either.
        if (b.column)
            boxColumns.insert(name, QString::fromLatin1(b.column).toLower());
        boxTiers.insert(name, b.tier);
        if (b.col < 0 && previous) {
            // Beside the previous box, in its cell.
            const int idx = headerGrid->indexOf(previous);
            // The place and spans have to be read before removeWidget, which takes the item out of
            // the grid. The pair then takes over the same cell: a box at row 1, column 3 with span
            // 3 gives its row, column and full span to the pair.
            int r = 0, c = 0, rs = 0, cs = 0;
            headerGrid->getItemPosition(idx, &r, &c, &rs, &cs);
            headerGrid->removeWidget(previous);
            auto *cell = new QWidget(ptitle);
            auto *pair = new QHBoxLayout(cell);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(4);
            // The first box takes the width that is left, the joined one stays at 90. The joined
            // box gets no label but keeps its own tier, so it can be hidden alone.
            pair->addWidget(previous, 1);
            pair->addWidget(w);
            w->setFixedWidth(90);
            headerGrid->addWidget(cell, r, c, rs, cs);
            continue;
        }
        previous = w;
        int boxCol = b.col;
        // With a label, the label takes the given column and the box the next one; without, the
        // box itself stands in the given column.
        if (b.label) {
            auto *l = new QLabel(QString::fromUtf8(b.labelText), ptitle);
            l->setObjectName(QString::fromLatin1(b.label));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setFixedHeight(kBoxHeight);
            labels.insert(l->objectName(), l);
            boxLabels.insert(name, l);
            headerGrid->addWidget(l, b.row, b.col);
            ++boxCol;
        }
        headerGrid->addWidget(w, b.row, boxCol, 1, b.span);
    }
    layout()->addWidget(ptitle);
    // Starts with all tiers shown, which also sets the panel's fixed height for the first time.
    ShowHeaderTier(3);
}

// Applies a tier to boxes, labels and added widgets, then to the panel height. It can be run again
// at any time, and AddHeaderWidget and SetBoxShown do so with the current tier. The clamp keeps
// the index inside kTierHeight: 0 becomes 1 and 7 becomes 3.
void TLineBillFrame::ShowHeaderTier(int t)
{
    tier = std::clamp(t, 1, 3);
    for (auto it = boxTiers.begin(); it != boxTiers.end(); ++it) {
        const bool shown = it.value() <= tier;
        // A box needs both its tier and the form's consent: one hidden by SetBoxShown stays hidden
        // in every tier.
        const bool on = shown && !hiddenBoxes.contains(it.key());
        boxes.value(it.key())->setVisible(on);
        if (QLabel *l = boxLabels.value(it.key()))
            l->setVisible(on);
    }
    for (auto it = widgetTiers.begin(); it != widgetTiers.end(); ++it)
        it.key()->setVisible(it.value() <= tier);
    // The panel heights of the three tiers, never cutting a row of boxes.
    headerGrid->invalidate();
    // Hidden boxes take no room in the size hint. In tier 2 a hint of 150 gives the usual 156,
    // while a hint of 170 raises the panel to 170.
    ptitle->setFixedHeight(std::max(kTierHeight[tier], headerGrid->sizeHint().height()));
}

// For a widget that is not a header box: it has a tier but no name or column, so its content is
// not among the header values. BuildHeader must have run, as it makes the grid.
void TLineBillFrame::AddHeaderWidget(QWidget *w, int row, int col, int tierOfWidget)
{
    headerGrid->addWidget(w, row, col);
    widgetTiers.insert(w, tierOfWidget);
    ShowHeaderTier(tier);
}

// Enters a box made outside BuildHeader, such as the payment style of NewMoneyPanel. It joins the
// header values through its column but gets no tier, so ShowHeaderTier leaves it alone.
void TLineBillFrame::RegisterBox(const QString &name, QWidget *w, const QString &column)
{
    w->setObjectName(name);
    boxes.insert(name, w);
    if (!column.isEmpty())
        boxColumns.insert(name, column.toLower());
}

// Showing a box only lifts the form's own hiding: a box of tier 3 still stays out of sight while
// tier 2 is on.
void TLineBillFrame::SetBoxShown(const QString &name, bool shown)
{
    if (shown)
        hiddenBoxes.remove(name);
    else
        hiddenBoxes.insert(name);
    ShowHeaderTier(tier);
}

// Clearing the list also clears the text, and the first entry added to an empty combo box becomes
// the current one, so an editable box gets its typed text back afterwards. A pure list box ends on
// its first entry.
void TLineBillFrame::FillBoxList(const QString &name, const QStringList &entries)
{
    auto *c = qobject_cast<QComboBox *>(Box(name));
    if (!c)
        return;
    const QString text = c->currentText();
    c->clear();
    c->addItems(entries);
    if (c->isEditable())
        c->setEditText(text);
}

void TLineBillFrame::LoadTitlePicture()
{
    const QString picture = TitlePictureUrl(QStringLiteral("billtop.jpg"));
    // The picture rule follows the base style and is drawn over its gradient. Without a picture
    // the sheet stays as it is.
    if (!picture.isEmpty())
        aptitle->setStyleSheet(titleStyle + QStringLiteral("#aptitle { border-image: ") + picture +
                               QStringLiteral(" 0 0 0 0 stretch stretch; }"));
}

void TLineBillFrame::aptitleDblClick()
{
    if (ReplaceTitlePicture(QStringLiteral("billtop.jpg")))
        LoadTitlePicture();
}

// Boxes in the first list are disabled in view; line edits in the second only become read-only, so
// their text can still be selected and copied. Names without a box are skipped. The salesperson
// comes last, so that its permission overrides what the first list has just enabled.
void TLineBillFrame::SetBoxesEditable(const QStringList &disabledInView, const QStringList &readOnlyInView, bool edit)
{
    for (const QString &n : disabledInView)
        if (QWidget *w = Box(n))
            w->setEnabled(edit);
    for (const QString &n : readOnlyInView)
        if (auto *e = qobject_cast<QLineEdit *>(Box(n)))
            e->setReadOnly(!edit);
    // The salesperson changes only with its permission.
    QWidget *salesperson = Box(QStringLiteral("edyewuyuan"));
    if (edit && salesperson)
        salesperson->setEnabled(HasPermission(kind.Permission(LineAction::Salesperson)));
}

// An unknown name gives an empty text, because a cast of a null pointer is null again and every
// branch is passed over. An invalid date gives an empty text too.
QString TLineBillFrame::BoxText(const QString &name) const
{
    QWidget *w = Box(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *d = qobject_cast<TDateBox *>(w)) {
        const QDate day = d->TakeDate();
        return day.isValid() ? DateText(day) : QString();
    }
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return {};
}

void TLineBillFrame::SetBoxText(const QString &name, const QString &text)
{
    QWidget *w = Box(name);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
        // Shows the start of a text longer than the box, where setText would leave the cursor at
        // its end.
        e->setCursorPosition(0);
    } else if (auto *d = qobject_cast<TDateBox *>(w)) {
        // Ten characters are just the date part, so a value with a time behind it still parses. An
        // empty or unreadable value becomes today.
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(date.isValid() ? date : Today());
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // A text that is not in the list gives index -1, so nothing is selected and BoxText
            // then returns an empty text.
            c->setCurrentIndex(c->findText(text));
        }
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
}

QHash<QString, QString> TLineBillFrame::HeaderValues() const
{
    QHash<QString, QString> v;
    for (auto it = boxColumns.begin(); it != boxColumns.end(); ++it)
        v.insert(it.value(), BoxText(it.key()).trimmed());
    return v;
}

// With onlyGiven, boxes whose column is missing from the values keep their content. Without it
// they are set to an empty text, which for a date box means today. The keys must be in lower case.
void TLineBillFrame::ShowHeaderValues(const QHash<QString, QString> &values, bool onlyGiven)
{
    for (auto it = boxColumns.begin(); it != boxColumns.end(); ++it)
        if (!onlyGiven || values.contains(it.value()))
            SetBoxText(it.key(), values.value(it.value()));
}

void TLineBillFrame::FillStockList()
{
    auto *stock = qobject_cast<QComboBox *>(Box(QStringLiteral("edstock")));
    if (!stock)
        return;
    FillBoxList(QStringLiteral("edstock"), WarehouseNames());
    // The first warehouse is the choice when nothing is remembered. A remembered name that is no
    // longer in the list gives -1 below, which leaves no warehouse selected.
    stock->setCurrentIndex(stock->count() ? 0 : -1);
    const QString remembered = ReadIniValue(SettingsFile(), QStringLiteral("STOCKSELECTED"), kind.StockKey(),
                                            QString::fromUtf8(kind.defaultStock))
                                   .trimmed();
    if (!remembered.isEmpty())
        stock->setCurrentIndex(stock->findText(remembered));
}

} // namespace norix
