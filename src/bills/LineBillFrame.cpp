#include "bills/LineBillFrame.h"
#include "bills/core/BillSave.h"
#include "bills/core/LineStatusActions.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "masterdata/uniProductSelect.h"
#include "core/uniFunctionIni.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "masterdata/uniCPCStock.h"
#include "printing/report/ReportObject.h"
#include "printing/unibillprintselect.h"
#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {

bool on(const QString &sw) { return sw == QLatin1String("1"); }

// Heights of the header panel by tier: 3, 5 and 6 rows of boxes.
constexpr int kTierHeight[] = {0, 100, 156, 188};
constexpr int kBoxHeight = 24;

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

std::vector<TMenuEntry> LineBillMenu(const std::vector<TMenuEntry> &afterRows, const std::vector<TMenuEntry> &afterLayout,
                                     bool gridLayout)
{
    std::vector<TMenuEntry> m = {{"naddrow", "增加行(&A)"},
                                 {"ndeleterow", "删除当前行(&D)"},
                                 {"nmoveup", "上移当前行(&S)"},
                                 {"nmovedown", "下移当前行(&X)"}};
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

TLineBillFrame::TLineBillFrame(const LineBillKind &k, QWidget *parent)
    : QWidget(parent), kind(k), shownKind(&k), engine(k)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setMinimumSize(900, 550);
    setWindowTitle(BillKindCaption(k.Base()));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    qApp->installEventFilter(this);
}

TLineBillFrame::~TLineBillFrame() { qApp->removeEventFilter(this); }

TStringGridPlus &TLineBillFrame::Grid() const { return *lines; }

QAbstractButton *TLineBillFrame::Button(const QString &name) const { return buttons.value(name); }
QAction *TLineBillFrame::MenuItem(const QString &name) const { return actions.value(name); }
QWidget *TLineBillFrame::Box(const QString &name) const { return boxes.value(name); }
QLabel *TLineBillFrame::HeaderLabel(const QString &name) const { return labels.value(name); }

void TLineBillFrame::BuildTitleBar(const std::vector<TTitleButton> &list, const std::vector<TMenuEntry> &more)
{
    aptitle = new QWidget(this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setAttribute(Qt::WA_StyledBackground);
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

QMenu *TLineBillFrame::BuildMenu(const QString &name, const std::vector<TMenuEntry> &entries)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    for (const TMenuEntry &e : entries) {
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
            cb->setInsertPolicy(QComboBox::NoInsert);
            w = cb;
            break;
        }
        case TBoxKind::List: w = new QComboBox(ptitle); break;
        case TBoxKind::Date: {
            auto *d = new QDateEdit(ptitle);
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
        if (b.column)
            boxColumns.insert(name, QString::fromLatin1(b.column).toLower());
        boxTiers.insert(name, b.tier);
        if (b.col < 0 && previous) {
            // Beside the previous box, in its cell.
            const int idx = headerGrid->indexOf(previous);
            int r = 0, c = 0, rs = 0, cs = 0;
            headerGrid->getItemPosition(idx, &r, &c, &rs, &cs);
            headerGrid->removeWidget(previous);
            auto *cell = new QWidget(ptitle);
            auto *pair = new QHBoxLayout(cell);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(4);
            pair->addWidget(previous, 1);
            pair->addWidget(w);
            w->setFixedWidth(90);
            headerGrid->addWidget(cell, r, c, rs, cs);
            continue;
        }
        previous = w;
        int boxCol = b.col;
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
    ShowHeaderTier(3);
}

void TLineBillFrame::ShowHeaderTier(int t)
{
    tier = std::clamp(t, 1, 3);
    for (auto it = boxTiers.begin(); it != boxTiers.end(); ++it) {
        const bool shown = it.value() <= tier;
        const bool on = shown && !hiddenBoxes.contains(it.key());
        boxes.value(it.key())->setVisible(on);
        if (QLabel *l = boxLabels.value(it.key()))
            l->setVisible(on);
    }
    for (auto it = widgetTiers.begin(); it != widgetTiers.end(); ++it)
        it.key()->setVisible(it.value() <= tier);
    // The panel heights of the three tiers, never cutting a row of boxes.
    headerGrid->invalidate();
    ptitle->setFixedHeight(std::max(kTierHeight[tier], headerGrid->sizeHint().height()));
}

void TLineBillFrame::AddHeaderWidget(QWidget *w, int row, int col, int tierOfWidget)
{
    headerGrid->addWidget(w, row, col);
    widgetTiers.insert(w, tierOfWidget);
    ShowHeaderTier(tier);
}

void TLineBillFrame::RegisterBox(const QString &name, QWidget *w, const QString &column)
{
    w->setObjectName(name);
    boxes.insert(name, w);
    if (!column.isEmpty())
        boxColumns.insert(name, column.toLower());
}

void TLineBillFrame::SetBoxShown(const QString &name, bool shown)
{
    if (shown)
        hiddenBoxes.remove(name);
    else
        hiddenBoxes.insert(name);
    ShowHeaderTier(tier);
}

void TLineBillFrame::BuildGrid(int rowCount, bool gridMenu)
{
    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    lines = &advgrid->Grid();
    LoadGridLayout(*lines, kind.Layout(), rowCount);
    lines->SetColWidth(0, 0);
    advgrid->SetColumnSizing(true);
    advgrid->SetColumnMoving(true);
    advgrid->SetEditing(b_IfEdit);
    lines->OnCellValidate = [this](int col, int row, QString &value, bool &) {
        const LineRunResult r = engine.Run(*lines, col, row, value, EditContext());
        if (r.totals)
            ShowTotals(r.values);
    };
    if (gridMenu) {
        pmgrid = BuildMenu(QStringLiteral("pmgrid"), {{"N7", "增加行"}, {"N8", "删除当前行"}, {"mni1", "复制上一格"},
                                                        {"mni2", "复制上一行"}});
        advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(advgrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { pmgrid->popup(advgrid->viewport()->mapToGlobal(p)); });
    }
    layout()->addWidget(advgrid);
    buildRecentPrices();
    bindFrameCommands();
}

void TLineBillFrame::buildRecentPrices()
{
    pjinqijiage = new QFrame(advgrid);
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
    pjinqijiage->resize(190, 130);
    pjinqijiage->hide(); // shown by the system parameters (ApplyDisplaySettings)
    connect(close, &QToolButton::clicked, pjinqijiage, &QWidget::hide);
    connect(minimise, &QToolButton::clicked, this, [this, cap] {
        l5price->setVisible(!l5price->isVisible());
        pjinqijiage->resize(190, l5price->isVisible() ? 130 : cap->sizeHint().height() + 2);
        placeRecentPrices();
    });
}

void TLineBillFrame::placeRecentPrices()
{
    if (!pjinqijiage || !pjinqijiage->isVisible())
        return;
    const QRect vp = advgrid->viewport()->geometry();
    pjinqijiage->move(vp.right() - pjinqijiage->width() - 5, vp.bottom() - pjinqijiage->height() - 20);
    pjinqijiage->raise();
}

void TLineBillFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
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
    const QString customer = Box(QStringLiteral("edcs")) ? BoxText(QStringLiteral("edcs")).trimmed() : QString();
    l5price->setText(RecentPricesText(kind.Table(), model, spec, price, customer).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The panel grows to show every line of the text (the price ratio below the five prices).
    if (l5price->isVisible()) {
        const int caption = pjinqijiage->findChild<QWidget *>(QStringLiteral("pjinqijiagecaption"))->sizeHint().height();
        pjinqijiage->resize(190, std::max(130, caption + l5price->sizeHint().height() + 8));
        placeRecentPrices();
    }
}

QString TLineBillFrame::CellListSql(const TCols &c, int row, QVariantList &args)
{
    const QString f = c.ffieldname.trimmed().toUpper();
    const QString src = kind.listSwitch ? SysParas.*(kind.listSwitch) : QString();
    const QString table = src == QLatin1String("1")   ? QStringLiteral("cqproduct")
                          : src == QLatin1String("2") ? kind.Table()
                                                      : QString();
    if (f == QLatin1String("FNAME") && !table.isEmpty())
        return QStringLiteral("select distinct fname from ") + table + QStringLiteral(" order by fname");
    if (f == QLatin1String("FXINGHAO") && !table.isEmpty()) {
        const QString name = Grid().CellByField(QStringLiteral("FNAME"), row).trimmed();
        if (!name.isEmpty())
            args << QStringLiteral("%") + name + QStringLiteral("%");
        return QStringLiteral("select distinct fxinghao from ") + table +
               (name.isEmpty() ? QString() : QStringLiteral(" where FName like ?")) + QStringLiteral(" order by fxinghao");
    }
    if (f == QLatin1String("FGUIGE") && !table.isEmpty()) {
        const QString model = Grid().CellByField(QStringLiteral("FXINGHAO"), row).trimmed();
        if (!model.isEmpty())
            args << model;
        return QStringLiteral("select distinct fguige from ") + table +
               (model.isEmpty() ? QString() : QStringLiteral(" where upper(fxinghao)=upper(?)")) +
               QStringLiteral(" order by fguige");
    }
    if (f == QLatin1String("FUNIT") || f == QLatin1String("FUNIT2"))
        return QStringLiteral("select FName from cqUnit order by FItemID");
    if (f == QLatin1String("FCOLOR"))
        return QStringLiteral("select FName from cqColor order by FItemID");
    if (f == QLatin1String("FPACK"))
        return QStringLiteral("select FName from cqPack order by FItemID");
    if (f == QLatin1String("FCOMPANY"))
        return QStringLiteral("select distinct fcompany from ") + kind.Table();
    if (remarkLists && f.startsWith(QLatin1String("FDESCRIPTION")) && on(SysParas.REMSALEMEMO))
        return QStringLiteral("select distinct ") + c.ffieldname.trimmed() + QStringLiteral(" from ") + kind.Table() +
               QStringLiteral(" order by 1");
    return {};
}

void TLineBillFrame::FillBoxList(const QString &name, const QString &sql)
{
    auto *c = qobject_cast<QComboBox *>(Box(name));
    if (!c)
        return;
    const QString text = c->currentText();
    c->clear();
    QSqlQuery q = Data().Exec(sql);
    while (q.next())
        c->addItem(q.value(0).toString());
    if (c->isEditable())
        c->setEditText(text);
}

void TLineBillFrame::OnClick(QAbstractButton *button, const std::function<void()> &handler)
{
    connect(button, &QAbstractButton::clicked, this, [handler] { RunReported(handler); });
}

void TLineBillFrame::OnMenu(const QString &item, const std::function<void()> &handler)
{
    if (QAction *a = MenuItem(item))
        connect(a, &QAction::triggered, this, [handler] { RunReported(handler); });
}

void TLineBillFrame::bindFrameCommands()
{
    const auto bindAction = [this](const char *name, void (TLineBillFrame::*f)()) {
        OnMenu(QString::fromLatin1(name), [this, f] { (this->*f)(); });
    };
    bindAction("naddrow", &TLineBillFrame::naddrowClick);
    bindAction("ndeleterow", &TLineBillFrame::ndeleterowClick);
    bindAction("nmoveup", &TLineBillFrame::nmoveupClick);
    bindAction("nmovedown", &TLineBillFrame::nmovedownClick);
    bindAction("N7", &TLineBillFrame::naddrowClick);
    bindAction("N8", &TLineBillFrame::ndeleterowClick);
    bindAction("nexcel", &TLineBillFrame::nexcelClick);
    bindAction("ngripropertyset", &TLineBillFrame::ngripropertysetClick);
    bindAction("nsavegridproperty", &TLineBillFrame::nsavegridpropertyClick);
    if (QAbstractButton *b = Button(QStringLiteral("speditbill")))
        OnClick(b, [this] { speditbillClick(); });
    for (const auto &[name, f] : {std::pair{"spnewbill", &TLineBillFrame::spnewbillClick},
                                  std::pair{"spsavebill", &TLineBillFrame::spsavebillClick},
                                  std::pair{"spaudit", &TLineBillFrame::spauditClick},
                                  std::pair{"sbqianhui", &TLineBillFrame::sbqianhuiClick}})
        if (QAbstractButton *b = Button(QString::fromLatin1(name)))
            OnClick(b, [this, f] { (this->*f)(); });
    bindAction("ncopy", &TLineBillFrame::ncopyClick);
    bindAction("nfanshen", &TLineBillFrame::nfanshenClick);
    bindAction("nzuofei", &TLineBillFrame::nzuofeiClick);
    if (QAbstractButton *b = Button(QStringLiteral("sppreviewbill")))
        OnClick(b, [this] { PrintBill(true); });
    if (QAbstractButton *b = Button(QStringLiteral("sbprintbill")))
        OnClick(b, [this] { PrintBill(false); });

    // The ellipsis of the product-code column opens the product picker.
    connect(advgrid, &TStringGridView::ellipsisClicked, this, [this](int col, int) {
        RunReported([this, col] {
            if (!Allowed(LineAction::Edit))
                return;
            const TCols *c = Grid().Cols(col);
            if (c && c->ffieldname.trimmed().toUpper() == QLatin1String("FBIANMA"))
                OpenProductPicker(QString());
        });
    });
    // A double click on the header row sets the layout up; on a line, the stock of its product.
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this](int, int row) {
        try {
            if (row < Grid().FirstDataRow()) {
                if (!HasPermission(0)) {
                    MessageInfo(kNoPermissionText);
                    return;
                }
                ngripropertysetClick();
                return;
            }
            ShowProductStock(this, Grid().CellByField(QStringLiteral("FXINGHAO"), row),
                             Grid().CellByField(QStringLiteral("FGUIGE"), row));
        } catch (const std::exception &) {
        }
    });
    // Entering another line shows the recent prices of its product.
    connect(advgrid, &TStringGridView::currentCellChanged, this, [this](int, int row) {
        if (SysParas.IFSHOW5PRICE != QLatin1String("1"))
            return;
        try {
            const QString model = Grid().CellByField(QStringLiteral("FXINGHAO"), row).trimmed();
            const QString spec = Grid().CellByField(QStringLiteral("FGUIGE"), row).trimmed();
            if (!model.isEmpty() || !spec.isEmpty())
                ShowRecentPrices(model, spec, Grid().CellByField(QStringLiteral("FPRICE"), row).trimmed());
        } catch (const std::exception &) {
        }
    });
    advgrid->OnGetEditorProp = [this](int col, int row, QStringList &items) {
        try {
            const TCols *c = Grid().Cols(col);
            if (!c)
                return;
            QVariantList args;
            const QString sql = CellListSql(*c, row, args);
            if (sql.isEmpty())
                return;
            QSqlQuery q = Data().Exec(sql, args);
            while (q.next())
                items << q.value(0).toString();
        } catch (const std::exception &) {
            // The editor shows what was filled.
        }
    };
}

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
    pweightparent = new QWidget(totals);
    pweightparent->setObjectName(QStringLiteral("pweightparent"));
    auto *w = new QHBoxLayout(pweightparent);
    w->setContentsMargins(0, 0, 0, 0);
    pweight = totalLabel(caption(2, QStringLiteral("合计重量:")), pweightparent, w);
    pweight->setObjectName(QStringLiteral("pweight"));
    first->addWidget(pweightparent);
    first->addStretch(1);
    grid->addLayout(first, 0, 0);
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
    RegisterBox(QStringLiteral("edstyle"), style, styleColumn);
    return panel;
}

void TLineBillFrame::LoadTitlePicture()
{
    const QString picture = ProgramFolder() + QStringLiteral("resource/billtop.jpg");
    if (QFile::exists(picture))
        aptitle->setStyleSheet(titleStyle + QStringLiteral("#aptitle { border-image: url(") + picture +
                               QStringLiteral(") 0 0 0 0 stretch stretch; }"));
}

void TLineBillFrame::aptitleDblClick()
{
    if (!HasPermission(0)) {
        MessageInfo(kNoPermissionText);
        return;
    }
    const QString file = ChooseOpenFile(QString(), QString(), QStringLiteral("JPG图片格式 (*.jpg *.JPG)"));
    if (file.isEmpty() || !QFile::exists(file))
        return;
    const QString folder = ProgramFolder() + QStringLiteral("resource/");
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("billtop.jpg");
    if (QFile::exists(target)) {
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        QFile::remove(target);
    }
    if (!QFile::copy(file, target))
        throw NorixError(QStringLiteral("无法复制图片到 ") + target);
    LoadTitlePicture();
}

void TLineBillFrame::SetCaptionWord(const QString &word)
{
    captionWord = word;
    pResult->setText(QStringLiteral(" ") + shownKind->Caption() + QStringLiteral(" - ") + word);
}

bool TLineBillFrame::Allowed(int action)
{
    if (HasPermission(kind.Permission(action)))
        return true;
    MessageInfo(kNoPermissionText);
    return false;
}

bool TLineBillFrame::RefuseOtherKind()
{
    if (shownKind == &kind)
        return false;
    MessageInfo(QStringLiteral("本单是【") + shownKind->Caption() + QStringLiteral("】，在【") + kind.Caption() +
                QStringLiteral("】窗口中只能查看，不能修改！"));
    return true;
}

bool TLineBillFrame::SetEditMode(int mode)
{
    const bool edit = mode == 0;
    if (edit && l_InterID != QLatin1String("0")) {
        if (RefuseOtherKind())
            return false;
        const QString status = LookupField(kind.Table(), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"),
                                           {l_InterID})
                                   .trimmed();
        const QString refusal = kind.EditRefusal(status);
        if (!refusal.isEmpty()) {
            MessageInfo(refusal);
            return false;
        }
    }
    b_IfEdit = edit;
    advgrid->SetEditing(edit);
    ApplyEditMode(edit);
    SetCaptionWord(edit ? QStringLiteral("编辑") : QStringLiteral("查看"));
    return true;
}

bool TLineBillFrame::RunStatusAction(int action)
{
    const StatusAction *a = FindLineStatusAction(kind.kind, action);
    if (!a || !Allowed(action) || RefuseOtherKind())
        return false;
    const StatusActionResult r = RunLineStatusAction(kind, *a, l_InterID, BoxText(QStringLiteral("edBillNo")).trimmed());
    if (!r.done)
        return false;
    if (Box(QStringLiteral("lBillStatus")))
        SetBoxText(QStringLiteral("lBillStatus"), r.status);
    if (a->viewAfter)
        SetEditMode(1);
    if (a->done)
        MessageInfo(QString::fromUtf8(a->done));
    return true;
}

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

QString TLineBillFrame::BoxText(const QString &name) const
{
    QWidget *w = Box(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return DateText(d->date());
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
        e->setCursorPosition(0);
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(date.isValid() ? date : Today());
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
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

void TLineBillFrame::ShowHeaderValues(const QHash<QString, QString> &values, bool onlyGiven)
{
    for (auto it = boxColumns.begin(); it != boxColumns.end(); ++it)
        if (!onlyGiven || values.contains(it.value()))
            SetBoxText(it.key(), values.value(it.value()));
}

void TLineBillFrame::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        SetCaptionWord(QStringLiteral("查看"));
        LoadBill();
        SetEditMode(1);
        return;
    }
    SetShownKind(kind);
    ShowNewNumber();
    OnNewBill();
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
}

void TLineBillFrame::LoadBill() { LoadShownBill(); }

bool TLineBillFrame::SaveBill() { return SaveShownBill(); }

void TLineBillFrame::ShowNewNumber() { SetBoxText(QStringLiteral("edBillNo"), NewBillNo(kind.kind)); }

void TLineBillFrame::spnewbillClick()
{
    if (!StartNewBill())
        return;
    ClearLines();
    for (const QString &b : NewBillEmpties())
        SetBoxText(b, QString());
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    ClearTotals();
    OnNewBill();
    // Last: a number may depend on the boxes of the new bill (the delivery note's customer).
    ShowNewNumber();
}

void TLineBillFrame::spsavebillClick()
{
    if (!SaveCommandAllowed() || !SaveBill())
        return;
    OnSaved();
    SetEditMode(1);
    if (on(SysParas.AutoNewBill))
        spnewbillClick();
}

void TLineBillFrame::ncopyClick()
{
    if (!StartNewBill())
        return;
    ShowNewNumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    OnCopy();
}

bool TLineBillFrame::StartNewBill()
{
    if (!Allowed(LineAction::Edit))
        return false;
    l_InterID = QStringLiteral("0");
    SetShownKind(kind);
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
    return true;
}

void TLineBillFrame::FillStockList()
{
    auto *stock = qobject_cast<QComboBox *>(Box(QStringLiteral("edstock")));
    if (!stock)
        return;
    FillBoxList(QStringLiteral("edstock"), QStringLiteral("select fname from cqstock"));
    stock->setCurrentIndex(stock->count() ? 0 : -1);
    const QString remembered = ReadIniValue(SettingsFile(), QStringLiteral("STOCKSELECTED"), kind.StockKey(),
                                            QString::fromUtf8(kind.defaultStock))
                                   .trimmed();
    if (!remembered.isEmpty())
        stock->setCurrentIndex(stock->findText(remembered));
}

LoadedBill TLineBillFrame::LoadShownBill()
{
    const LoadedBill bill = LoadLineBill(kind.Table(), l_InterID, Grid());
    SetShownKind(bill.kind ? *bill.kind : kind);
    ShowHeaderValues(bill.header);
    RefreshTotals();
    return bill;
}

void TLineBillFrame::ShowTotals(const BillTotals &t)
{
    pqty->setText(t.qty);
    pamount->setText(t.amount);
    pweight->setText(t.weight);
    pdaxie->setText(t.inWords);
}

void TLineBillFrame::RefreshTotals() { ShowTotals(ComputeBillTotals(*lines)); }

void TLineBillFrame::ClearTotals() { ShowTotals({}); }

LineEditContext TLineBillFrame::EditContext()
{
    LineEditContext ctx;
    if (Box(QStringLiteral("edcs")))
        ctx.customer = BoxText(QStringLiteral("edcs")).trimmed();
    ctx.openProductPicker = [this](const QString &code) { OpenProductPicker(code); };
    ctx.showRecentPrices = [this](const QString &m, const QString &s, const QString &p) {
        try {
            ShowRecentPrices(m, s, p);
        } catch (const std::exception &) {
        }
    };
    return ctx;
}

int TLineBillFrame::DefRowCount() const
{
    bool ok = false;
    const int n = SysParas.DefRowCount.trimmed().toInt(&ok);
    return ok && n >= 2 ? n : 2;
}

void TLineBillFrame::ClearLines()
{
    TStringGridPlus &g = Grid();
    g.BeginUpdate();
    g.ClearRows(g.FirstDataRow(), g.DataRowCount());
    g.SetRowCount(DefRowCount());
    g.Renumber();
    g.EndUpdate();
}

void TLineBillFrame::ApplyDisplaySettings()
{
    const auto on = [](const QString &sw) { return sw == QLatin1String("1"); };
    LoadTitlePicture();
    pjinqijiage->setVisible(on(SysParas.IFSHOW5PRICE) && kind.HasPartner());
    pdaxieparent->setVisible(on(SysParas.showdaxie));
    pweightparent->setVisible(on(SysParas.SHOWWEIGHT));
    Grid().SetRowCount(DefRowCount());
}

bool TLineBillFrame::SaveCommandAllowed()
{
    if (!Allowed(LineAction::Edit) || RefuseOtherKind())
        return false;
    if (!b_IfEdit) {
        MessageInfo(QStringLiteral("本单不在编辑状态，不能保存！"));
        return false;
    }
    advgrid->CommitEditor();
    return true;
}

bool TLineBillFrame::GridCommandAllowed()
{
    if (!b_IfEdit)
        return false;
    return Allowed(LineAction::Edit);
}

void TLineBillFrame::speditbillClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    SetEditMode(0);
    Box(QStringLiteral("edzbbillno"))->setFocus();
}

void TLineBillFrame::naddrowClick()
{
    if (!GridCommandAllowed())
        return;
    Grid().AddRow();
    Grid().Renumber();
}

void TLineBillFrame::ndeleterowClick()
{
    if (!GridCommandAllowed())
        return;
    TStringGridPlus &g = Grid();
    const int row = advgrid->Row();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    g.ClearRows(row, 1);
    if (g.DataRowCount() > 1) {
        g.RemoveRows(row, 1);
        g.Renumber();
    }
    RefreshTotals();
}

void TLineBillFrame::nmoveupClick()
{
    if (!GridCommandAllowed())
        return;
    const int top = advgrid->SelectionTop();
    const int bottom = advgrid->SelectionBottom();
    if (top <= Grid().FirstDataRow() || bottom < top)
        return;
    Grid().MoveRow(top - 1, bottom);
    advgrid->SelectRows(top - 1, bottom - 1);
}

void TLineBillFrame::nmovedownClick()
{
    if (!GridCommandAllowed())
        return;
    const int top = advgrid->SelectionTop();
    const int bottom = advgrid->SelectionBottom();
    if (bottom >= Grid().LastDataRow() || bottom < top || top < Grid().FirstDataRow())
        return;
    Grid().MoveRow(bottom + 1, top);
    advgrid->SelectRows(top + 1, bottom + 1);
}

void TLineBillFrame::nexcelClick()
{
    if (!Allowed(LineAction::Print))
        return;
    advgrid->setEnabled(false);
    struct Enable {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{advgrid};
    ExportGridToExcel(Grid(), {QString(), kind.Caption()}, this);
    LogOperation(kind.Caption(), QStringLiteral("导出"), BoxText(QStringLiteral("edBillNo")));
}

void TLineBillFrame::nsavegridpropertyClick()
{
    try {
        SaveGridLayout(Grid());
        LogOperation(kind.Caption(), QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception &) {
        MessageWarning(QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MessageInfo(QStringLiteral("表格的宽度和列顺序保存成功。"));
}

void TLineBillFrame::ngripropertysetClick()
{
    if (!HasPermission(0)) {
        MessageInfo(kNoPermissionText);
        return;
    }
    Tfrmgridsetting dlg(this);
    dlg.setWindowTitle(QStringLiteral("表格设置-") + kind.Caption());
    dlg.l_tn = kind.Layout();
    RunModal(&dlg);
}

void TLineBillFrame::PrintBill(bool preview)
{
    if (!Allowed(LineAction::Print))
        return;
    if (l_InterID == QLatin1String("0")) {
        MessageInfo(QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    const QString fixed = FixedPrintTemplate();
    if (fixed.isEmpty()) {
        // The dialog frees itself when it closes; one the modal run left open goes here.
        QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
        dlg->l_DATASQL = kind.Base().print.view
                             ? QString()
                             : QStringLiteral("select ") + PrintParamColumns() + QStringLiteral(" * from ") + kind.Table() +
                                   QStringLiteral(" where FInterID=") + QString::number(l_InterID.toLongLong());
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

void TLineBillFrame::BarcodeSearch(QLineEdit *box, const QString &code)
{
    if (SysParas.tiaomastart != QLatin1String("1") || code.isEmpty())
        return;
    if (!HasPermission(kind.Permission(LineAction::Edit))) {
        MessageInfo(kNoPermissionText);
        return;
    }
    bool ok = false;
    const int shortest = SysParas.tiaomaweishu.trimmed().toInt(&ok);
    if (ok && code.size() < shortest)
        return;
    const QString id = LookupField(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), QStringLiteral("where ftiaoma=?"), {code});
    if (id.isEmpty() || id == QLatin1String("0"))
        return;
    // The product goes in after the box has been emptied, as a posted message would.
    PostProductPicked(this, [this](const TFieldTexts &product) { AddProductLine(product); }, id.toInt());
    QSignalBlocker block(box);
    box->clear();
    box->setFocus();
}

void TLineBillFrame::OpenProductPicker(const QString &searchText)
{
    if (QWidget *own = Box(QStringLiteral("edzbbillno")))
        own->setFocus();
    advgrid->setFocus();
    auto *picker = new TfrmProductSelect(this); // frees itself when closed
    picker->l_Select = true;
    picker->l_BILLHANDLE = this;
    picker->l_OnPicked = [this](const TFieldTexts &product) { AddProductLine(product); };
    picker->l_SQLSTR = searchText;
    picker->ptitle->setText(QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)"));
    RunModal(picker);
}

void TLineBillFrame::AddProductLine(const TFieldTexts &product)
{
    if (!product.IsEmpty())
        engine.AddProductLine(*lines, product, EditContext());
}

void TLineBillFrame::OfferEarlierRemarks()
{
    remarkLists = true;
    advgrid->OnGetEditorType = [this](int col, int, TGridEditor &e) {
        const TCols *c = Grid().Cols(col);
        if (!c || e != TGridEditor::Normal || !on(SysParas.REMSALEMEMO))
            return;
        const QString f = c->ffieldname.trimmed().toUpper();
        if (f == QLatin1String("FDESCRIPTION") || (f.startsWith(QLatin1String("FDESCRIPTION")) &&
                                                   QStringLiteral("23456789").contains(f.mid(12)) && f.size() == 13))
            e = TGridEditor::ComboEdit;
    };
}


void TLineBillFrame::closeEvent(QCloseEvent *event)
{
    if (Box(QStringLiteral("edstock")))
        WriteIniValue(SettingsFile(), QStringLiteral("STOCKSELECTED"), kind.StockKey(),
                      BoxText(QStringLiteral("edstock")).trimmed());
    QWidget::closeEvent(event);
}

bool TLineBillFrame::SaveShownBill(const LineBillSaver &save)
{
    Box(QStringLiteral("edzbbillno"))->setFocus();
    const LineBillSaveResult r =
        save ? save(l_InterID, HeaderValues(), Grid()) : SaveLineBill(kind, l_InterID, HeaderValues(), Grid());
    if (!r.saved) {
        const char *box = r.focus == LineSaveFocus::Customer ? "edcs"
                          : r.focus == LineSaveFocus::Stock  ? "edstock"
                          : r.focus == LineSaveFocus::BillNo ? "edBillNo"
                          : r.focus == LineSaveFocus::OwnNo  ? "edzbbillno"
                          : r.focus == LineSaveFocus::ReceiptAmount ? "edwei"
                                                             : nullptr;
        if (box && Box(QString::fromLatin1(box)))
            Box(QString::fromLatin1(box))->setFocus();
        return false;
    }
    if (r.firstSave)
        SetCaptionWord(QStringLiteral("查看"));
    l_InterID = r.interId;
    SetBoxText(QStringLiteral("edBillNo"), r.billNo);
    RefreshTotals();
    return true;
}

void TLineBillFrame::BuildProductBar(const TProductBar &bar)
{
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto *tools = new QHBoxLayout(ptools);
    tools->setContentsMargins(8, 3, 8, 3);
    const auto toolButton = [this](const char *name, const char *text, const QString &hint) {
        auto *b = new QToolButton(ptools);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    spselectproduct = toolButton("spselectproduct", bar.pickText, QStringLiteral("快捷录入产品"));
    lsearch = new QLabel(QString::fromUtf8(bar.label), ptools);
    lsearch->setObjectName(QStringLiteral("lsearch"));
    lsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    edsearch = new QLineEdit(ptools);
    edsearch->setFixedWidth(bar.boxWidth);
    edsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RegisterBox(QStringLiteral("edsearch"), edsearch, QString());
    sbsearch = toolButton("sbsearch", bar.searchText, QString::fromUtf8(bar.searchText));
    if (bar.right)
        tools->addStretch(1);
    tools->addWidget(spselectproduct);
    tools->addSpacing(12);
    for (QWidget *w : {static_cast<QWidget *>(lsearch), static_cast<QWidget *>(edsearch), static_cast<QWidget *>(sbsearch)})
        tools->addWidget(w);
    if (!bar.right)
        tools->addStretch(1);
    layout()->addWidget(ptools);

    OnClick(spselectproduct, [this] {
        if (Allowed(LineAction::Edit))
            OpenProductPicker(QString());
    });
    UseBarcodeBox(QStringLiteral("edsearch"));
    const auto search = [this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); };
    connect(edsearch, &QLineEdit::returnPressed, this, [search] { RunReported(search); });
    OnClick(sbsearch, search);
}

void TLineBillFrame::ShowProductBar()
{
    if (on(SysParas.tiaomastart)) {
        lsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    }
    ptools->setVisible(on(SysParas.tiaomastart));
}

void TLineBillFrame::OnKeyF9()
{
    if (ptools && ptools->isVisible())
        edsearch->setFocus();
}

void TLineBillFrame::UseBarcodeBox(const QString &boxName)
{
    auto *box = qobject_cast<QLineEdit *>(Box(boxName));
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString &t) { RunReported([this, box, t] { BarcodeSearch(box, t.trimmed()); }); });
}

void TLineBillFrame::OnNewBillKey()
{
    if (QAbstractButton *b = Button(QStringLiteral("spnewbill")))
        b->click();
}

bool TLineBillFrame::insideGrid(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && advgrid && (w == advgrid || advgrid->isAncestorOf(w));
}

// Enter in the grid: right to the next column at least 5 pixels wide; from the last column
// to the next line (a new line after the last), at position 4, or 5 when 4 is hidden.
void TLineBillFrame::gridEnter()
{
    TStringGridPlus &g = *lines;
    advgrid->CommitEditor();
    int row = advgrid->Row();
    const int col = advgrid->Col();
    if (row < 0 || col < 0)
        return;
    const QList<int> order = g.ColumnOrder();
    const int last = int(order.size()) - 1;
    int pos = g.ColumnPosition(col);
    if (pos < last) {
        do
            ++pos;
        while (pos < last && g.ColWidth(order.at(pos)) < 5);
        advgrid->SetCurrentCell(order.at(pos), row);
        return;
    }
    if (row >= g.LastDataRow()) {
        row = g.AddRow();
        g.Renumber();
    } else {
        ++row;
    }
    pos = std::min(4, last);
    if (g.ColWidth(order.at(pos)) < 5 && pos + 1 <= last)
        ++pos;
    advgrid->SetCurrentCell(order.at(pos), row);
}

bool TLineBillFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == aptitle || watched == pResult)) {
        RunReported([this] { aptitleDblClick(); });
        return true;
    }
    const QEvent::Type t = event->type();
    if (t == QEvent::Resize && watched == advgrid)
        QTimer::singleShot(0, this, [this] { placeRecentPrices(); });
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseMove) &&
        watched->objectName() == QLatin1String("pjinqijiagecaption") && pjinqijiage && pjinqijiage->isAncestorOf(static_cast<QWidget *>(watched))) {
        // The recent-price panel moves with its caption.
        auto *me = static_cast<QMouseEvent *>(event);
        if (t == QEvent::MouseButtonPress)
            panelGrab = me->position().toPoint();
        else if (me->buttons() & Qt::LeftButton)
            pjinqijiage->move(pjinqijiage->pos() + me->position().toPoint() - panelGrab);
        return true;
    }
    if (t == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            if (it.value() == watched) {
                const QString name = it.key();
                RunReported([this, name] { OnBoxLeft(name); });
                break;
            }
    }
    if (event->type() == QEvent::KeyRelease)
        pressSeen = nullptr;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // A key the receiver does not take goes on to its parents: the form acts on it once.
    if (pressSeen == event)
        return false;
    pressSeen = event;
    auto *ke = static_cast<QKeyEvent *>(event);
    const auto click = [this](const char *name) {
        if (QAbstractButton *b = Button(QString::fromLatin1(name)))
            b->click();
        return true;
    };
    switch (ke->key()) {
    case Qt::Key_F2: return click("spnewbill");
    case Qt::Key_F3:
        if (advgrid)
            advgrid->CommitEditor();
        return click("spsavebill");
    case Qt::Key_F7: return click("sppreviewbill");
    case Qt::Key_F8: return click("sbprintbill");
    case Qt::Key_F9: OnKeyF9(); return true;
    default: break;
    }
    if (ke->text() == QLatin1String("{")) {
        OnNewBillKey();
        return false; // the character still reaches the box
    }
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (insideGrid(w)) {
        if (enter) {
            gridEnter();
            return true;
        }
        if (ke->key() == Qt::Key_Down && b_IfEdit && !advgrid->CurrentEditor() &&
            advgrid->Row() == lines->LastDataRow())
            lines->AddRow();
        return false;
    }
    if (enter && !qobject_cast<QAbstractButton *>(w)) {
        focusNextChild();
        return true;
    }
    return false;
}

} // namespace norix
