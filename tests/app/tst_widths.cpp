// At 1280 x 720 a clerk reads whole texts: the delivery note's bill-number box, and in the
// bill lists and the batch window the bill numbers of the shipped numbering styles, dates,
// amounts up to 9,999,999.99 and the footer totals.
#include "MainFixture.h"
#include "bills/LineBillFrame.h"
#include "core/uniType.h"
#include "finance/unifinancebillmanagement.h"
#include "platform/Clock.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "procurement/lists/uniProcureManagement.h"
#include "sales/lists/uniSaleBatch.h"
#include "sales/lists/unisalebillmanagement.h"
#include "ui/Shot.h"
#include "warehouse/lists/unickcpbillmanagement.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

using namespace norix;

namespace {

// The longest numbers the shipped styles give (prefix, date and time of day: style 8), on
// the last day of a year, with the largest amount a line usually carries.
const char *const kDate = "2026-12-31";
const double kAmount = 9999999.99;

void addBills()
{
    const QString sale = "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fzhidan, fname,"
                         " fxinghao, fguige, fqty, fprice, famount) values (?,1,?,?,?,'华南五金机电商行','未审核','admin',"
                         "'铜芯线','BV','2.5',1,?,?)";
    Data().Exec(sale, {1, 1, "XS-20261231235959", kDate, kAmount, kAmount});
    Data().Exec(sale, {2, 1, "XS-20261231235958", kDate, kAmount, kAmount});
    Data().Exec(sale, {3, 2, "TH-20261231235959", kDate, -kAmount, -kAmount});
    Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FBillStatus, fname, fqty, fprice, famount)"
                " values (1, 1, 'DD-20261231235959', ?, '华南五金机电商行', '未审核', '铜芯线', 1, ?, ?)",
                {kDate, kAmount, kAmount});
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
    for (int c = 1; c < g.ColCount(); ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
            continue;
        for (int r = 1; r < g.RowCount(); ++r) {
            int span = 1;
            g.CellSpan(c, r, &span, nullptr);
            if (span > 1 || g.IsCoveredCell(c, r))
                continue;
            const QString text = g.Cells(c, r);
            // Bill numbers, dates and numbers: what a clerk reads to tell bills apart and to check sums.
            static const QRegularExpression wanted(QStringLiteral("^[A-Z]{2}-\\d+$|^\\d{4}-\\d\\d-\\d\\d|^-?[\\d,]+\\.\\d+$"));
            if (!wanted.match(text).hasMatch())
                continue;
            const int need = fm.horizontalAdvance(text) + 8;
            if (view->columnWidth(c) < need)
                cut << QStringLiteral("%1 %2 (%3 < %4)").arg(where, text).arg(view->columnWidth(c)).arg(need);
        }
    }
    cut.removeDuplicates();
    return cut;
}

template <class W>
QStringList listCuts(TfrmMain &main, const QString &name, int kinds)
{
    auto *w = new W(main.HostWidget());
    QMdiSubWindow *sub = main.AddChildWindow(w);
    main.HideFunctionPage();
    sub->showMaximized();
    QApplication::processEvents();
    QStringList cut;
    for (const char *view : {"0", "1"}) {
        SysParas.BILLSHOWSTYLE = QString::fromLatin1(view);
        for (int k = 0; k < kinds; ++k) {
            w->edtype->setCurrentIndex(k);
            w->sbsearchClick();
            QApplication::processEvents();
            const QString where = QStringLiteral("%1/%2/%3").arg(name).arg(k).arg(view);
            if (w->advgrid->Grid().DataRowCount() == 0)
                cut << where + QStringLiteral(" empty");
            test::SaveShot(&main, QString(where).replace('/', '-'));
            cut << cutCells(w->advgrid, where);
        }
    }
    sub->close();
    return cut;
}

} // namespace

class TestWidths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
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
        for (const char *number : {"XS-20261231235959", "XS-20261231001", "K00012-202612001"}) {
            box->setText(QString::fromLatin1(number));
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
        cut << listCuts<Tfrmsalebillmanagement>(*fx.main, "sales", 3);
        cut << listCuts<Tfrmckcpbillmanagement>(*fx.main, "stock", 4);
        cut << listCuts<TfrmProcureManagement>(*fx.main, "purchase", 2);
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

    void batchWindow()
    {
        test::MainFixture fx;
        addBills();
        TfrmSaleBatch w(fx.main.get());
        w.dtpfrom->setDate(QDate(2026, 12, 1));
        w.dtpto->setDate(QDate(2026, 12, 31));
        w.show();
        QApplication::processEvents();
        QCOMPARE(w.advgrid->Grid().DataRowCount(), 2);
        test::SaveShot(&w, "widths-batch");
        QVERIFY2(w.width() <= 1280 && w.height() <= 720, "larger than the screen");
        const QStringList cut = cutCells(w.advgrid, "batch");
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QTEST_MAIN(TestWidths)
#include "tst_widths.moc"
