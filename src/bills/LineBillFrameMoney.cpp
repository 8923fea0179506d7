// The line-bill frame: the bottom panel with the totals and a form's money panel, and the
// panel of recent prices in its room beside the grid.
#include "bills/LineBillFrame.h"
#include "core/uniFunction.h"
#include "platform/ui/grid/TStringGridView.h"
#include <algorithm>
#include <QTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {

constexpr int kRecentPanelWidth = 190;
constexpr int kRecentPanelGap = 3; // on each side of the panel in its room

// Returns only the value label, to which the caller gives its object name; the caption belongs to
// the parent and isn't needed again.
QLabel *totalLabel(const QString &caption, QWidget *parent, QHBoxLayout *row)
{
    auto *cap = new QLabel(caption, parent);
    cap->setStyleSheet(QStringLiteral("color: #33475b;"));
    auto *value = new QLabel(parent);
    value->setMinimumWidth(90);
    value->setContentsMargins(4, 0, 12, 0);
    value->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d3f72;"));
    row->addWidget(cap);
    row->addWidget(value);
    return value;
}

} // namespace

// Needs recentRoom to have its parent already: the panel becomes a sibling of the room, so the
// room's geometry can be used for the panel without converting coordinates.
void TLineBillFrame::buildRecentPrices()
{
    // The panel floats over the grid's row (its caption moves it), placed in the room kept
    // beside the grid while it is shown, so it never covers a column.
    pjinqijiage = new QFrame(recentRoom->parentWidget());
    pjinqijiage->setObjectName(QStringLiteral("pjinqijiage"));
    pjinqijiage->setFrameShape(QFrame::StyledPanel);
    pjinqijiage->setAutoFillBackground(true);
    pjinqijiage->setStyleSheet(QStringLiteral("#pjinqijiage { background: #fffdf0; border: 1px solid #b9a96a; }"));
    auto *pv = new QVBoxLayout(pjinqijiage);
    pv->setContentsMargins(0, 0, 0, 4);
    pv->setSpacing(2);
    auto *cap = new QWidget(pjinqijiage);
    cap->setObjectName(QStringLiteral("pjinqijiagecaption"));
    cap->setAttribute(Qt::WA_StyledBackground);
    cap->setStyleSheet(QStringLiteral("background: #e9dfb4;"));
    auto *ch = new QHBoxLayout(cap);
    ch->setContentsMargins(6, 1, 2, 1);
    ch->addWidget(new QLabel(QStringLiteral("近5次售价"), cap), 1);
    auto *minimise = new QToolButton(cap);
    minimise->setText(QStringLiteral("–"));
    minimise->setAutoRaise(true);
    auto *close = new QToolButton(cap);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    ch->addWidget(minimise);
    ch->addWidget(close);
    pv->addWidget(cap);
    l5price = new QLabel(pjinqijiage);
    l5price->setObjectName(QStringLiteral("l5price"));
    l5price->setContentsMargins(6, 0, 6, 0);
    l5price->setToolTip(kRecentPriceHint);
    pv->addWidget(l5price, 1);
    pjinqijiage->resize(kRecentPanelWidth, 130);
    // The room is 190 + 2 * 3 = 196 wide, the panel and a gap on each side.
    recentRoom->setFixedWidth(kRecentPanelWidth + 2 * kRecentPanelGap);
    pjinqijiage->hide(); // shown by the system parameters (ApplyDisplaySettings)
    // Closing only hides the panel, so it can be shown again without being rebuilt.
    connect(close, &QToolButton::clicked, pjinqijiage, &QWidget::hide);
    // Folds the panel to its caption or opens it again. With a caption 24 high the folded panel is
    // 26. It has to be placed anew after each change, since its position is reckoned from the
    // bottom of the room.
    connect(minimise, &QToolButton::clicked, this, [this, cap] {
        l5price->setVisible(!l5price->isVisible());
        pjinqijiage->resize(kRecentPanelWidth, l5price->isVisible() ? 130 : cap->sizeHint().height() + 2);
        placeRecentPrices();
    });
}

void TLineBillFrame::placeRecentPrices()
{
    // The frame can be resized before the panel is built, and a hidden panel needs no place.
    if (!pjinqijiage || !pjinqijiage->isVisible())
        return;
    const QRect room = recentRoom->geometry();
    // Stands 20 above the bottom of the room, but never above its top, so the caption stays in
    // reach. With a room from 100 to 500 and a height of 130 it goes to 350; with a bottom of 200
    // the reckoning gives 50 and the top, 100, wins.
    pjinqijiage->move(room.x() + kRecentPanelGap, std::max(room.top(), room.bottom() - pjinqijiage->height() - 20));
    pjinqijiage->raise();
}

void TLineBillFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Waits for the next turn of the event loop, when the layout has given the room its new
    // geometry. The frame as context drops the call if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] { placeRecentPrices(); });
}

void TLineBillFrame::ShowRecentPrices(const QString &model, const QString &spec, const QString &price)
{
    // The recent prices are those of a customer's (or supplier's) bills: a kind without one
    // has none to show.
    if (!kind.HasPartner())
        return;
    l5price->clear();
    l5price->setToolTip(kRecentPriceHint);
    // A form without the customer box asks with an empty customer.
    const QString customer = Box(QStringLiteral("edcs")) ? BoxText(QStringLiteral("edcs")).trimmed() : QString();
    // The label breaks lines at a newline, so the carriage returns of the text are turned into
    // newlines.
    l5price->setText(RecentPricesText(kind.Table(), model, spec, price, customer).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The panel grows to show every line of the text (the price ratio below the five prices).
    if (l5price->isVisible()) {
        // The caption is found by the object name given in buildRecentPrices, so both must change
        // together. A folded panel takes the new text but keeps its small height.
        const int caption = pjinqijiage->findChild<QWidget *>(QStringLiteral("pjinqijiagecaption"))->sizeHint().height();
        // With a caption of 24, a text of 70 makes 102 and the panel stays at 130; a text of 120
        // makes it 152.
        pjinqijiage->resize(kRecentPanelWidth, std::max(130, caption + l5price->sizeHint().height() + 8));
        placeRecentPrices();
    }
}

// The captions go by position: quantity, amount, weight, amount in words. A shorter list leaves
// the frame's own captions for the rest. The panel on the right may be null, and then the totals
// have the whole width.
void TLineBillFrame::BuildBottom(QWidget *right, const QStringList &captions)
{
    const auto caption = [&captions](int i, const QString &frames) {
        return i < captions.size() ? captions.at(i) : frames;
    };
    apbottom = new QWidget(this);
    apbottom->setObjectName(QStringLiteral("apbottom"));
    apbottom->setAttribute(Qt::WA_StyledBackground);
    apbottom->setStyleSheet(QStringLiteral("#apbottom { background: #eef3f9; border-top: 1px solid #c5d3e4; }"));
    auto *row = new QHBoxLayout(apbottom);
    row->setContentsMargins(10, 6, 10, 6);
    auto *totals = new QWidget(apbottom);
    auto *grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    auto *first = new QHBoxLayout;
    pqty = totalLabel(caption(0, QStringLiteral("合计数量:")), totals, first);
    pqty->setObjectName(QStringLiteral("pqty"));
    pamount = totalLabel(caption(1, QStringLiteral("合计金额:")), totals, first);
    pamount->setObjectName(QStringLiteral("pamount"));
    // Caption and value share a widget of their own, so a form can hide the weight as a whole.
    pweightparent = new QWidget(totals);
    pweightparent->setObjectName(QStringLiteral("pweightparent"));
    auto *w = new QHBoxLayout(pweightparent);
    w->setContentsMargins(0, 0, 0, 0);
    pweight = totalLabel(caption(2, QStringLiteral("合计重量:")), pweightparent, w);
    pweight->setObjectName(QStringLiteral("pweight"));
    first->addWidget(pweightparent);
    first->addStretch(1);
    grid->addLayout(first, 0, 0);
    // The same for the amount in words, which stands on a second row because of its length.
    pdaxieparent = new QWidget(totals);
    pdaxieparent->setObjectName(QStringLiteral("pdaxieparent"));
    auto *d = new QHBoxLayout(pdaxieparent);
    d->setContentsMargins(0, 0, 0, 0);
    pdaxie = totalLabel(caption(3, QStringLiteral("大写金额:")), pdaxieparent, d);
    pdaxie->setObjectName(QStringLiteral("pdaxie"));
    pdaxie->setMinimumWidth(260);
    d->addStretch(1);
    grid->addWidget(pdaxieparent, 1, 0);
    row->addWidget(totals, 1);
    if (right)
        row->addWidget(right);
    layout()->addWidget(apbottom);
}

// Hands back the grid and the style box through its reference parameters. The caller still has to
// put the style box into the grid and the panel into the frame, for instance as the right side of
// BuildBottom.
QWidget *TLineBillFrame::NewMoneyPanel(QGridLayout *&grid, QComboBox *&style, const QString &styleColumn)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pkuan"));
    grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    style = new QComboBox(panel);
    style->setEditable(true);
    style->addItems({QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")});
    style->setMinimumWidth(100);
    // Makes the payment style one of the header values under the column given; with an empty
    // column it is known by name only.
    RegisterBox(QStringLiteral("edstyle"), style, styleColumn);
    return panel;
}

// Writes into labels made by BuildBottom, which must have run before the first totals are shown.
void TLineBillFrame::ShowTotals(const BillTotals &t)
{
    pqty->setText(t.qty);
    pamount->setText(t.amount);
    pweight->setText(t.weight);
    pdaxie->setText(t.inWords);
}

// The totals are worked out anew from all the lines, so this has to be called after a change to
// them.
void TLineBillFrame::RefreshTotals() { ShowTotals(ComputeBillTotals(*lines)); }

void TLineBillFrame::ClearTotals() { ShowTotals({}); }

} // namespace norix
