// At 1280 x 720 a clerk reads whole texts: the delivery note's bill-number box, and in the
// bill lists and the batch window the bill numbers of the shipped numbering styles, dates,
// amounts up to 9,999,999.99 and the footer totals; the names, phones, barcodes, product
// descriptions and delivery dates of the master lists, the purchase list, the stock query
// and the order grid; the balance boxes of the money bills; and the delivery note's last
// columns beside its recent-price panel.
#include "MainFixture.h"
#include "bills/LineBillFrame.h"
#include "core/uniType.h"
#include "finance/unifinancebillmanagement.h"
#include "platform/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "procurement/lists/uniProcureManagement.h"
#include "sales/lists/uniSaleBatch.h"
#include "sales/lists/unisalebillmanagement.h"
#include "ui/Shot.h"
#include "warehouse/StockViewPanel.h"
#include "warehouse/lists/unickcpbillmanagement.h"
#include "warehouse/uniquerystock.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

using namespace norix;

namespace {

// The longest numbers the shipped styles give (prefix, date and time of day: style 8), on
// the last day of a year, with the largest amount a line usually carries.
const char *const kDate = "2026-12-31";
const double kAmount = 9999999.99;

// Gives each bill type that the lists offer at least one row, because a list without rows is
// reported as a failure. The tests call it after creating their MainFixture.
void addBills()
{
    const QString sale = "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fzhidan, fname,"
                         " fxinghao, fguige, fqty, fprice, famount) values (?,1,?,?,?,'华南五金机电商行','未审核','admin',"
                         "'铜芯线','BV','2.5',1,?,?)";
    // Two notes of type 1 make the total 19,999,999.98, one digit longer than either amount. The
    // type 2 note below is negative, so that a minus sign has to fit too.
    Data().Exec(sale, {1, 1, "XS-20261231235959", kDate, kAmount, kAmount});
    Data().Exec(sale, {2, 1, "XS-20261231235958", kDate, kAmount, kAmount});
    Data().Exec(sale, {3, 2, "TH-20261231235959", kDate, -kAmount, -kAmount});
    Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FBillStatus, fname, fqty, fprice, famount)"
                " values (1, 1, 'DD-20261231235959', ?, '华南五金机电商行', '未审核', '铜芯线', 1, ?, ?)",
                {kDate, kAmount, kAmount});
    // The kind serves as FInterID and keeps the rows apart. Only its last digit goes into the
    // number, so kinds 1 and 11 both give JC-20261231235951 and each number keeps its full length
    // of 17 characters.
    for (int kind : {1, 2, 11, 12})
        Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fstock, FBillStatus, fname, fqty,"
                    " fprice, famount) values (?, 1, ?, ?, ?, '成品仓库', '未审核', '铜芯线', 1, ?, ?)",
                    {kind, kind, QString("JC-2026123123595%1").arg(kind % 10), kDate, kAmount, kAmount});
    for (int ftype : {1, 2})
        Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FDate, FCS, FBillStatus, FName, FQty, FPrice,"
                    " FAmount) values (?, 1, ?, ?, ?, '江西铜业供应站', '未审核', '电解铜杆', 1, ?, ?)",
                    {ftype, ftype, QString("CG-2026123123595%1").arg(ftype), kDate, kAmount, kAmount});
    Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fdate, fbillno, fcs, foutstockno, famount, FBillStatus)"
                " values (1, 1, ?, 'SK-20261231235959', '华南五金机电商行', 'XS-20261231235959', ?, '未审核')",
                {kDate, kAmount});
    Data().Exec("insert into cqcgfukuan (FInterID, ftype, fdate, fbillno, fcs, famount, FBillStatus)"
                " values (1, 1, ?, 'FK-20261231235959', '江西铜业供应站', ?, '未审核')",
                {kDate, kAmount});
    // Type 1 carries a positive amount and type 2 a negative one, so both signs are measured in
    // the finance list.
    for (int ftype : {1, 2})
        Data().Exec("insert into piperfinance (FItemID, ftype, fdate, fbillno, faccount, famount, FBillStatus)"
                    " values (?, ?, ?, ?, '现金', ?, '未审核')",
                    {ftype, ftype, kDate, ftype == 1 ? "SR-20261231235959" : "ZC-20261231235959",
                     ftype == 1 ? kAmount : -kAmount});
}

// The texts of the grid's shown cells (data rows and footer) that do not fit their column.
QStringList cutCells(const TStringGridView *view, const QString &where)
{
    const TStringGridPlus &g = view->Grid();
    const QFontMetrics fm(view->font());
    QStringList cut;
    // Row 0 and column 0 are left out; measuring starts at index 1 in both directions. Hidden
    // columns and those without width are passed over, since nobody can read them.
    for (int c = 1; c < g.ColCount(); ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
            continue;
        for (int r = 1; r < g.RowCount(); ++r) {
            // A cell that spreads over several columns, or lies under such a cell, cannot be
            // judged by the width of its own column.
            int span = 1;
            g.CellSpan(c, r, &span, nullptr);
            if (span > 1 || g.IsCoveredCell(c, r))
                continue;
            const QString text = g.Cells(c, r);
            // Bill numbers, dates and numbers: what a clerk reads to tell bills apart and to check sums.
            static const QRegularExpression wanted(QStringLiteral("^[A-Z]{2}-\\d+$|^\\d{4}-\\d\\d-\\d\\d|^-?[\\d,]+\\.\\d+$"));
            // Matches "XS-20261231235959", "2026-12-31" with or without a time after it, and
            // "-9,999,999.99". A whole number such as "1" has no decimal point and is not
            // measured, nor are names.
            if (!wanted.match(text).hasMatch())
                continue;
            // The text needs its own width in the view's font plus 8 pixels of margin: a text of
            // 120 pixels needs a column of 128.
            const int need = fm.horizontalAdvance(text) + 8;
            if (view->columnWidth(c) < need)
                cut << QStringLiteral("%1 %2 (%3 < %4)").arg(where, text).arg(view->columnWidth(c)).arg(need);
        }
    }
    // The same text in several rows of one column gives the same line, which is reported once.
    cut.removeDuplicates();
    return cut;
}

// The texts of the named columns in the grid's first screen that do not fit their column.
QStringList fieldCuts(const TStringGridView *view, const QStringList &fields, const QString &where)
{
    // Unlike cutCells, this measures each text of the columns asked for, whatever its form. A
    // column that is absent, hidden or empty is itself reported, so a check cannot pass by having
    // measured nothing.
    const TStringGridPlus &g = view->Grid();
    const QFontMetrics fm(view->font());
    QStringList cut;
    for (const QString &field : fields) {
        const int c = g.ColumnOfField(field);
        // Column 0 counts as not found, like a negative result.
        if (c <= 0 || view->isColumnHidden(c) || view->columnWidth(c) <= 0) {
            cut << QStringLiteral("%1 %2 not shown").arg(where, field);
            continue;
        }
        bool any = false;
        // Data rows only; the footer is not measured here.
        for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r) {
            const QString text = g.Cells(c, r);
            any = any || !text.isEmpty();
            const int need = fm.horizontalAdvance(text) + 8;
            if (view->columnWidth(c) < need)
                cut << QStringLiteral("%1 %2 (%3 < %4)").arg(where, text).arg(view->columnWidth(c)).arg(need);
        }
        if (!any)
            cut << QStringLiteral("%1 %2 empty").arg(where, field);
    }
    return cut;
}

// A window of the registry opened maximised in the main window at 1280 x 720.
QWidget *openMaximised(TfrmMain &main, const char *form)
{
    // The result of FindFormClass is used without a check, so the name must be one that is
    // registered.
    QWidget *w = FindFormClass(form)->create(main.HostWidget());
    QMdiSubWindow *sub = main.AddChildWindow(w);
    main.HideFunctionPage();
    sub->showMaximized();
    // Lets the pending resize and layout events run, so that widths read by the caller are those
    // of the maximised window.
    QApplication::processEvents();
    return w;
}

// What a clerk keeps in the master lists: the longest usual names, phones and barcodes.
void addPartnersAndProducts()
{
    // These rows reuse keys that addBills() also uses in cqstockbill and cqcgbill, so a test fills
    // its database with one of the two functions, not both.
    Data().Exec("insert into picuslink (FItemID, FParentID, FName, FTYPE, FBianma, fphone, flinkerphone, FIndex)"
                " values (10, 1, '佛山市南海区华南五金机电商行', '客户', 'KH-0001', '0757-86668888', '13800138000', 1)");
    // A second class, so the list opens on the first.
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (2, 0, '电缆', 0, 2)");
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FBianma, ftiaoma, FName, FXinghao, FGuige, FUnit, FHide)"
                " values (1, 1, 1, 'BV-25', '6901234567892', '铜芯线', 'BV', '2.5', '米', 0)");
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, funit, fstock, fqty, famount,"
                " FBillStatus) values (1, 1, 1, '阻燃聚氯乙烯绝缘铜芯电线', 'ZR-BV', '2.5', '米', '成品仓库', 100, 100, '已审核')");
    // The long supplier name is what the "fcs" column of the purchase list is measured with.
    Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FBillNo, FDate, FCS, FBillStatus, FName, FQty, FPrice,"
                " FAmount) values (1, 1, 1, 'CG-20261231235959', ?, '江西铜业集团铜材有限公司供应站', '未审核', '电解铜杆', 1, 1, 1)",
                {kDate});
}

// W can be any list window with the members edtype, sbsearchClick and advgrid. kinds says how many
// entries of edtype are gone through, starting at index 0.
template <class W>
QStringList listCuts(TfrmMain &main, const QString &name, int kinds)
{
    auto *w = new W(main.HostWidget());
    QMdiSubWindow *sub = main.AddChildWindow(w);
    main.HideFunctionPage();
    sub->showMaximized();
    QApplication::processEvents();
    QStringList cut;
    // Each type is searched under both values of BILLSHOWSTYLE, and the value is set before the
    // search. The setting is global and still holds "1" on return, so the caller has to put it
    // back.
    for (const char *view : {"0", "1"}) {
        SysParas.BILLSHOWSTYLE = QString::fromLatin1(view);
        for (int k = 0; k < kinds; ++k) {
            w->edtype->setCurrentIndex(k);
            w->sbsearchClick();
            QApplication::processEvents();
            // Names the source of a finding: "sales/2/1" is the third type of the sales list under
            // style 1. The screenshot has the same name with dashes.
            const QString where = QStringLiteral("%1/%2/%3").arg(name).arg(k).arg(view);
            // An empty grid has no cell that could be cut, so without this line a failed search
            // would look like a pass.
            if (w->advgrid->Grid().DataRowCount() == 0)
                cut << where + QStringLiteral(" empty");
            test::SaveShot(&main, QString(where).replace('/', '-'));
            cut << cutCells(w->advgrid, where);
        }
    }
    // Closed before returning, so that the next list does not open beside this one.
    sub->close();
    return cut;
}

} // namespace

class TestWidths : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The measured widths depend on the font, and the texts are
    // largely Chinese.
    void initTestCase() { test::UseCjkFont(); }
    // The same day as kDate and the same time as in the bill numbers, whatever day the tests are
    // run on.
    void init() { SetFixedNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))); }

    void deliveryNoteNumber()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        QWidget *form = FindFormClass("TfrmSaleBill")->create(fx.main->HostWidget());
        QMdiSubWindow *sub = fx.main->AddChildWindow(form);
        fx.main->HideFunctionPage();
        sub->showMaximized();
        QApplication::processEvents();
        auto *box = form->findChild<QLineEdit *>("edBillNo");
        QVERIFY(box);
        // Three shapes of number, with 17, 14 and 16 characters. Digits and letters differ in
        // width, so each is measured rather than only the longest.
        for (const char *number : {"XS-20261231235959", "XS-20261231001", "K00012-202612001"}) {
            box->setText(QString::fromLatin1(number));
            // The box needs 12 pixels beyond the text, more than the 8 allowed for a grid cell.
            const int need = box->fontMetrics().horizontalAdvance(box->text()) + 12;
            QVERIFY2(box->width() >= need, qPrintable(QStringLiteral("%1: %2 < %3").arg(number).arg(box->width()).arg(need)));
        }
        test::SaveShot(fx.main.get(), "widths-salebill");
    }

    void billLists()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        addBills();
        QStringList cut;
        // The last argument must agree with the types that addBills() fills: three for sales, four
        // for stock and two for purchase. Findings of all three lists are collected first, so one
        // run reports them together.
        cut << listCuts<Tfrmsalebillmanagement>(*fx.main, "sales", 3);
        cut << listCuts<Tfrmckcpbillmanagement>(*fx.main, "stock", 4);
        cut << listCuts<TfrmProcureManagement>(*fx.main, "purchase", 2);
        // Put back before the check, because a failing QVERIFY2 leaves the function at once and
        // the next test would inherit "1".
        SysParas.BILLSHOWSTYLE = "0";
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void financeList()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        addBills();
        auto *w = new Tfrmfinancebillmanagement(fx.main->HostWidget());
        fx.main->AddChildWindow(w)->showMaximized();
        fx.main->HideFunctionPage();
        QApplication::processEvents();
        QStringList cut;
        // The number of types is read from the box itself, so a type added there is covered at
        // once and needs a row in addBills(), or it is reported as empty.
        for (int k = 0; k < w->edtype->count(); ++k) {
            w->edtype->setCurrentIndex(k);
            w->sbsearchClick();
            QApplication::processEvents();
            const QString where = QStringLiteral("finance/%1").arg(k);
            if (w->advgrid->Grid().DataRowCount() == 0)
                cut << where + QStringLiteral(" empty");
            test::SaveShot(fx.main.get(), QStringLiteral("finance-%1").arg(k));
            cut << cutCells(w->advgrid, where);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void masterListsAndQuery()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        addPartnersAndProducts();
        QStringList cut;
        const struct {
            const char *form;
            QStringList fields;
        } lists[] = {
            {"TfrmCustomer", {"FName", "fphone", "flinkerphone"}},
            {"TfrmProduct", {"ftiaoma"}},
        };
        for (const auto &l : lists) {
            QWidget *w = openMaximised(*fx.main, l.form);
            // openMaximised returns a plain QWidget, so the grid is looked up by its object name.
            // A window that names it otherwise fails at the QVERIFY below.
            auto *grid = w->findChild<TStringGridView *>(QStringLiteral("advgrid"));
            QVERIFY(grid);
            test::SaveShot(fx.main.get(), QStringLiteral("widths-%1").arg(l.form));
            cut << fieldCuts(grid, l.fields, QString::fromLatin1(l.form));
        }
        auto *query = qobject_cast<Tfrmquerystock *>(openMaximised(*fx.main, "Tfrmquerystock"));
        QVERIFY(query);
        // The search is started here by hand, and the events after it are processed before the
        // column is measured.
        query->panel->sbsearchClick();
        QApplication::processEvents();
        test::SaveShot(fx.main.get(), "widths-querystock");
        cut << fieldCuts(query->panel->advgrid, {"FNAME"}, "stock query");
        auto *purchase = new TfrmProcureManagement(fx.main->HostWidget());
        fx.main->AddChildWindow(purchase)->showMaximized();
        QApplication::processEvents();
        purchase->sbsearchClick();
        QApplication::processEvents();
        test::SaveShot(fx.main.get(), "widths-purchase");
        cut << fieldCuts(purchase->advgrid, {"fcs"}, "purchase");
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void orderDeliveryDate()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        auto *form = qobject_cast<TLineBillFrame *>(openMaximised(*fx.main, "TfrmOrderBill"));
        QVERIFY(form);
        // The date is put straight into row 1 without any typing. The check stops the test if the
        // cell was not set, before an empty column is measured.
        QVERIFY(form->Grid().SetCellByField("FJHDate", 1, kDate));
        form->advgrid->viewport()->update();
        test::SaveShot(fx.main.get(), "widths-order");
        const QStringList cut = fieldCuts(form->advgrid, {"FJHDate"}, "order");
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // The balance boxes of the receipt and the payment lie whole inside their window and show
    // a balance of 9,999,999.99 whole, with long partner names and accounts in the boxes' lists.
    void moneyBalances()
    {
        for (const char *name : {"TfrmSaleShoukuan", "TfrmProcureFukuan"}) {
            // Each form gets a fixture of its own, so the partner and account rows can be inserted
            // again with the same keys.
            test::MainFixture fx;
            fx.main->resize(1280, 720);
            // A box that takes its width from its longest entry would grow far beyond the window
            // with this name and push its neighbours aside.
            Data().Exec("insert into picuslink (FItemID, FParentID, FName, FTYPE, FIndex) values"
                        " (10, 1, '广东省佛山市南海区大沥镇华南五金机电商行有限公司（原佛山市南海区大沥镇华南五金交电商行，经营电线电缆、开关插座、照明灯具及五金工具批发零售）', '客户', 1),"
                        " (11, 2, '江西省鹰潭市贵溪市江西铜业集团铜材有限公司供应站', '供应商', 2)");
            Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                        " (1, '基本户', '中国工商银行', '中国工商银行佛山南海支行 6222 0212 3456 7890 123', 0)");
            QWidget *form = openMaximised(*fx.main, name);
            QStringList cut;
            const QList<QLabel *> panels = {form->findChild<QLabel *>("pcs"), form->findChild<QLabel *>("pfp")};
            for (QLabel *p : panels) {
                QVERIFY(p);
                // The text is set directly and no balance is calculated; only the room for it
                // matters. The minus sign makes it the longest form of that amount.
                p->setText("-9,999,999.99");
                QApplication::processEvents();
                // The label's position is relative to its parent, so it is converted to the form's
                // coordinates before it is compared with the form's rectangle.
                const QRect r(p->mapTo(form, QPoint(0, 0)), p->size());
                if (!form->rect().contains(r))
                    cut << QStringLiteral("%1 %2 at %3,%4 %5x%6 outside %7x%8")
                               .arg(name, p->objectName())
                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                               .arg(form->width()).arg(form->height());
                // contentsRect() leaves out the frame, so the text must fit between the borders
                // with 4 pixels to spare.
                const int need = p->fontMetrics().horizontalAdvance(p->text()) + 4;
                if (p->contentsRect().width() < need)
                    cut << QStringLiteral("%1 %2 %3 < %4").arg(name, p->objectName()).arg(p->contentsRect().width()).arg(need);
                // Its right edge is drawn: a box without one reads as running off the window.
                const QImage look = p->grab().toImage();
                // Compares the pixel halfway down the right edge with one near the top in the
                // middle, taken as background. Equal colours mean that no line is drawn at the
                // edge.
                if (look.pixelColor(look.width() - 1, look.height() / 2) == look.pixelColor(look.width() / 2, 2))
                    cut << QStringLiteral("%1 %2 shows no right edge").arg(name, p->objectName());
            }
            // The long names and accounts of the lists squeeze no other box.
            for (QWidget *box : form->findChildren<QWidget *>()) {
                // Keeps the visible input boxes whose names start with "ed". The line edit inside
                // an editable combo box is left out, since the combo box around it is measured
                // itself.
                if (!box->isVisible() || !box->objectName().startsWith("ed") || box->parentWidget()->inherits("QComboBox") ||
                    !(box->inherits("QComboBox") || box->inherits("QLineEdit") || box->inherits("QDateEdit")))
                    continue;
                auto *line = qobject_cast<QLineEdit *>(box);
                // Each box needs at least 60 pixels. A line edit also needs its text plus 12, so
                // one with a text of 100 pixels needs 112, while an empty one stays at 60.
                const int need = std::max(60, line ? line->fontMetrics().horizontalAdvance(line->text()) + 12 : 0);
                if (box->width() < need)
                    cut << QStringLiteral("%1 %2 %3 < %4").arg(name, box->objectName()).arg(box->width()).arg(need);
            }
            test::SaveShot(fx.main.get(), QStringLiteral("widths-%1").arg(name));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        }
    }

    // The recent-price panel lies beside the grid, never over the columns however wide they
    // are; closed, it gives its room back.
    void recentPricesBesideGrid()
    {
        test::MainFixture fx;
        fx.main->resize(1280, 720);
        // Set before the form is opened, so the form finds the recent-price panel switched on when
        // it is created.
        SysParas.IFSHOW5PRICE = "1";
        auto *form = qobject_cast<TLineBillFrame *>(openMaximised(*fx.main, "TfrmSaleBill"));
        QVERIFY(form);
        // Columns that fill the grid's width.
        TStringGridView *grid = form->advgrid;
        // Finds the last visible column. Widening it by the whole viewport makes the columns wider
        // than the grid, whatever their widths were before.
        int last = 0;
        for (int c = 1; c < grid->Grid().ColCount(); ++c)
            if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
                last = c;
        grid->setColumnWidth(last, grid->columnWidth(last) + grid->viewport()->width());
        QApplication::processEvents();
        QVERIFY(form->pjinqijiage->isVisible());
        test::SaveShot(fx.main.get(), "widths-recent-prices");
        // Panel and viewport have different parents. Both rectangles are converted to the form's
        // coordinates, because otherwise their intersection would mean nothing.
        const auto inForm = [form](const QWidget *w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
        const QRect panel = inForm(form->pjinqijiage);
        const QRect view = inForm(grid->viewport());
        QVERIFY2(!panel.intersects(view), qPrintable(QStringLiteral("panel %1,%2 %3x%4 over the grid %5,%6 %7x%8")
                                                         .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())
                                                         .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height())));
        // A panel pushed out of the window would not overlap the grid either, so it must also lie
        // wholly inside the form.
        QVERIFY(form->rect().contains(panel));
        // Taken while the panel is open, for comparison with the width after closing.
        const int narrow = grid->width();
        // The last tool button found in the panel is the one that closes it. Adding another button
        // after it would make this line click the wrong one.
        form->pjinqijiage->findChildren<QToolButton *>().last()->click();
        QApplication::processEvents();
        QVERIFY(!form->pjinqijiage->isVisible());
        QVERIFY2(grid->width() > narrow, "the room stays reserved with the panel closed");
    }

    void batchWindow()
    {
        test::MainFixture fx;
        addBills();
        // Declared after fx, so it is destroyed first, while the main window it was given still
        // exists.
        TfrmSaleBatch w(fx.main.get());
        // The range must include kDate, 2026-12-31, or the grid stays empty.
        w.dtpfrom->setDate(QDate(2026, 12, 1));
        w.dtpto->setDate(QDate(2026, 12, 31));
        w.show();
        QApplication::processEvents();
        // The two type 1 notes of addBills(). The type 2 note bears the same date and is not
        // listed.
        QCOMPARE(w.advgrid->Grid().DataRowCount(), 2);
        test::SaveShot(&w, "widths-batch");
        // The window is shown at the size it chooses itself, not maximised, so that size has to
        // fit the screen.
        QVERIFY2(w.width() <= 1280 && w.height() <= 720, "larger than the screen");
        const QStringList cut = cutCells(w.advgrid, "batch");
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QTEST_MAIN(TestWidths)
#include "tst_widths.moc"
